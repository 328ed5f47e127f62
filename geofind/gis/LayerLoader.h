// Loads one vector layer of any source GDAL reads into an in-memory host
// table, with a converter for the layer's coordinate system.
//
// Column 0 of the table is the geometry; columns 1, 2, ... are the layer's
// attribute fields in their order (or in the order `fields` gives). A CSV's
// geometry is its WKT column (WKT, geometry, geom or the_geom), which is not
// repeated as a field; its unquoted numbers become numeric fields.
//
// Types: OGR Integer -> 4 (int32), Integer64 -> 8, Real -> 5, everything
// else -> 1 (text, as GDAL writes it); `integerFields` -> 4. A null integer
// reads 0, a null text "", a null real stays empty.
//
// Geometry: a LineString of two vertices is a line, of more a polyline
// (repeated vertices kept); a MultiLineString a polyline of one section per
// line the parts make where their ends meet (the longest first, a warning
// counting those whose parts do not all join); polygons regions; curves are
// made linear. A line with one vertex or of zero length is not loaded
// (counted in a warning). A feature without geometry is a row whose
// geometry cell is empty. Rows keep the layer's order, and each row's fid
// is GDAL's feature id.
//
// Refused (LoadError naming the file, layer and feature): a vertex that is
// not finite, outside longitude/latitude bounds in a geographic CRS or
// implausibly far out (unless skipInvalid); a line that shrinks to a point
// at the resolution chosen; a Shapefile whose .dbf and .shp disagree on the
// row count or whose .prj cannot be read; a layer that reads fewer features
// than it declares.
//
// Coordinates: x is always easting or longitude. A projected layer gets a
// converter measuring in the plane in its unit, a geographic one geodesic
// distances on its ellipsoid (geofind/gis/GisConverter.h); a layer without CRS or
// with a local/engineering one (also a GeoPackage's undefined SRS) stays
// Cartesian metres (the table's CartesianConverter). Table points count in
// `frame.resolution` from `frame.origin`, the middle of the layer's extent.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "geofind/gis/GisCrs.h"
#include "memhost/CartesianConverter.h"

class MemTable;

namespace gis {

// A source that cannot be loaded as asked: missing or unreadable file,
// unknown layer or field, bad CRS definition. One line naming the file,
// layer or field.
class LoadError : public std::runtime_error {
 public:
  enum class Kind { kFileNotFound, kInput };
  LoadError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

struct LayerOptions {
  std::string layer;                  // empty: the first layer
  std::vector<std::string> fields;    // empty: every field, in layer order
  std::vector<std::pair<std::string, std::string>> renames;  // old name, new name
  std::vector<std::string> integerFields;  // text fields read as integers (bad text: 0, counted)
  std::string crs;                    // any definition PROJ accepts; empty: the layer's own
  double resolution = 0.0;            // real units per table unit; 0: 1 mm planar, 1e-7 degree geographic
  // A feature with a coordinate that is not finite, lies outside
  // longitude/latitude bounds (geographic) or implausibly far out is an
  // error naming it; with skipInvalid it is left out and counted instead.
  bool skipInvalid = false;
  // Every warning of the load (counted faults the load goes on past) is an
  // error instead.
  bool strict = false;
};

struct LoadedLayer {
  std::unique_ptr<MemTable> table;
  GisCrs crs;
  std::string source;      // the path given
  std::string layerName;
  std::vector<std::string> warnings;  // one line each ("streets.shp: 3 values of RFROMHN are not numbers, read as 0")
  // How table units map onto real coordinates (the CRS's units): the
  // resolution used and the origin taken from the layer's extent.
  CartesianFrame frame;
  std::string driver;      // GDAL's short name of the format ("GPKG", "CSV" ...)

  LoadedLayer();
  ~LoadedLayer();
  LoadedLayer(LoadedLayer&&) noexcept;
  LoadedLayer& operator=(LoadedLayer&&) noexcept;
};

// Throws LoadError.
LoadedLayer LoadLayer(const std::string& source, const LayerOptions& options);

// WGS 84 longitude and latitude (degrees) of the real point (x, y) of
// `layer`; false when the layer has no CRS (Cartesian) or the point cannot
// be transformed. Safe to call from several threads.
bool ToLonLat(const LoadedLayer& layer, double x, double y, double* lon, double* lat);
// The real point (x, y) of `layer` at WGS 84 longitude `lon` and latitude
// `lat`; false as ToLonLat. Safe to call from several threads.
bool FromLonLat(const LoadedLayer& layer, double lon, double lat, double* x, double* y);

}  // namespace gis
