#include "geofind/session/typed/NameIndex.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "geofind/session/UsableCores.h"
#include "geofind/session/typed/CanonicalName.h"
#include "memhost/MemTable.h"
#include "find/FindRules.h"

namespace geocoder {

namespace {

// Names are compared without their blanks as well: a typed name that
// splits or joins words otherwise than the table ("Churer Stasse" for
// CHURERSTRASSE) still shares its letters in order.
std::string WithoutBlanks(std::string_view canonical) {
  std::string out;
  out.reserve(canonical.size());
  for (const char c : canonical) {
    if (c != ' ') out += c;
  }
  return out;
}

// Three-way order of two canonical forms with their blanks left out.
int CompareWithoutBlanks(const char* a, const char* b) {
  for (;;) {
    while (*a == ' ') ++a;
    while (*b == ' ') ++b;
    if (*a != *b || *a == '\0') {
      return static_cast<int>(static_cast<unsigned char>(*a)) -
             static_cast<int>(static_cast<unsigned char>(*b));
    }
    ++a;
    ++b;
  }
}

// The trigrams of a canonical form without its blanks, its ends marked,
// as 24-bit keys; each key once.
std::vector<uint32_t> TrigramsOf(std::string_view canonical) {
  std::vector<uint32_t> keys;
  const std::string word = "$" + WithoutBlanks(canonical) + "$";
  for (std::size_t i = 0; i + 3 <= word.size(); ++i) {
    keys.push_back((static_cast<uint32_t>(static_cast<unsigned char>(word[i])) << 16) |
                   (static_cast<uint32_t>(static_cast<unsigned char>(word[i + 1])) << 8) |
                   static_cast<uint32_t>(static_cast<unsigned char>(word[i + 2])));
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

// Work run on a thread of its own when one is to be had, else at once;
// Join waits for it and passes on what it threw.
class Beside {
 public:
  explicit Beside(std::function<void()> work) : work_(std::move(work)) {
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      Run();
    }
  }
  ~Beside() {
    if (thread_.joinable()) thread_.join();
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  void Run() {
    try {
      work_();
    } catch (...) {
      failure_ = std::current_exception();
    }
  }
  std::function<void()> work_;
  std::exception_ptr failure_;
  std::thread thread_;
};

// How many parts InParts cuts `count` items into: as many as the process
// has cores, at most 8, none smaller than about 4096 items.
unsigned PartsFor(uint32_t count) {
  return std::max(1u, std::min({UsableCores(), 8u, count / 4096 + 1}));
}

// Runs work(part, begin, end) over [0, count) cut into `parts` parts (the
// same cut for the same count and parts), each on a thread of its own when
// one is to be had; passes on what a part threw once all are done.
void InParts(uint32_t count, unsigned parts,
             const std::function<void(unsigned, uint32_t, uint32_t)>& work) {
  std::vector<std::exception_ptr> failures(parts);
  std::vector<std::thread> threads;
  auto run = [&](unsigned part) {
    const uint32_t begin = static_cast<uint32_t>(uint64_t{count} * part / parts);
    const uint32_t end = static_cast<uint32_t>(uint64_t{count} * (part + 1) / parts);
    try {
      work(part, begin, end);
    } catch (...) {
      failures[part] = std::current_exception();
    }
  };
  for (unsigned part = 1; part < parts; ++part) {
    try {
      threads.emplace_back(run, part);
    } catch (const std::system_error&) {
      run(part);
    }
  }
  run(0);
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

void InParts(uint32_t count, const std::function<void(uint32_t, uint32_t)>& work) {
  InParts(count, PartsFor(count), [&](unsigned, uint32_t begin, uint32_t end) { work(begin, end); });
}

// The name similarity of two canonical forms: word by word, or as one
// word each, whichever is higher.
int Similarity(const char* candidate, const std::string& search, const std::string& searchJoined,
               int minimum) {
  // The similarity reads at most 99 bytes of a name.
  char candidateJoined[100];
  std::size_t n = 0;
  for (const char* c = candidate; *c != '\0' && n + 1 < sizeof candidateJoined; ++c) {
    if (*c != ' ') candidateJoined[n++] = *c;
  }
  candidateJoined[n] = '\0';
  const int joined = NameSimilarity(candidateJoined, searchJoined.c_str());
  if (joined >= minimum) return joined;
  return std::max(joined, NameSimilarity(candidate, search.c_str()));
}

// True when `a` becomes `b` by one deleted, inserted, replaced or two
// swapped neighbouring characters.
bool OneEditApart(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  if (a.size() - b.size() > 1) return false;
  std::size_t i = 0;
  while (i < b.size() && a[i] == b[i]) ++i;
  if (i == b.size()) return a.size() != b.size();  // one appended (or equal: no edit)
  if (a.size() != b.size()) return a.substr(i + 1) == b.substr(i);
  if (a.substr(i + 1) == b.substr(i + 1)) return true;  // replaced
  return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] &&
         a.substr(i + 2) == b.substr(i + 2);  // swapped
}

// The canonical form with the umlauts and the sharp s as single letters.
std::string BareVowelForm(std::string_view text) {
  std::string bare;
  bare.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) == 0xC3 && i + 1 < text.size()) {
      const char* single = nullptr;
      switch (static_cast<unsigned char>(text[i + 1])) {
        case 0xA4: case 0x84: single = "a"; break;
        case 0xB6: case 0x96: single = "o"; break;
        case 0xBC: case 0x9C: single = "u"; break;
        case 0x9F: single = "s"; break;
        default: break;
      }
      if (single != nullptr) {
        bare += single;
        ++i;
        continue;
      }
    }
    bare += text[i];
  }
  return CanonicalName(bare);
}

// Forms longer than this (blanks aside) have no deletion neighbours: the
// similarity reads no further, and the keys per name stay bounded.
constexpr std::size_t kLongestDeleted = 99;

// Letters deleted, inserted, replaced or neighbours swapped to make `a`
// of `b` (optimal string alignment), counted up to kFarEdits: beyond, the
// forms are simply far apart.
constexpr int kFarEdits = 3;
int EditsApart(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() >= static_cast<std::size_t>(kFarEdits)) return kFarEdits;
  if (b.size() > 99) return a == b ? 0 : kFarEdits;
  int rows[3][100];
  int* before = rows[0];
  int* last = rows[1];
  int* row = rows[2];
  for (std::size_t j = 0; j <= a.size(); ++j) last[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= b.size(); ++i) {
    row[0] = static_cast<int>(i);
    for (std::size_t j = 1; j <= a.size(); ++j) {
      const int cost = b[i - 1] == a[j - 1] ? 0 : 1;
      int best = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + cost});
      if (i > 1 && j > 1 && b[i - 1] == a[j - 2] && b[i - 2] == a[j - 1]) {
        best = std::min(best, before[j - 2] + 1);
      }
      row[j] = best;
    }
    int* spare = before;
    before = last;
    last = row;
    row = spare;
  }
  return std::min(last[a.size()], kFarEdits);
}

// True when `key` is the canonical form `canonical` without its blanks,
// or that less one letter: read in place, for the names of a bucket.
bool IsKeyOf(const char* canonical, std::string_view key) {
  std::size_t k = 0;
  bool skipped = false;
  for (const char* c = canonical; *c != '\0'; ++c) {
    if (*c == ' ') continue;
    if (k < key.size() && key[k] == *c) {
      ++k;
    } else if (!skipped) {
      skipped = true;  // this letter is the one deleted
    } else {
      return false;
    }
  }
  return k == key.size();
}

// FNV-1a: a fixed, well-spread hash of a deletion key.
uint64_t KeyHash(std::string_view key) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash ^ (hash >> 29);
}

// Posting lists longer than this are dropped, whatever the table's size:
// a trigram that many names share tells little apart, and reading it
// would make a search grow with the table.
constexpr std::size_t kMostPostings = 256;

// Names this long or longer take the one-edit rule.
constexpr std::size_t kOneEditLength = 4;
// Names up to this length (blanks aside) have each deleted letter looked up.
constexpr std::size_t kInsertLookupLength = 12;

// Candidates scored with the name similarity per close-match search.
constexpr std::size_t kScored = 10;

// Posting lists hold ascending ids as varint deltas: most take one byte.
void PutVarint(uint32_t value, std::vector<uint8_t>* out) {
  while (value >= 0x80) {
    out->push_back(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  out->push_back(static_cast<uint8_t>(value));
}

uint32_t GetVarint(const uint8_t** at) {
  uint32_t value = 0;
  for (int shift = 0;; shift += 7) {
    const uint8_t byte = *(*at)++;
    value |= static_cast<uint32_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return value;
  }
}

}  // namespace

NameIndex::NameIndex(const MemTable& table, uint32_t column) : table_(table), column_(column) {
  {
    std::unordered_map<std::string_view, uint32_t> seen;
    for (uint32_t row = 0; row < table.RowCount(); ++row) {
      const char* text = table.GetText(row, column);
      if (text == nullptr || *text == '\0') continue;
      if (seen.emplace(std::string_view(text), static_cast<uint32_t>(rows_.size())).second) {
        rows_.push_back(row);
      }
    }
  }
  const uint32_t count = static_cast<uint32_t>(rows_.size());
  // The canonical forms, in parts of the ids side by side (the folding of
  // millions of names took a second), joined in id order. The trigram
  // pairs are sorted by key as a comparison sort would (ids ascending
  // within a key) in linear time, and never held twice: each part counts
  // its pairs by the key's high 12 bits, places them (made again from the
  // canonical forms) where its ids come in each such run, and each run is
  // then ordered by the low 12 bits (keys have 24). The comparison sort was
  // half of the index's build.
  constexpr uint32_t kBits = 12, kRadix = 1u << kBits;
  const unsigned partCount = PartsFor(count);
  struct Part {
    std::string pool;
    std::vector<uint32_t> offsets;  // within the part's pool
    std::vector<std::size_t> runs = std::vector<std::size_t>(kRadix, 0);  // pairs by high bits
  };
  std::vector<Part> parts(partCount);
  InParts(count, partCount, [&](unsigned p, uint32_t begin, uint32_t end) {
    Part& part = parts[p];
    part.offsets.reserve(end - begin);
    for (uint32_t id = begin; id < end; ++id) {
      const std::string canonical = CanonicalName(table.GetText(rows_[id], column));
      part.offsets.push_back(static_cast<uint32_t>(part.pool.size()));
      part.pool.append(canonical);
      part.pool += '\0';
      for (const uint32_t key : TrigramsOf(canonical)) ++part.runs[key >> kBits];
    }
  });
  std::size_t poolSize = 0;
  for (const Part& part : parts) poolSize += part.pool.size();
  offsets_.reserve(count);
  pool_.reserve(poolSize);
  for (Part& part : parts) {
    const uint32_t base = static_cast<uint32_t>(pool_.size());
    for (const uint32_t offset : part.offsets) offsets_.push_back(base + offset);
    pool_.append(part.pool);
    part.pool = std::string();
    part.offsets = std::vector<uint32_t>();
  }
  // Where each run starts, and within it where each part's pairs go.
  std::vector<std::size_t> starts(kRadix + 1, 0);
  for (uint32_t r = 0; r < kRadix; ++r) {
    std::size_t at = starts[r];
    for (Part& part : parts) {
      const std::size_t size = part.runs[r];
      part.runs[r] = at;
      at += size;
    }
    starts[r + 1] = at;
  }
  std::vector<std::pair<uint32_t, uint32_t>> pairs(starts[kRadix]);  // (trigram, id)
  InParts(count, partCount, [&](unsigned p, uint32_t begin, uint32_t end) {
    std::vector<std::size_t>& next = parts[p].runs;
    for (uint32_t id = begin; id < end; ++id) {
      for (const uint32_t key : TrigramsOf(CanonicalOf(id))) pairs[next[key >> kBits]++] = {key, id};
    }
  });
  parts.clear();
  InParts(kRadix, [&](uint32_t first, uint32_t last) {
    std::vector<std::pair<uint32_t, uint32_t>> run;
    std::vector<std::size_t> low(kRadix + 1);
    for (uint32_t r = first; r < last; ++r) {
      const std::size_t begin = starts[r], end = starts[r + 1];
      if (end - begin < 2) continue;
      run.assign(pairs.begin() + static_cast<std::ptrdiff_t>(begin),
                 pairs.begin() + static_cast<std::ptrdiff_t>(end));
      std::fill(low.begin(), low.end(), 0);
      for (const auto& pair : run) ++low[(pair.first & (kRadix - 1)) + 1];
      for (uint32_t l = 0; l < kRadix; ++l) low[l + 1] += low[l];
      for (const auto& pair : run) pairs[begin + low[pair.first & (kRadix - 1)]++] = pair;
    }
  });
  // The deletion index and the names' order read only the canonical
  // forms, which are complete now: each built beside the trigram lists, on
  // a thread of its own when one is to be had.
  Beside deletion([this] { BuildDeletionIndex(); });
  Beside order([this, count] {
    byCanonical_.resize(count);
    for (uint32_t id = 0; id < count; ++id) byCanonical_[id] = id;
    std::sort(byCanonical_.begin(), byCanonical_.end(), [this](uint32_t a, uint32_t b) {
      const int order = CompareWithoutBlanks(CanonicalOf(a), CanonicalOf(b));
      return order != 0 ? order < 0 : a < b;
    });
  });

  // Lists up to kMostPostings are kept; each search reads those up to its
  // own bound (CloseBound, ResemblingBound).
  const std::size_t common = kMostPostings;
  for (std::size_t i = 0; i < pairs.size();) {
    std::size_t j = i;
    while (j < pairs.size() && pairs[j].first == pairs[i].first) ++j;
    if (j - i <= common) {
      keys_.push_back(pairs[i].first);
      lengths_.push_back(static_cast<uint16_t>(j - i));
      starts_.push_back(static_cast<uint32_t>(postings_.size()));
      uint32_t previous = 0;
      for (std::size_t k = i; k < j; ++k) {
        PutVarint(pairs[k].second - previous, &postings_);
        previous = pairs[k].second;
      }
    }
    i = j;
  }
  starts_.push_back(static_cast<uint32_t>(postings_.size()));
  keys_.shrink_to_fit();
  lengths_.shrink_to_fit();
  starts_.shrink_to_fit();
  postings_.shrink_to_fit();
  std::vector<std::pair<uint32_t, uint32_t>>().swap(pairs);
  order.Join();
  deletion.Join();
}

void NameIndex::BuildDeletionIndex() {
  // Each name's keys: its form without blanks and that form less each
  // letter, so at most 100 per name. Two passes over the keys (count per
  // bucket, then place), so that no list of all keys is held at once.
  const uint32_t count = static_cast<uint32_t>(rows_.size());
  auto keysOf = [this](uint32_t id, std::vector<uint64_t>* buckets, uint64_t mask) {
    buckets->clear();
    char joined[kLongestDeleted + 1];
    std::size_t n = 0;
    for (const char* c = CanonicalOf(id); *c != '\0'; ++c) {
      if (*c == ' ') continue;
      if (n == kLongestDeleted) return;  // too long: no keys
      joined[n++] = *c;
    }
    if (n == 0) return;
    buckets->push_back(KeyHash(std::string_view(joined, n)) & mask);
    char less[kLongestDeleted];
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0 && joined[i] == joined[i - 1]) continue;
      std::memcpy(less, joined, i);
      std::memcpy(less + i, joined + i + 1, n - i - 1);
      buckets->push_back(KeyHash(std::string_view(less, n - 1)) & mask);
    }
    std::sort(buckets->begin(), buckets->end());
    buckets->erase(std::unique(buckets->begin(), buckets->end()), buckets->end());
  };
  std::size_t keys = 0;
  for (uint32_t id = 0; id < count; ++id) {
    std::size_t length = 0;
    for (const char* c = CanonicalOf(id); *c != '\0'; ++c) length += *c != ' ' ? 1 : 0;
    if (length > 0 && length <= kLongestDeleted) keys += length + 1;
  }
  if (keys == 0) return;
  // About two keys a bucket: the bucket starts cost half an id per key.
  uint64_t bucketCount = 1;
  while (bucketCount * 2 < keys) bucketCount *= 2;
  const uint64_t mask = bucketCount - 1;
  // Both passes run in parts side by side, counting and placing with
  // atomic steps; a bucket's ids are sorted afterwards, so that each
  // bucket lists them ascending as one pass in id order would.
  deleteStarts_.assign(bucketCount + 1, 0);
  InParts(count, [&](uint32_t begin, uint32_t end) {
    std::vector<uint64_t> buckets;
    for (uint32_t id = begin; id < end; ++id) {
      keysOf(id, &buckets, mask);
      for (const uint64_t b : buckets) __atomic_fetch_add(&deleteStarts_[b + 1], 1u, __ATOMIC_RELAXED);
    }
  });
  for (uint64_t b = 0; b < bucketCount; ++b) deleteStarts_[b + 1] += deleteStarts_[b];
  deleteIds_.resize(deleteStarts_[bucketCount]);
  std::vector<uint32_t> next(deleteStarts_.begin(), deleteStarts_.end() - 1);
  InParts(count, [&](uint32_t begin, uint32_t end) {
    std::vector<uint64_t> buckets;
    for (uint32_t id = begin; id < end; ++id) {
      keysOf(id, &buckets, mask);
      for (const uint64_t b : buckets) {
        deleteIds_[__atomic_fetch_add(&next[b], 1u, __ATOMIC_RELAXED)] = id;
      }
    }
  });
  InParts(static_cast<uint32_t>(bucketCount), [&](uint32_t begin, uint32_t end) {
    for (uint32_t b = begin; b < end; ++b) {
      std::sort(deleteIds_.begin() + deleteStarts_[b], deleteIds_.begin() + deleteStarts_[b + 1]);
    }
  });
}

const char* NameIndex::NameOf(uint32_t id) const { return table_.GetText(rows_[id], column_); }

std::vector<std::string> NameIndex::Equal(const std::string& canonical) const {
  auto it = std::lower_bound(byCanonical_.begin(), byCanonical_.end(), canonical,
                             [this](uint32_t id, const std::string& key) {
                               return CompareWithoutBlanks(CanonicalOf(id), key.c_str()) < 0;
                             });
  // Names whose words match exactly come before those that only match
  // with the blanks left out.
  std::vector<std::pair<bool, std::string>> found;
  for (; it != byCanonical_.end() && CompareWithoutBlanks(canonical.c_str(), CanonicalOf(*it)) == 0;
       ++it) {
    found.emplace_back(canonical != CanonicalOf(*it), NameOf(*it));
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& entry : found) names.push_back(std::move(entry.second));
  return names;
}

std::size_t NameIndex::CloseBound() const {
  return std::min(kMostPostings, std::max<std::size_t>(64, rows_.size() / 64));
}

std::size_t NameIndex::ResemblingBound() const {
  // The closest names of a reason are listed three deep: a trigram shared
  // by up to a quarter of the names still helps rank the second and third.
  return std::min(kMostPostings, std::max<std::size_t>(64, rows_.size() / 4));
}

std::vector<std::pair<uint32_t, uint32_t>> NameIndex::SharingTrigrams(
    const std::string& canonical, std::size_t longest) const {
  // Trigrams shared with each name, counted in a scratch array of the
  // thread (reset only where touched).
  thread_local std::vector<uint16_t> counts;
  if (counts.size() < rows_.size()) counts.assign(rows_.size(), 0);
  std::vector<uint32_t> touched;
  for (const uint32_t key : TrigramsOf(canonical)) {
    const auto found = std::lower_bound(keys_.begin(), keys_.end(), key);
    if (found == keys_.end() || *found != key) continue;
    const std::size_t k = static_cast<std::size_t>(found - keys_.begin());
    if (lengths_[k] > longest) continue;
    const uint8_t* at = postings_.data() + starts_[k];
    const uint8_t* const end = postings_.data() + starts_[k + 1];
    uint32_t id = 0;
    while (at < end) {
      id += GetVarint(&at);
      if (counts[id]++ == 0) touched.push_back(id);
    }
  }
  std::vector<std::pair<uint32_t, uint32_t>> shared;
  shared.reserve(touched.size());
  for (const uint32_t id : touched) {
    shared.emplace_back(id, counts[id]);
    counts[id] = 0;
  }
  return shared;
}

std::vector<uint32_t> NameIndex::DeletionNeighbours(const std::string& joined,
                                                    bool twoDeletes) const {
  std::vector<uint32_t> ids;
  if (joined.empty() || joined.size() > kLongestDeleted || deleteStarts_.size() < 2) return ids;
  const uint64_t mask = deleteStarts_.size() - 2;
  auto probe = [&](std::string_view key) {
    const uint64_t bucket = KeyHash(key) & mask;
    for (uint32_t k = deleteStarts_[bucket]; k < deleteStarts_[bucket + 1]; ++k) {
      if (IsKeyOf(CanonicalOf(deleteIds_[k]), key)) ids.push_back(deleteIds_[k]);
    }
  };
  // The variants are written into one buffer, not allocated one by one; a
  // variant reached twice (two deletes of a doubled letter) costs a probe
  // and is dropped with the repeated ids.
  const std::size_t n = joined.size();
  char variant[kLongestDeleted];
  probe(joined);
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && joined[i] == joined[i - 1]) continue;
    std::memcpy(variant, joined.data(), i);
    std::memcpy(variant + i, joined.data() + i + 1, n - i - 1);
    probe(std::string_view(variant, n - 1));
  }
  for (std::size_t i = 0; twoDeletes && n >= 2 && i < n; ++i) {
    if (i > 0 && joined[i] == joined[i - 1]) continue;
    for (std::size_t j = i + 1; j < n; ++j) {
      if (j > i + 1 && joined[j] == joined[j - 1]) continue;
      std::size_t m = 0;
      for (std::size_t k = 0; k < n; ++k) {
        if (k != i && k != j) variant[m++] = joined[k];
      }
      probe(std::string_view(variant, m));
    }
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

std::vector<std::string> NameIndex::Resembling(const std::string& text, std::size_t limit) const {
  const std::string canonical = CanonicalName(text);
  const std::string joined = WithoutBlanks(canonical);
  std::vector<uint32_t> ids = DeletionNeighbours(joined, false);
  if (ids.empty()) ids = DeletionNeighbours(joined, true);
  std::vector<std::pair<uint32_t, uint32_t>> shared = SharingTrigrams(canonical, ResemblingBound());
  const std::size_t keep = std::min(limit, shared.size());
  std::partial_sort(shared.begin(), shared.begin() + static_cast<std::ptrdiff_t>(keep),
                    shared.end(), [](const auto& a, const auto& b) {
                      return a.second != b.second ? a.second > b.second : a.first < b.first;
                    });
  for (std::size_t i = 0; i < keep; ++i) {
    if (std::find(ids.begin(), ids.end(), shared[i].first) == ids.end()) {
      ids.push_back(shared[i].first);
    }
  }
  if (ids.size() > limit) ids.resize(limit);
  std::vector<std::string> names;
  names.reserve(ids.size());
  for (const uint32_t id : ids) names.emplace_back(NameOf(id));
  return names;
}

std::vector<NameIndex::Match> NameIndex::Close(const std::string& canonical, int minimum,
                                               std::size_t limit, const std::string& typed) const {
  struct Shared {
    uint32_t id, count;
  };
  std::vector<Shared> shared;
  {
    const std::vector<std::pair<uint32_t, uint32_t>> sharing =
        SharingTrigrams(canonical, CloseBound());
    shared.reserve(sharing.size());
    for (const auto& [id, count] : sharing) shared.push_back({id, count});
  }
  std::size_t keep = std::min(kScored, shared.size());
  std::partial_sort(shared.begin(), shared.begin() + static_cast<std::ptrdiff_t>(keep),
                    shared.end(), [](const Shared& a, const Shared& b) {
                      return a.count != b.count ? a.count > b.count : a.id < b.id;
                    });
  const std::string joined = WithoutBlanks(canonical);
  // The names a letter away, wherever the trigram counts rank them: on a
  // large table the trigrams that tell them apart may carry no postings.
  // Appended after the best sharing ones, with their counts.
  auto addNeighbours = [&](bool twoDeletes) {
    const std::size_t before = keep;
    for (const uint32_t id : DeletionNeighbours(joined, twoDeletes)) {
      const auto known = std::find_if(shared.begin(), shared.end(),
                                      [id](const Shared& s) { return s.id == id; });
      if (known != shared.end() &&
          static_cast<std::size_t>(known - shared.begin()) < keep) {
        continue;
      }
      const Shared entry{id, known != shared.end() ? known->count : 0};
      if (known != shared.end()) shared.erase(known);
      shared.insert(shared.begin() + static_cast<std::ptrdiff_t>(keep), entry);
      ++keep;
    }
    return before;
  };
  addNeighbours(false);
  struct Scored {
    uint32_t id, count;
    int score;
    int edits = 0;
  };
  std::vector<Scored> scored;
  std::vector<Scored> oneEdit;
  auto score = [&](std::size_t from) {
    for (std::size_t i = from; i < keep; ++i) {
      const int score = Similarity(CanonicalOf(shared[i].id), canonical, joined, minimum);
      if (score >= minimum) {
        scored.push_back({shared[i].id, shared[i].count, score});
      } else if (joined.size() >= kOneEditLength &&
                 OneEditApart(WithoutBlanks(CanonicalOf(shared[i].id)), joined)) {
        oneEdit.push_back({shared[i].id, shared[i].count, score});
      }
    }
  };
  score(0);
  // Two letters off (one doubled and one dropped, or two replaced): looked
  // for only when nothing closer scores high enough.
  if (scored.empty()) score(addNeighbours(true));
  // Short names lose more than 15 points to one swapped or replaced letter
  // (VADZU against VADUZ scores 80): the only name one edit away counts
  // as a close match too.
  // Two neighbours swapped early in a short word share no trigram with the
  // name (DROF, DORF): each swap of the typed form is looked up as well.
  auto lookUp = [&](const std::string& variant) {
    auto it = std::lower_bound(byCanonical_.begin(), byCanonical_.end(), variant,
                               [this](uint32_t id, const std::string& key) {
                                 return CompareWithoutBlanks(CanonicalOf(id), key.c_str()) < 0;
                               });
    for (; it != byCanonical_.end() && CompareWithoutBlanks(variant.c_str(), CanonicalOf(*it)) == 0;
         ++it) {
      const bool known = std::any_of(oneEdit.begin(), oneEdit.end(),
                                     [&](const Scored& e) { return e.id == *it; });
      if (!known) {
        oneEdit.push_back({*it, 0, Similarity(CanonicalOf(*it), canonical, joined, minimum)});
      }
    }
  };
  if (scored.empty() && joined.size() >= kOneEditLength) {
    std::string variant = joined;
    for (std::size_t i = 0; i + 1 < variant.size(); ++i) {
      if (variant[i] == variant[i + 1]) continue;
      std::swap(variant[i], variant[i + 1]);
      lookUp(variant);
      std::swap(variant[i], variant[i + 1]);
    }
  }
  // A letter beyond ASCII swapped with its neighbour as typed (Bhül for
  // Bühl, Bürel for Brüel) is no swap of the canonical form, where the
  // umlaut is two letters: the typed text's own swaps are looked up.
  if (scored.empty() && oneEdit.empty() && !typed.empty()) {
    std::vector<std::string> letters;  // the typed text's characters, UTF-8 sequences
    bool beyondAscii = false;
    for (std::size_t i = 0; i < typed.size();) {
      std::size_t n = 1;
      const auto lead = static_cast<unsigned char>(typed[i]);
      if (lead >= 0xC0) n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      n = std::min(n, typed.size() - i);
      beyondAscii = beyondAscii || n > 1;
      letters.push_back(typed.substr(i, n));
      i += n;
    }
    for (std::size_t i = 0; beyondAscii && letters.size() <= 99 && i + 1 < letters.size(); ++i) {
      if (letters[i].size() == 1 && letters[i + 1].size() == 1) continue;  // swapped above
      if (letters[i] == letters[i + 1] || letters[i] == " " || letters[i + 1] == " ") continue;
      std::string swapped;
      for (std::size_t k = 0; k < letters.size(); ++k) {
        swapped += k == i ? letters[i + 1] : k == i + 1 ? letters[i] : letters[k];
      }
      const std::string variant = WithoutBlanks(CanonicalName(swapped));
      if (variant.size() >= kOneEditLength) lookUp(variant);
    }
  }
  // A letter deleted from a short name leaves few trigrams, and those it
  // leaves may be too common to carry postings (AUF BRG for Auf Berg):
  // each letter put back at each place is looked up.
  if (scored.empty() && oneEdit.empty() && joined.size() + 1 >= kOneEditLength &&
      joined.size() <= kInsertLookupLength) {
    std::string variant;
    for (std::size_t at = 0; at <= joined.size(); ++at) {
      for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (at > 0 && joined[at - 1] == letter) continue;  // the same as putting it one later
        variant.assign(joined, 0, at);
        variant += letter;
        variant.append(joined, at, std::string::npos);
        lookUp(variant);
      }
    }
  }
  // An umlaut is two letters in the canonical form, so a deleted or
  // swapped one is two edits there: compared once more with each umlaut as
  // its bare vowel (BHL against BUHL for Bühl).
  if (scored.empty() && oneEdit.empty() && !typed.empty()) {
    const std::string typedBare = WithoutBlanks(BareVowelForm(typed));
    if (typedBare.size() >= kOneEditLength) {
      for (std::size_t i = 0; i < keep; ++i) {
        const uint32_t id = shared[i].id;
        const bool known = std::any_of(oneEdit.begin(), oneEdit.end(),
                                       [&](const Scored& e) { return e.id == id; });
        if (known) continue;
        if (OneEditApart(WithoutBlanks(BareVowelForm(NameOf(id))), typedBare)) {
          oneEdit.push_back({id, shared[i].count, Similarity(CanonicalOf(id), canonical, joined, minimum)});
        }
      }
    }
  }
  if (scored.empty() && oneEdit.size() == 1) scored = oneEdit;
  // The similarity counts a swap like a replaced letter (SOTEKA and SODEKA
  // both keep five letters of STOEKA): of equal scores, the fewer edits.
  for (Scored& s : scored) s.edits = EditsApart(WithoutBlanks(CanonicalOf(s.id)), joined);
  std::sort(scored.begin(), scored.end(), [this](const Scored& a, const Scored& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.edits != b.edits) return a.edits < b.edits;
    if (a.count != b.count) return a.count > b.count;
    return std::strcmp(NameOf(a.id), NameOf(b.id)) < 0;
  });
  std::vector<Match> matches;
  for (const Scored& s : scored) {
    if (matches.size() == limit) break;
    matches.push_back({NameOf(s.id), s.score, s.edits});
  }
  return matches;
}

std::size_t NameIndex::BytesUsed() const {
  return sizeof(*this) + rows_.capacity() * sizeof(uint32_t) + pool_.capacity() +
         offsets_.capacity() * sizeof(uint32_t) + byCanonical_.capacity() * sizeof(uint32_t) +
         keys_.capacity() * sizeof(uint32_t) + lengths_.capacity() * sizeof(uint16_t) +
         starts_.capacity() * sizeof(uint32_t) +
         postings_.capacity() + deleteStarts_.capacity() * sizeof(uint32_t) +
         deleteIds_.capacity() * sizeof(uint32_t);
}

}  // namespace geocoder
