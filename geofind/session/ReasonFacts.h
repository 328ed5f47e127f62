// Gathers what a reason tells from the tables a find ran on: the segments
// of the searched street with their ranges and regions, the regions of the
// result and of the candidates left, the closest names.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geofind/session/ReasonCache.h"
#include "geofind/session/ReasonNames.h"
#include "geofind/session/Reason.h"
#include "geofind/gis/LayerLoader.h"

class VnGeometry;

namespace geocoder {

class NameIndex;

// The region table's areas with their bounds and names, read once.
struct RegionAreas {
  struct Area {
    const VnGeometry* geometry = nullptr;
    int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    std::string name;
  };
  std::vector<Area> areas;
  RegionAreas(const gis::LoadedLayer& regions, uint32_t nameColumn);
};

struct ReasonTables {
  const gis::LoadedLayer* table = nullptr;
  uint32_t nameColumn = 1;
  const gis::LoadedLayer* regions = nullptr;  // null without a region table
  uint32_t regionColumn = 1;
  // The name index, built on first use (most found results need none).
  std::function<const ReasonNames*()> names;
  // The distinct names' index of the front end, where the closest names of
  // a miss are looked for (built on first use by a literal session).
  std::function<const NameIndex*()> closeNames;
  const RegionAreas* regionAreas = nullptr;  // null without a region table
  // The closest names of earlier reasons by street; null: searched anew.
  ReasonCache* cache = nullptr;
};

struct ReasonAsked {
  std::string text, regionText;
  SettingValues settings;
  bool addressColumns = false, regionTable = false;
  std::vector<std::string> corrections;  // what a front end corrected, in words
  // What a front end read and did beyond the text it handed over: the
  // number typed, the range end it placed instead, whether it corrected the
  // street name (said among the corrections).
  std::optional<int> typedNumber, fallbackEnd;
  bool bySchemeSide = false;  // see ReasonAsked
  bool nameCorrected = false;
  // The typed front end's: it takes close matches itself (the Find
  // object's accept-best-match does not), and the one it tried.
  bool typedFrontEnd = false;
  std::string closeMatchTried;
};

ReasonFacts GatherReasonFacts(const ReasonTables& tables, const ReasonAsked& asked,
                              const FindResult& result);

}  // namespace geocoder
