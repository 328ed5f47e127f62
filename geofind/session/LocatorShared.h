// The loaded tables a Locator and its shares stand on, with the name
// indexes the typed front end reads. Private to the session.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "geofind/session/AddressPoints.h"
#include "geofind/session/DictionaryHold.h"
#include "geofind/session/Locator.h"
#include "geofind/session/MeasuredOffset.h"
#include "geofind/session/reverse/StreetSegments.h"
#include "geofind/session/ReasonFacts.h"
#include "geofind/session/ReasonNames.h"
#include "geofind/session/StreetPoints.h"
#include "geofind/session/typed/NameIndex.h"
#include "geofind/session/typed/PlaceAreas.h"
#include "geofind/session/typed/PlaceNames.h"

namespace geocoder {

struct Locator::Shared {
  gis::LoadedLayer table;
  std::unique_ptr<gis::LoadedLayer> regions;
  uint32_t nameColumn = 1;
  uint32_t regionColumn = 1;
  std::unique_ptr<DictionaryHold> dictionary;
  std::vector<std::string> warnings;  // the session's own (geofind/session/SourceChecks.h)
  std::unique_ptr<AddressPoints> addresses;
  // The offset `geofind prepare` measured on the table, metres.
  std::optional<MeasuredOffsets> measuredOffset;
  // The REGION of every segment by fid, when the table has that column
  // (a prepared table): a point answers only for its own region's street.
  std::unordered_map<int64_t, std::string> segmentRegions;
  // The address points by street, built on the first find that needs them.
  std::once_flag streetPointsBuilt;
  std::unique_ptr<StreetPoints> streetPoints;
  std::once_flag segmentsBuilt;
  std::unique_ptr<StreetSegments> segments;
  std::once_flag limitsMade;
  SettingLimits limits;
  // Distinct names of the searched column and of the region names, built
  // once (Locator::EnsureNameIndexes): at load, or with a literal session
  // at its first typed find.
  std::once_flag namesBuilt;
  std::unique_ptr<NameIndex> streetNames;
  std::unique_ptr<NameIndex> regionNames;
  // The places the address points name (their PLACE or CITY) and their
  // postcodes: typed places the table knows though no region polygon
  // names them. Null without address points or without the field.
  std::unique_ptr<NameIndex> pointPlaces;
  // A prepared table's places by all their names, with their regions
  // (geofind/session/typed/PlaceNames.h); null for any other table.
  std::unique_ptr<PlaceNames> placeNames;
  // Their areas, from the same file (PlaceAreas.h); null without.
  std::unique_ptr<PlaceAreas> placeAreas;
  std::unique_ptr<NameIndex> pointPostcodes;
  // Each postcode's place: the one most of its address points name.
  std::unordered_map<std::string, std::string> postcodePlaces;
  // For reasons, built on first use: every row by its name, the region
  // areas.
  std::once_flag indexed;
  std::once_flag regionsRead;
  std::unique_ptr<ReasonNames> names;
  std::unique_ptr<RegionAreas> regionAreas;
};

}  // namespace geocoder
