/*
 * Loads a layer of address points and answers two questions about it: what a row's address is, and
 * which point lies nearest to a position. The constructor resolves the field columns once, then
 * puts each usable point into a box tree under its row number, so a hit from the tree leads
 * straight back to the table row. Callers pass and receive real coordinates, while the tree works
 * in table coordinates; ground_ converts between the two.
 */
#include "geocoder/AddressPoints.h"

#include <cmath>
#include <limits>

#include "geocoder/Locator.h"
#include "memhost/MemTable.h"
#include "platform/Geometry.h"

namespace geocoder {

namespace {

constexpr uint32_t kGeometryColumn = 0;

// A name given by the caller is looked up alone: if it is missing the result is negative, with no
// retreat to the default names.
int32_t Column(const MemTable& table, const std::string& given, const char* fallback,
               const char* alternative = nullptr) {
  if (!given.empty()) return table.FindColumn(given.c_str());
  int32_t column = table.FindColumn(fallback);
  if (column < 0 && alternative != nullptr) column = table.FindColumn(alternative);
  return column;
}

}  // namespace

AddressPoints::AddressPoints(const std::string& source, const gis::LayerOptions& layer,
                             const AddressFields& fields) {
  try {
    layer_ = gis::LoadLayer(source, layer);
  } catch (const gis::LoadError& error) {
    // A missing file keeps its own error kind; other load failures are reported as bad input.
    throw Error(error.kind() == gis::LoadError::Kind::kFileNotFound ? Error::Kind::kFileNotFound
                                                                    : Error::Kind::kInput,
                error.what());
  }
  const MemTable& table = *layer_.table;
  const std::string where =
      source + (layer_.layerName.empty() ? "" : " (layer " + layer_.layerName + ")");
  columns_.number = Column(table, fields.number, "NUMBER");
  columns_.street = Column(table, fields.street, "STREET");
  columns_.place = Column(table, fields.place, "PLACE", "CITY");
  columns_.postcode = Column(table, fields.postcode, "POSTCODE");
  columns_.segmentFid = table.FindColumn("SEGMENT_FID");
  columns_.side = table.FindColumn("SIDE");
  columns_.status = table.FindColumn("STATUS");
  auto require = [&](int32_t column, const std::string& given, const char* fallback,
                     const char* what) {
    // Column 0 holds the geometry, so an index of 0 is refused just like the negative index of a
    // missing field.
    if (column > 0) return;
    throw Error(Error::Kind::kInput, where + ": no " + what + " field " +
                                         (given.empty() ? fallback : given) +
                                         " among the address points' fields");
  };
  require(columns_.number, fields.number, "NUMBER", "house number");
  require(columns_.street, fields.street, "STREET", "street");
  // Place and postcode are optional unless the caller named the field; then its absence is an
  // error.
  if (!fields.place.empty()) require(columns_.place, fields.place, "PLACE", "place");
  if (!fields.postcode.empty()) require(columns_.postcode, fields.postcode, "POSTCODE", "postcode");

  ground_ = std::make_unique<TableGround>(layer_);
  std::vector<BoxTree::Entry> entries;
  entries.reserve(table.RowCount());
  for (uint32_t row = 0; row < table.RowCount(); ++row) {
    const VnGeometry* geometry = table.GetGeometry(row, kGeometryColumn);
    // Rows without a geometry stay out of the tree but keep their row numbers, and size() still
    // counts them.
    if (geometry == nullptr || geometry->GetType() == eObjNone) continue;
    const LPOINT p = geometry->GetRepresentativePoint();
    entries.push_back({LRECT{p.x, p.y, p.x, p.y}, row});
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
  // A number stored as a real is given as text only when it is whole: 12.0 becomes "12", 12.5 an
  // empty string. The 1e15 bound keeps the cast within int64_t and the value exact.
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
    // The field is set only when an integer could be read, so an unreadable value is not recorded
    // as fid 0.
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
  // A position that has no finite table coordinates gets no hit, before the tree is searched.
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
  std::optional<Hit> best;
  // The tree compares squared distances, hence the squared limit and the square root taken for the
  // hit.
  tree_.Nearest(point, ground_->ScaleAt(point), maxMetres * maxMetres, scratch,
                [&](uint32_t row, double distance2) {
                  // Points are boxes of no size: the box distance is the distance.
                  if (!best || row < best->row) best = Hit{row, std::sqrt(distance2)};
                  return distance2;
                });
  return best;
}

}  // namespace geocoder
