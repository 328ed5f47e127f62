/*
 * Gathers streets, address points and regions from GDAL layers or OpenStreetMap extracts into one
 * SourceData. ReadSources runs a Reader, which reads the street source first, then the address
 * sources in the order given, then the region source, and last works out the metre scale. The
 * order matters, because the first street or address source that has a coordinate system fixes the
 * output's system when none was asked for, and later sources are transformed into it. Extracts
 * pass through an OsmCollector and other files through a picked layer and its named fields, and a
 * source that cannot be used ends the run with a SourceError.
 */
#include "geofind/gis/SourceReader.h"

#include <gdal_priv.h>
#include <ogr_api.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "geofind/gis/GdalSession.h"
#include "geofind/gis/OgrShapes.h"
#include "geofind/gis/OsmCollector.h"
#include "geofind/gis/OsmTags.h"
#include "geofind/gis/PlaceAliases.h"
#include "geofind/gis/OsmiumExtract.h"

namespace gis {

const std::vector<std::string> kDefaultHighwayKinds = {
    "motorway",     "trunk",          "primary",       "secondary",     "tertiary",
    "unclassified", "residential",    "living_street", "service",       "pedestrian",
    "track",        "road",           "footway",       "path",          "cycleway",
    "steps",        "bridleway",      "busway",        "motorway_link", "trunk_link",
    "primary_link", "secondary_link", "tertiary_link"};

int DefaultAdminLevel(const std::string& country) {
  // Countries whose municipalities are mapped at another level than 8.
  static const std::map<std::string, int> kLevels = {{"DK", 7}, {"EE", 7}, {"JP", 7}, {"NO", 7},
                                                     {"PL", 7}, {"PT", 7}, {"SE", 7}, {"SK", 9}};
  // The match is exact on the upper-case code: "SK" gives 9, while "sk", an empty country or an
  // unlisted one falls through to 8.
  const auto level = kLevels.find(country);
  return level == kLevels.end() ? 8 : level->second;
}

namespace {

struct OsmReaderNameRow {
  OsmReader reader;
  const char* name;
};
// Both directions of the name mapping search this one table, so a name printed by OsmReaderName
// parses back to the same reader. A new enum value needs a row here, or it prints as "?" and
// cannot be chosen by name.
constexpr OsmReaderNameRow kOsmReaderNames[] = {{OsmReader::kOsmium, "osmium"},
                                               {OsmReader::kGdal, "gdal"}};

}  // namespace

const char* OsmReaderName(OsmReader reader) {
  for (const OsmReaderNameRow& row : kOsmReaderNames) {
    if (row.reader == reader) return row.name;
  }
  return "?";
}

// The comparison is case-sensitive, and `*reader` keeps its old value when no row matches.
bool ParseOsmReader(const std::string& name, OsmReader* reader) {
  for (const OsmReaderNameRow& row : kOsmReaderNames) {
    if (name == row.name) {
      *reader = row.reader;
      return true;
    }
  }
  return false;
}

// Decides by the file name alone, without opening the file: "Town.OSM.PBF" counts as an extract,
// "town.osm.bz2" does not.
bool IsOsmExtract(const std::string& path) {
  auto endsWith = [&](const std::string& end) {
    // A path shorter than the ending must stop here, since the unsigned subtraction below would
    // wrap round and substr would throw.
    if (path.size() < end.size()) return false;
    std::string tail = path.substr(path.size() - end.size());
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == end;
  };
  return endsWith(".osm.pbf") || endsWith(".osm") || endsWith(".pbf");
}

namespace {

// Names a source in messages and notes; with a null layer the path stands alone.
std::string Label(const LayerChoice& choice, OGRLayer* layer) {
  std::string label = choice.path;
  if (layer != nullptr) label += std::string(" (layer ") + layer->GetName() + ")";
  return label;
}

// GDAL's CSV reader takes a quote that is never closed as the start of one
// field that holds the rest of the file, and says nothing. Its records end
// at a line end after an even number of quotes; this scan counts them the
// same way and names the line of the quote left open.
void CheckCsvQuotes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  uint64_t line = 1, openedAt = 0;
  bool open = false;
  char buffer[1 << 16];
  // The last block is usually shorter than the buffer, which makes read() fail although bytes
  // arrived; gcount() lets that tail through, and the next round ends the loop with a count of 0.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    const std::streamsize got = file.gcount();
    for (std::streamsize i = 0; i < got; ++i) {
      if (buffer[i] == '"') {
        // A doubled quote inside a quoted field flips the state twice and so changes nothing: "a
        // ""b"" c" holds six quotes and ends closed. The state carries over from one buffer to the
        // next.
        open = !open;
        if (open) openedAt = line;
      } else if (buffer[i] == '\n') {
        // Line ends inside quoted fields count too, so the reported number is the line an editor
        // shows, not the record's number.
        ++line;
      }
    }
  }
  if (open) {
    throw SourceError(path + ": line " + std::to_string(openedAt) +
                      ": a quoted field is never closed (the rest of the file would be read "
                      "as one field)");
  }
}

GDALDatasetUniquePtr Open(const std::string& path, bool osm, bool csvPoints,
                          const AddressInputFields* fields) {
  std::error_code error;
  // The error_code overload does not throw, so a path that cannot be examined is also reported as
  // missing. Because the path must exist on disk, database connection strings never reach GDAL.
  if (!std::filesystem::exists(path, error)) throw SourceError(path + ": no such file");
  CPLStringList openOptions;
  const char* osmDriver[] = {"OSM", nullptr};
  // Lets GDAL's CSV driver build point geometries from the named longitude and latitude columns,
  // or from a WKT column. With KEEP_GEOM_COLUMNS off, the columns used that way do not appear
  // again as ordinary fields.
  if (csvPoints && fields != nullptr) {
    openOptions.SetNameValue("X_POSSIBLE_NAMES", fields->lon.c_str());
    openOptions.SetNameValue("Y_POSSIBLE_NAMES", fields->lat.c_str());
    openOptions.SetNameValue("GEOM_POSSIBLE_NAMES", "WKT,geometry,geom,the_geom");
    openOptions.SetNameValue("KEEP_GEOM_COLUMNS", "NO");
  }
  // Clears an error left by earlier calls, which would otherwise be quoted below as the reason
  // this file failed to open.
  CPLErrorReset();
  CPLPushErrorHandler(CPLQuietErrorHandler);
  // An extract is offered to the OSM driver alone; for other files the null driver list lets GDAL
  // find the format.
  GDALDatasetUniquePtr dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                                 osm ? osmDriver : nullptr, openOptions.List()));
  // Copied at once, because GDAL keeps the text in a buffer that later errors overwrite.
  const std::string message = CPLGetLastErrorMsg();
  CPLPopErrorHandler();
  if (!dataset) {
    throw SourceError(path + ": cannot be read as a vector source" +
                      (message.empty() ? std::string() : " (" + message + ")"));
  }
  // The CSV driver can also open a directory of files, which the quote scan could not read as a
  // stream.
  if (std::string(dataset->GetDriverName()) == "CSV" && std::filesystem::is_regular_file(path)) {
    CheckCsvQuotes(path);
  }
  return dataset;
}

// GDAL's first failure inside the calls made through Read: the OSM driver
// ends its features at a parse error (a file cut short, a damaged block)
// as at the end of the file, and says so only through the error handler.
// A failure outside them (GEOS on one broken ring) is that feature's.
class ReadFailure {
 public:
  // From here until destruction this object is the current error handler, and Note neither prints
  // nor passes on what it gets. Handlers form a stack, so one pushed during this object's life
  // must be popped before it ends.
  ReadFailure() { CPLPushErrorHandlerEx(&ReadFailure::Note, this); }
  ~ReadFailure() { CPLPopErrorHandler(); }
  // The handler stack holds this object's address, and a copy's destructor would pop a handler
  // that the copy never pushed.
  ReadFailure(const ReadFailure&) = delete;
  ReadFailure& operator=(const ReadFailure&) = delete;

  template <typename Call>
  auto Read(Call&& call) {
    reading_ = true;
    // Only errors raised during this call can set the message, as Note checks `reading_`.
    auto result = call();
    reading_ = false;
    return result;
  }
  const std::string& message() const { return message_; }

 private:
  // GDAL takes a plain C callback, so the function is static and finds its object through the user
  // data given when it was pushed.
  static void CPL_STDCALL Note(CPLErr level, CPLErrorNum, const char* text) {
    auto* self = static_cast<ReadFailure*>(CPLGetErrorHandlerUserData());
    // Warnings are ignored, and the first failure is kept because those after it are often only
    // its consequences.
    if (self->reading_ && level >= CE_Failure && self->message_.empty()) {
      // The substitute text keeps the message non-empty, since ReadOsm tells a failure from a
      // normal end by that alone.
      self->message_ = text != nullptr && *text != '\0' ? text : "an unnamed failure";
    }
  }
  bool reading_ = false;
  std::string message_;
};

// The coordinates a geographic system holds (longitude within ±180°,
// latitude within ±90°, in its own angular unit). A point beyond them is a
// swapped column or a wrong system, not a place; no bounds for any other
// system.
class LonLatBounds {
 public:
  explicit LonLatBounds(const OGRSpatialReference* srs) {
    if (srs == nullptr || !srs->IsGeographic()) return;
    // The unit's size in radians turns half a circle into the system's own unit: a degree is about
    // 0.0174533, so pi divided by it gives 180 for longitude, and half of that, 90, for latitude.
    // A system in gons gets 200 and 100.
    const double radiansPerUnit = srs->GetAngularUnits(nullptr);
    if (!(radiansPerUnit > 0.0)) return;
    constexpr double kPi = 3.14159265358979323846;
    lon_ = kPi / radiansPerUnit;
    lat_ = lon_ / 2.0;
  }
  bool Holds(const OGRGeometry* geometry) const {
    // A missing or empty geometry passes, so that ReadAddressLayer goes on to its location check
    // instead of counting it as out of range.
    if (lon_ == 0.0 || geometry == nullptr || geometry->IsEmpty()) return true;
    OGREnvelope box;
    geometry->getEnvelope(&box);
    // The limits themselves are allowed, so a point at longitude 180 is kept.
    return box.MinX >= -lon_ && box.MaxX <= lon_ && box.MinY >= -lat_ && box.MaxY <= lat_;
  }

 private:
  double lon_ = 0.0, lat_ = 0.0;  // 0: no bounds
};

// The chosen layer; without a choice the one called `preferred` (a table
// prepared before holds streets, addresses and regions), else the first.
OGRLayer* PickLayer(GDALDataset& dataset, const LayerChoice& choice, const char* preferred) {
  // The returned layer belongs to the dataset, so the caller must keep the dataset open for as
  // long as it uses the layer.
  if (dataset.GetLayerCount() == 0) throw SourceError(choice.path + ": holds no layer");
  if (choice.layer.empty()) {
    OGRLayer* layer = dataset.GetLayerByName(preferred);
    return layer != nullptr ? layer : dataset.GetLayer(0);
  }
  // A layer asked for by name must exist: there is no fallback here, and the error lists the names
  // to choose from.
  OGRLayer* layer = dataset.GetLayerByName(choice.layer.c_str());
  if (layer == nullptr) {
    std::string names;
    for (int i = 0; i < dataset.GetLayerCount(); ++i) {
      names += (i ? ", " : "") + std::string(dataset.GetLayer(i)->GetName());
    }
    throw SourceError(choice.path + ": no layer " + choice.layer + " (layers: " + names + ")");
  }
  return layer;
}

// The index in `layer` of the first of `names` it has (ASCII case ignored;
// empty names skipped); -1 when it has none.
int FieldIndex(OGRLayer& layer, const std::vector<std::string>& names) {
  // The order of `names` is the order of preference: with PLACE before CITY, a layer that has both
  // yields PLACE.
  for (const std::string& name : names) {
    if (name.empty()) continue;
    const int index = layer.GetLayerDefn()->GetFieldIndex(name.c_str());
    if (index >= 0) return index;
  }
  return -1;
}

std::string FieldList(OGRLayer& layer) {
  std::string names;
  OGRFeatureDefn* defn = layer.GetLayerDefn();
  for (int i = 0; i < defn->GetFieldCount(); ++i) {
    names += (i ? ", " : "") + std::string(defn->GetFieldDefn(i)->GetNameRef());
  }
  return names.empty() ? "none" : names;
}

std::string Text(OGRFeature& feature, int field) {
  // Accepts the -1 of a field that was not found, so callers can read optional fields without
  // testing each index. Unset and null fields come back as empty text.
  if (field < 0 || !feature.IsFieldSetAndNotNull(field)) return {};
  return feature.GetFieldAsString(field);
}

// Geometries into the output's coordinate system.
class Reprojection {
 public:
  explicit Reprojection(const std::string& crs) {
    target_.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (!crs.empty() && target_.SetFromUserInput(crs.c_str()) != OGRERR_NONE) {
      throw SourceError("--crs " + crs + ": not a coordinate system");
    }
    chosen_ = !crs.empty();
  }
  // The first source without --crs decides the output's system.
  void Adopt(const OGRSpatialReference* srs) {
    // Only the first call with a system has an effect, and none does after --crs. Call this before
    // From: while no system is chosen, From returns null and the coordinates stay as they are.
    if (chosen_ || srs == nullptr) return;
    target_ = *srs;
    // Keeps x as longitude or easting and y as latitude or northing, even for systems such as
    // EPSG:4326 that formally put latitude first. The copied system brings its own setting, so it
    // is set again here.
    target_.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    chosen_ = true;
  }
  bool HasCrs() const { return chosen_; }
  const OGRSpatialReference& target() const { return target_; }

  // A transformation from `srs` (null: already in the output's system);
  // owned here, kept for the source's life.
  OGRCoordinateTransformation* From(const OGRSpatialReference* srs, const std::string& where) {
    // Null means "use the coordinates unchanged": the source states no system, none has been
    // chosen, or, further down, the two are the same.
    if (srs == nullptr || !chosen_) return nullptr;
    OGRSpatialReference source(*srs);
    source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // IsSame also compares the axis mapping, so both sides need the same strategy before this
    // test; otherwise equal systems could be taken as different.
    if (source.IsSame(&target_)) return nullptr;
    transforms_.emplace_back(OGRCreateCoordinateTransformation(&source, &target_));
    if (!transforms_.back()) {
      throw SourceError(where + ": cannot be transformed into the output's coordinate system");
    }
    return transforms_.back().get();
  }

 private:
  OGRSpatialReference target_;
  bool chosen_ = false;
  // Held by pointer, so a transformation handed out earlier stays valid when the vector grows.
  std::vector<std::unique_ptr<OGRCoordinateTransformation>> transforms_;
};

// `feature`'s geometry, transformed in place; null when it has none or it
// cannot be transformed.
OGRGeometry* Geometry(OGRFeature& feature, OGRCoordinateTransformation* transform) {
  // The feature keeps ownership, so the pointer must not outlive it. Call this once per feature,
  // as a second call would transform coordinates that are already transformed.
  OGRGeometry* geometry = feature.GetGeometryRef();
  if (geometry == nullptr) return nullptr;
  if (transform != nullptr && geometry->transform(transform) != OGRERR_NONE) return nullptr;
  return geometry;
}

// Holds the state the read methods share: each appends to `data_` and takes its transformation
// from `reprojection_`. It keeps only a reference to the options, which must outlive it, and Run
// moves the result out, so a Reader serves one run.
class Reader {
 public:
  explicit Reader(const SourceOptions& options) : options_(options), reprojection_(options.crs) {}
  SourceData Run();

 private:
  void ReadOsm(const std::string& path, bool streets, bool points, bool regions);
  void ReadStreetLayer(const LayerChoice& choice);
  void ReadAddressLayer(const LayerChoice& choice);
  void ReadRegionLayer(const LayerChoice& choice);
  void SetScale();

  const SourceOptions& options_;
  Reprojection reprojection_;
  SourceData data_;
};

// The three flags say which roles this extract fills, so a file given only for addresses does not
// add streets as well. Both branches adopt a system, feed an OsmCollector and let Finish put the
// result into `data_`.
void Reader::ReadOsm(const std::string& path, bool streets, bool points, bool regions) {
  if (options_.osmReader == OsmReader::kOsmium) {
    // The extract's own system: longitude and latitude on WGS 84, as GDAL's
    // driver gives it.
    OGRSpatialReference lonLat;
    lonLat.SetWellKnownGeogCS("WGS84");
    lonLat.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // Adopt has to come before From on the next line, so that an extract read first sets the
    // output's system and needs no transformation.
    reprojection_.Adopt(&lonLat);
    OsmCollector collector(options_, streets, points, regions, reprojection_.From(&lonLat, path));
    ReadWithOsmium(path, options_.osmium, collector);
    collector.Finish(path, &data_);
    return;
  }
  GDALDatasetUniquePtr dataset = Open(path, true, false, nullptr);
  OGRLayer* lines = dataset->GetLayerByName("lines");
  if (lines == nullptr) throw SourceError(path + ": not an OpenStreetMap extract (no lines layer)");
  reprojection_.Adopt(lines->GetSpatialRef());
  OsmCollector collector(options_, streets, points, regions,
                         reprojection_.From(lines->GetSpatialRef(), path));
  OGRLayer* layer = nullptr;
  ReadFailure failure;
  for (;;) {
    // Reads across all layers in the order the driver produces features, and `layer` is set to the
    // one each feature came from. Reading an extract layer by layer would make the driver go
    // through the file again or hold features back.
    OGRFeatureUniquePtr feature(failure.Read(
        [&] { return dataset->GetNextFeature(&layer, nullptr, nullptr, nullptr); }));
    // A null feature means either the end of the data or a parse error; only the recorded failure
    // tells them apart. Without this test a file cut short would pass as a smaller extract.
    if (!feature) {
      if (!failure.message().empty()) {
        throw SourceError(path +
                          ": cannot be read to its end, the extract is damaged or cut short (" +
                          failure.message() + ")");
      }
      break;
    }
    const std::string layerName = layer->GetName();
    OGRFeature& f = *feature;
    if (layerName == "lines") {
      const std::string highway = Text(f, f.GetFieldIndex("highway"));
      const std::string name = Text(f, f.GetFieldIndex("name"));
      if (!collector.KeepsStreet(highway, name)) continue;
      collector.Street(name, Text(f, f.GetFieldIndex("osm_id")), f.GetGeometryRef());
      continue;
    }
    // The driver's remaining layers, such as multilinestrings and other_relations, are passed
    // over.
    if (layerName != "points" && layerName != "multipolygons") continue;
    const bool area = layerName == "multipolygons";
    const std::string tagText = Text(f, f.GetFieldIndex("other_tags"));
    // A plain text search is enough to drop features that have neither an address nor a boundary,
    // before the costlier parsing of their tags.
    const bool addressed = tagText.find("addr:housenumber") != std::string::npos;
    const std::string boundaryKind = area ? Text(f, f.GetFieldIndex("boundary")) : std::string();
    const bool boundary = IsReadBoundary(boundaryKind);
    if (!addressed && !boundary) continue;
    const OsmTags tags = ParseOtherTags(tagText);
    const std::string number = TagValue(tags, "addr:housenumber"),
                      street = TagValue(tags, "addr:street"), place = TagValue(tags, "addr:place"),
                      city = TagValue(tags, "addr:city"), postcode = TagValue(tags, "addr:postcode"),
                      suburb = TagValue(tags, "addr:suburb"),
                      district = TagValue(tags, "addr:district"),
                      hamlet = TagValue(tags, "addr:hamlet"), state = TagValue(tags, "addr:state");
    const OsmAddressTags address{number, street, place, city,    postcode,
                                 suburb, district, hamlet, state};
    if (!area) {
      const OGRGeometry* geometry = f.GetGeometryRef();
      // wkbFlatten removes the Z and M flags, so a point with a height still counts as a point. An
      // empty point has no coordinates to read.
      if (geometry == nullptr || wkbFlatten(geometry->getGeometryType()) != wkbPoint ||
          geometry->IsEmpty()) {
        continue;
      }
      collector.NodeAddress(address, Text(f, f.GetFieldIndex("osm_id")),
                            geometry->toPoint()->getX(), geometry->toPoint()->getY());
      continue;
    }
    const bool postal = boundaryKind == "postal_code";
    const std::string postalCode = postal ? TagValue(tags, "postal_code") : std::string();
    // A postal boundary is named by its code when it has one: postal_code=10115 with name "10115
    // Berlin" gives "10115". Without the code the name is used.
    const std::string level = Text(f, f.GetFieldIndex("admin_level")),
                      name = !postalCode.empty() ? postalCode : Text(f, f.GetFieldIndex("name")),
                      iso2 = TagValue(tags, "ISO3166-1:alpha2"), iso = TagValue(tags, "ISO3166-1");
    OsmBoundaryTags boundaryTags{level, name, iso2, iso, {}};
    boundaryTags.postal = postal;
    if (boundary) {
      for (const auto& [key, value] : tags) {
        if (IsAliasKey(key)) AddAliases(value, name, &boundaryTags.aliases);
      }
    }
    const std::string way = Text(f, f.GetFieldIndex("osm_way_id"));
    // One area can be an address and a boundary at once; a null pointer marks the role it does not
    // have. The multipolygons layer fills osm_way_id for closed ways and osm_id for relations, and
    // the prefix keeps way 42 ("w42") apart from relation 42 ("r42").
    collector.Area(addressed ? &address : nullptr, boundary ? &boundaryTags : nullptr,
                   way.empty() ? "r" + Text(f, f.GetFieldIndex("osm_id")) : "w" + way,
                   f.GetGeometryRef());
  }
  collector.Finish(path, &data_);
}

void Reader::ReadStreetLayer(const LayerChoice& choice) {
  GDALDatasetUniquePtr dataset = Open(choice.path, false, false, nullptr);
  OGRLayer* layer = PickLayer(*dataset, choice, "streets");
  const int name = FieldIndex(*layer, {options_.streetName});
  if (name < 0) {
    throw SourceError(Label(choice, layer) + ": no field " + options_.streetName +
                      " for the street names; choose one with --street-name-field (fields: " +
                      FieldList(*layer) + ")");
  }
  // The layer's system has to be adopted before the transformation is asked for; otherwise From
  // would find none chosen.
  reprojection_.Adopt(layer->GetSpatialRef());
  OGRCoordinateTransformation* transform = reprojection_.From(layer->GetSpatialRef(), choice.path);
  uint64_t features = 0;
  for (auto& feature : *layer) {
    ++features;
    const std::string text = Text(*feature, name);
    if (text.empty()) continue;
    // One feature may add several lines, so the vertex check below starts at the first line this
    // feature added.
    const std::size_t first = data_.streets.size();
    AddLines(Geometry(*feature, transform), text, std::to_string(feature->GetFID()),
             &data_.streets);
    // A NaN or infinite vertex would be written into the table as it is.
    for (std::size_t i = first; i < data_.streets.size(); ++i) {
      for (const XY& vertex : data_.streets[i].vertices) {
        if (std::isfinite(vertex.x) && std::isfinite(vertex.y)) continue;
        // One bad vertex stops the whole run and names its feature, rather than dropping a street
        // unnoticed.
        throw SourceError(Label(choice, layer) + ", feature " +
                          std::to_string(feature->GetFID()) + ": a vertex is not a finite number");
      }
    }
  }
  // Streets are read first and from a single source, so the list holds only this layer's lines,
  // and its size is also the count given in the note.
  if (data_.streets.empty()) {
    throw SourceError(Label(choice, layer) + ": no named line among its " +
                      std::to_string(features) + " features, so there are no streets");
  }
  data_.notes.push_back(Label(choice, layer) + ": " + std::to_string(data_.streets.size()) +
                        " named street lines");
}

void Reader::ReadAddressLayer(const LayerChoice& choice) {
  const AddressInputFields& names = options_.addressFields;
  GDALDatasetUniquePtr dataset = Open(choice.path, false, true, &names);
  OGRLayer* layer = PickLayer(*dataset, choice, "addresses");
  const int number = FieldIndex(*layer, NumberFieldNames(names));
  const int street = FieldIndex(*layer, StreetFieldNames(names));
  const int place = FieldIndex(*layer, names.place.empty()
                                           ? PlaceFieldNames(names)
                                           : std::vector<std::string>{names.place, kPlaceField});
  // The city beside the place: CITY when the place is read from PLACE.
  const int cityField = names.place.empty() ? FieldIndex(*layer, {kCityField}) : -1;
  const int city = cityField >= 0 ? cityField : place;
  const int postcode = FieldIndex(*layer, PostcodeFieldNames(names));
  const int district = FieldIndex(*layer, {names.district});
  const int state = FieldIndex(*layer, {names.region});
  if (number < 0) {
    throw SourceError(Label(choice, layer) + ": no field " + NumberFieldName(names) +
                      " for the house numbers; choose one with --number-field (fields: " +
                      FieldList(*layer) + ")");
  }
  // One of the two is enough, since addresses in places without street names carry only a place.
  if (street < 0 && place < 0) {
    throw SourceError(Label(choice, layer) + ": no field " + StreetFieldName(names) +
                      " for the street names; choose one with --street-field (fields: " +
                      FieldList(*layer) + ")");
  }
  const OGRSpatialReference* srs = layer->GetSpatialRef();
  // Declared outside the branch because `srs` may point to it for the rest of the method.
  OGRSpatialReference lonLat;
  if (srs == nullptr && std::string(dataset->GetDriverName()) == "CSV") {
    // Longitude and latitude columns carry no system: WGS 84.
    lonLat.importFromEPSG(4326);
    lonLat.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    srs = &lonLat;
  }
  reprojection_.Adopt(srs);
  OGRCoordinateTransformation* transform = reprojection_.From(srs, choice.path);
  // The limits come from the source's own system, as the points are tested before they are
  // transformed.
  const LonLatBounds bounds(srs);
  uint64_t read = 0, without = 0, unnamed = 0, outside = 0;
  for (auto& feature : *layer) {
    AddressPoint point;
    point.street = Text(*feature, street);
    point.place = Text(*feature, place);
    // Without either it would become a street of no name.
    if (point.street.empty() && point.place.empty()) {
      ++unnamed;
      continue;
    }
    // Must run before Geometry, which changes the coordinates in place; afterwards they could be
    // in another system and the limits would not apply.
    if (!bounds.Holds(feature->GetGeometryRef())) {
      ++outside;
      continue;
    }
    // A geometry that could not be transformed arrives here as null. Each left-out feature stops
    // at the first check it fails, so it is counted once in the note.
    if (!RepresentativePoint(Geometry(*feature, transform), &point.at)) {
      ++without;
      continue;
    }
    point.number = Text(*feature, number);
    point.postcode = Text(*feature, postcode);
    point.SetPlaces(Text(*feature, city), Text(*feature, district), gis::PlaceKind::kDistrict,
                    Text(*feature, state));
    point.sourceId = std::to_string(feature->GetFID());
    data_.points.push_back(std::move(point));
    ++read;
  }
  // Missing locations are an error only when no point at all was read; otherwise they are just
  // counted in the note.
  if (read == 0 && without > 0) {
    throw SourceError(Label(choice, layer) + ": no feature has a location (for CSV, columns " +
                      names.lon + " and " + names.lat + " or WKT)");
  }
  std::string note = Label(choice, layer) + ": " + std::to_string(read) + " address points";
  if (without > 0) note += ", " + std::to_string(without) + " without a location left out";
  if (unnamed > 0) note += ", " + std::to_string(unnamed) + " without a street or place left out";
  if (outside > 0) {
    note += ", " + std::to_string(outside) +
            " outside longitude -180..180, latitude -90..90 left out";
  }
  data_.notes.push_back(note);
}

void Reader::ReadRegionLayer(const LayerChoice& choice) {
  GDALDatasetUniquePtr dataset = Open(choice.path, false, false, nullptr);
  OGRLayer* layer = PickLayer(*dataset, choice, "regions");
  const int name = FieldIndex(*layer, {options_.regionName});
  if (name < 0) {
    throw SourceError(Label(choice, layer) + ": no field " + options_.regionName +
                      " for the region names; choose one with --region-name-field (fields: " +
                      FieldList(*layer) + ")");
  }
  // There is no Adopt here, so a region layer does not choose the output's system. When neither
  // --crs nor an earlier source has set one, the polygons keep their own coordinates.
  OGRCoordinateTransformation* transform = reprojection_.From(layer->GetSpatialRef(), choice.path);
  for (auto& feature : *layer) {
    RegionShape region;
    // Features that MakeRegion turns down are skipped one by one.
    if (MakeRegion(Geometry(*feature, transform), Text(*feature, name), &region)) {
      data_.regions.push_back(std::move(region));
    }
  }
  if (data_.regions.empty()) throw SourceError(Label(choice, layer) + ": no polygon");
  data_.notes.push_back(Label(choice, layer) + ": " + std::to_string(data_.regions.size()) +
                        " regions");
}

void Reader::SetScale() {
  // Without a coordinate system the unit's length is unknown, so the scale keeps its default and
  // the WKT stays empty.
  if (!reprojection_.HasCrs()) return;
  const OGRSpatialReference& srs = reprojection_.target();
  char* wkt = nullptr;
  const char* options[] = {"FORMAT=WKT2_2018", nullptr};
  if (srs.exportToWkt(&wkt, options) == OGRERR_NONE && wkt != nullptr) data_.crsWkt = wkt;
  // GDAL allocates the text, so it must be released with CPLFree, which also accepts null when the
  // export gave nothing.
  CPLFree(wkt);
  if (srs.IsGeographic()) {
    // The limits start crossed over, so that having no vertices shows as minY > maxY and the
    // middle becomes 0.
    double minY = 90, maxY = -90;
    for (const StreetLine& s : data_.streets) {
      for (const XY& v : s.vertices) {
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
      }
    }
    const double middle = minY <= maxY ? (minY + maxY) / 2.0 : 0.0;
    const double radians = srs.GetAngularUnits(nullptr);
    // Metres per unit of longitude and latitude on a sphere of the mean radius.
    const double perRadian = 6371008.8;
    // A degree of longitude shrinks with the cosine of the latitude, so the middle of the streets'
    // range stands for all of them. Streets from 52.4 to 52.6 degrees have the middle 52.5: a
    // degree of latitude is about 111,195 m, and one of longitude about 111,195 * 0.6088 = 67,691
    // m.
    data_.scale = {perRadian * radians * std::cos(middle * radians), perRadian * radians};
  } else {
    // Metres per unit of the projected system, the same along both axes: 1 for metres, 0.3048 for
    // international feet.
    const double metres = srs.GetLinearUnits(nullptr);
    data_.scale = {metres, metres};
  }
}

SourceData Reader::Run() {
  const bool osmStreets = IsOsmExtract(options_.streets.path);
  if (options_.streets.path.empty()) throw SourceError("no street source given (--streets)");
  // An extract given for streets also supplies addresses and regions, each only when no source of
  // its own was given. Naming an address source therefore replaces the extract's points instead of
  // adding to them.
  const bool ownPoints = osmStreets && options_.addresses.empty();
  const bool ownRegions = osmStreets && options_.regions.path.empty();
  if (osmStreets) {
    ReadOsm(options_.streets.path, true, ownPoints, ownRegions);
  } else {
    ReadStreetLayer(options_.streets);
  }
  // Several address sources add up in the order given, and extracts may be mixed with other
  // formats.
  for (const LayerChoice& choice : options_.addresses) {
    if (IsOsmExtract(choice.path)) {
      ReadOsm(choice.path, false, true, false);
    } else {
      ReadAddressLayer(choice);
    }
  }
  if (!options_.regions.path.empty()) {
    if (IsOsmExtract(options_.regions.path)) {
      ReadOsm(options_.regions.path, false, false, true);
    } else {
      ReadRegionLayer(options_.regions);
    }
  }
  // ReadStreetLayer has already thrown for a layer without streets, so this catches an extract in
  // which no way was kept.
  if (data_.streets.empty()) throw SourceError(options_.streets.path + ": no named street");
  // Has to follow the reading, since the scale of a geographic system depends on the latitudes of
  // the streets.
  SetScale();
  // A member is not moved implicitly on return, so without std::move all the features would be
  // copied.
  return std::move(data_);
}

}  // namespace

SourceData ReadSources(const SourceOptions& options) {
  // GDAL and PROJ report through the errors thrown here, not on standard
  // error (a refusal is one line).
  const QuietGdalErrors quiet;
  // GDAL finds no format until its drivers are registered; calling this again in the same process
  // does no harm.
  GDALAllRegister();
  return Reader(options).Run();
}

}  // namespace gis
