// A layer of real address points loaded into the session: each point with
// its house number (text: "18a"), street, place and postcode, and, in the
// layer `geofind prepare` writes, the street segment it was matched to.
// Looked up spatially (the nearest point); other lookups (by street and
// number) can be added over the same records.
//
// Fields are found by name (ASCII case ignored): by default NUMBER, STREET,
// PLACE, POSTCODE, SEGMENT_FID, SIDE and STATUS, as `geofind prepare`
// writes them, with OpenAddresses' CITY standing in for PLACE
// (gis/AddressFields.h). A number or
// street field that cannot be found is an error; the others may be absent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "geofind/session/reverse/BoxTree.h"
#include "geofind/session/reverse/TableGround.h"
#include "geofind/gis/AddressFields.h"
#include "geofind/gis/LayerLoader.h"

namespace geocoder {

// Field names of an address layer; an empty name takes the default
// (gis/AddressFields.h: the place from PLACE, else CITY).
using AddressFields = gis::AddressFields;

struct AddressRecord {
  int64_t fid = 0;
  std::string number, street, place, postcode;
  int64_t segmentFid = 0;  // 0: not matched to a segment (or no such field)
  std::string side;        // "R", "L" or ""
  std::string status;      // "matched" or why not; empty without the field
};

class AddressPoints {
 public:
  // Loads the point layer. Throws Error (kFileNotFound, kInput) naming the
  // source, layer or field.
  AddressPoints(const std::string& source, const gis::LayerOptions& layer,
                const AddressFields& fields);
  ~AddressPoints();
  AddressPoints(const AddressPoints&) = delete;
  AddressPoints& operator=(const AddressPoints&) = delete;

  const gis::LoadedLayer& layer() const { return layer_; }
  // Columns of the place and postcode fields in layer().table; 0 or less: none.
  int32_t placeColumn() const { return columns_.place; }
  int32_t postcodeColumn() const { return columns_.postcode; }
  // Rows of the layer (points or not).
  uint32_t size() const;
  // REQUIRES: row < size().
  AddressRecord Record(uint32_t row) const;
  // The real point of a row (its representative point); unset without one.
  std::optional<DPOINT> PointOf(uint32_t row) const;

  struct Hit {
    uint32_t row = 0;
    double distance = 0.0;  // metres
  };
  // The point nearest to the real point `real` of this layer, within
  // `maxMetres`; the first in row order of equally near ones. Reuses
  // `scratch`; safe from several threads with a scratch each.
  std::optional<Hit> Nearest(DPOINT real, double maxMetres, BoxTree::Scratch* scratch) const;

  // Forward look-up, for finds: the point of `street` (compared in
  // canonical form) and `number` ("18a" and "18 A" alike). Of several, the
  // one matched to `segmentFid`, else the nearest to `near` (real
  // coordinates of this layer) within `maxDistance` (its real units) that
  // `accept` (when set) takes. Without `near`: the point only when all that
  // `accept` takes lie within a fifth of `maxDistance` of each other.
  // Without the number as written, the number without its suffix, marked
  // close (18 for 18a). The index is built on the first call; safe from
  // several threads.
  struct NumberMatch {
    uint32_t row = 0;
    DPOINT point{0.0, 0.0};
    bool close = false;
  };
  std::optional<NumberMatch> FindNumber(
      std::string_view street, std::string_view number, int64_t segmentFid,
      std::optional<DPOINT> near, double maxDistance,
      const std::function<bool(const AddressRecord&)>& accept = {}) const;

 private:
  struct Columns {
    int32_t number = -1, street = -1, place = -1, postcode = -1, segmentFid = -1, side = -1,
            status = -1;
  };
  std::string Text(uint32_t row, int32_t column) const;

  void BuildNumberIndex() const;

  gis::LoadedLayer layer_;
  Columns columns_;
  mutable std::once_flag numberIndexBuilt_;
  mutable std::unordered_map<std::string, std::vector<uint32_t>> byNumber_;  // street '\n' number
  std::unique_ptr<TableGround> ground_;
  BoxTree tree_;
};

// The house number of a search text: its last word with the number after
// the name, else its first, when it starts with a digit ("18", "18a"); a
// lone letter after the number joins it ("Landstrasse 18 a"). Unset for
// none and for crossings ("A && B").
std::optional<std::string> HouseNumberOfText(std::string_view text, bool numberAfterName);

// The form in which house numbers are written and compared: ASCII
// lower-cased, blanks dropped ("18 A" and "18a" are one number).
std::string NumberKey(std::string_view text);

}  // namespace geocoder
