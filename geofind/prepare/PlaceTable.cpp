#include "geofind/prepare/PlaceTable.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "geofind/prepare/ParallelChunks.h"
#include "geofind/prepare/RegionLookup.h"
#include "geofind/gis/SourceReader.h"
#include "geofind/session/UsableCores.h"
#include "geofind/session/typed/CanonicalName.h"

namespace prepare {

using gis::PlaceKind;

namespace {

// The look-ups of every point in every level's boundaries read at most
// about this many points (evenly spread): enough to tell which level the
// cities agree with, bounded on a country's tens of millions.
constexpr std::size_t kSampledPoints = 1'000'000;
// Levels whose agreement is within this share of the best are alike.
constexpr double kAlike = 0.02;
constexpr uint32_t kNone = UINT32_MAX;
// Cities without boundaries are searched only when each holds at least this
// share of its points in its own cells.
constexpr double kOwnCells = 0.9;

// Canonical names, each once, by id.
class NameIds {
 public:
  uint32_t Of(const std::string& text) {
    const auto found = ids_.emplace(geocoder::CanonicalName(text), ids_.size());
    return found.first->second;
  }

 private:
  std::unordered_map<std::string, uint32_t> ids_;
};

// A place the points name: its kind and name as first written, its
// canonical name's id, how many points name it, where they lie.
struct PointPlace {
  PlaceKind kind = PlaceKind::kCity;
  std::string name;
  uint32_t canonical = 0;
  uint64_t points = 0;
  uint64_t sampled = 0, inPolygonOfName = 0;
  std::map<std::ptrdiff_t, uint64_t> regions;  // searched region index (-1: none) -> points
};

// The places one point names, one slot per kind of name it carries.
enum Slot { kCitySlot, kPlaceSlot, kLocalitySlot, kStateSlot, kPostcodeSlot, kSlots };
using PointSlots = std::array<uint32_t, kSlots>;

// The canonical ids of a region's names (its name and its aliases).
std::vector<uint32_t> NamesOf(const RegionShape& region, NameIds& ids) {
  std::vector<uint32_t> names = {ids.Of(region.name)};
  for (const std::string& alias : region.aliases) names.push_back(ids.Of(alias));
  return names;
}

bool Holds(const std::vector<uint32_t>& names, uint32_t id) {
  return std::find(names.begin(), names.end(), id) != names.end();
}

// The region most of `votes` name, when more than half of them do; empty otherwise.
std::string Majority(const std::map<std::ptrdiff_t, uint64_t>& votes,
                     const std::vector<RegionShape>& searched) {
  uint64_t all = 0, most = 0;
  std::ptrdiff_t best = -1;
  for (const auto& [index, n] : votes) {
    all += n;
    if (n > most) {
      most = n;
      best = index;
    }
  }
  if (best < 0 || most * 2 <= all) return {};
  return searched[static_cast<std::size_t>(best)].name;
}

std::string Percent(uint64_t part, uint64_t whole) {
  return std::to_string(whole == 0 ? 0 : (part * 100 + whole / 2) / whole) + " %";
}

// The index of the region of `lookup` holding each `stride`-th point (-1:
// none), on every usable core: the look-ups only read the lookup.
std::vector<int32_t> IndicesOf(const RegionLookup& lookup, const std::vector<AddressPoint>& points,
                               std::size_t stride) {
  const std::size_t n = (points.size() + stride - 1) / stride;
  std::vector<int32_t> out(n, -1);
  const std::size_t threads =
      std::clamp<std::size_t>(n / 50'000, 1, std::max(1u, geocoder::UsableCores()));
  auto run = [&](std::size_t from, std::size_t to) {
    for (std::size_t j = from; j < to; ++j) {
      out[j] = static_cast<int32_t>(lookup.IndexOf(points[j * stride].at));
    }
  };
  if (threads == 1) {
    run(0, n);
    return out;
  }
  std::vector<std::thread> workers;
  const std::size_t chunk = (n + threads - 1) / threads;
  try {
    for (std::size_t t = 1; t < threads; ++t) {
      workers.emplace_back(run, std::min(n, t * chunk), std::min(n, (t + 1) * chunk));
    }
  } catch (const std::system_error&) {
    // Fewer threads to be had: this one reads what they would have.
    for (std::size_t t = workers.size() + 1; t < threads; ++t) {
      run(std::min(n, t * chunk), std::min(n, (t + 1) * chunk));
    }
  }
  run(0, std::min(n, chunk));
  for (std::thread& worker : workers) worker.join();
  return out;
}

// A level's boundaries with their lookup and the canonical ids of their names.
struct Level {
  std::vector<RegionShape> shapes;
  std::vector<std::vector<uint32_t>> names;
};

}  // namespace

PlaceSet BuildPlaces(std::vector<RegionShape> boundaries, std::vector<RegionShape> given,
                     const std::vector<AddressPoint>& points, Scale scale,
                     const PlaceOptions& options) {
  PlaceSet set;
  NameIds ids;
  // Postcode polygons (boundary=postal_code) are places, never searched.
  std::vector<RegionShape> postal;
  const auto postalFrom = std::stable_partition(boundaries.begin(), boundaries.end(), [](const RegionShape& s) {
    return s.kind != PlaceKind::kPostcode;
  });
  std::move(postalFrom, boundaries.end(), std::back_inserter(postal));
  boundaries.erase(postalFrom, boundaries.end());
  set.counts.boundaries = boundaries.size();

  // The places the points name. Neighbouring points mostly name the same
  // places: each slot remembers its last.
  std::vector<PointPlace> pointPlaces;
  std::unordered_map<std::string, uint32_t> byName;  // kind's letter + name
  std::vector<PointSlots> slots(points.size());
  std::array<std::pair<std::string, uint32_t>, kSlots> last;
  for (auto& entry : last) entry.second = kNone;
  std::string key;
  auto placeOf = [&](int slot, PlaceKind kind, std::string_view name) {
    if (name.empty()) return kNone;
    std::pair<std::string, uint32_t>& remembered = last[slot];
    if (remembered.second != kNone && pointPlaces[remembered.second].kind == kind &&
        remembered.first == name) {
      ++pointPlaces[remembered.second].points;
      return remembered.second;
    }
    key.assign(1, static_cast<char>('a' + static_cast<int>(kind)));
    key += name;
    const auto found = byName.emplace(key, static_cast<uint32_t>(pointPlaces.size()));
    if (found.second) {
      PointPlace place;
      place.kind = kind;
      place.name = std::string(name);
      place.canonical = ids.Of(place.name);
      pointPlaces.push_back(std::move(place));
    }
    ++pointPlaces[found.first->second].points;
    remembered.first.assign(name);
    remembered.second = found.first->second;
    return found.first->second;
  };
  for (std::size_t i = 0; i < points.size(); ++i) {
    const AddressPoint& p = points[i];
    PointSlots& s = slots[i];
    s[kCitySlot] = placeOf(kCitySlot, PlaceKind::kCity, p.City());
    s[kPlaceSlot] = p.cityIsPlace ? kNone : placeOf(kPlaceSlot, PlaceKind::kPlace, p.place);
    s[kLocalitySlot] = placeOf(kLocalitySlot, p.localityKind, p.Locality());
    s[kStateSlot] = placeOf(kStateSlot, PlaceKind::kState, p.State());
    s[kPostcodeSlot] = placeOf(kPostcodeSlot, PlaceKind::kPostcode, p.postcode);
  }
  // The place a point's city agreement is read from: its city, else the
  // place it names (an address source's one place field).
  auto cityOf = [&](std::size_t i) {
    const uint32_t city = slots[i][kCitySlot];
    return city != kNone ? city : slots[i][kPlaceSlot];
  };

  std::map<int, Level> levels;
  for (RegionShape& shape : boundaries) levels[shape.level].shapes.push_back(std::move(shape));
  boundaries.clear();
  std::vector<int> present;
  for (auto& [number, level] : levels) {
    present.push_back(number);
    for (const RegionShape& shape : level.shapes) level.names.push_back(NamesOf(shape, ids));
  }
  // Each sampled point's boundary at every level (-1: none).
  const std::size_t stride = std::max<std::size_t>(1, points.size() / kSampledPoints);
  const std::size_t sampled = (points.size() + stride - 1) / stride;
  std::map<int, std::vector<int32_t>> at;
  for (auto& [number, level] : levels) {
    const RegionLookup lookup(level.shapes);
    at[number] = IndicesOf(lookup, points, stride);
  }
  // The searched level: the one whose names agree best with the cities.
  std::string why;
  int chosen = 0;
  if (given.empty() && !levels.empty()) {
    std::map<int, uint64_t> agree;
    uint64_t withCity = 0;
    for (std::size_t j = 0; j < sampled; ++j) {
      const uint32_t city = cityOf(j * stride);
      if (city == kNone) continue;
      ++withCity;
      for (auto& [number, level] : levels) {
        const int32_t r = at[number][j];
        if (r >= 0 && Holds(level.names[static_cast<std::size_t>(r)],
                            pointPlaces[city].canonical)) {
          ++agree[number];
        }
      }
    }
    uint64_t best = 0;
    for (const auto& [number, n] : agree) best = std::max(best, n);
    const int fallback = gis::DefaultAdminLevel(options.country);
    const std::string country =
        options.country.empty() ? std::string("an unknown country") : options.country;
    if (options.adminLevel > 0) {
      chosen = options.adminLevel;
      why = "chosen";
    } else if (best > 0) {
      std::vector<int> alike;
      for (const auto& [number, n] : agree) {
        if (static_cast<double>(n) >= static_cast<double>(best) * (1.0 - kAlike)) {
          alike.push_back(number);
        }
      }
      // Of levels agreeing alike, the country's municipal level, else the finer.
      const bool byDefault = std::find(alike.begin(), alike.end(), fallback) != alike.end();
      chosen = byDefault ? fallback : alike.back();
      why = "chosen from the data: " + Percent(agree[chosen], withCity) +
            " of the points with a city lie in a boundary of its name";
      if (alike.size() > 1) {
        why += byDefault ? " (levels alike: the default for " + country + ")"
                         : std::string(" (of levels alike, the finer)");
      }
    } else {
      chosen = fallback;
      why = "default for " + country + (withCity > 0 ? ", no boundary is named like the points' cities"
                                                      : "");
      if (levels.count(chosen) == 0) {
        for (const int other : {8, 7, 9, 6, 10}) {
          if (levels.count(other) > 0) {
            chosen = other;
            break;
          }
        }
      }
    }
  }

  // The searched regions.
  if (!given.empty()) {
    set.regions = std::move(given);
    for (RegionShape& shape : set.regions) shape.kind = PlaceKind::kRegion;
  } else if (levels.count(chosen) > 0) {
    set.regions = std::move(levels.at(chosen).shapes);
    set.level = chosen;
  }

  // The postcode polygons, beside the levels from here on (a key no level
  // has): they hold the postcodes of their names and lie in searched regions.
  constexpr int kPostalKey = -1;
  const std::size_t postalAreas = postal.size();
  if (!postal.empty()) {
    Level& level = levels[kPostalKey];
    level.shapes = std::move(postal);
    for (const RegionShape& shape : level.shapes) level.names.push_back(NamesOf(shape, ids));
    at[kPostalKey] = IndicesOf(RegionLookup(level.shapes), points, stride);
  }

  // Where every point lies among the searched regions (read again from the
  // sample when that is every point), and its places' votes.
  std::vector<int32_t> searchedAt;
  if (stride == 1 && set.level > 0) {
    searchedAt = at[set.level];
  } else if (!set.regions.empty()) {
    searchedAt = IndicesOf(RegionLookup(set.regions), points, 1);
  } else {
    searchedAt.assign(points.size(), -1);
  }
  auto countRegions = [&](const std::vector<int32_t>& where) {
    std::unordered_map<uint64_t, uint64_t> votes;  // place << 32 | region + 1
    for (std::size_t i = 0; i < points.size(); ++i) {
      for (const uint32_t place : slots[i]) {
        if (place != kNone) ++votes[uint64_t{place} << 32 | static_cast<uint32_t>(where[i] + 1)];
      }
    }
    for (PointPlace& place : pointPlaces) place.regions.clear();
    for (const auto& [k, n] : votes) {
      pointPlaces[k >> 32].regions[static_cast<std::ptrdiff_t>(k & 0xFFFFFFFFu) - 1] = n;
    }
  };
  countRegions(searchedAt);
  // Per other level, each boundary's points by searched region; which
  // point places a polygon of their name holds.
  std::map<std::pair<int, std::ptrdiff_t>, std::map<std::ptrdiff_t, uint64_t>> within;
  for (std::size_t j = 0; j < sampled; ++j) {
    const std::size_t i = j * stride;
    const std::ptrdiff_t s = searchedAt[i];
    std::array<bool, kSlots> named{};
    for (auto& [number, level] : levels) {
      const std::ptrdiff_t r = at[number][j];
      if (r < 0) continue;
      if (number != set.level || set.regions.empty()) ++within[{number, r}][s];
      for (int k = 0; k < kSlots; ++k) {
        const uint32_t place = slots[i][k];
        if (place != kNone &&
            Holds(level.names[static_cast<std::size_t>(r)], pointPlaces[place].canonical)) {
          named[k] = true;
        }
      }
    }
    for (int k = 0; k < kSlots; ++k) {
      const uint32_t place = slots[i][k];
      if (place == kNone) continue;
      ++pointPlaces[place].sampled;
      if (named[k]) ++pointPlaces[place].inPolygonOfName;
    }
  }

  // Searched regions first, then the boundaries of the other levels.
  for (uint32_t r = 0; r < set.regions.size(); ++r) {
    set.places.push_back({true, r, set.regions[r].name});
    set.counts.aliases += set.regions[r].aliases.size();
  }
  for (auto& [number, level] : levels) {
    if (number == set.level && !set.regions.empty()) continue;
    for (std::size_t r = 0; r < level.shapes.size(); ++r) {
      const auto votes = within.find({number, static_cast<std::ptrdiff_t>(r)});
      set.counts.aliases += level.shapes[r].aliases.size();
      set.places.push_back({false, static_cast<uint32_t>(set.others.size()),
                            votes == within.end() ? std::string() : Majority(votes->second, set.regions)});
      set.others.push_back(std::move(level.shapes[r]));
    }
  }

  // The point places no polygon names, with cells around their points, one
  // grid per kind. Without any searched region, the cities are searched by
  // their cells when there are two or more, most points name one and each
  // holds its own points.
  std::map<PlaceKind, uint64_t> areas;       // built, by kind
  std::map<std::size_t, uint32_t> built;     // not searched: index in set.places -> point place
  std::vector<uint32_t> unnamed;
  for (uint32_t g = 0; g < pointPlaces.size(); ++g) {
    const PointPlace& place = pointPlaces[g];
    if (place.sampled > 0 && place.inPolygonOfName * 2 > place.sampled) {
      ++set.counts.namedByPolygon;
      continue;
    }
    unnamed.push_back(g);
  }
  uint64_t cities = 0;
  for (const uint32_t g : unnamed) cities += pointPlaces[g].kind == PlaceKind::kCity;
  // (and most points name a city: a few points' cities are no partition)
  uint64_t withCity = 0;
  for (const PointSlots& s : slots) withCity += s[kCitySlot] != kNone;
  bool citiesSearched = set.regions.empty() && cities >= 2 && withCity * 2 > points.size();
  for (const gis::PlaceKindName& kindName : gis::kPlaceKindNames) {
    std::vector<uint32_t> ofKind;  // place ids of this kind, by their index in the grid
    std::vector<uint32_t> gridIndex(pointPlaces.size(), kNone);
    for (const uint32_t g : unnamed) {
      if (pointPlaces[g].kind != kindName.kind) continue;
      gridIndex[g] = static_cast<uint32_t>(ofKind.size());
      ofKind.push_back(g);
    }
    if (ofKind.empty()) continue;
    // The points of these places in point order, gathered on every core
    // (counted, then each chunk fills its own stretch).
    const std::vector<std::size_t> bounds = ChunkBounds(points.size(), PrepareThreads(0), 200'000);
    std::vector<std::size_t> offsets(bounds.size(), 0);
    auto inGrid = [&](uint32_t place) { return place != kNone && gridIndex[place] != kNone; };
    RunChunks(bounds, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
      std::size_t n = 0;
      for (std::size_t i = begin; i < end; ++i) {
        for (const uint32_t place : slots[i]) n += inGrid(place);
      }
      offsets[chunk + 1] = n;
    });
    for (std::size_t c = 1; c < offsets.size(); ++c) offsets[c] += offsets[c - 1];
    std::vector<PlacedPoint> placed(offsets.back());
    RunChunks(bounds, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
      std::size_t out = offsets[chunk];
      for (std::size_t i = begin; i < end; ++i) {
        for (const uint32_t place : slots[i]) {
          if (inGrid(place)) placed[out++] = {gridIndex[place], points[i].at};
        }
      }
    });
    auto cells = PlaceCells(placed, ofKind.size(), scale, options.areas);
    // A place whose every cell went to others (a second name of a town, used
    // by a few of its points) keeps the cells of its own points beside them.
    std::vector<std::vector<PlacedPoint>> swallowed(ofKind.size());
    for (const PlacedPoint& p : placed) {
      if (cells[p.place].empty()) swallowed[p.place].push_back({0, p.at});
    }
    for (std::size_t k = 0; k < ofKind.size(); ++k) {
      if (swallowed[k].empty()) continue;
      // Its cells overlap others': no partition to search by.
      if (kindName.kind == PlaceKind::kCity) citiesSearched = false;
      PlaceAreaRules own = options.areas;
      own.reach = 0;
      cells[k] = std::move(PlaceCells(swallowed[k], 1, scale, own)[0]);
    }
    std::vector<RegionShape> shapes(ofKind.size());
    for (std::size_t k = 0; k < ofKind.size(); ++k) {
      shapes[k].name = pointPlaces[ofKind[k]].name;
      shapes[k].kind = kindName.kind;
      shapes[k].rings = cells[k];
    }
    if (citiesSearched && kindName.kind == PlaceKind::kCity) {
      // Cities whose points mingle (two names of one town, "New York" and
      // "New York City") are one place under two names, not two regions.
      const RegionLookup own(shapes);
      std::vector<uint64_t> inOwn(ofKind.size()), all(ofKind.size());
      for (const PlacedPoint& p : placed) {
        ++all[p.place];
        inOwn[p.place] += own.IndexOf(p.at) == static_cast<std::ptrdiff_t>(p.place);
      }
      for (std::size_t k = 0; k < ofKind.size(); ++k) {
        if (static_cast<double>(inOwn[k]) < kOwnCells * static_cast<double>(all[k])) {
          citiesSearched = false;
        }
      }
    }
    const bool searchedKind = citiesSearched && kindName.kind == PlaceKind::kCity;
    for (std::size_t k = 0; k < ofKind.size(); ++k) {
      if (cells[k].empty()) continue;
      const PointPlace& place = pointPlaces[ofKind[k]];
      RegionShape shape = std::move(shapes[k]);
      shape.wkb = RingsWkb(shape.rings);
      ++areas[place.kind];
      ++set.counts.pointPlaces;
      if (searchedKind) {
        set.places.push_back({true, static_cast<uint32_t>(set.regions.size()), place.name});
        set.regions.push_back(std::move(shape));
      } else {
        built[set.places.size()] = ofKind[k];
        set.places.push_back({false, static_cast<uint32_t>(set.others.size()),
                              Majority(place.regions, set.regions)});
        set.others.push_back(std::move(shape));
      }
    }
  }
  // The cities searched: the other point places lie in them.
  if (citiesSearched && !set.regions.empty()) {
    countRegions(IndicesOf(RegionLookup(set.regions), points, 1));
    for (const auto& [index, g] : built) {
      set.places[index].region = Majority(pointPlaces[g].regions, set.regions);
    }
  }

  // What was chosen, for the report.
  if (postalAreas > 0) {
    set.notes.push_back("places: " + std::to_string(postalAreas) +
                        " postcode areas (boundary=postal_code)");
  }
  if (!present.empty()) {
    std::string line = "places: " + std::to_string(set.counts.boundaries) +
                       " administrative boundaries at admin_level ";
    for (std::size_t i = 0; i < present.size(); ++i) {
      line += (i ? ", " : "") + std::to_string(present[i]) + " (" +
              std::to_string(levels.at(present[i]).names.size()) + ")";
    }
    if (set.level > 0) {
      line += "; searched: admin_level " + std::to_string(set.level) + ", " + why;
    } else if (chosen > 0) {
      line += "; admin_level " + std::to_string(chosen) + " (" + why + ") holds none";
    }
    set.notes.push_back(line);
  }
  std::string line = "places from the address points: ";
  bool first = true;
  for (const gis::PlaceKindName& kindName : gis::kPlaceKindNames) {
    const auto n = areas.find(kindName.kind);
    if (n == areas.end()) continue;
    line += (first ? "" : ", ") + std::to_string(n->second) + " " + std::string(kindName.name);
    first = false;
  }
  if (first) line += "none";
  line += " with areas of " + std::to_string(static_cast<int>(options.areas.cellMetres)) +
          " m cells around their points; " + std::to_string(set.counts.namedByPolygon) +
          " named by a boundary";
  if (citiesSearched) line += "; no boundaries: the cities are searched";
  set.notes.push_back(line);
  set.notes.push_back("place aliases: " + std::to_string(set.counts.aliases));
  return set;
}

}  // namespace prepare
