/*
 * Loads a layer of address points and answers two questions about it: which point lies nearest to
 * a place, and where a given street and number is. The constructor resolves field names to columns
 * once and puts the points into a box tree, which Nearest searches. FindNumber uses a hash index
 * instead, built from the same table on its first call. Both work with row numbers, through which
 * Record and PointOf read the attributes and the position. Callers pass and receive real
 * coordinates, while the tree holds table coordinates.
 */
#include "geofind/session/AddressPoints.h"

#include <cmath>
#include <limits>

#include "geofind/session/Locator.h"
#include "geofind/session/typed/CanonicalName.h"
#include "memhost/MemTable.h"
#include "platform/Geometry.h"

namespace geocoder {

namespace {

constexpr uint32_t kGeometryColumn = 0;

// The leading digits of a number key ("18" of "18a").
std::string LeadingNumber(const std::string& key) {
  std::size_t end = 0;
  while (end < key.size() && key[end] >= '0' && key[end] <= '9') ++end;
  return key.substr(0, end);
}

// The newline keeps the two parts apart: without it, a name ending in 1 with number 8 would share
// its key with the same name less that digit and number 18.
std::string NumberIndexKey(std::string_view street, const std::string& number) {
  return CanonicalName(street) + '\n' + number;
}

// The first of `names` the table has; -1 when none.
int32_t Column(const MemTable& table, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const int32_t column = table.FindColumn(name.c_str());
    if (column >= 0) return column;
  }
  return -1;
}

}  // namespace

AddressPoints::AddressPoints(const std::string& source, const gis::LayerOptions& layer,
                             const AddressFields& fields) {
  try {
    layer_ = gis::LoadLayer(source, layer);
  } catch (const gis::LoadError& error) {
    throw SessionError(error);
  }
  const MemTable& table = *layer_.table;
  const std::string where =
      source + (layer_.layerName.empty() ? "" : " (layer " + layer_.layerName + ")");
  columns_.number = Column(table, gis::NumberFieldNames(fields));
  columns_.street = Column(table, gis::StreetFieldNames(fields));
  columns_.place = Column(table, gis::PlaceFieldNames(fields));
  columns_.postcode = Column(table, gis::PostcodeFieldNames(fields));
  columns_.segmentFid = table.FindColumn("SEGMENT_FID");
  columns_.side = table.FindColumn("SIDE");
  columns_.status = table.FindColumn("STATUS");
  auto require = [&](int32_t column, const std::string& given, const char* fallback,
                     const char* what) {
    // Column 0 is the geometry, so a usable attribute column lies above 0, and both 0 and -1 count
    // as missing.
    if (column > 0) return;
    throw Error(Error::Kind::kInput, where + ": no " + what + " field " +
                                         (given.empty() ? fallback : given) +
                                         " among the address points' fields");
  };
  require(columns_.number, fields.number, gis::kNumberField, "house number");
  require(columns_.street, fields.street, gis::kStreetField, "street");
  // Place and postcode are demanded only when the caller named their field; if just the default
  // names are absent, records carry them empty.
  if (!fields.place.empty()) require(columns_.place, fields.place, gis::kPlaceField, "place");
  if (!fields.postcode.empty()) require(columns_.postcode, fields.postcode, gis::kPostcodeField, "postcode");

  ground_ = std::make_unique<TableGround>(layer_);
  std::vector<BoxTree::Entry> entries;
  entries.reserve(table.RowCount());
  // A line or polygon is no address: its representative point would answer
  // as one exactly. Such rows are left out and counted.
  uint64_t notPoints = 0;
  for (uint32_t row = 0; row < table.RowCount(); ++row) {
    const VnGeometry* geometry = table.GetGeometry(row, kGeometryColumn);
    if (geometry == nullptr || geometry->GetType() == eObjNone) continue;
    if (geometry->GetType() != eObjPoint) {
      ++notPoints;
      continue;
    }
    const LPOINT p = geometry->GetRepresentativePoint();
    entries.push_back({LRECT{p.x, p.y, p.x, p.y}, row});
  }
  // A layer without any geometry passes and gives an empty tree; only one whose geometries are all
  // of other kinds is refused.
  if (entries.empty() && notPoints > 0) {
    throw Error(Error::Kind::kInput, where + ": no row is a point; address points must be points");
  }
  if (notPoints > 0) {
    layer_.warnings.push_back(where + ": " + std::to_string(notPoints) +
                              " address rows that are no points were left out");
  }
  tree_.Build(std::move(entries));
}

AddressPoints::~AddressPoints() = default;

uint32_t AddressPoints::size() const { return layer_.table->RowCount(); }

std::string AddressPoints::Text(uint32_t row, int32_t column) const {
  if (column <= 0) return std::string();
  const MemTable& table = *layer_.table;
  if (const char* text = table.GetText(row, static_cast<uint32_t>(column))) return text;
  int64_t integer = 0;
  if (table.GetInteger(row, static_cast<uint32_t>(column), &integer)) {
    return std::to_string(integer);
  }
  double real = 0.0;
  // Numbers stored as reals count only when whole: 18.0 gives "18", while 18.5 falls through to
  // the empty string. Below 1e15 the cast fits int64_t and a double still holds each whole number
  // exactly.
  if (table.GetDouble(row, static_cast<uint32_t>(column), &real) && std::isfinite(real) &&
      real == std::floor(real) && std::fabs(real) < 1e15) {
    return std::to_string(static_cast<int64_t>(real));
  }
  return std::string();
}

AddressRecord AddressPoints::Record(uint32_t row) const {
  AddressRecord record;
  record.fid = layer_.table->GetFid(row);
  record.number = Text(row, columns_.number);
  record.street = Text(row, columns_.street);
  record.place = Text(row, columns_.place);
  record.postcode = Text(row, columns_.postcode);
  if (columns_.segmentFid > 0) {
    int64_t fid = 0;
    // When no integer can be read, segmentFid keeps the 0 that means unmatched.
    if (layer_.table->GetInteger(row, static_cast<uint32_t>(columns_.segmentFid), &fid)) {
      record.segmentFid = fid;
    }
  }
  record.side = Text(row, columns_.side);
  record.status = Text(row, columns_.status);
  return record;
}

std::optional<DPOINT> AddressPoints::PointOf(uint32_t row) const {
  const VnGeometry* geometry = layer_.table->GetGeometry(row, kGeometryColumn);
  if (geometry == nullptr || geometry->GetType() == eObjNone) return std::nullopt;
  const LPOINT p = geometry->GetRepresentativePoint();
  return ground_->ToReal(DPOINT{double(p.x), double(p.y)});
}

std::optional<AddressPoints::Hit> AddressPoints::Nearest(DPOINT real, double maxMetres,
                                                         BoxTree::Scratch* scratch) const {
  const DPOINT point = ground_->ToTable(real);
  // A place without finite table coordinates has no meaningful distance to anything, so it finds
  // nothing.
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
  std::optional<Hit> best;
  double bestDistance2 = 0.0;
  tree_.Nearest(point, ground_->ScaleAt(point), maxMetres * maxMetres, scratch,
                [&](uint32_t row, double distance2) {
                  // Points are boxes of no size: the box distance is the
                  // distance. Entries of one node come in the tree's order,
                  // not by distance: a nearer one replaces the best.
                  if (!best || distance2 < bestDistance2 ||
                      (distance2 == bestDistance2 && row < best->row)) {
                    best = Hit{row, std::sqrt(distance2)};
                    bestDistance2 = distance2;
                  }
                  // The best squared distance so far goes back to the tree, in the same unit as
                  // the squared limit passed in.
                  return bestDistance2;
                });
  return best;
}

// Runs once, under the call_once in FindNumber; afterwards byNumber_ is only read, so const
// look-ups on several threads need no lock. Rows are added in ascending order, so candidates of
// one key are later tried lowest row first.
void AddressPoints::BuildNumberIndex() const {
  for (uint32_t row = 0; row < size(); ++row) {
    const std::string number = NumberKey(Text(row, columns_.number));
    const std::string street = Text(row, columns_.street);
    if (number.empty() || street.empty() || !PointOf(row)) continue;
    byNumber_[NumberIndexKey(street, number)].push_back(row);
  }
}

std::optional<AddressPoints::NumberMatch> AddressPoints::FindNumber(
    std::string_view street, std::string_view number, int64_t segmentFid,
    std::optional<DPOINT> near, double maxDistance,
    const std::function<bool(const AddressRecord&)>& accept) const {
  std::call_once(numberIndexBuilt_, [this] { BuildNumberIndex(); });
  const std::string written = NumberKey(number);
  const std::string plain = LeadingNumber(written);
  // For "18 A" the keys are "18a" and then "18"; a match on the second differs from the written
  // form and is marked close. For "18" both keys are equal, so the second round can only repeat
  // the first. A number without leading digits has an empty plain key, which is skipped.
  for (const std::string& key : {written, plain}) {
    if (key.empty()) continue;
    const auto found = byNumber_.find(NumberIndexKey(street, key));
    if (found == byNumber_.end()) continue;
    std::optional<NumberMatch> match;
    double best = std::numeric_limits<double>::infinity();
    for (const uint32_t row : found->second) {
      const AddressRecord record = Record(row);
      const std::optional<DPOINT> at = PointOf(row);
      if (!at) continue;
      const NumberMatch candidate{row, *at, key != written};
      // A point tied to the wanted segment wins at once, without asking accept or checking the
      // distance. Since 0 stands for unmatched in records too, it must not count as equal here.
      if (near && segmentFid != 0 && record.segmentFid == segmentFid) return candidate;
      if (accept && !accept(record)) continue;
      if (!near) {
        // No place to be near: only a point that is the one of its kind.
        if (!match) {
          match = candidate;
        } else if (std::hypot(at->x - match->point.x, at->y - match->point.y) > maxDistance / 5) {
          // With maxDistance 100 the limit is 20: a second accepted point 25 away from the first
          // makes the address ambiguous. The whole search ends here, without falling back to the
          // plain number.
          return std::nullopt;
        }
        continue;
      }
      const double distance = std::hypot(at->x - near->x, at->y - near->y);
      // The strict comparison keeps the earlier row when two points are equally far.
      if (distance <= maxDistance && distance < best) {
        best = distance;
        match = candidate;
      }
    }
    // The plain number is tried only when the written one gave no match, so an exact point beats a
    // nearer close one.
    if (match) return match;
  }
  return std::nullopt;
}

std::optional<std::string> HouseNumberOfText(std::string_view text, bool numberAfterName) {
  if (text.find("&&") != std::string_view::npos) return std::nullopt;
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == ',')) ++at;
    const std::size_t start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != ',') ++at;
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  // One word cannot hold both a street and its number, so "18" alone gives none.
  if (words.size() < 2) return std::nullopt;
  auto isNumber = [](std::string_view w) { return !w.empty() && w[0] >= '0' && w[0] <= '9'; };
  auto isLetter = [](std::string_view w) {
    return w.size() == 1 && ((w[0] >= 'a' && w[0] <= 'z') || (w[0] >= 'A' && w[0] <= 'Z'));
  };
  if (numberAfterName) {
    const std::size_t n = words.size();
    if (isNumber(words[n - 1])) return std::string(words[n - 1]);
    // "Landstrasse 18 a" gives "18a". Three words are required so that something is left for the
    // street: "18 a" gives nothing.
    if (n >= 3 && isLetter(words[n - 1]) && isNumber(words[n - 2])) {
      return std::string(words[n - 2]) + std::string(words[n - 1]);
    }
    return std::nullopt;
  }
  if (isNumber(words[0])) return std::string(words[0]);
  return std::nullopt;
}

// Only spaces and tabs are dropped and only A to Z lowered; other bytes, such as those of UTF-8
// letters, pass unchanged. The index and the queries both use this form, so they must keep sharing
// it or stored numbers would no longer be found.
std::string NumberKey(std::string_view text) {
  std::string key;
  key.reserve(text.size());
  for (const char c : text) {
    if (c == ' ' || c == '\t') continue;
    key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return key;
}

}  // namespace geocoder
