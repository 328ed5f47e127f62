// The distinct names of one column of a loaded table, in canonical form
// (CanonicalName), for finding a typed name whatever its spelling: names
// whose canonical form equals the typed one, and close matches through a
// trigram index with bounded posting lists and an index of the names'
// deletion neighbours (symmetric delete: each name without blanks, and
// with each of its letters deleted), ranked by the component's own name
// similarity. A search reads a bounded number of postings whatever the
// table's size, so its cost and its answers do not grow with the table.
// Built once
// per table at load; read-only afterwards, so any number of threads may
// search it at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MemTable;

namespace geocoder {

class NameIndex {
 public:
  struct Match {
    std::string name;  // the table's own spelling
    int score = 0;     // name similarity of the canonical forms, 0..100
    // Letters deleted, inserted, replaced or swapped between the forms
    // without blanks, 0..3 (3: three or more).
    int edits = 0;
  };

  // Reads every text of `column` of `table`, which must outlive the index.
  // Throws std::bad_alloc.
  NameIndex(const MemTable& table, uint32_t column);

  // The table's names whose canonical form is `canonical`, blanks aside
  // (AM RAIN and AMRAIN are one name): those whose words match first, each
  // group in name order.
  std::vector<std::string> Equal(const std::string& canonical) const;
  // Close matches of `canonical` scoring at least `minimum` (the name
  // similarity word by word, or of the forms without blanks when higher:
  // "Churer Stasse" against Churer Strasse), best first (of equal scores,
  // the one fewer edits away, then the one sharing more trigrams, then
  // name order), at most
  // `limit` of them. When none scores that high, the one name (if it is
  // the only one) a single edit away (a letter deleted, inserted, replaced
  // or two neighbours swapped; names of 4 or more characters) with its
  // lower score.
  // `typed`, the text as typed, lets a deleted umlaut count as one edit
  // (Bhl for Bühl); empty: not used.
  std::vector<Match> Close(const std::string& canonical, int minimum, std::size_t limit,
                           const std::string& typed = std::string()) const;

  // Up to `limit` names resembling `text` (any spelling: it is put in
  // canonical form here), in the table's own spelling: those a letter or
  // two away first (a letter deleted, inserted, replaced or two swapped),
  // then those sharing the most trigrams; for the closest names of a
  // reason, which scores them itself. Bounded work like Close.
  std::vector<std::string> Resembling(const std::string& text, std::size_t limit) const;

  std::size_t DistinctNames() const { return rows_.size(); }
  std::size_t BytesUsed() const;

 private:
  const char* CanonicalOf(uint32_t id) const { return pool_.data() + offsets_[id]; }
  const char* NameOf(uint32_t id) const;

  const MemTable& table_;
  uint32_t column_;
  std::vector<uint32_t> rows_;     // one row holding each distinct name
  std::string pool_;               // canonical forms, each NUL-terminated
  std::vector<uint32_t> offsets_;  // start of each canonical form in pool_
  std::vector<uint32_t> byCanonical_;  // ids ordered by canonical form
  // Trigrams of the canonical words ("$AB", "ABC", "BC$"): sorted keys,
  // where each key's ids begin in postings_, the ids. Trigrams shared by
  // very many names (STRASSE, AVENUE) carry no posting list.
  std::vector<uint32_t> keys_;
  std::vector<uint16_t> lengths_;  // ids in each key's list
  std::vector<uint32_t> starts_;
  std::vector<uint8_t> postings_;  // ascending ids, varint deltas
  // The deletion neighbours: a key (a name's form without blanks, or that
  // form less one letter) hashed into one of deleteStarts_.size() - 1
  // buckets; a bucket's ids are deleteIds_[deleteStarts_[b], deleteStarts_[b + 1]).
  // Hash collisions are told apart by comparing the forms.
  std::vector<uint32_t> deleteStarts_;
  std::vector<uint32_t> deleteIds_;

  // Ids of the names one or two edits from `joined` (a canonical form
  // without blanks): `joined` or it less a letter equal to a name or the
  // name less a letter; with `twoDeletes`, also `joined` less two letters.
  // Each id once, ascending.
  void BuildDeletionIndex();
  std::vector<uint32_t> DeletionNeighbours(const std::string& joined, bool twoDeletes) const;
  // (id, trigrams shared with `canonical`) of every name a posting list
  // of at most `longest` ids of its trigrams reaches, in no order.
  std::vector<std::pair<uint32_t, uint32_t>> SharingTrigrams(const std::string& canonical,
                                                             std::size_t longest) const;
  // The longest posting lists the close matches and the resembling names read.
  std::size_t CloseBound() const;
  std::size_t ResemblingBound() const;
};

}  // namespace geocoder
