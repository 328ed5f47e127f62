/*
 * Resolves a typed place name to a place and, where its rows agree, to one region. Two structures
 * are built from the same table: a map from each name as spelled there to its place and region
 * pairs, and a `NameIndex` that finds spellings. Both lookups ask the index for spellings first
 * and pass them to `NamedBy`, which merges their rows into one answer.
 */
#include "geofind/session/typed/PlaceNames.h"

#include "geofind/gis/LayerNames.h"
#include "geofind/gis/PlaceKind.h"
#include "memhost/MemTable.h"

namespace geocoder {

std::unique_ptr<PlaceNames> PlaceNames::Of(const std::string& source) {
  try {
    if (!gis::GeoPackageHolds(source, gis::kPlaceNamesLayer)) return nullptr;
    gis::LayerOptions options;
    options.layer = gis::kPlaceNamesLayer;
    return Over(gis::LoadLayer(source, options));
  } catch (const gis::LoadError&) {
    // A table whose place names cannot be read reads places as before.
    return nullptr;
  }
}

std::unique_ptr<PlaceNames> PlaceNames::Over(gis::LoadedLayer layer) {
  if (!layer.table) return nullptr;
  const int32_t name = layer.table->FindColumn("NAME"), place = layer.table->FindColumn("PLACE"),
                region = layer.table->FindColumn("REGION");
  if (name <= 0 || place <= 0 || region <= 0) return nullptr;
  return std::unique_ptr<PlaceNames>(
      new PlaceNames(std::move(layer), static_cast<uint32_t>(name), static_cast<uint32_t>(place),
                     static_cast<uint32_t>(region)));
}

PlaceNames::PlaceNames(gis::LoadedLayer layer, uint32_t name, uint32_t place, uint32_t region)
    : layer_(std::move(layer)) {
  const MemTable& rows = *layer_.table;
  auto text = [&rows](uint32_t row, uint32_t column) {
    const char* value = rows.GetText(row, column);
    return value == nullptr ? std::string() : std::string(value);
  };
  for (uint32_t row = 0; row < rows.RowCount(); ++row) {
    rows_[text(row, name)].emplace_back(text(row, place), text(row, region));
  }
  // The index keeps a reference to the table, so it is built from the one `layer_` holds, not from
  // the moved-from parameter.
  index_ = std::make_unique<NameIndex>(rows, name);
}

std::optional<PlaceNames::Named> PlaceNames::NamedBy(const std::vector<std::string>& names) const {
  // Every row of every spelling: one place's region, or the one region
  // all of them lie in.
  std::optional<Named> found;
  for (const std::string& name : names) {
    const auto rows = rows_.find(name);
    if (rows == rows_.end()) continue;
    for (const auto& [place, region] : rows->second) {
      // The first row sets the answer; later rows of the same region leave it alone, even with
      // another place.
      if (!found) {
        found = Named{name, place, region};
      } else if (found->region != region) {
        // Places of one name in two regions (or none): a place of the
        // table, but no one region.
        found->region.clear();
        // Rows (P, A) and (Q, B) under the name N give place N and an empty region; (P, A) and (P,
        // B) keep P.
        if (found->place != place) found->place = found->name;
      }
    }
  }
  return found;
}

std::optional<PlaceNames::Named> PlaceNames::Equal(const std::string& canonical) const {
  return NamedBy(index_->Equal(canonical));
}

std::optional<PlaceNames::Named> PlaceNames::Close(const std::string& canonical,
                                                   int minimum) const {
  // Only the best match is used. It may score below `minimum` when it is the sole name one edit
  // away.
  const std::vector<NameIndex::Match> close = index_->Close(canonical, minimum, 1);
  if (close.empty()) return std::nullopt;
  return NamedBy({close.front().name});
}

}  // namespace geocoder
