#include "geofind/session/ReasonNames.h"

#include <algorithm>
#include <cctype>

#include "memhost/MemTable.h"

namespace geocoder {

namespace {

std::vector<uint32_t> PiecesOf(const std::string& upper) {
  const std::string padded = " " + upper + " ";
  std::vector<uint32_t> pieces;
  for (std::size_t i = 0; i + 3 <= padded.size(); ++i) {
    const uint32_t piece = uint32_t{static_cast<unsigned char>(padded[i])} << 16 |
                           uint32_t{static_cast<unsigned char>(padded[i + 1])} << 8 |
                           uint32_t{static_cast<unsigned char>(padded[i + 2])};
    pieces.push_back(piece);
  }
  std::sort(pieces.begin(), pieces.end());
  pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
  return pieces;
}

}  // namespace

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
    if (rows.empty()) {
      const uint32_t id = static_cast<uint32_t>(names_.size());
      names_.emplace_back(name);
      for (uint32_t piece : PiecesOf(upper)) pieces_[piece].push_back(id);
    }
    rows.push_back(row);
  }
}

std::vector<std::string> ReasonNames::Resembling(const std::string& text, std::size_t limit) const {
  // Counts per name, kept between calls of a thread: a miss costs the
  // postings of its pieces, not a pass over every name.
  thread_local std::vector<uint16_t> counts;
  thread_local std::vector<uint32_t> touched;
  if (counts.size() < names_.size()) counts.resize(names_.size(), 0);
  touched.clear();
  // A piece most names carry ("TER", " RD") tells nothing apart.
  const std::size_t common = std::max<std::size_t>(64, names_.size() / 8);
  for (uint32_t piece : PiecesOf(AsciiUpper(text))) {
    const auto it = pieces_.find(piece);
    if (it == pieces_.end() || it->second.size() > common) continue;
    for (uint32_t id : it->second) {
      if (counts[id]++ == 0) touched.push_back(id);
    }
  }
  const std::size_t kept = std::min(limit, touched.size());
  const auto more = [](uint32_t a, uint32_t b) {
    return counts[a] != counts[b] ? counts[a] > counts[b] : a < b;
  };
  const auto cut = touched.begin() + static_cast<std::ptrdiff_t>(kept);
  std::nth_element(touched.begin(), cut, touched.end(), more);
  std::sort(touched.begin(), cut, more);
  std::vector<std::string> names;
  names.reserve(kept);
  for (std::size_t i = 0; i < kept; ++i) names.push_back(names_[touched[i]]);
  for (uint32_t id : touched) counts[id] = 0;
  return names;
}

const std::vector<uint32_t>& ReasonNames::RowsNamed(const std::string& name) const {
  static const std::vector<uint32_t> kNone;
  auto it = rows_.find(AsciiUpper(name));
  return it == rows_.end() ? kNone : it->second;
}

}  // namespace geocoder
