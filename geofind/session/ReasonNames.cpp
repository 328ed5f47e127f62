#include "geofind/session/ReasonNames.h"

#include <algorithm>
#include <cctype>

#include "memhost/MemTable.h"

namespace geocoder {

std::string AsciiUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

ReasonNames::ReasonNames(const MemTable& table, uint32_t nameColumn) {
  for (uint32_t row = 0; row < table.RowCount(); ++row) {
    const char* name = table.GetText(row, nameColumn);
    if (name == nullptr || *name == '\0') continue;
    const std::string upper = AsciiUpper(name);
    std::vector<uint32_t>& rows = rows_[upper];
    if (rows.empty()) names_.emplace_back(name);
    rows.push_back(row);
  }
}

const std::vector<uint32_t>& ReasonNames::RowsNamed(const std::string& name) const {
  static const std::vector<uint32_t> kNone;
  auto it = rows_.find(AsciiUpper(name));
  return it == rows_.end() ? kNone : it->second;
}

}  // namespace geocoder
