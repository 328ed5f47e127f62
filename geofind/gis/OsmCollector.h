// What `geofind prepare` keeps of an OpenStreetMap extract, whichever
// reader delivers its features (GDAL's OSM driver or libosmium): named
// street ways, address points on nodes, buildings and areas, and
// administrative boundaries by level. One set of rules for both readers,
// so that they write the same table.
#pragma once

#include <gdal_priv.h>
#include <ogr_geometry.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "geofind/gis/SourceReader.h"

namespace gis {

// The address tags of one OSM object.
struct OsmAddressTags {
  std::string_view number, street, place, city, postcode;
  std::string_view suburb, district, hamlet;  // the smaller place, the first of these given
  std::string_view state;                     // addr:state
};

// The tags of an area that make it a boundary.
struct OsmBoundaryTags {
  std::string_view level, name, iso2, iso;
  std::vector<std::string> aliases;  // geofind/gis/PlaceAliases.h
  // boundary=postal_code: a postcode's area, `name` its postal_code (else its name).
  bool postal = false;
};

// The boundary kinds an area is read as: administrative (at its level) or a
// postcode's area.
inline bool IsReadBoundary(std::string_view boundary) {
  return boundary == "administrative" || boundary == "postal_code";
}

class OsmCollector {
 public:
  // `transform` (may be null) takes the extract's longitude and latitude
  // into the output's system; kept by the caller.
  OsmCollector(const SourceOptions& options, bool streets, bool points, bool regions,
               OGRCoordinateTransformation* transform);

  bool wantsStreets() const { return streets_; }
  bool wantsPoints() const { return points_; }
  bool wantsRegions() const { return regions_; }
  // Whether a way of this highway kind and name is kept as a street.
  bool KeepsStreet(std::string_view highway, std::string_view name) const;

  // A street way (KeepsStreet was true); the geometry is transformed in place.
  void Street(std::string_view name, std::string_view wayId, OGRGeometry* geometry);
  // An address on a node at longitude `x`, latitude `y`.
  void NodeAddress(const OsmAddressTags& tags, std::string_view nodeId, double x, double y);

  // Address nodes made apart, on any thread, and handed over in the file's
  // order: a reader that makes them in parallel fills one batch per block
  // through MakeNodePoint (which only reads the collector) and gives the
  // batches to AddNodePoints one after the other.
  struct NodeBatch {
    std::vector<AddressPoint> points;
    uint64_t unnamed = 0;
  };
  // `transform`: the thread's own copy of transform() (null when that is).
  void MakeNodePoint(const OsmAddressTags& tags, std::string_view nodeId, double x, double y,
                     OGRCoordinateTransformation* transform, NodeBatch* batch) const;
  void AddNodePoints(NodeBatch&& batch);
  OGRCoordinateTransformation* transform() const { return transform_; }
  // An area (a closed way or a multipolygon relation): its address, when it
  // has a number, and its boundary, when `boundary` is given; the geometry
  // is transformed once, in place. GDAL's driver gives the closed ways after
  // the relations: a reader that meets them before marks them `closedWay`,
  // and they are put after the relations' areas.
  void Area(const OsmAddressTags* address, const OsmBoundaryTags* boundary,
            std::string sourceId, OGRGeometry* geometry, bool closedWay = false);

  // The streets and points into `data`, the boundaries of every level, and
  // one note for each of them.
  void Finish(const std::string& path, SourceData* data);

 private:
  // False (counted in *unnamed when it has a number) for an address that
  // cannot stand for one.
  bool FillAddress(const OsmAddressTags& tags, AddressPoint* point, uint64_t* unnamed) const;

  const bool streets_, points_, regions_;
  OGRCoordinateTransformation* transform_;
  const std::vector<std::string>& kinds_;
  std::vector<StreetLine> streetLines_;
  std::vector<AddressPoint> addressPoints_;
  std::map<int, std::vector<RegionShape>> byLevel_;
  std::string country_;
  // The closed ways' areas met before the relations'.
  std::vector<AddressPoint> wayPoints_;
  std::map<int, std::vector<RegionShape>> wayLevels_;
  // Postcode areas (boundary=postal_code), of relations and of closed ways.
  std::vector<RegionShape> postal_, postalWays_;
  std::string wayCountry_;
  uint64_t addressNodes_ = 0, addressAreas_ = 0, unnamed_ = 0;
  NodeBatch single_;  // NodeAddress's one point, its room kept
  // AddNodePoints's batches, in order, put before addressPoints_ by Finish.
  std::vector<std::vector<AddressPoint>> nodeBatches_;
};

}  // namespace gis
