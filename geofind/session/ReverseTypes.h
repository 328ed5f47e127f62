// What a reverse lookup takes and gives: a point in, the address that stands
// there out. Locator::Reverse (geofind/session/Locator.h) runs it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geofind/session/Locator.h"

namespace geocoder {

struct ReverseRequest {
  double x = 0.0, y = 0.0;  // the table's real coordinates, or longitude, latitude
  bool lonlat = false;      // x, y are WGS 84 longitude and latitude
  // Metres; unset: the session's settings maxDistance and addressDistance.
  std::optional<double> maxDistance;
  std::optional<double> addressPointDistance;
  int candidates = 0;  // list this many nearest streets too
};

// One street near the point, and the address on it there.
struct ReverseStreet {
  std::string street;                  // the row's name
  std::string number;                  // "39", "18a"; empty: none
  std::optional<int64_t> houseNumber;  // the number as an integer, when it is one
  std::string address;                 // "Landstrasse 39", "39 Main St", or the street alone
  std::string side;                    // "R" right of the way the segment is drawn, "L", ""
  double distance = 0.0;               // metres from the point to the street
  double position = 0.0;               // 0..1 along the segment from its start
  Point onStreet;                      // nearest place on the segment, real coordinates
  RowData row;
};

// The address point that answered, when one did.
struct AddressPointMatch {
  int64_t fid = 0;
  std::string number, street, place, postcode;
  Point point;  // real coordinates of the address layer
  double distance = 0.0;  // metres
};

struct ReverseResult {
  bool found = false;
  // "addressPoint": a real address point answered; "interpolated": the
  // number lies between two address points (`between`) or comes from the
  // segment's range; "nearestPoint": no range there, the number of the
  // chosen street's nearest address point (`addressPoint` names it);
  // "street": the street has no number there.
  std::string method;
  ReverseStreet best;  // meaningful only when found
  std::optional<std::string> region;  // the region holding the point, with a region table
  Point point;                        // the point asked for, in the table's real coordinates
  std::optional<Point> lonlat;        // the same in WGS 84; unset without CRS
  std::optional<AddressPointMatch> addressPoint;
  // With method "interpolated" from the address points: the numbers of the
  // two neighbouring points on the chosen side the number lies between
  // (unset when the segment's range gave it).
  std::optional<std::pair<std::string, std::string>> between;
  std::vector<ReverseStreet> candidates;  // the nearest streets, nearest first, when asked for
};

}  // namespace geocoder
