// Address points beside a street table: where each known house stands.
// The session answers a find with the point of its street and number when
// there is one (forward look-up by canonical street name and number), and
// interpolates along the ranges for every other number.
//
// A layer of points loads with the fields NUMBER, STREET, PLACE (or CITY)
// and POSTCODE by default (the `addresses` layer `geofind prepare` writes,
// OpenAddresses' names), SEGMENT_FID when there is one; a point without a
// number or street is kept out of the look-up. Points are transformed into
// the street table's coordinate system.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace geocoder {

struct AddressPointFields {
  std::string number = "NUMBER", street = "STREET", place = "PLACE", postcode = "POSTCODE";
};

struct AddressPointRecord {
  std::string number, street, place, postcode;
  double x = 0.0, y = 0.0;  // in the street table's coordinate system
  int64_t fid = 0;
  int64_t segmentFid = 0;  // the street segment it was matched to; 0: none known
};

class AddressPoints {
 public:
  // Loads `layer` of `source` (empty: `addresses` where the source has one,
  // else its first layer), its points transformed into `crsWkt` (empty:
  // taken as they are). Throws geocoder::Error naming file, layer or field.
  static std::unique_ptr<AddressPoints> Load(const std::string& source, const std::string& layer,
                                             const AddressPointFields& fields,
                                             const std::string& crsWkt);
  // Whether `source` holds a layer called `name` (ASCII case ignored);
  // false for anything GDAL cannot open.
  static bool HasLayer(const std::string& source, const std::string& name);

  explicit AddressPoints(std::vector<AddressPointRecord> points);

  const std::vector<AddressPointRecord>& points() const { return points_; }

  struct Match {
    const AddressPointRecord* point = nullptr;
    bool close = false;  // only the number without its suffix was there (18 for 18a)
  };
  // The point of `street` (compared in canonical form) and `number`
  // ("18a" and "18 A" alike): of several, the one matched to `segmentFid`,
  // else the nearest to (x, y) within `maxDistance` (real units of the
  // table; infinite: any). Without the number as written, the number
  // without its suffix, marked close. With x or y NaN: the point only when
  // all of them lie within a fifth of `maxDistance` of each other. Null
  // point: none.
  // `accept`, when set, must hold for a point other than one of
  // `segmentFid` (the session checks that its segment lies in the same
  // region as the answer's).
  Match Find(std::string_view street, std::string_view number, int64_t segmentFid, double x,
             double y, double maxDistance,
             const std::function<bool(const AddressPointRecord&)>& accept = {}) const;

 private:
  std::vector<AddressPointRecord> points_;
  std::unordered_map<std::string, std::vector<uint32_t>> byKey_;  // street key '\n' number key
};

// The house number of a search text: its last word with the number after
// the name, else its first, when it starts with a digit ("18", "18a");
// a lone letter after the number joins it ("Landstrasse 18 a"). Unset for
// none and for crossings ("A && B").
std::optional<std::string> HouseNumberOfText(std::string_view text, bool numberAfterName);

}  // namespace geocoder
