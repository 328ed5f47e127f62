// Rewriting a name through the abbreviation dictionary: cut-offs first, then
// replacements and deletions, each inserted replacement taking the case of
// the text it replaces.
//
// All work is done in buffers of kNormalizeBuffer bytes; a text longer than
// kMaxNormalized characters once padded is only tidied, and a replacement
// that would take the text past kMaxNormalized characters is not made.

#include <cstdint>
#include <cstring>

#include "find/FindImpl.h"
#include "host/TextUtil.h"
#include "module/ModuleState.h"
#include "names/DictionaryBlock.h"

namespace {

constexpr std::size_t kNormalizeBuffer = 80;
constexpr std::size_t kMaxNormalized = kNormalizeBuffer - 1;

// The text being rewritten and its upper-case match copy. Both always have
// the same length, so a position found in `match` is the same in `text`.
struct NameState {
  char text[kNormalizeBuffer] = {};
  char match[kNormalizeBuffer] = {};

  bool operator==(const NameState& other) const {
    return std::strcmp(text, other.text) == 0 && std::strcmp(match, other.match) == 0;
  }
  bool operator!=(const NameState& other) const { return !(*this == other); }
};

// The pairs of neighbouring bytes of a text, hashed into 1024 bits. A key
// with a pair the text lacks cannot occur in it, which rules out most
// entries of a dictionary without searching the text for them. Built again
// whenever the text changes.
class PairFilter {
 public:
  explicit PairFilter(const char* text) { Build(text); }

  void Build(const char* text) {
    for (uint64_t& word : bits_) word = 0;
    for (std::size_t i = 0; text[i] != '\0' && text[i + 1] != '\0'; ++i) {
      const unsigned slot = Slot(text[i], text[i + 1]);
      bits_[slot >> 6] |= uint64_t{1} << (slot & 63);
    }
  }

  // False only when `key` (of `length` bytes) cannot occur in the text.
  bool MayHold(const char* key, std::size_t length) const {
    for (std::size_t i = 0; i + 1 < length; ++i) {
      const unsigned slot = Slot(key[i], key[i + 1]);
      if (((bits_[slot >> 6] >> (slot & 63)) & 1u) == 0) return false;
    }
    return true;
  }

 private:
  static unsigned Slot(char a, char b) {
    return ((static_cast<unsigned char>(a) << 5) ^ static_cast<unsigned char>(b)) & 1023u;
  }
  uint64_t bits_[16];
};

// Reduces every pair of blanks to one, in place.
void ReducePairs(char* text) {
  char* pair;
  while ((pair = std::strstr(text, "  ")) != nullptr) {
    std::memmove(pair, pair + 1, std::strlen(pair + 1) + 1);
  }
}

void Tidy(char* text) {
  rtrim(ltrim(text));
  ReducePairs(text);
}

// Ends both texts of `state` after position p, which becomes a blank.
void CutAt(NameState* state, std::size_t p) {
  state->text[p] = ' ';
  state->text[p + 1] = '\0';
  state->match[p] = ' ';
  state->match[p + 1] = '\0';
}

void ApplyCutOffs(const DictionaryBlock* block, NameState* state, PairFilter* filter,
                  bool* changed) {
  const char* entry = block->bytes() + block->cutOffStart;
  const char* end = block->bytes() + block->replacementStart;
  while (entry < end) {
    std::size_t length = std::strlen(entry);
    if (length > 0 && filter->MayHold(entry, length)) {
      const char* found = std::strstr(state->match, entry);
      if (found != nullptr) {
        CutAt(state, static_cast<std::size_t>(found - state->match));
        filter->Build(state->match);
        *changed = true;
      }
    }
    entry += length + 1;
  }
}

enum StepResult { eKeyAbsent, eTooLong, eReplaced };

// Replaces the first occurrence of `key` in the match copy, and the same
// stretch of the text, by `replacement` (a deletion when it starts with the
// deletion marker). A replacement that would make the text longer than
// kMaxNormalized characters is not made.
StepResult ReplaceFirst(const char* key, const char* replacement, NameState* state) {
  const char* found = std::strstr(state->match, key);
  if (found == nullptr) return eKeyAbsent;
  const std::size_t p = static_cast<std::size_t>(found - state->match);
  const std::size_t keyLength = std::strlen(key);
  const std::size_t length = std::strlen(state->match);

  char matchTail[kNormalizeBuffer];
  char textTail[kNormalizeBuffer];
  std::memcpy(matchTail, state->match + p + keyLength, length - p - keyLength + 1);
  std::memcpy(textTail, state->text + p + keyLength, length - p - keyLength + 1);
  const std::size_t tailLength = length - p - keyLength;

  if (replacement[0] == kDeletionMarker) {
    // A deleted key leaves one blank: a deleted word merges with the blanks
    // around it, a deleted fragment splits its word in two.
    CutAt(state, p);
  } else {
    const std::size_t replacementLength = std::strlen(replacement);
    if (p + replacementLength + tailLength > kMaxNormalized) return eTooLong;
    std::memcpy(state->match + p, replacement, replacementLength + 1);
    // The case of the replaced text decides the case of the replacement: a
    // capital then a small letter gives Capitalised, two small letters give
    // lower case, anything else upper case. A word key starts with a blank,
    // so its letters start one further on.
    const std::size_t s = state->text[p] == ' ' ? 1 : 0;
    const bool upper = vnIsUpper(static_cast<unsigned char>(state->text[p + s]));
    const bool lower = state->text[p + s] != '\0' &&
                       vnIsLower(static_cast<unsigned char>(state->text[p + s + 1]));
    std::memcpy(state->text + p, replacement, replacementLength + 1);
    if (lower && s <= replacementLength) {
      vnStrLwr(state->text + p + s);
      if (upper) {
        state->text[p + s] =
            static_cast<char>(vnToUpper(static_cast<unsigned char>(state->text[p + s])));
      }
    }
  }
  std::strcat(state->match, matchTail);
  std::strcat(state->text, textTail);
  return eReplaced;
}

// Replaces `key` as long as it occurs. A replacement can bring its key back
// (with the text around it), and from then on the rewriting would run in a
// cycle; the key then ends with the first state that repeats an earlier
// one. The cycle is found with Brent's method, so only a few states are
// kept however long the rewriting runs, and a rewriting that ends by itself
// is never cut short.
//
// False, doing nothing, when the key does not occur in the match copy.
bool ApplyReplacement(const char* key, const char* replacement, NameState* state, bool* changed) {
  // Most keys of a dictionary occur in no given name: look before keeping
  // the states the cycle check needs.
  if (std::strstr(state->match, key) == nullptr) return false;
  const NameState start = *state;
  NameState saved = *state;
  long power = 1;
  long cycleLength = 0;
  for (;;) {
    StepResult result = ReplaceFirst(key, replacement, state);
    if (result != eKeyAbsent) *changed = true;
    if (result != eReplaced) return true;
    ++cycleLength;
    if (*state == saved) break;
    if (cycleLength == power) {
      saved = *state;
      power *= 2;
      cycleLength = 0;
    }
  }
  // A cycle of cycleLength steps. Walk two states that far apart from the
  // start until they meet: that is the first state seen twice.
  NameState first = start;
  NameState ahead = start;
  for (long step = 0; step < cycleLength; ++step) ReplaceFirst(key, replacement, &ahead);
  while (first != ahead) {
    ReplaceFirst(key, replacement, &first);
    ReplaceFirst(key, replacement, &ahead);
  }
  *state = first;
  return true;
}

void ApplyReplacements(const DictionaryBlock* block, NameState* state, PairFilter* filter,
                       bool* changed) {
  const char* entry = block->bytes() + block->replacementStart;
  const char* end = block->bytes() + block->totalSize;
  while (entry < end) {
    const char* key = entry;
    const std::size_t keyLength = std::strlen(key);
    const char* replacement = key + keyLength + 1;
    if (replacement >= end) break;
    if (keyLength > 0 && filter->MayHold(key, keyLength) &&
        ApplyReplacement(key, replacement, state, changed)) {
      filter->Build(state->match);
    }
    entry = replacement + std::strlen(replacement) + 1;
  }
}

}  // namespace

bool FindImpl::NormalizeName(char* text) {
  const DictionaryBlock* block = dictionaryBlock;
  if (block == nullptr || text == nullptr) return false;

  // The text is padded with one blank at each end, so word entries (which
  // carry a blank on each side) also match its first and last word.
  const std::size_t length = std::strlen(text);
  const bool leadingBlank = length > 0 && text[0] == ' ';
  const std::size_t padded = length + 1 + (length > 0 && !leadingBlank ? 1 : 0);
  if (padded > kMaxNormalized) {
    Tidy(text);
    return false;
  }

  NameState state;
  if (length > 0 && !leadingBlank) state.text[0] = ' ';
  std::strcat(state.text, text);
  std::strcat(state.text, " ");
  ReducePairs(state.text);
  std::strcpy(state.match, state.text);
  vnStrUpr(state.match);

  bool changed = false;
  PairFilter filter(state.match);
  ApplyCutOffs(block, &state, &filter, &changed);
  ApplyReplacements(block, &state, &filter, &changed);

  Tidy(state.text);
  std::strcpy(text, state.text);
  return changed;
}
