/*
 * Sorts OSM elements into street lines, address points and boundary regions as they are fed in,
 * and hands them over in Finish. What comes from closed ways is held apart from the rest, so that
 * Finish can append it after the other features. Node addresses arrive either singly through
 * NodeAddress or as batches, which MakeNodePoint fills without changing the collector and
 * AddNodePoints takes in. Finish moves the collected features out, so it has to be the last call.
 */
#include "geofind/gis/OsmCollector.h"

#include <algorithm>
#include <iterator>

#include "geofind/gis/OgrShapes.h"

namespace gis {

namespace {

// One or two digits only, so the std::stoi calls in Area cannot throw: "8" and "10" pass, while
// "", "110" and "8;9" do not.
bool IsLevel(std::string_view level) {
  return !level.empty() && level.size() <= 2 &&
         std::all_of(level.begin(), level.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The transformation is kept as a bare pointer and has to outlive the calls that use it; null
// leaves coordinates as they are. An empty list of highway kinds selects the default ones.
OsmCollector::OsmCollector(const SourceOptions& options, bool streets, bool points, bool regions,
                           OGRCoordinateTransformation* transform)
    : streets_(streets),
      points_(points),
      regions_(regions),
      transform_(transform),
      kinds_(options.highwayKinds.empty() ? kDefaultHighwayKinds : options.highwayKinds) {}

bool OsmCollector::KeepsStreet(std::string_view highway, std::string_view name) const {
  if (!streets_ || highway.empty() || name.empty()) return false;
  return std::find(kinds_.begin(), kinds_.end(), highway) != kinds_.end();
}

// Does no filtering by kind or name; KeepsStreet is the test for that. The geometry is transformed
// in place, and a way whose transformation fails is dropped without being counted. Way 123 gets
// the source id "w123".
void OsmCollector::Street(std::string_view name, std::string_view wayId, OGRGeometry* geometry) {
  if (geometry == nullptr) return;
  if (transform_ != nullptr && geometry->transform(transform_) != OGRERR_NONE) return;
  AddLines(geometry, std::string(name), "w" + std::string(wayId), &streetLines_);
}

// False for two reasons: without a house number there is no address and nothing is counted, while
// a number with neither street nor place adds one to unnamed. The counter is a parameter so that
// this const method can count for a batch or for the collector.
bool OsmCollector::FillAddress(const OsmAddressTags& tags, AddressPoint* point,
                               uint64_t* unnamed) const {
  if (tags.number.empty()) return false;
  point->number = tags.number;
  point->street = tags.street;
  // The city stands in for a missing place, so a number with only a city is still kept.
  point->place = tags.place.empty() ? tags.city : tags.place;
  // Without either it would become a street of no name.
  if (point->street.empty() && point->place.empty()) {
    ++*unnamed;
    return false;
  }
  point->postcode = tags.postcode;
  using PlaceKind = gis::PlaceKind;
  const std::pair<std::string_view, PlaceKind> localities[] = {
      {tags.suburb, PlaceKind::kSuburb},
      {tags.district, PlaceKind::kDistrict},
      {tags.hamlet, PlaceKind::kHamlet}};
  std::pair<std::string_view, PlaceKind> locality{std::string_view(), PlaceKind::kSuburb};
  // The first name that is not empty wins, in the order of the table: a district and a hamlet
  // together give the district. When all are empty the name stays empty, and the kind is just the
  // initial value.
  for (const auto& candidate : localities) {
    if (candidate.first.empty()) continue;
    locality = candidate;
    break;
  }
  point->SetPlaces(tags.city, locality.first, locality.second, tags.state);
  return true;
}

// Writes only to the batch and takes the transformation as an argument, so a caller can fill
// batches apart from the collector's own lists and with a transformation of its own. A node whose
// transformation fails is dropped uncounted.
void OsmCollector::MakeNodePoint(const OsmAddressTags& tags, std::string_view nodeId, double x,
                                 double y, OGRCoordinateTransformation* transform,
                                 NodeBatch* batch) const {
  if (!points_) return;
  AddressPoint point;
  if (!FillAddress(tags, &point, &batch->unnamed)) return;
  if (transform != nullptr) {
    // As OGRPoint::transform does it: with a height of 0.
    double z = 0.0;
    if (!transform->Transform(1, &x, &y, &z)) return;
  }
  point.sourceId = "n" + std::string(nodeId);
  point.at = {x, y};
  batch->points.push_back(std::move(point));
}

// Batches keep their order of arrival, and Finish lines the points up in that order, so batches
// finished out of turn must still be added in the order wanted. The count is taken before the move
// empties the batch.
void OsmCollector::AddNodePoints(NodeBatch&& batch) {
  addressNodes_ += batch.points.size();
  unnamed_ += batch.unnamed;
  if (!batch.points.empty()) nodeBatches_.push_back(std::move(batch.points));
}

void OsmCollector::NodeAddress(const OsmAddressTags& tags, std::string_view nodeId, double x,
                               double y) {
  single_.points.clear();
  single_.unnamed = 0;
  MakeNodePoint(tags, nodeId, x, y, transform_, &single_);
  unnamed_ += single_.unnamed;
  // These points go to addressPoints_, in call order with those Area adds there, so Finish puts
  // them after any batched ones.
  for (AddressPoint& point : single_.points) {
    ++addressNodes_;
    addressPoints_.push_back(std::move(point));
  }
}

void OsmCollector::Area(const OsmAddressTags* address, const OsmBoundaryTags* boundary,
                        std::string sourceId, OGRGeometry* geometry, bool closedWay) {
  // One geometry may serve both as a region and as an address. Whether either is wanted is settled
  // before the costlier transformation and sorting.
  const bool asRegion = regions_ && boundary != nullptr;
  const bool asPoint = points_ && address != nullptr && !address->number.empty();
  if (geometry == nullptr || (!asRegion && !asPoint)) return;
  if (transform_ != nullptr && geometry->transform(transform_) != OGRERR_NONE) return;
  // Sorting follows the transformation because its keys are coordinates, and comes before
  // MakeRegion so that rings and WKB share the sorted order.
  SortAreaParts(geometry);
  if (asRegion) {
    std::string& country = closedWay ? wayCountry_ : country_;
    // The first level 2 boundary that carries a code sets the country, the iso2 value being
    // preferred over iso. This happens even if the boundary then makes no region.
    if (boundary->level == "2" && country.empty()) {
      country = boundary->iso2.empty() ? boundary->iso : boundary->iso2;
    }
    RegionShape region;
    region.kind = boundary->postal ? gis::PlaceKind::kPostcode : gis::PlaceKind::kAdministrative;
    region.aliases = boundary->aliases;
    // A postcode area needs a name but no level; an administrative one needs a valid level but may
    // be nameless.
    if (boundary->postal) {
      if (!boundary->name.empty() && MakeRegion(geometry, std::string(boundary->name), &region)) {
        (closedWay ? postalWays_ : postal_).push_back(std::move(region));
      }
    } else if (IsLevel(boundary->level) &&
        MakeRegion(geometry, std::string(boundary->name), &region)) {
      region.level = std::stoi(std::string(boundary->level));
      (closedWay ? wayLevels_ : byLevel_)[std::stoi(std::string(boundary->level))].push_back(
          std::move(region));
    }
  }
  if (!asPoint) return;
  AddressPoint point;
  if (!FillAddress(*address, &point, &unnamed_)) return;
  point.sourceId = std::move(sourceId);
  if (!RepresentativePoint(geometry, &point.at)) return;
  ++addressAreas_;
  (closedWay ? wayPoints_ : addressPoints_).push_back(std::move(point));
}

void OsmCollector::Finish(const std::string& path, SourceData* data) {
  // The points in the order GDAL's driver gives them: nodes, relations'
  // areas, closed ways' areas; moved once into a vector of their number.
  std::size_t count = addressPoints_.size() + wayPoints_.size();
  for (const std::vector<AddressPoint>& batch : nodeBatches_) count += batch.size();
  // With no batches and no closed ways' points, addressPoints_ is already complete and in order,
  // so nothing is moved.
  if (count > addressPoints_.size()) {
    std::vector<AddressPoint> ordered;
    ordered.reserve(count);
    for (std::vector<AddressPoint>& batch : nodeBatches_) {
      std::move(batch.begin(), batch.end(), std::back_inserter(ordered));
      // Swapping with an empty vector frees the batch's memory at once, where clear() would keep
      // its capacity while the rest is still being moved.
      std::vector<AddressPoint>().swap(batch);
    }
    std::move(addressPoints_.begin(), addressPoints_.end(), std::back_inserter(ordered));
    std::move(wayPoints_.begin(), wayPoints_.end(), std::back_inserter(ordered));
    addressPoints_ = std::move(ordered);
    nodeBatches_.clear();
    wayPoints_.clear();
  }
  // Closed ways' regions follow the others of the same level; the index creates a level that only
  // closed ways have.
  for (auto& [level, regions] : wayLevels_) {
    std::vector<RegionShape>& kept = byLevel_[level];
    std::move(regions.begin(), regions.end(), std::back_inserter(kept));
  }
  // A closed way's country counts only when no other boundary gave one.
  if (country_.empty()) country_ = wayCountry_;
  if (streets_) {
    // The notes read the sizes before the vectors are moved away below.
    data->notes.push_back(path + ": " + std::to_string(streetLines_.size()) +
                          " named street ways (highway kinds kept: " +
                          std::to_string(kinds_.size()) + ")");
    // An empty target takes the whole vector over; otherwise the features are appended after those
    // already in data.
    if (data->streets.empty()) {
      data->streets = std::move(streetLines_);
    } else {
      std::move(streetLines_.begin(), streetLines_.end(), std::back_inserter(data->streets));
    }
  }
  if (points_) {
    data->notes.push_back(path + ": " + std::to_string(addressNodes_) +
                          " address nodes and entrances, " + std::to_string(addressAreas_) +
                          " addressed buildings and areas" +
                          (unnamed_ > 0 ? ", " + std::to_string(unnamed_) +
                                              " without a street or place left out"
                                        : std::string()));
    if (data->points.empty()) {
      data->points = std::move(addressPoints_);
    } else {
      std::move(addressPoints_.begin(), addressPoints_.end(), std::back_inserter(data->points));
    }
  }
  if (!regions_) return;
  // The level searched is chosen with the address points, which may come
  // from another source (geofind/prepare/PlaceTable.h).
  uint64_t boundaries = 0;
  std::string levels;
  for (auto& [level, regions] : byLevel_) {
    if (regions.empty()) continue;
    boundaries += regions.size();
    levels += (levels.empty() ? "" : ", ") + std::to_string(level);
    std::move(regions.begin(), regions.end(), std::back_inserter(data->boundaries));
  }
  // Counted before the loop clears both lists. Postcode areas go into the same boundaries list,
  // after the administrative ones, and are told apart by their kind.
  const std::size_t postal = postal_.size() + postalWays_.size();
  for (std::vector<RegionShape>* areas : {&postal_, &postalWays_}) {
    std::move(areas->begin(), areas->end(), std::back_inserter(data->boundaries));
    areas->clear();
  }
  // A country already set in data is kept, while the note below still names the one found in this
  // source.
  if (data->country.empty()) data->country = country_;
  data->notes.push_back(path + ": " + std::to_string(boundaries) +
                        " administrative boundaries" +
                        (postal > 0 ? ", " + std::to_string(postal) + " postcode areas" : std::string()) +
                        (levels.empty() ? std::string() : " (admin_level " + levels + ")") +
                        " in " +
                        (country_.empty() ? std::string("an unknown country") : country_));
}

}  // namespace gis
