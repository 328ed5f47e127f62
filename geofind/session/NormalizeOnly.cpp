/*
 * Rewrites one text by holding the dictionary, standing a Find object on an empty in-memory table
 * and letting it rewrite a fixed buffer in place.
 */
#include "geofind/session/NormalizeOnly.h"

#include <cstring>
#include <memory>

#include "find/FindObject.h"
#include "find/FindRules.h"
#include "geofind/session/DictionaryHold.h"
#include "geofind/session/Locator.h"
#include "geofind/session/SourceChecks.h"
#include "memhost/MemTable.h"

namespace geocoder {

std::pair<bool, std::string> NormalizeWithDictionary(const std::string& dictionaryPath,
                                                     const std::string& text,
                                                     std::vector<std::string>* warnings) {
  constexpr std::size_t kNormalizeBuffer = find_rules::kNormalizeBuffer;
  // One byte of the buffer is for the terminator, so a text of exactly kNormalizeBuffer bytes is
  // already refused.
  if (text.size() >= kNormalizeBuffer) {
    throw Error(Error::Kind::kUsage,
                "text to normalize is longer than " + std::to_string(kNormalizeBuffer - 1) + " bytes (" + std::to_string(text.size()) + ")");
  }
  // The text goes through a C string buffer, where an inner NUL would end it early.
  if (text.find('\0') != std::string::npos) {
    throw Error(Error::Kind::kUsage, "text to normalize holds a NUL character");
  }
  // Not named again after the check, but held to the end of the function, so it outlasts the call
  // of NormalizeName.
  DictionaryHold dictionary(dictionaryPath);
  std::vector<std::string> found;
  CheckDictionary(dictionaryPath, &found);
  if (warnings != nullptr) *warnings = std::move(found);
  // The rewriting is an operation of a Find object, so it needs a table to
  // stand on; an empty one with a geometry and a name column does.
  MemTable table;
  table.AddColumn("geometry", ALLTYPE_GEOMETRY);
  table.AddColumn("NAME", ALLTYPE_STRING, true);
  std::unique_ptr<FindObject> find(FindObject::Create(&table, 1, nullptr, 0));
  if (find == nullptr) throw Error(Error::Kind::kInput, "out of memory");
  // Zeroed whole, so the copied bytes are followed by a terminator.
  char buffer[kNormalizeBuffer] = "";
  std::memcpy(buffer, text.data(), text.size());
  const bool changed = find->NormalizeName(buffer);
  return {changed, std::string(buffer)};
}

}  // namespace geocoder
