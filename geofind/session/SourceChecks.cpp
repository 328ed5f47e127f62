/*
 * Checks the inputs of a session, each function on its own and without changing what it reads. A
 * fault that makes an input useless throws Error; one that spoils just some rows or rules is added
 * to the caller's warnings. Messages begin with the table's label or the file's path, so that the
 * user can tell which input is meant.
 */
#include "geofind/session/SourceChecks.h"

#include <cstring>
#include <fstream>
#include <memory>

#include "geofind/gis/ComponentStrings.h"
#include "geofind/session/Locator.h"
#include "host/FileUtil.h"
#include "host/GeoObject.h"
#include "memhost/MemTable.h"
#include "find/FindRules.h"

namespace geocoder {

namespace {

std::string LayerLabel(const gis::LoadedLayer& layer) {
  std::string label = layer.source;
  if (!layer.layerName.empty()) label += " (layer " + layer.layerName + ")";
  return label;
}

}  // namespace

// A row without geometry counts among the others. An empty table passes without error or warning.
void CheckRegionPolygons(const gis::LoadedLayer& regions, std::vector<std::string>* warnings) {
  const MemTable& table = *regions.table;
  uint32_t polygons = 0, others = 0;
  for (uint32_t row = 0; row < table.RowCount(); ++row) {
    const VnGeometry* geometry = table.GetGeometry(row, 0);
    if (geometry != nullptr && geometry->GetType() == eObjRegion) {
      ++polygons;
    } else {
      ++others;
    }
  }
  if (table.RowCount() > 0 && polygons == 0) {
    throw Error(Error::Kind::kInput,
                LayerLabel(regions) + ": no row is a polygon, so no place lies in any region; a "
                                      "region table needs polygons");
  }
  if (others > 0) {
    warnings->push_back(LayerLabel(regions) + ": " + std::to_string(others) +
                        " rows are no polygon and hold no place");
  }
}

// Compares just whether each table has a coordinate system, not whether the two are the same one.
void CheckSameFooting(const gis::LoadedLayer& table, const gis::LoadedLayer& regions) {
  if (table.crs.HasCrs() == regions.crs.HasCrs()) return;
  const gis::LoadedLayer& without = table.crs.HasCrs() ? regions : table;
  const gis::LoadedLayer& with = table.crs.HasCrs() ? table : regions;
  // Compares addresses, which works because `without` is bound to one of the two parameters and is
  // no copy.
  const std::string option = &without == &table ? "--crs" : "--regions-crs";
  throw Error(Error::Kind::kInput,
              LayerLabel(without) + ": has no coordinate system while " + LayerLabel(with) +
                  " has " + (with.crs.name.empty() ? "one" : with.crs.name) +
                  ", so their coordinates cannot be compared (give " + option + ")");
}

// Goes through the file twice: first as raw bytes, then line by line through the host's file
// functions. The inner block closes the stream before the file is opened again.
void CheckDictionary(const std::string& path, std::vector<std::string>* warnings) {
  {
    std::ifstream file(path, std::ios::binary);
    char buffer[1 << 14];
    uint64_t offset = 0;
    // The last read usually falls short and fails, yet leaves bytes in the buffer; gcount() lets
    // them be checked too.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
      const std::streamsize got = file.gcount();
      for (std::streamsize i = 0; i < got; ++i) {
        const unsigned char c = static_cast<unsigned char>(buffer[i]);
        // Bytes from 0x80 up pass, so accented letters are accepted in UTF-8 as in 8-bit
        // encodings.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') {
          throw Error(Error::Kind::kInput,
                      path + ": not a dictionary: byte " + std::to_string(offset + i) +
                          " is a control character no text holds (a binary file?)");
        }
      }
      offset += static_cast<uint64_t>(got);
    }
  }
  FILEREG file = register_file(path.c_str(), kDictionaryFileType, true);
  if (file == 0) return;
  if (!ffileopen(file, kDictionaryReadMode, nullptr)) {
    unregister_file(file);
    return;
  }
  char keywords[kKeywordListSize];
  const std::string resource = gis::ComponentString(kDictionaryKeywordsString);
  // strncpy writes no terminator when the source fills the space, hence the explicit one after it.
  std::strncpy(keywords, resource.c_str(), sizeof keywords - 1);
  keywords[sizeof keywords - 1] = '\0';
  char line[kDictionaryLineSize];
  // Declared outside the loop because the current section carries over from line to line.
  int32_t section = eWordReplacements;
  for (int number = 1; fgets2(line, sizeof line, file) != nullptr; ++number) {
    DictionaryEntry entry;
    if (!ReadDictionaryLine(line, keywords, &section, &entry)) continue;
    if (entry.replacement == nullptr) continue;  // a cut-off or a deletion
    // Word entries match with a blank on each side.
    const bool word = entry.section == eWordReplacements;
    // The blanks keep whole words apart: key "ST" with replacement "ST GEORG" is reported, since "
    // ST GEORG " holds " ST ", while "STREET" is not.
    const std::string key = word ? " " + std::string(entry.key) + " " : entry.key;
    const std::string replacement =
        word ? " " + std::string(entry.replacement) + " " : entry.replacement;
    if (replacement.find(key) == std::string::npos) continue;
    warnings->push_back(path + ": line " + std::to_string(number) + ": the replacement \"" +
                        entry.replacement + "\" holds its own key \"" + entry.key +
                        "\", so the rule rewrites its own output again and again");
  }
  fclose2(file);
  unregister_file(file);
}

}  // namespace geocoder
