// The address points of a table by street, in number order, for placing a
// house number by the points themselves: the house's own point (or the
// nearest existing suffix of its number), else a place between the two
// neighbouring points of the same street and side, in proportion to the
// numbers, along the street line between their feet and at their mean
// distance from it. Built once per loaded table; read from several threads.
//
// A point's place is the REGION of the segment it was matched to (a
// prepared table), else its PLACE field, both in canonical form: a street
// of one name in two places is two streets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "geofind/session/AddressPoints.h"
#include "geofind/session/LineMeasure.h"
#include "geofind/session/NumberingScheme.h"
#include "geofind/session/reverse/TableGround.h"
#include "geofind/gis/LayerLoader.h"

namespace geocoder {

struct StreetPoint {
  uint32_t row = 0;  // of the address layer
  int32_t value = 0;  // the leading number
  std::string suffix;  // folded: "a", "-14"; empty for a plain number
  DPOINT at{0.0, 0.0};  // real coordinates
  DPOINT table{0.0, 0.0};  // the same in the street table's units
  int64_t segmentFid = 0;  // 0: matched to none
  char side = 0;           // 'R', 'L' or 0, as matched
  uint32_t place = 0;      // see PlaceOf
};

// A house number split as the points are compared: 16, "c" for "16 C".
struct NumberParts {
  int32_t value = 0;
  std::string suffix;
};
// Unset when the text does not start with a number from 1 to 999,999,999.
std::optional<NumberParts> SplitNumber(std::string_view text);

// The suffixes a number falls back to when it has no point of its own:
// "c" -> "b", "a", ""; any other suffix -> "". Nearest first.
std::vector<std::string> FallbackSuffixes(const std::string& suffix);

class StreetPoints {
 public:
  // `streets` is the table the points belong to; `segmentRegions` its
  // REGION by fid (empty without the field). Both must outlive this.
  StreetPoints(const AddressPoints& points, const gis::LoadedLayer& streets,
               uint32_t nameColumn, const std::unordered_map<int64_t, std::string>& segmentRegions);

  // The place of the segment `fid` (its REGION), or 0 when it has none.
  uint32_t PlaceOfSegment(int64_t fid) const;
  // The place a region text names (folded), or 0 for none.
  uint32_t PlaceNamed(std::string_view region) const;
  // The scheme written on the street table's row `row`; odd-even without one.
  NumberingScheme SchemeOfRow(uint32_t row) const;

  struct Query {
    std::string_view street;  // the table's name of the street
    NumberParts number;
    uint32_t place = 0;        // 0: any; then the place nearest to `near`
    std::optional<DPOINT> near;  // where the ranges put the number (real coordinates)
    NumberingScheme scheme = NumberingScheme::kOddEven;
  };
  struct Own {
    const StreetPoint* point = nullptr;
    bool close = false;  // of another suffix than asked (16a for 16c, 16 for 16a)
  };
  // The point of the number asked, else of its nearest existing suffix.
  // Without a place and a point to be near: only when every such point
  // of the street lies within `unique` metres of the first.
  std::optional<Own> OwnPoint(const Query& query, double unique) const;

  struct Between {
    const StreetPoint* lower = nullptr;
    const StreetPoint* higher = nullptr;
    DPOINT at{0.0, 0.0};  // real coordinates
  DPOINT table{0.0, 0.0};  // the same in the street table's units
  };
  // The place of a number between its two neighbouring points of the same
  // street, place and side (by the scheme); unset when the number lies
  // beyond the street's first or last point, or its neighbours stand on
  // two sides or too far apart. Without a place and a point to be near, the
  // points of each place the street's points name must agree within
  // `unique` metres.
  std::optional<Between> Interpolate(const Query& query, double unique) const;

  // The street line of segment `fid` in table units, with its scale near
  // its middle; empty for an unknown fid.
  std::vector<DPOINT> LineOf(int64_t fid, LineScale* scale) const;
  const TableGround& ground() const { return ground_; }
  const std::vector<StreetPoint>* PointsOf(std::string_view street) const;

  // Streets numbered from 0 by the points they hold, for lookups that
  // compare streets without their names.
  static constexpr uint32_t kNoStreet = 0xffffffffu;
  // The street whose name the street table's row `row` bears, else that
  // of the points matched to it; kNoStreet when there is neither.
  uint32_t StreetOfRow(uint32_t row) const;
  // The points of street `id` (< kNoStreet), in number order.
  const std::vector<StreetPoint>& Street(uint32_t id) const { return *streetList_[id]; }

  struct NearPoint {
    uint32_t street = 0;  // see Street()
    uint32_t index = 0;   // into Street(street)
    double metres = 0.0;  // from the point searched from
  };
  // Appends to `near` the points within `metres` of the table point
  // `point`, in no order. Reuses `scratch`; safe from several threads.
  void Near(DPOINT point, double metres, BoxTree::Scratch* scratch,
            std::vector<NearPoint>* near) const;

 private:
  uint32_t Intern(const std::string& key);
  // Numbers the streets, indexes the points and names each segment row's street.
  void IndexStreets(uint32_t nameColumn);
  // The street's points of `query`'s place (chosen as the nearest one's
  // when the query names none).
  std::vector<const StreetPoint*> InPlace(const Query& query) const;
  // The place of the query's number between its neighbours among `street`.
  std::optional<Between> Among(const std::vector<const StreetPoint*>& street,
                               const Query& query) const;

  const gis::LoadedLayer& streets_;
  TableGround ground_;
  std::unordered_map<std::string, std::vector<StreetPoint>> byStreet_;  // canonical name
  std::unordered_map<std::string, uint32_t> places_;                    // key -> id from 1
  std::unordered_map<int64_t, uint32_t> segmentPlaces_;
  std::unordered_map<int64_t, uint32_t> segmentRows_;  // of segments with points
  int32_t schemeColumn_ = -1;
  std::vector<const std::vector<StreetPoint>*> streetList_;  // by street id
  std::vector<uint32_t> rowStreets_;  // by street table row
  struct Located {
    uint32_t street, index;
  };
  std::vector<Located> located_;                              // by entry of tree_
  BoxTree tree_;
};

}  // namespace geocoder
