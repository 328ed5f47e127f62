/*
 * Turns the text of a CSV table into a MemTable, one record at a time, and reports each failure as
 * a message with the source name, mostly with the line where the record starts. The public
 * functions run one Loader over the whole text: it takes the header record first, which fixes the
 * columns, then checks and appends the data records. Field cutting is left to CsvText and WKT
 * parsing to ParseWkt; between them the Loader converts real coordinates to table points. The
 * table's frame is shared state: with an automatic origin it is settled by the first vertex
 * converted, before any point is stored. The table reaches the result only after the last record,
 * so a failed load gives none.
 */
#include "memhost/CsvWktReader.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/TextUtil.h"
#include "memhost/CsvRecords.h"
#include "memhost/WktParser.h"

namespace {

// ---- CSV records

// The records of a table's text (memhost/CsvRecords.h, the table dialect),
// a problem put into words. Lines are counted from 1; a record's line is
// where it starts (a quoted field may span lines).
class CsvRecords {
 public:
  explicit CsvRecords(const std::string& text) : text_(text, kTableDialect) {}

  // Reads the next record into `fields`; false at the end of the text. A
  // malformed record gives true with `error` set, and reading goes on at the
  // next line.
  bool Next(std::vector<std::string>* fields, long* line, std::string* error) {
    // Cleared on each call because the caller reuses one string, and an empty error is its sign of
    // a good record.
    error->clear();
    if (!text_.Next(fields)) return false;
    *line = static_cast<long>(text_.line());
    switch (text_.problem()) {
      case CsvProblem::kNone:
        break;
      case CsvProblem::kQuoteNotClosed:
        *error = "quoted field not closed";
        break;
      case CsvProblem::kTextAfterClosingQuote:
        *error = "unexpected character after a closing quote in field " +
                 std::to_string(text_.problemField());
        break;
    }
    return true;
  }

 private:
  // Keeps a view of the constructor's string, not a copy, so that string must outlive this object.
  CsvText text_;
};

// The sizes are compared first because the second test looks only at the first a.size()
// characters: "WKT" would otherwise match "WKT2".
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strniequ(a.c_str(), b.c_str(), a.size());
}

// Strips spaces and tabs only. Text of nothing but blanks gives an empty string, which callers use
// as their test for an empty field.
std::string Trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A signed 32-bit decimal integer, blanks around it allowed.
bool ParseInteger(const std::string& text, int32_t* value) {
  std::string digits = Trimmed(text);
  std::size_t at = 0;
  bool negative = false;
  if (at < digits.size() && (digits[at] == '+' || digits[at] == '-'))
    negative = digits[at++] == '-';
  if (at >= digits.size()) return false;
  int64_t result = 0;
  for (; at < digits.size(); ++at) {
    if (digits[at] < '0' || digits[at] > '9') return false;
    result = result * 10 + (digits[at] - '0');
    // One more than INT32_MAX is let through because the sign is applied later: "-2147483648"
    // passes here and fits, while "2147483648" passes here and fails the final range check.
    // Stopping at this bound also keeps a long run of digits from overflowing the 64-bit sum.
    if (result > int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) result = -result;
  if (result < INT32_MIN || result > INT32_MAX) return false;
  *value = static_cast<int32_t>(result);
  return true;
}

// ---- Loading

class Loader {
 public:
  Loader(const std::string& sourceName, const CsvLoadOptions& options)
      : source_(sourceName), options_(options) {}

  // Call it once per Loader: names_, geometryField_ and the other header state are filled here and
  // not reset. Exceptions end here as an error with a null table, while problems already collected
  // stay in the result.
  CsvLoadResult Load(const std::string& text) {
    CsvLoadResult result;
    try {
      // Checked before anything is built, because ToTable divides by the resolution and by the
      // step. The step matters only with an automatic origin, so it is not looked at otherwise.
      if (!IsValidFrame(options_.frame) ||
          (options_.autoOrigin &&
           !(std::isfinite(options_.autoOriginStep) && options_.autoOriginStep > 0.0))) {
        result.error = source_ + ": invalid table frame (resolution, origin or origin step)";
        return result;
      }
      frame_ = options_.frame;
      originSet_ = !options_.autoOrigin;
      table_ = std::make_unique<MemTable>(frame_);
      table_->SetCoordSys(eCoordKindCartesian, options_.crsCode,
                          options_.crsDefinition.empty() ? "Cartesian plane, metres"
                                                         : options_.crsDefinition.c_str());
      CsvRecords records(text);
      std::vector<std::string> fields;
      long line = 0;
      std::string problem;
      if (!records.Next(&fields, &line, &problem)) {
        result.error = source_ + ": no header line";
        return result;
      }
      // A malformed header fails the load even with skipBadRecords, since no record can be read
      // without the columns it defines.
      if (!problem.empty()) {
        result.error = Where(line) + problem;
        return result;
      }
      if (!ReadHeader(fields, line, &result.error)) return result;
      while (records.Next(&fields, &line, &problem)) {
        // A record that was cut badly is not read at all. Both kinds of problem then take the same
        // path: fail the load, or be noted and passed over.
        if (problem.empty()) ReadRecord(fields, &problem);
        if (problem.empty()) continue;
        if (!options_.skipBadRecords) {
          result.error = Where(line) + problem;
          return result;
        }
        result.problems.push_back(Where(line) + problem);
      }
      table_->SetFrame(frame_);
      result.table = std::move(table_);
    } catch (const std::bad_alloc&) {
      result.table.reset();
      result.error = source_ + ": out of memory";
    } catch (const std::exception& e) {
      result.table.reset();
      result.error = source_ + ": " + e.what();
    }
    return result;
  }

 private:
  std::string Where(long line) const { return source_ + ":" + std::to_string(line) + ": "; }

  // Validates the whole header before adding columns. Names are stored trimmed, and their count
  // becomes the field count every later record must match.
  bool ReadHeader(const std::vector<std::string>& names, long line, std::string* error) {
    fieldCount_ = names.size();
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string name = Trimmed(names[i]);
      if (name.empty()) {
        *error = Where(line) + "header field " + std::to_string(i + 1) + " has no name";
        return false;
      }
      // The first matching name wins; a later column of the same name is loaded as an ordinary
      // column.
      if (geometryField_ < 0 && SameName(name, options_.geometryColumn)) {
        geometryField_ = static_cast<long>(i);
      }
      names_.push_back(name);
    }
    if (geometryField_ < 0) {
      *error = Where(line) + "no geometry column '" + options_.geometryColumn + "' in the header";
      return false;
    }
    for (const std::string& wanted : options_.integerColumns) {
      bool found = false;
      for (const std::string& name : names_) found = found || SameName(name, wanted);
      if (!found) {
        *error = Where(line) + "integer column '" + wanted + "' is not in the header";
        return false;
      }
    }
    // Column 0 is the geometry, then the other fields in file order.
    table_->AddColumn(names_[geometryField_].c_str(), ALLTYPE_GEOMETRY);
    fieldColumn_.assign(names.size(), 0);
    isInteger_.assign(names.size(), false);
    for (std::size_t i = 0; i < names.size(); ++i) {
      // The geometry field keeps isInteger_ false even if the caller also lists it as an integer
      // column, and its fieldColumn_ entry stays 0.
      if (static_cast<long>(i) == geometryField_) continue;
      for (const std::string& wanted : options_.integerColumns) {
        // Every column bearing a listed name becomes an integer column, so duplicates in the
        // header are treated alike.
        isInteger_[i] = isInteger_[i] || SameName(names_[i], wanted);
      }
      fieldColumn_[i] =
          table_->AddColumn(names_[i].c_str(), isInteger_[i] ? ALLTYPE_LONG : ALLTYPE_STRING);
    }
    return true;
  }

  // Turns real coordinates into table points; false (with `error`) when one
  // falls outside the table's 32-bit range.
  bool ToTable(const RealRing& ring, VertexList* out, std::string* error) {
    // Runs once, at the first ring that has a vertex; empty geometries leave the origin open. With
    // a step of 1000, a first vertex at x 431250.75 gives origin 431000, and x -250 gives -1000,
    // since floor rounds down and not toward zero. The origin must not move afterwards, because
    // stored points are relative to it. It stays set even if the record that supplied it is then
    // rejected.
    if (!originSet_ && !ring.empty()) {
      double step = options_.autoOriginStep;
      frame_.origin =
          DPOINT{std::floor(ring[0].x / step) * step, std::floor(ring[0].y / step) * step};
      // The table needs the new frame before the conversion below, which goes through the table's
      // own converter.
      table_->SetFrame(frame_);
      originSet_ = true;
    }
    out->reserve(ring.size());
    for (const DPOINT& real : ring) {
      double x = (real.x - frame_.origin.x) / frame_.resolution;
      double y = (real.y - frame_.origin.y) / frame_.resolution;
      // Tested on the doubles before conversion to 32-bit points. The negated form also catches
      // NaN, for which every comparison is false.
      if (!(std::fabs(x) <= 2147483647.0) || !(std::fabs(y) <= 2147483647.0)) {
        std::ostringstream message;
        // The default six digits would show 431250.75 as 431251 and hide which coordinate failed.
        message.precision(17);
        message << "coordinate (" << real.x << " " << real.y
                << ") lies outside the table's range (origin " << frame_.origin.x << " "
                << frame_.origin.y << ", resolution " << frame_.resolution << " m)";
        *error = message.str();
        return false;
      }
      LPOINT point;
      table_->converter().RealToTable(&real, &point, 1);
      out->push_back(point);
    }
    return true;
  }

  // A new geometry for `real` (null with `error` set on failure).
  VnGeometry* MakeGeometry(const RealGeometry& real, std::string* error) {
    // Sections are converted before the geometry object is made, so an early return on a bad
    // coordinate leaves nothing to free.
    std::vector<VertexList> sections;
    for (const RealRing& ring : real.sections) {
      sections.emplace_back();
      if (!ToTable(ring, &sections.back(), error)) return nullptr;
    }
    VnGeometry* made = nullptr;
    switch (real.kind) {
      case RealGeometry::eEmpty:
        made = VnGeometry::MakeEmpty();
        break;
      case RealGeometry::ePoint:
        // Relies on the parser giving a point one section with a vertex in it; the indexing is not
        // checked here.
        made = VnGeometry::MakePoint(sections[0][0]);
        break;
      case RealGeometry::eLineString:
        made = sections[0].size() == 2 ? VnGeometry::MakeLine(sections[0][0], sections[0][1])
                                       : VnGeometry::MakePolyline(std::move(sections));
        break;
      case RealGeometry::eMultiLineString:
        made = VnGeometry::MakePolyline(std::move(sections));
        break;
      case RealGeometry::eRegion: {
        std::vector<Polygon> polygons;
        for (const auto& rings : real.polygons) {
          Polygon polygon;
          for (std::size_t r = 0; r < rings.size(); ++r) {
            VertexList ring;
            if (!ToTable(rings[r], &ring, error)) return nullptr;
            // The first ring of a polygon is its outer boundary, and the ones after it are holes.
            if (r == 0) {
              polygon.outer = std::move(ring);
            } else {
              polygon.holes.push_back(std::move(ring));
            }
          }
          polygons.push_back(std::move(polygon));
        }
        made = VnGeometry::MakeRegion(std::move(polygons));
        break;
      }
    }
    if (made == nullptr) *error = "out of memory for the geometry";
    return made;
  }

  // Reads one record into a new row; on a bad field sets `problem` and adds
  // no row.
  void ReadRecord(const std::vector<std::string>& fields, std::string* problem) {
    if (fields.size() != fieldCount_) {
      *problem = "expected " + std::to_string(fieldCount_) + " fields, found " +
                 std::to_string(fields.size());
      return;
    }
    // Check every field before the row is made, so a bad record adds nothing.
    std::vector<int32_t> integers(fields.size(), 0);
    std::vector<bool> present(fields.size(), false);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (static_cast<long>(i) == geometryField_ || !isInteger_[i]) continue;
      // A blank integer field counts as empty and leaves its cell unset, rather than being a bad
      // number.
      present[i] = !Trimmed(fields[i]).empty();
      if (present[i] && !ParseInteger(fields[i], &integers[i])) {
        *problem = "column " + names_[i] + ": '" + fields[i] + "' is not a 32-bit integer";
        return;
      }
    }
    VnGeometry* geometry = nullptr;
    const std::string& wkt = fields[static_cast<std::size_t>(geometryField_)];
    // A blank field leaves the pointer null and so an empty cell, unlike the WKT word EMPTY, which
    // makes a geometry object.
    if (!Trimmed(wkt).empty()) {
      RealGeometry real;
      std::string error;
      if (!ParseWkt(wkt, &real, &error) || (geometry = MakeGeometry(real, &error)) == nullptr) {
        *problem = "column " + names_[static_cast<std::size_t>(geometryField_)] + ": " + error;
        return;
      }
    }
    uint32_t row;
    try {
      // Until SetGeometry is called the geometry is held only by a raw pointer, so a throw from
      // AppendRow must delete it before passing on.
      row = table_->AppendRow();
    } catch (...) {
      delete geometry;
      throw;
    }
    table_->SetGeometry(row, 0, geometry);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (static_cast<long>(i) == geometryField_) continue;
      if (isInteger_[i]) {
        if (present[i]) table_->SetInteger(row, fieldColumn_[i], integers[i]);
      } else if (!fields[i].empty()) {
        table_->SetText(row, fieldColumn_[i], fields[i].c_str(), fields[i].size());
      }
    }
  }

  // Held by reference, like the options: the caller's objects must outlive the Loader, as they do
  // in LoadCsvWktText.
  const std::string& source_;
  const CsvLoadOptions& options_;
  CartesianFrame frame_;
  bool originSet_ = false;
  std::unique_ptr<MemTable> table_;
  std::size_t fieldCount_ = 0;
  long geometryField_ = -1;
  std::vector<std::string> names_;
  std::vector<uint32_t> fieldColumn_;
  std::vector<bool> isInteger_;
};

}  // namespace

CsvLoadResult LoadCsvWktText(const std::string& text, const std::string& sourceName,
                             const CsvLoadOptions& options) {
  Loader loader(sourceName, options);
  return loader.Load(text);
}

CsvLoadResult LoadCsvWkt(const std::string& path, const CsvLoadOptions& options) {
  CsvLoadResult result;
  try {
    // Binary mode keeps the line ends as they are in the file, leaving them to the record reader.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      result.error = path + ": cannot open: " + std::strerror(errno);
      return result;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    if (file.bad()) {
      result.error = path + ": read error";
      return result;
    }
    return LoadCsvWktText(contents.str(), path, options);
  } catch (const std::bad_alloc&) {
    result.error = path + ": out of memory";
  } catch (const std::exception& e) {
    result.error = path + ": " + e.what();
  }
  return result;
}
