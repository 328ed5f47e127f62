/*
 * Turns well-known text into a RealGeometry by recursive descent: one cursor moves over the
 * string, and each grammar rule consumes its part or records a message and returns false, which
 * ends the parse. Points and lines end up in sections, polygons in polygons. ParseWkt resets the
 * result before parsing and again after a failure, so a caller gets either a full geometry or a
 * default one.
 */
#include "memhost/WktParser.h"

#include <charconv>
#include <cmath>

#include "host/TextUtil.h"

namespace {

class WktReader {
 public:
  explicit WktReader(const std::string& text) : text_(text) {}

  bool Parse(RealGeometry* geometry) {
    std::string keyword = Word();
    if (keyword.empty()) return Fail("a geometry keyword");
    // The tag is consumed but not kept: Coordinate drops extra ordinates whatever the tag said.
    if (!Tags()) return false;
    bool ok;
    if (keyword == "POINT") {
      ok = ParsePoint(geometry);
    } else if (keyword == "LINESTRING") {
      ok = ParseLineString(geometry);
    } else if (keyword == "MULTILINESTRING") {
      ok = ParseMultiLineString(geometry);
    } else if (keyword == "POLYGON") {
      ok = ParsePolygon(geometry);
    } else if (keyword == "MULTIPOLYGON") {
      ok = ParseMultiPolygon(geometry);
    } else {
      error_ = "unsupported geometry type " + keyword;
      return false;
    }
    if (!ok) return false;
    SkipBlanks();
    // By now the geometry may be filled, as with "POINT (1 2) x"; ParseWkt clears it again.
    if (at_ != text_.size()) return Fail("the end of the geometry");
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  // Always returns false, so that a rule can return the call itself. A message already set is
  // kept.
  bool Fail(const char* expected) {
    if (error_.empty()) {
      error_ = std::string("expected ") + expected + " at offset " + std::to_string(at_);
    }
    return false;
  }

  void SkipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n')) {
      ++at_;
    }
  }

  // The next run of letters, in upper case (empty when none).
  std::string Word() {
    SkipBlanks();
    std::string word;
    while (at_ < text_.size() && vnIsAlpha(static_cast<unsigned char>(text_[at_]))) {
      word.push_back(static_cast<char>(vnToUpper(static_cast<unsigned char>(text_[at_]))));
      ++at_;
    }
    return word;
  }

  // Optional Z, M or ZM after the keyword.
  bool Tags() {
    std::size_t mark = at_;
    std::string tag = Word();
    if (tag.empty() || tag == "EMPTY") {
      at_ = mark;
      return true;
    }
    if (tag == "Z" || tag == "M" || tag == "ZM") return true;
    at_ = mark;
    // The cursor is back before the unknown word, so the offset reported is the one just after the
    // keyword: 5 for "POINT foo (1 2)".
    return Fail("'(' or EMPTY");
  }

  // True (and consumed) when EMPTY comes next.
  bool Empty() {
    std::size_t mark = at_;
    if (Word() == "EMPTY") return true;
    at_ = mark;
    return false;
  }

  // Callers pass only the three characters named below; any other would be reported as a comma.
  bool Expect(char c) {
    SkipBlanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    static const char* const kNames[] = {"'('", "')'", "','"};
    return Fail(c == '(' ? kNames[0] : (c == ')' ? kNames[1] : kNames[2]));
  }

  // Skips blanks but leaves the character and sets no error, so the list loops can test for a
  // comma and end quietly when there is none.
  bool Peek(char c) {
    SkipBlanks();
    return at_ < text_.size() && text_[at_] == c;
  }

  // Looks at one character only, enough to tell a further ordinate from a comma or closing
  // parenthesis; Number does the real check.
  bool NumberAhead() {
    SkipBlanks();
    if (at_ >= text_.size()) return false;
    char c = text_[at_];
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
  }

  bool Number(double* value) {
    SkipBlanks();
    std::size_t start = at_;
    // std::from_chars takes no leading plus sign, so it is stepped over here.
    if (at_ < text_.size() && text_[at_] == '+') ++at_;
    const char* first = text_.data() + at_;
    const char* last = text_.data() + text_.size();
    auto result = std::from_chars(first, last, *value);
    // The finite test is needed because from_chars also reads "inf" and "nan"; the last test
    // refuses "+-5", whose minus would otherwise be accepted after the skipped plus. At the end of
    // the text from_chars reports an error first, so *first is not read there.
    if (result.ec != std::errc() || !std::isfinite(*value) || (at_ > start && *first == '-')) {
      // Back to the first character of the number, so that the message gives its offset.
      at_ = start;
      return Fail("a finite number");
    }
    at_ += static_cast<std::size_t>(result.ptr - first);
    return true;
  }

  // x y, then up to two more ordinates that are dropped.
  bool Coordinate(DPOINT* point) {
    if (!Number(&point->x) || !Number(&point->y)) return false;
    double dropped;
    // "1 2 3 4" gives the point (1, 2); a fifth number is left unread and fails at the caller's
    // Expect.
    for (int extra = 0; extra < 2 && NumberAhead(); ++extra) {
      if (!Number(&dropped)) return false;
    }
    return true;
  }

  // ( x y, x y, ... )
  bool CoordinateList(RealRing* points) {
    if (!Expect('(')) return false;
    do {
      DPOINT point;
      if (!Coordinate(&point)) return false;
      points->push_back(point);
    } while (Peek(',') && Expect(','));
    return Expect(')');
  }

  bool Line(RealRing* points) {
    if (!CoordinateList(points)) return false;
    if (points->size() < 2) {
      error_ = "a line string needs at least 2 vertices (offset " + std::to_string(at_) + ")";
      return false;
    }
    return true;
  }

  // A ring, its closing vertex dropped.
  bool Ring(RealRing* points) {
    if (!CoordinateList(points)) return false;
    // The comparison is exact. (0 0, 4 0, 4 3, 0 0) is kept as three vertices, and the same ring
    // without its last vertex gives the same result; (0 0, 4 0, 0 0) shrinks to two and is refused
    // below.
    if (points->size() > 1 && points->front().x == points->back().x &&
        points->front().y == points->back().y) {
      points->pop_back();
    }
    if (points->size() < 3) {
      error_ =
          "a polygon ring needs at least 3 distinct vertices (offset " + std::to_string(at_) + ")";
      return false;
    }
    return true;
  }

  bool PolygonText(std::vector<RealRing>* rings) {
    if (!Expect('(')) return false;
    do {
      // Ring fills the new element in place. The vector is a local of the caller, so a ring left
      // half read by a failure goes away with it.
      rings->emplace_back();
      if (!Ring(&rings->back())) return false;
    } while (Peek(',') && Expect(','));
    return Expect(')');
  }

  bool ParsePoint(RealGeometry* geometry) {
    // EMPTY succeeds and leaves the geometry as ParseWkt reset it, kind included; the other types
    // do the same.
    if (Empty()) return true;
    if (!Expect('(')) return false;
    DPOINT point;
    if (!Coordinate(&point) || !Expect(')')) return false;
    geometry->kind = RealGeometry::ePoint;
    geometry->sections.push_back(RealRing{point});
    return true;
  }

  bool ParseLineString(RealGeometry* geometry) {
    if (Empty()) return true;
    RealRing points;
    if (!Line(&points)) return false;
    geometry->kind = RealGeometry::eLineString;
    geometry->sections.push_back(std::move(points));
    return true;
  }

  bool ParseMultiLineString(RealGeometry* geometry) {
    if (Empty()) return true;
    if (!Expect('(')) return false;
    // Collected apart and moved over only once the closing parenthesis is read.
    std::vector<RealRing> parts;
    do {
      // In a do-while loop, continue jumps to the condition, so the comma after an empty part is
      // still consumed.
      if (Empty()) continue;  // an empty part adds no section
      RealRing points;
      if (!Line(&points)) return false;
      parts.push_back(std::move(points));
    } while (Peek(',') && Expect(','));
    if (!Expect(')')) return false;
    // A list of nothing but empty parts gives the same result as EMPTY.
    if (parts.empty()) return true;
    geometry->kind = RealGeometry::eMultiLineString;
    geometry->sections = std::move(parts);
    return true;
  }

  bool ParsePolygon(RealGeometry* geometry) {
    if (Empty()) return true;
    std::vector<RealRing> rings;
    if (!PolygonText(&rings)) return false;
    // A single polygon has the same form as a MULTIPOLYGON of one: kind eRegion and one entry in
    // polygons, its rings in the order read.
    geometry->kind = RealGeometry::eRegion;
    geometry->polygons.push_back(std::move(rings));
    return true;
  }

  bool ParseMultiPolygon(RealGeometry* geometry) {
    if (Empty()) return true;
    if (!Expect('(')) return false;
    std::vector<std::vector<RealRing>> polygons;
    do {
      if (Empty()) continue;
      std::vector<RealRing> rings;
      if (!PolygonText(&rings)) return false;
      polygons.push_back(std::move(rings));
    } while (Peek(',') && Expect(','));
    if (!Expect(')')) return false;
    if (polygons.empty()) return true;
    geometry->kind = RealGeometry::eRegion;
    geometry->polygons = std::move(polygons);
    return true;
  }

  // Refers to the caller's string, which must outlive the reader and stay unchanged while it
  // parses.
  const std::string& text_;
  std::size_t at_ = 0;
  std::string error_;
};

}  // namespace

// `error` may be null and is written only on failure.
bool ParseWkt(const std::string& text, RealGeometry* geometry, std::string* error) {
  *geometry = RealGeometry();
  WktReader reader(text);
  if (reader.Parse(geometry)) return true;
  *geometry = RealGeometry();
  if (error != nullptr) *error = reader.error();
  return false;
}
