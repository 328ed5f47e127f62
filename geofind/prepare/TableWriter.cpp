/*
 * Writes the prepared table as a GeoPackage and the outcome of the address points as a CSV report.
 * Both functions fill a partial file beside the target and commit it as their last step, so an
 * error on the way leaves the final name without a half-written file. Both walk the points and
 * `table.outcomes` by the same index, so the outcomes must be in the order of the points and as
 * many. File system errors on commit are turned into WriteError.
 */
#include "geofind/prepare/TableWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "geofind/gis/GeoPackageWriter.h"
#include "geofind/gis/PendingOutput.h"
#include "geofind/session/UsableCores.h"

namespace prepare {

std::string PartialTablePath(const std::string& path) {
  // "/data/town.gpkg" becomes "/data/.town.partial.gpkg". Staying in the target's directory keeps
  // both names on one file system, which a plain rename needs.
  const std::filesystem::path target(path);
  return (target.parent_path() / ("." + target.stem().string() + ".partial.gpkg")).string();
}

// The suffix goes after the whole name: "report.csv" becomes "report.csv.part".
std::string PartialReportPath(const std::string& path) { return path + ".part"; }

void WriteTable(const std::string& path, const std::string& crsWkt, const PreparedTable& table,
                const std::vector<AddressPoint>& points, const PlaceSet& places) {
  using Shape = gis::GeoPackageWriter::Shape;
  using gis::FieldKind;
  // Declared before the writer, so that when an exception unwinds, the writer is destroyed first
  // and `pending` after it. The partial name comes from the public function, because callers that
  // clean up after a signal compute the same path.
  gis::PendingOutput pending(path, gis::PendingOutput::Form::kFile,
                            gis::PendingOutput::Leftover::kRemoved, PartialTablePath(path));
  gis::GeoPackageWriter writer(pending.path(), path, crsWkt);
  writer.SetThreads(geocoder::UsableCores());
  // Values are matched to these fields by position: a field added or moved here needs the same
  // change in the AddLine call below. The same holds for the other layers and their rows.
  const int streets = writer.AddLayer("streets", Shape::kLineString,
                                      {{"NAME", FieldKind::kText},
                                       {"RFROM", FieldKind::kInteger},
                                       {"RTO", FieldKind::kInteger},
                                       {"LFROM", FieldKind::kInteger},
                                       {"LTO", FieldKind::kInteger},
                                       {"REGION", FieldKind::kText},
                                       {"SOURCE_IDS", FieldKind::kText},
                                       {"RPOINTS", FieldKind::kInteger},
                                       {"LPOINTS", FieldKind::kInteger},
                                       {"SCHEME", FieldKind::kText}});
  const int addresses = writer.AddLayer("addresses", Shape::kPoint,
                                        {{"NUMBER", FieldKind::kText},
                                         {"STREET", FieldKind::kText},
                                         {"PLACE", FieldKind::kText},
                                         {"POSTCODE", FieldKind::kText},
                                         {"SEGMENT_FID", FieldKind::kInteger64},
                                         {"SIDE", FieldKind::kText},
                                         {"STATUS", FieldKind::kText}});
  const int regionLayer = writer.AddLayer(
      "regions", Shape::kMultiPolygon,
      {{"NAME", FieldKind::kText}, {"LEVEL", FieldKind::kInteger}, {"KIND", FieldKind::kText}});
  const int placeLayer = writer.AddLayer(gis::kPlacesLayer, Shape::kMultiPolygon,
                                         {{"NAME", FieldKind::kText},
                                          {"KIND", FieldKind::kText},
                                          {"LEVEL", FieldKind::kInteger},
                                          {"REGION", FieldKind::kText}});
  // One row per name a place goes by, kept apart from the polygons so that a place with many
  // aliases stores its shape once.
  const int placeNames = writer.AddLayer(gis::kPlaceNamesLayer, Shape::kNone,
                                         {{"NAME", FieldKind::kText},
                                          {"PLACE", FieldKind::kText},
                                          {"KIND", FieldKind::kText},
                                          {"LEVEL", FieldKind::kInteger},
                                          {"REGION", FieldKind::kText}});
  const int measured = writer.AddLayer(geocoder::kMeasuredLayer, Shape::kNone,
                                       {{"KEY", FieldKind::kText}, {"VALUE", FieldKind::kReal}});

  // The layers are declared before this call and the rows follow it.
  writer.Begin();
  for (std::size_t i = 0; i < table.segments.size(); ++i) {
    const Segment& s = table.segments[i];
    // The name is held in a local string so that the pointer from c_str() stays valid during the
    // call below.
    const std::string scheme(geocoder::NameOf(s.scheme));
    // Feature ids count from 1, so segments[0] gets fid 1. The addresses' SEGMENT_FID refers to
    // these ids and is written below as it stands in the outcome, so the order of the segments
    // must not change between matching and writing.
    writer.AddLine(streets, static_cast<int64_t>(i + 1),
                   {s.name.c_str(), int64_t{s.rightFrom}, int64_t{s.rightTo}, int64_t{s.leftFrom},
                    int64_t{s.leftTo}, s.region.c_str(), s.sourceIds.c_str(),
                    int64_t{s.rightPoints}, int64_t{s.leftPoints}, scheme.c_str()},
                   s.vertices, "writing a street");
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    const AddressPoint& p = points[i];
    const PointOutcome& outcome = table.outcomes[i];
    // A side of 0 means none and becomes empty text; without the test the column would hold a
    // string made of one zero character.
    const std::string side = outcome.side == 0 ? std::string() : std::string(1, outcome.side);
    writer.AddPoint(addresses,
                    {p.number.c_str(), p.street.c_str(), p.place.c_str(), p.postcode.c_str(),
                     int64_t{outcome.segment}, side.c_str(), outcome.status.c_str()},
                    p.at, "writing an address point");
  }
  for (const RegionShape& region : places.regions) {
    const std::string kind(gis::NameOf(region.kind));
    writer.AddMultiPolygon(regionLayer, {region.name.c_str(), int64_t{region.level}, kind.c_str()},
                           region.wkb, "writing a region");
  }
  for (const Place& place : places.places) {
    const RegionShape& shape = places.ShapeOf(place);
    const std::string kind(gis::NameOf(shape.kind));
    // The place's own region text goes into REGION, while name, kind, level and polygon come from
    // the shape that ShapeOf finds for it.
    writer.AddMultiPolygon(placeLayer,
                           {shape.name.c_str(), kind.c_str(), int64_t{shape.level},
                            place.region.c_str()},
                           shape.wkb, "writing a place");
    // Round 0 takes the place's own name and round n the alias n - 1, so two aliases give three
    // rows. Hence the <= in the condition. An empty name gets no row, but PLACE carries the own
    // name in the others.
    for (std::size_t n = 0; n <= shape.aliases.size(); ++n) {
      const std::string& name = n == 0 ? shape.name : shape.aliases[n - 1];
      if (name.empty()) continue;
      writer.AddRow(placeNames,
                    {name.c_str(), shape.name.c_str(), kind.c_str(), int64_t{shape.level},
                     place.region.c_str()},
                    "writing a place's name");
    }
  }

  // Without matched points the medians are 0, which a reader could take for a measured distance,
  // so the layer is then left without rows.
  if (table.offsets.points > 0) {
    const std::pair<const char*, double> rows[] = {{geocoder::kOffsetKey, table.offsets.all},
                                                   {geocoder::kRightOffsetKey, table.offsets.right},
                                                   {geocoder::kLeftOffsetKey, table.offsets.left}};
    for (const auto& [key, value] : rows) {
      writer.AddRow(measured, {key, value}, "writing what was measured");
    }
  }
  // The database has to be complete before Commit puts it under its final name.
  writer.Finish();
  try {
    pending.Commit();
  } catch (const std::filesystem::filesystem_error& e) {
    throw WriteError(path + ": cannot be written (" + e.code().message() + ")");
  }
}

void WriteReport(const std::string& path, const PreparedTable& table,
                 const std::vector<AddressPoint>& points) {
  gis::PendingOutput pending(path, gis::PendingOutput::Form::kFile,
                             gis::PendingOutput::Leftover::kRemoved, PartialReportPath(path));
  {
    // The stream lives in a block of its own so that it is closed before Commit; some platforms
    // refuse to rename an open file. Binary mode keeps line ends as a single \n everywhere, and
    // trunc drops what an earlier run may have left.
    std::ofstream out(pending.path(), std::ios::binary | std::ios::trunc);
    if (!out) throw WriteError(path + ": cannot be written");
    // Quotes a field if it holds a comma, a quote or a line break, and doubles the quotes inside:
    // 5 "A", rear becomes "5 ""A"", rear". Other text passes unchanged.
    auto csv = [](const std::string& text) {
      if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
      std::string quoted = "\"";
      for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
      }
      return quoted + "\"";
    };
    out << "SOURCE_ID,NUMBER,STREET,PLACE,STATUS,SEGMENT_FID,SIDE\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
      const AddressPoint& p = points[i];
      const PointOutcome& o = table.outcomes[i];
      out << csv(p.sourceId) << ',' << csv(p.number) << ',' << csv(p.street) << ',' << csv(p.place)
          << ',' << csv(o.status) << ',' << o.segment << ','
          << (o.side == 0 ? std::string() : std::string(1, o.side)) << '\n';
    }
    // Pushes out the buffered rest so that a full disk shows in the stream's state here; an error
    // during the destructor's close would go unnoticed and the report would be committed cut
    // short.
    out.flush();
    if (!out) throw WriteError(path + ": writing failed");
  }
  try {
    pending.Commit();
  } catch (const std::filesystem::filesystem_error&) {
    throw WriteError(path + ": cannot be written");
  }
}

}  // namespace prepare
