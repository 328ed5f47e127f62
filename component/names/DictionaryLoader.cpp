// Builds the process-wide abbreviation dictionary from a text file in two
// passes over the same lines: the first counts the bytes of each region, the
// second fills a block of exactly that size.

#include <cstdint>
#include <cstring>

#include "host/FileUtil.h"
#include "host/Memory.h"
#include "host/TextUtil.h"
#include "module/ModuleState.h"
#include "names/DictionaryBlock.h"
#include "names/DictionaryLine.h"

namespace {

constexpr int32_t kHeaderSize = 3 * sizeof(int32_t);

// The four regions of the block, in block order.
enum Region { ePartCutRegion, eWordCutRegion, ePartReplaceRegion, eWordReplaceRegion, eRegionCount };

Region RegionOf(int32_t section) {
  switch (section) {
    case ePartCutOffs: return ePartCutRegion;
    case eWordCutOffs: return eWordCutRegion;
    case ePartReplacements: return ePartReplaceRegion;
    default: return eWordReplaceRegion;
  }
}

// Appends `text` and its NUL at *out, with a blank on each side for word
// entries.
void AppendString(char** out, const char* text, bool padded) {
  if (padded) *(*out)++ = ' ';
  std::size_t length = std::strlen(text);
  std::memcpy(*out, text, length);
  *out += length;
  if (padded) *(*out)++ = ' ';
  *(*out)++ = '\0';
}

void AppendEntry(char** out, const DictionaryEntry& entry) {
  const bool word = entry.section == eWordReplacements || entry.section == eWordCutOffs;
  AppendString(out, entry.key, word);
  if (entry.section == eWordReplacements || entry.section == ePartReplacements) {
    if (entry.replacement == nullptr) {
      *(*out)++ = kDeletionMarker;
      *(*out)++ = '\0';
    } else {
      AppendString(out, entry.replacement, word);
    }
  }
}

// Counts the bytes of each region. False when the block would not fit the
// 32-bit offsets of its header.
bool SizeRegions(FILEREG file, const char* keywords, std::size_t sizes[eRegionCount]) {
  char line[kDictionaryLineSize];
  int32_t section = eWordReplacements;
  std::size_t total = kHeaderSize;
  while (fgets2(line, sizeof(line), file) != nullptr) {
    DictionaryEntry entry;
    if (!ReadDictionaryLine(line, keywords, &section, &entry)) continue;
    std::size_t size = DictionaryEntrySize(entry);
    sizes[RegionOf(entry.section)] += size;
    total += size;
    if (total > INT32_MAX) return false;
  }
  return true;
}

// Fills the regions of `block`, whose header is written. False when the
// lines read now do not fill the regions exactly as counted (the file
// changed between the passes): such a block must never be used.
bool FillRegions(FILEREG file, const char* keywords, DictionaryBlock* block,
                 const std::size_t sizes[eRegionCount]) {
  char* base = reinterpret_cast<char*>(block);
  char* next[eRegionCount];
  char* end[eRegionCount];
  char* start = base + kHeaderSize;
  for (int region = 0; region < eRegionCount; ++region) {
    next[region] = start;
    end[region] = start + sizes[region];
    start = end[region];
  }
  char line[kDictionaryLineSize];
  int32_t section = eWordReplacements;
  while (fgets2(line, sizeof(line), file) != nullptr) {
    DictionaryEntry entry;
    if (!ReadDictionaryLine(line, keywords, &section, &entry)) continue;
    Region region = RegionOf(entry.section);
    if (DictionaryEntrySize(entry) > static_cast<std::size_t>(end[region] - next[region])) {
      return false;
    }
    AppendEntry(&next[region], entry);
  }
  for (int region = 0; region < eRegionCount; ++region) {
    if (next[region] != end[region]) return false;
  }
  return true;
}

// The dictionary of the open `file`, or null when it cannot be built.
DictionaryBlock* BuildDictionary(FILEREG file) {
  char keywords[kKeywordListSize];
  strcpyn(keywords, ResourceString(kDictionaryKeywordsString), sizeof(keywords));

  std::size_t sizes[eRegionCount] = {};
  if (!SizeRegions(file, keywords, sizes)) return nullptr;
  const std::size_t cutOffBytes = sizes[ePartCutRegion] + sizes[eWordCutRegion];
  const std::size_t replacementBytes = sizes[ePartReplaceRegion] + sizes[eWordReplaceRegion];
  const std::size_t totalSize = kHeaderSize + cutOffBytes + replacementBytes;

  void* memory = nullptr;
  falloc_(totalSize, &memory, true, true);
  if (memory == nullptr) return nullptr;
  DictionaryBlock* block = static_cast<DictionaryBlock*>(memory);
  block->cutOffStart = kHeaderSize;
  block->replacementStart = static_cast<int32_t>(kHeaderSize + cutOffBytes);
  block->totalSize = static_cast<int32_t>(totalSize);

  if (!fseek2(file, 0, 0) || !FillRegions(file, keywords, block, sizes)) {
    ffree(&memory);
    return nullptr;
  }
  return block;
}

}  // namespace

// Always true: a file that cannot be opened or read into a block leaves the
// dictionary that was current (or none). A new dictionary replaces the old
// one only once it is complete; the old block is released then.
bool LoadDictionary(const char* path) {
  FILEREG file = register_file(path, kDictionaryFileType, true);
  if (file == 0) return true;
  if (!ffileopen(file, kDictionaryReadMode, nullptr)) {
    unregister_file(file);
    return true;
  }
  DictionaryBlock* block = BuildDictionary(file);
  fclose2(file);
  unregister_file(file);
  if (block != nullptr) {
    void* previous = dictionaryBlock;
    dictionaryBlock = block;
    ffree(&previous);
  }
  return true;
}
