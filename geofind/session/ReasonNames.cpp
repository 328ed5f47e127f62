/*
 * Finds the rows of a name by walking the table's key order from that name on, stopping at the
 * first row whose text differs in more than ASCII case.
 */
#include "geofind/session/ReasonNames.h"

#include <cctype>

#include "memhost/MemTable.h"

namespace geocoder {

namespace {

bool SameAsciiFolded(const std::string& name, const char* text) {
  if (text == nullptr) return false;
  std::size_t i = 0;
  for (; i < name.size() && text[i] != '\0'; ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) !=
        std::toupper(static_cast<unsigned char>(text[i]))) {
      return false;
    }
  }
  // Both texts must end together, so "Main" does not match "Main St".
  return i == name.size() && text[i] == '\0';
}

}  // namespace

std::string AsciiUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

ReasonNames::ReasonNames(MemTable& table, uint32_t nameColumn)
    : table_(table), nameColumn_(nameColumn) {}

std::vector<uint32_t> ReasonNames::RowsNamed(const std::string& name) const {
  std::vector<uint32_t> rows;
  if (name.empty()) return rows;  // an empty cell names nothing
  for (const uint32_t row : table_.KeyOrderFrom(nameColumn_, name.c_str(), name.size())) {
    // Equal names stand together in key order, so the first other name, or a null text, ends the
    // run.
    if (!SameAsciiFolded(name, table_.GetText(row, nameColumn_))) break;
    rows.push_back(row);
  }
  return rows;
}

}  // namespace geocoder
