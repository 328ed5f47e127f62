/*
 * Turns batch geocoding rows, forward or reverse, into typed point features for a GDAL vector
 * format. BatchOutputDriver settles which driver the command line asks for, with "CSV" as its
 * answer when no other format applies. The constructor lays out the fields, input columns first
 * and result columns after, and opens the writer. Add then fills one cell per field by position,
 * so its pushes must follow the order of the column lists; reverse rows branch off to AddReverse.
 * Commit comes after the last Add. A gis::LoadError from the writer leaves here as a
 * geocoder::Error of kind kInput.
 */
#include "geofind/cli/BatchFeatureOutput.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "geofind/cli/ReverseBatch.h"

namespace geofind {

namespace {

// The cast to unsigned char matters: toupper is undefined for negative values, which bytes above
// 0x7F are where char is signed.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Takes the result column's own name, not the field name it may get after a clash. The kinds must
// match the cell types Add pushes, and AddReverse parses its text by them.
gis::FieldKind KindOf(const std::string& column, bool reverse) {
  if (column == "found" || column == "guess") return gis::FieldKind::kBoolean;
  if (reverse) {
    if (column == "distance") return gis::FieldKind::kReal;
    if (column == "fid") return gis::FieldKind::kInteger64;
    return gis::FieldKind::kText;
  }
  if (column == "code" || column == "nameResult" || column == "locationResult" ||
      column == "regionResult") {
    return gis::FieldKind::kInteger;
  }
  if (column == "x" || column == "y" || column == "lon" || column == "lat") {
    return gis::FieldKind::kReal;
  }
  if (column == "fid") return gis::FieldKind::kInteger64;
  return gis::FieldKind::kText;
}

// GIS formats hold text as UTF-8 (GeoJSON must): bytes of another
// encoding become U+FFFD rather than an unreadable file.
std::string ValidUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the sequence length. A stray continuation byte (0x80 to 0xBF)
    // matches none and gets 0, which counts as invalid. Latin-1 "caf\xE9" shows the length check
    // below: 0xE9 announces 3 bytes, but only 1 is left, so the result is "caf" plus U+FFFD.
    std::size_t length = c < 0x80           ? 1
                         : (c >> 5) == 0x6  ? 2
                         : (c >> 4) == 0xE  ? 3
                         : (c >> 3) == 0x1E ? 4
                                            : 0;
    bool ok = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; ok && k < length; ++k) {
      ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    }
    // No overlong forms, surrogates or values beyond U+10FFFF.
    if (ok && length == 2) ok = c >= 0xC2;
    if (ok && length == 3) {
      const unsigned char d = static_cast<unsigned char>(text[i + 1]);
      // After 0xE0, a second byte below 0xA0 would be an overlong form; after 0xED, one from 0xA0
      // up would encode a surrogate.
      ok = !(c == 0xE0 && d < 0xA0) && !(c == 0xED && d >= 0xA0);
    }
    if (ok && length == 4) {
      const unsigned char d = static_cast<unsigned char>(text[i + 1]);
      // 0xF0 followed by less than 0x90 is overlong, and 0xF4 followed by 0x90 or more lies beyond
      // U+10FFFF.
      ok = c <= 0xF4 && !(c == 0xF0 && d < 0x90) && !(c == 0xF4 && d >= 0x90);
    }
    if (ok) {
      out.append(text, i, length);
      i += length;
    } else {
      // Skips one byte, not the announced length, so good characters after a broken lead byte
      // survive: "\xE9ab" becomes U+FFFD, "a", "b".
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

// Compares spellings only, ignoring case. WGS 84 given in another form, such as WKT, returns
// false.
bool IsWgs84(const std::string& crs) {
  const std::string upper = Upper(crs);
  return upper == "EPSG:4326" || upper == "WGS84" || upper == "OGC:CRS84" ||
         upper == "CRS84";
}

geocoder::Error AsError(const gis::LoadError& error) {
  return geocoder::Error(geocoder::Error::Kind::kInput, error.what());
}

}  // namespace

// An explicit format wins over the output path's extension. An empty output or "-" means there is
// no file, which only CSV accepts, so the CSV return comes before the check for a file.
std::string BatchOutputDriver(const std::string& output, const std::string& format) {
  const bool toFile = !output.empty() && output != "-";
  std::string driver;
  if (!format.empty()) {
    driver = gis::DriverForFormat(format);
    if (driver.empty()) {
      throw geocoder::Error(geocoder::Error::Kind::kUsage,
                            "--format " + format +
                                ": unknown format (csv, gpkg, geojson, fgb, parquet, or a GDAL "
                                "vector driver's short name)");
    }
  } else if (toFile) {
    driver = gis::DriverForPath(output);
  }
  if (driver.empty() || driver == "CSV") return "CSV";
  if (!toFile) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          "--format " + driver + " writes a file: give --output FILE");
  }
  // Given another name, GDAL would write a folder of that name holding the
  // Shapefile's files.
  if (driver == "ESRI Shapefile" && gis::DriverForPath(output) != driver) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          output + ": a Shapefile is written as NAME.shp with its .shx, .dbf, "
                                   ".prj and .cpg beside it: give --output NAME.shp");
  }
  if (!gis::CanCreate(driver)) {
    throw geocoder::Error(
        geocoder::Error::Kind::kUsage,
        output + ": this GDAL cannot write " + driver +
            " files (see ogrinfo --formats); write .gpkg, .geojson, .fgb or .csv");
  }
  return driver;
}

BatchFeatureOutput::BatchFeatureOutput(const geocoder::Locator& locator,
                                       const std::vector<std::string>& header,
                                       const std::string& path, const std::string& driver,
                                       const std::string& outputCrs, bool reverse)
    : inputColumns_(header.size()), reverse_(reverse) {
  std::vector<std::string> taken;
  // The list holds upper-cased names, so the lookup ignores case; each accepted name must be added
  // the same way.
  auto isTaken = [&taken](const std::string& name) {
    return std::find(taken.begin(), taken.end(), Upper(name)) != taken.end();
  };
  for (std::size_t i = 0; i < header.size(); ++i) {
    // An unnamed column is called by its 1-based position, so an empty second header becomes
    // "field_2". Headers "id" and "ID" become "id" and "ID_2".
    std::string name = header[i].empty() ? "field_" + std::to_string(i + 1) : ValidUtf8(header[i]);
    // A repeated column name (GIS formats ignore case) gets a number.
    for (int n = 2; isTaken(name); ++n) name = header[i] + "_" + std::to_string(n);
    taken.push_back(Upper(name));
    fields_.push_back({std::move(name), gis::FieldKind::kText});
  }
  // Input columns keep their names and the result column gives way: with an input column "X", the
  // result "x" becomes "geofind_x", or "geofind_x_2" if that is taken too.
  for (const std::string& column : reverse ? kReverseResultColumns : kBatchResultColumns) {
    std::string name = column;
    // Field names of GIS formats ignore case: a clash would refuse the field.
    if (isTaken(name)) name = "geofind_" + column;
    for (int n = 2; isTaken(name); ++n) name = "geofind_" + column + "_" + std::to_string(n);
    taken.push_back(Upper(name));
    fields_.push_back({name, KindOf(column, reverse)});
  }
  gis::PointWriterOptions options;
  options.path = path;
  options.driver = driver;
  const gis::LoadedLayer& table = locator.table();
  // Without a CRS in the table, pointCrs stays empty and the GeoJSON branch below is skipped.
  if (table.crs.HasCrs()) options.pointCrs = table.crs.definition;
  options.outputCrs = outputCrs;
  // GeoJSON is WGS 84 longitude, latitude (RFC 7946), as find --geojson
  // writes it; another --output-crs gives the older form with a "crs".
  if (driver == "GeoJSON" && table.crs.HasCrs() &&
      (outputCrs.empty() || IsWgs84(outputCrs))) {
    options.outputCrs = "EPSG:4326";
    options.rfc7946 = true;
  }
  // Mirrors the writer's options: the output CRS if one is set, otherwise that of the points. It
  // is empty when neither is known.
  writtenCrs_ = options.outputCrs.empty() ? options.pointCrs : options.outputCrs;
  try {
    writer_ = std::make_unique<gis::PointLayerWriter>(options, fields_);
  } catch (const gis::LoadError& error) {
    throw AsError(error);
  }
}

void BatchFeatureOutput::Add(const BatchRowResult& row) {
  std::vector<gis::FieldCell> cells;
  cells.reserve(fields_.size());
  // The cell count must equal inputColumns_ whatever the row's length, or the result cells would
  // shift: short rows are padded with nulls and surplus fields dropped.
  for (std::size_t i = 0; i < inputColumns_; ++i) {
    if (i < row.fields.size()) {
      cells.emplace_back(ValidUtf8(row.fields[i]));
    } else {
      cells.emplace_back(std::monostate());
    }
  }
  if (reverse_) {
    AddReverse(row, &cells);
    return;
  }
  const geocoder::FindResult& r = row.result;
  cells.emplace_back(r.found);
  for (int value : {r.code, r.nameResult, r.locationResult, r.regionResult}) {
    // A bad row gets null codes, so its numbers can't be mistaken for a lookup's outcome.
    if (row.bad) {
      cells.emplace_back(std::monostate());
    } else {
      cells.emplace_back(int64_t{value});
    }
  }
  auto real = [&cells](const std::optional<geocoder::Point>& point, bool first) {
    if (point) {
      cells.emplace_back(first ? point->x : point->y);
    } else {
      cells.emplace_back(std::monostate());
    }
  };
  real(r.point, true);
  real(r.point, false);
  real(r.lonlat, true);
  real(r.lonlat, false);
  if (r.found && r.row) {
    cells.emplace_back(int64_t{r.row->fid});
    cells.emplace_back(ValidUtf8(row.name));
  } else {
    cells.emplace_back(std::monostate());
    cells.emplace_back(std::monostate());
  }
  // What the typed front end read (nothing with --literal).
  if (r.typed) {
    const geocoder::TypedReading& t = *r.typed;
    for (const std::string* field : {&t.text, &t.numberText, &t.place, &t.postcode, &t.unit}) {
      cells.emplace_back(ValidUtf8(*field));
    }
    std::string corrections;
    for (const geocoder::Correction& c : r.corrections) {
      corrections += (corrections.empty() ? "" : "; ") + geocoder::CorrectionCell(c);
    }
    cells.emplace_back(ValidUtf8(corrections));
    cells.emplace_back(r.guess);
  } else {
    // Seven nulls stand for the five texts, the corrections and the guess flag above; a column
    // added there needs one more here.
    for (int i = 0; i < 7; ++i) cells.emplace_back(std::monostate());
  }
  const std::string_view precision = geocoder::NameOf(r.precision);
  if (row.bad || precision.empty()) {
    cells.emplace_back(std::monostate());
  } else {
    cells.emplace_back(std::string(precision));
  }
  // Bad rows carry their problem in the reason column.
  cells.emplace_back(ValidUtf8(row.bad ? row.problem : r.reason));
  std::optional<std::pair<double, double>> point;
  // The geometry uses the point in the table's CRS, not lonlat, because pointCrs describes it to
  // the writer.
  if (r.found && r.point) point = std::make_pair(r.point->x, r.point->y);
  // Counts rows without a point when the format can't keep such features.
  if (!point && !writer_->keepsFeaturesWithoutGeometry()) ++leftOut_;
  try {
    writer_->Add(cells, point);
  } catch (const gis::LoadError& error) {
    throw AsError(error);
  }
}

// The reverse columns as CSV wrote them, typed; the point is the one asked
// for, where an address was found there (none where nothing was).
void BatchFeatureOutput::AddReverse(const BatchRowResult& row,
                                    std::vector<gis::FieldCell>* cells) {
  for (std::size_t i = 0; i < kReverseResultColumns.size(); ++i) {
    const std::string text = i < row.reverseFields.size() ? row.reverseFields[i] : "";
    // Result fields start right after the input columns, so index i here matches column i of
    // kReverseResultColumns.
    const gis::FieldKind kind = fields_[inputColumns_ + i].kind;
    // Tested before the empty check, so a missing boolean becomes false, while other missing
    // values become null.
    if (kind == gis::FieldKind::kBoolean) {
      cells->emplace_back(text == "true");
    } else if (text.empty()) {
      cells->emplace_back(std::monostate());
    } else if (kind == gis::FieldKind::kReal) {
      cells->emplace_back(std::strtod(text.c_str(), nullptr));
    } else if (kind == gis::FieldKind::kInteger64) {
      cells->emplace_back(static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10)));
    } else {
      cells->emplace_back(ValidUtf8(text));
    }
  }
  std::optional<std::pair<double, double>> point;
  if (row.result.found && row.result.point) {
    point = std::make_pair(row.result.point->x, row.result.point->y);
  }
  if (!point && !writer_->keepsFeaturesWithoutGeometry()) ++leftOut_;
  try {
    writer_->Add(*cells, point);
  } catch (const gis::LoadError& error) {
    throw AsError(error);
  }
}

void BatchFeatureOutput::Commit() {
  try {
    writer_->Commit();
  } catch (const gis::LoadError& error) {
    throw AsError(error);
  }
}

}  // namespace geofind
