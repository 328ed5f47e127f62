// The synthetic city: layout, names, numbering, dictionary and queries.
#include "bench/SyntheticCity.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/GeoObject.h"
#include "platform/Geometry.h"

namespace city {
namespace {

// District squares of 2 km; every street lies in the middle square of 1 km
// of its district, so all horizontal streets of a district cross all its
// vertical ones.
constexpr int32_t kDistrictSize = 20000;
constexpr int32_t kInnerStart = 5000;
constexpr int32_t kInnerSize = 10000;
// With five blocks a street this is 2000 units, or 200 m. The count has to divide the inner size
// evenly, or a street would end short of the square's far side.
constexpr int32_t kBlockLength = kInnerSize / static_cast<int32_t>(kBlocksPerStreet);
// A polyline block bends 2 m off its straight line at its middle.
constexpr int32_t kBend = 20;

// SplitMix64: the same sequence on every platform and standard library.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  // Steps the state by a fixed amount and mixes a copy of it; unsigned overflow wraps by
  // definition, so the sequence depends on nothing but the seed.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform enough in [0, n) for the sizes used here. REQUIRES: n > 0.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }

 private:
  uint64_t state_;
};

// X is not among them, which the made-up dictionary words and the unknown-name queries rely on.
// The counts below must follow any change of these strings.
const char kConsonants[] = "BDFGKLMNPRSTVZ";  // 14
const char kVowels[] = "AEIOU";               // 5
constexpr uint32_t kConsonantCount = 14;
constexpr uint32_t kVowelCount = 5;
constexpr uint32_t kSyllables = kConsonantCount * kVowelCount;  // 70
constexpr uint32_t kWordCount = kSyllables * kSyllables * kSyllables;  // 343,000
// Street words of four syllables, for cities of more streets than there are
// words of three.
constexpr uint32_t kLongWordCount = kWordCount * kSyllables;  // 24,010,000
// Both counts share no factor with the stride that permutes them.
constexpr uint64_t kWordStride = 104729;  // a prime

// A word of `syllables` consonant-vowel syllables, capitalised ("Belamo").
std::string Word(uint32_t index, int syllables) {
  // The index is read as a number in base 70, lowest digit first, so indices below 70 to the power
  // of the syllables give distinct words. Index 75 is digit 5, then 1, then 0: consonant 1 with
  // vowel 0 is Da, then be and ba, so Dabeba.
  std::string word;
  for (int i = 0; i < syllables; ++i) {
    uint32_t s = index % kSyllables;
    index /= kSyllables;
    const char consonant = kConsonants[s / kVowelCount];
    word += i == 0 ? consonant : static_cast<char>(consonant - 'A' + 'a');
    word += static_cast<char>(kVowels[s % kVowelCount] - 'A' + 'a');
  }
  return word;
}

// The street suffixes as the table spells them, with their written-out forms.
struct Suffix {
  const char* table;
  const char* written;
};
// Serves both the dictionary and the abbreviation queries, so a suffix added here reaches both.
const Suffix kSuffixes[] = {{"St", "Street"},    {"Ave", "Avenue"},  {"Rd", "Road"},
                            {"Dr", "Drive"},     {"Ln", "Lane"},     {"Blvd", "Boulevard"},
                            {"Ct", "Court"},     {"Pl", "Place"},    {"Ter", "Terrace"},
                            {"Cir", "Circle"},   {"Pkwy", "Parkway"}, {"Sq", "Square"}};
constexpr uint32_t kSuffixCount = sizeof kSuffixes / sizeof kSuffixes[0];

// Not made of consonant-vowel syllables, so no other street has it.
const char* const kLongStreetName = "Longwood Way";

const char* const kPlaceWords[kBlocksPerStreet] = {"Hall", "Park", "School", "Market", "Library"};

// USPS-style abbreviations beyond the suffixes the streets use; the
// dictionary is filled up to 200 entries with made-up ones.
const char* const kMoreReplacements[][2] = {
    {"NORTH", "N"},       {"SOUTH", "S"},       {"EAST", "E"},         {"WEST", "W"},
    {"NORTHEAST", "NE"},  {"NORTHWEST", "NW"},  {"SOUTHEAST", "SE"},   {"SOUTHWEST", "SW"},
    {"ALLEY", "ALY"},     {"ANNEX", "ANX"},     {"ARCADE", "ARC"},     {"BAYOU", "BYU"},
    {"BEACH", "BCH"},     {"BEND", "BND"},      {"BLUFF", "BLF"},      {"BOTTOM", "BTM"},
    {"BRANCH", "BR"},     {"BRIDGE", "BRG"},    {"BROOK", "BRK"},      {"BYPASS", "BYP"},
    {"CANYON", "CYN"},    {"CAUSEWAY", "CSWY"}, {"CENTER", "CTR"},     {"CLIFF", "CLF"},
    {"CORNER", "COR"},    {"COVE", "CV"},       {"CREEK", "CRK"},      {"CRESCENT", "CRES"},
    {"CROSSING", "XING"}, {"EXPRESSWAY", "EXPY"}, {"EXTENSION", "EXT"}, {"FALLS", "FLS"},
    {"FERRY", "FRY"},     {"FIELD", "FLD"},     {"FOREST", "FRST"},    {"FREEWAY", "FWY"},
    {"GARDEN", "GDN"},    {"GATEWAY", "GTWY"},  {"GLEN", "GLN"},       {"GREEN", "GRN"},
    {"GROVE", "GRV"},     {"HARBOR", "HBR"},    {"HEIGHTS", "HTS"},    {"HIGHWAY", "HWY"},
    {"HOLLOW", "HOLW"},   {"ISLAND", "IS"},     {"JUNCTION", "JCT"},   {"KNOLL", "KNL"},
    {"LAKE", "LK"},       {"LANDING", "LNDG"},  {"MANOR", "MNR"},      {"MEADOW", "MDW"},
    {"MOUNTAIN", "MTN"},  {"MOUNT", "MT"},      {"ORCHARD", "ORCH"},   {"PLAZA", "PLZ"},
    {"POINT", "PT"},      {"PRAIRIE", "PR"},    {"RANCH", "RNCH"},     {"RIDGE", "RDG"},
    {"RIVER", "RIV"},     {"ROUTE", "RTE"},     {"SHORE", "SHR"},      {"SPRING", "SPG"},
    {"STATION", "STA"},   {"SUMMIT", "SMT"},    {"TRAIL", "TRL"},      {"TUNNEL", "TUNL"},
    {"TURNPIKE", "TPKE"}, {"VALLEY", "VLY"},    {"VIADUCT", "VIA"},    {"VILLAGE", "VLG"},
    {"VISTA", "VIS"},     {"FORT", "FT"},       {"SAINT", "SNT"}};
const char* const kCutWords[] = {"APT",  "APARTMENT", "UNIT", "STE",  "SUITE", "BLDG",
                                 "FLOOR", "FL",       "ROOM", "RM",   "DEPT",  "LOBBY"};
const char* const kCutParts[] = {"#"};
constexpr uint32_t kDictionaryEntries = 200;

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Writes replacements first, then the two cut sections behind their headers. *entries counts the
// entry lines but not the headers.
std::string BuildDictionary(uint32_t* entries) {
  std::ostringstream out;
  uint32_t count = 0;
  // Lines before the first header are word replacements.
  for (const Suffix& suffix : kSuffixes) {
    out << Upper(suffix.written) << ' ' << Upper(suffix.table) << '\n';
    ++count;
  }
  for (const auto& pair : kMoreReplacements) {
    out << pair[0] << ' ' << pair[1] << '\n';
    ++count;
  }
  // Set aside before the filling, so the total comes to exactly 200: 12 suffixes, 75 pairs, 100
  // made-up words and 13 cuts.
  const uint32_t cuts = (sizeof kCutWords / sizeof kCutWords[0]) +
                        (sizeof kCutParts / sizeof kCutParts[0]);
  // Made-up long forms of seven letters, which no street word (six) is.
  for (uint32_t i = 0; count + cuts < kDictionaryEntries; ++i) {
    // The stride shares no factor with the word count, so the words do not repeat. For i = 1 the
    // index 7919 spells Dupobe, and the line reads DUPOBEX DUP.
    std::string word = Upper(Word(i * 7919 % kWordCount, 3)) + "X";
    out << word << ' ' << word.substr(0, 3) << '\n';
    ++count;
  }
  out << "!CUTWORD\n";
  for (const char* word : kCutWords) {
    out << word << '\n';
    ++count;
  }
  out << "!CUTPART\n";
  for (const char* part : kCutParts) {
    out << part << '\n';
    ++count;
  }
  *entries = count;
  return out.str();
}

LPOINT Mid(LPOINT a, LPOINT b) { return LPOINT{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// A house number on `segment`'s side (0 right, 1 left), inside its range,
// with the side's parity.
int32_t NumberOn(const Segment& segment, int side, Random& random) {
  // Works for ranges that run down as well: 199 to 101 gives low 101 and 49 steps, so 101, 103 up
  // to 199 with both ends possible. REQUIRES: from and to of the same parity.
  int32_t from = side == 0 ? segment.rFrom : segment.lFrom;
  int32_t to = side == 0 ? segment.rTo : segment.lTo;
  int32_t low = std::min(from, to);
  int32_t steps = (std::max(from, to) - low) / 2;
  return low + 2 * static_cast<int32_t>(random.Below(static_cast<uint32_t>(steps) + 1));
}

std::string NameOfStreet(const std::string& word, uint32_t suffix) {
  return word + " " + kSuffixes[suffix].table;
}

}  // namespace

CartesianFrame CityFrame() {
  CartesianFrame frame;
  frame.resolution = kUnitMetres;
  frame.origin = DPOINT{0.0, 0.0};
  frame.yDown = false;
  return frame;
}

std::size_t City::VertexCount() const {
  std::size_t count = 0;
  for (const Segment& segment : segments) count += segment.vertices.size();
  return count;
}

uint32_t LongStreetBlocks(uint32_t segments) {
  // A two-hundredth of the city, kept between 50 and 5000: 1,000 segments give 50 blocks, 100,000
  // give 500 and 1,000,000 give 5000.
  return std::min<uint32_t>(5000, std::max<uint32_t>(50, segments / 200));
}

City Generate(uint32_t segments, uint64_t seed, uint32_t queriesPerSet) {
  City city;
  city.seed = seed;
  // Everything drawn below comes from this one generator, so the order of the draws is part of the
  // result: an added or moved draw changes the names and queries after it for the same seed.
  Random random(seed);

  // Whole streets, at least one of each direction per district.
  uint32_t streetsPerDistrict =
      (segments + kDistrictCount * kBlocksPerStreet - 1) / (kDistrictCount * kBlocksPerStreet);
  streetsPerDistrict = std::max<uint32_t>(2, streetsPerDistrict);
  // With the minimum of two, each direction gets at least one street; an odd count gives the extra
  // one to the vertical streets, as 3 splits into 1 and 2.
  const uint32_t horizontal = streetsPerDistrict / 2;
  const uint32_t vertical = streetsPerDistrict - horizontal;
  const uint32_t streetCount = streetsPerDistrict * kDistrictCount;

  // Words through a fixed permutation of all six-letter words (eight-letter
  // ones for cities of more streets), shifted by the seed; district words
  // are four letters, so no district is named like a street.
  const int wordSyllables = streetCount <= kWordCount ? 3 : 4;
  const uint32_t words = wordSyllables == 3 ? kWordCount : kLongWordCount;
  const std::size_t wordLength = 2 * static_cast<std::size_t>(wordSyllables);
  const uint32_t wordShift = static_cast<uint32_t>(random.Next() % words);
  auto streetWord = [&](uint32_t street) {
    // The product is taken in 64 bits, as from street 41,011 on it no longer fits 32. The stride
    // being coprime to the count, different streets get different words as long as there are no
    // more streets than words.
    return Word(static_cast<uint32_t>((uint64_t{street} * kWordStride + wordShift) % words),
                wordSyllables);
  };
  const uint32_t districtShift = random.Below(kSyllables * kSyllables);
  for (uint32_t d = 0; d < kDistrictCount; ++d) {
    District district;
    // 1031 shares no factor with 4900, the number of two-syllable words, so up to that many
    // districts have distinct names.
    district.name =
        Word((d * 1031u + districtShift) % (kSyllables * kSyllables), 2) + " Quarter";
    const int32_t x0 = static_cast<int32_t>(d % kDistrictColumns) * kDistrictSize;
    const int32_t y0 = static_cast<int32_t>(d / kDistrictColumns) * kDistrictSize;
    district.box = LRECT{x0, y0, x0 + kDistrictSize, y0 + kDistrictSize};
    city.districts.push_back(district);
  }

  // Keeps each street's first word, since the sharing step below overwrites some names before the
  // places are named.
  std::vector<std::string> ownWords(streetCount);
  city.streets.reserve(streetCount);
  city.segments.reserve(std::size_t{streetCount} * kBlocksPerStreet);
  for (uint32_t s = 0; s < streetCount; ++s) {
    // Streets are numbered district by district, and within one the horizontal ones come first.
    // The crossing queries compute their street indices from this order.
    const uint32_t d = s / streetsPerDistrict;
    const uint32_t k = s % streetsPerDistrict;
    const LRECT& box = city.districts[d].box;
    Street street;
    street.district = d;
    street.horizontal = k < horizontal;
    street.firstSegment = static_cast<uint32_t>(city.segments.size());
    street.shared = false;
    ownWords[s] = streetWord(s);
    street.name = NameOfStreet(ownWords[s], random.Below(kSuffixCount));

    // The street's line: across the inner square at its own offset.
    const uint32_t lanes = street.horizontal ? horizontal : vertical;
    const uint32_t lane = street.horizontal ? k : k - horizontal;
    // Dividing by lanes + 1 keeps streets off the square's edges: three lanes lie at 7500, 10000
    // and 12500, so each street meets its crossing streets inside its length.
    const int32_t across = kInnerStart + static_cast<int32_t>(
                                             (int64_t{lane} + 1) * kInnerSize / (int64_t{lanes} + 1));
    // The three periods share no factor, so the features also occur together, and a run of 910
    // streets holds each combination.
    const bool polyline = s % 10 == 3;
    const bool swappedParity = s % 7 == 2;
    const bool againstNumbering = s % 13 == 5;
    for (uint32_t j = 0; j < kBlocksPerStreet; ++j) {
      const int32_t along0 = kInnerStart + static_cast<int32_t>(j) * kBlockLength;
      const int32_t along1 = along0 + kBlockLength;
      LPOINT a, b;
      if (street.horizontal) {
        a = LPOINT{box.xmin + along0, box.ymin + across};
        b = LPOINT{box.xmin + along1, box.ymin + across};
      } else {
        a = LPOINT{box.xmin + across, box.ymin + along0};
        b = LPOINT{box.xmin + across, box.ymin + along1};
      }
      Segment segment;
      if (polyline) {
        LPOINT m = Mid(a, b);
        if (street.horizontal) {
          m.y += kBend;
        } else {
          m.x += kBend;
        }
        segment.vertices = {a, m, b};
      } else {
        segment.vertices = {a, b};
      }
      // Block 0 has odd numbers 101 to 199 and even ones 100 to 198, the next block goes on at
      // 200, so a number belongs to one block of its street.
      const int32_t block = 100 * (static_cast<int32_t>(j) + 1);
      int32_t oddFrom = block + 1, oddTo = block + 99, evenFrom = block, evenTo = block + 98;
      // Goes with the reversal of the vertices further down: both together turn the segment's
      // direction while the numbers still rise towards the same end of the street. One without the
      // other would make the numbers run backwards on the ground.
      if (againstNumbering) {
        std::swap(oddFrom, oddTo);
        std::swap(evenFrom, evenTo);
      }
      if (swappedParity) {
        segment.rFrom = evenFrom, segment.rTo = evenTo, segment.lFrom = oddFrom, segment.lTo = oddTo;
      } else {
        segment.rFrom = oddFrom, segment.rTo = oddTo, segment.lFrom = evenFrom, segment.lTo = evenTo;
      }
      if (againstNumbering) std::reverse(segment.vertices.begin(), segment.vertices.end());
      city.segments.push_back(std::move(segment));
    }
    city.streets.push_back(std::move(street));
  }

  // One street in ten takes the name of a street in another district.
  if (kDistrictCount > 1) {
    for (uint32_t s = 9; s < streetCount; s += 10) {
      // Starts the search 37 districts on and walks past streets that take a name themselves,
      // whose own name may still change, and past those of the same district, where the region
      // could not tell the two apart. It ends because every district has at least two streets, and
      // two neighbours cannot both end in 9.
      uint32_t t = (s + streetsPerDistrict * 37) % streetCount;
      while (t % 10 == 9 || city.streets[t].district == city.streets[s].district) {
        t = (t + 1) % streetCount;
      }
      city.streets[s].name = city.streets[t].name;
      city.streets[s].shared = true;
      city.streets[t].shared = true;
    }
  }

  // Places: one by the middle of every block, named after the street's own
  // word (so shared street names do not make shared place names).
  city.places.reserve(city.segments.size());
  for (uint32_t s = 0; s < streetCount; ++s) {
    for (uint32_t j = 0; j < kBlocksPerStreet; ++j) {
      const Segment& segment = city.segments[city.streets[s].firstSegment + j];
      // The midpoint of the ends, not of a bent line, moved 10 m east and north so that the place
      // lies beside the street.
      LPOINT at = Mid(segment.vertices.front(), segment.vertices.back());
      at.x += 100;
      at.y += 100;
      city.places.push_back(Place{ownWords[s] + " " + kPlaceWords[j], at});
    }
  }

  city.dictionary = BuildDictionary(&city.dictionaryEntries);

  // The long street: straight blocks west to east, 50 m south of the grid.
  Street longStreet;
  longStreet.name = kLongStreetName;
  longStreet.district = kDistrictCount;  // none
  longStreet.horizontal = true;
  longStreet.firstSegment = static_cast<uint32_t>(city.segments.size());
  longStreet.shared = false;
  longStreet.blocks = LongStreetBlocks(segments);
  for (uint32_t j = 0; j < longStreet.blocks; ++j) {
    const int32_t x0 = static_cast<int32_t>(j) * kBlockLength;
    Segment segment;
    segment.vertices = {LPOINT{x0, -500}, LPOINT{x0 + kBlockLength, -500}};
    // Numbered like the grid's blocks but carried on: block 4999 has 500001 to 500099 on its
    // right.
    const int32_t block = 100 * (static_cast<int32_t>(j) + 1);
    segment.rFrom = block + 1, segment.rTo = block + 99, segment.lFrom = block,
    segment.lTo = block + 98;
    city.segments.push_back(std::move(segment));
  }
  // Added last, so its index is streetCount, which the long street queries use, and the loops over
  // the grid's streets do not reach it.
  city.streets.push_back(longStreet);

  // Query sets.
  std::vector<uint32_t> unique, shared;
  // Both lists must end up non-empty, as Below divides by their size; the first shared name comes
  // with street 9, so the city needs at least ten streets.
  for (uint32_t s = 0; s < streetCount; ++s) {
    (city.streets[s].shared ? shared : unique).push_back(s);
  }
  // Draws a block, then a side, then a number, so the number exists on the street. The name is
  // passed in apart from it, and so may be altered while the number stays valid.
  auto address = [&](uint32_t s, const std::string& name) {
    const Segment& segment =
        city.segments[city.streets[s].firstSegment + random.Below(city.streets[s].blocks)];
    return std::to_string(NumberOn(segment, static_cast<int>(random.Below(2)), random)) + " " +
           name;
  };
  QuerySets& q = city.queries;
  // Each pass adds one query to every set filled here, except that crossing gets none when no
  // district offers a pair. The other sets filled from the same s therefore line up by index.
  for (uint32_t i = 0; i < queriesPerSet; ++i) {
    const uint32_t s = unique[random.Below(static_cast<uint32_t>(unique.size()))];
    const std::string& name = city.streets[s].name;
    q.exact.push_back({address(s, name), ""});

    const uint32_t r = shared[random.Below(static_cast<uint32_t>(shared.size()))];
    q.region.push_back(
        {address(r, city.streets[r].name), city.districts[city.streets[r].district].name});

    // A third letter X, which no street word has.
    std::string unknown = name;
    // Belamo St becomes Bexamo St.
    unknown[2] = 'x';
    q.unknown.push_back({address(s, unknown), ""});

    // The word's last letter doubled: "Belamoo St".
    std::string misspelt = name;
    misspelt.insert(wordLength, 1, misspelt[wordLength - 1]);
    q.misspelt.push_back({address(s, misspelt), ""});

    // The suffix written out: "Belamo Street".
    const std::string suffix = name.substr(wordLength + 1);
    std::string written = name.substr(0, wordLength + 1);
    for (const Suffix& known : kSuffixes) {
      if (suffix == known.table) written += known.written;
    }
    q.abbreviation.push_back({address(s, written), ""});

    // A horizontal and a vertical street of one district, both unique; the
    // district of the next street when this one has none.
    for (uint32_t tries = 0; tries < kDistrictCount; ++tries) {
      const uint32_t d = (city.streets[s].district + tries) % kDistrictCount;
      const uint32_t first = d * streetsPerDistrict;
      uint32_t h = first + random.Below(horizontal), v = first + horizontal + random.Below(vertical);
      // Moves on through the horizontal streets of the district, wrapping within them, for at most
      // one full round: with first 20 and horizontal 4, street 23 is followed by 20.
      for (uint32_t n = 0; n < horizontal && city.streets[h].shared; ++n) {
        h = first + (h - first + 1) % horizontal;
      }
      for (uint32_t n = 0; n < vertical && city.streets[v].shared; ++n) {
        v = first + horizontal + (v - first - horizontal + 1) % vertical;
      }
      if (city.streets[h].shared || city.streets[v].shared) continue;
      q.crossing.push_back({city.streets[h].name + " && " + city.streets[v].name, ""});
      break;
    }

    const Place& place = city.places[random.Below(static_cast<uint32_t>(city.places.size()))];
    q.place.push_back({place.name, ""});

    // Past the last block: five blocks end at 599, and this asks for 701.
    q.outOfRange.push_back({std::to_string(100 * (kBlocksPerStreet + 2) + 1) + " " + name, ""});

    q.longStreet.push_back({address(streetCount, longStreet.name), ""});
  }
  return city;
}

namespace {

// Fixes GEOMETRY as column 0 and NAME as column 1; the tables below write by these numbers.
std::unique_ptr<MemTable> NamedTable() {
  auto table = std::make_unique<MemTable>(CityFrame());
  table->AddColumn("GEOMETRY", ALLTYPE_GEOMETRY);
  table->AddColumn("NAME", ALLTYPE_STRING);
  return table;
}

}  // namespace

// Rows follow city.streets and their blocks, which is the order of city.segments, so a row's
// position matches its segment's index. The column numbers in the loop depend on the order of the
// AddColumn calls.
std::unique_ptr<MemTable> StreetTable(const City& city) {
  auto table = NamedTable();
  table->AddColumn("RFROM", ALLTYPE_LONG);
  table->AddColumn("RTO", ALLTYPE_LONG);
  table->AddColumn("LFROM", ALLTYPE_LONG);
  table->AddColumn("LTO", ALLTYPE_LONG);
  table->Reserve(city.segments.size());
  for (const Street& street : city.streets) {
    for (uint32_t j = 0; j < street.blocks; ++j) {
      const Segment& segment = city.segments[street.firstSegment + j];
      const uint32_t row = table->AppendRow();
      VnGeometry* geometry =
          segment.vertices.size() == 2
              ? VnGeometry::MakeLine(segment.vertices[0], segment.vertices[1])
              : VnGeometry::MakePolyline({segment.vertices});
      table->SetGeometry(row, 0, geometry);
      table->SetText(row, 1, street.name.c_str(), street.name.size());
      table->SetInteger(row, 2, segment.rFrom);
      table->SetInteger(row, 3, segment.rTo);
      table->SetInteger(row, 4, segment.lFrom);
      table->SetInteger(row, 5, segment.lTo);
    }
  }
  return table;
}

std::unique_ptr<MemTable> DistrictTable(const City& city) {
  auto table = NamedTable();
  table->Reserve(city.districts.size());
  for (const District& district : city.districts) {
    const uint32_t row = table->AppendRow();
    const LRECT& b = district.box;
    Polygon polygon;
    // Four corners, with the first not repeated at the end, unlike the ring written by
    // WriteDistrictsCsv.
    polygon.outer = {{b.xmin, b.ymin}, {b.xmax, b.ymin}, {b.xmax, b.ymax}, {b.xmin, b.ymax}};
    table->SetGeometry(row, 0, VnGeometry::MakeRegion({polygon}));
    table->SetText(row, 1, district.name.c_str(), district.name.size());
  }
  return table;
}

std::unique_ptr<MemTable> PlaceTable(const City& city) {
  auto table = NamedTable();
  table->Reserve(city.places.size());
  for (const Place& place : city.places) {
    const uint32_t row = table->AppendRow();
    table->SetGeometry(row, 0, VnGeometry::MakePoint(place.at));
    table->SetText(row, 1, place.name.c_str(), place.name.size());
  }
  return table;
}

namespace {

// Table units as metres with one decimal, as the frame maps them.
void PutMetres(std::ostream& out, LPOINT p) {
  char text[64];
  // The quotient carries the sign and abs takes it off the remainder: 12345 becomes 1234.5 and
  // -500 becomes -50.0.
  std::snprintf(text, sizeof text, "%d.%d %d.%d", p.x / 10, std::abs(p.x % 10), p.y / 10,
                std::abs(p.y % 10));
  out << text;
}

bool Finish(std::ofstream& out) {
  // Flushed before the test, so that a write that fails late, as on a full disk, still shows in
  // the result.
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace

bool WriteStreetsCsv(const City& city, const std::string& path) {
  std::ofstream out(path);
  if (!out) return false;
  out << "NAME,RFROM,RTO,LFROM,LTO,WKT\n";
  for (const Street& street : city.streets) {
    for (uint32_t j = 0; j < street.blocks; ++j) {
      const Segment& segment = city.segments[street.firstSegment + j];
      // The geometry is quoted because its vertices are separated by commas; names need no
      // escaping, as they hold only letters and spaces.
      out << '"' << street.name << "\"," << segment.rFrom << ',' << segment.rTo << ','
          << segment.lFrom << ',' << segment.lTo << ",\"LINESTRING (";
      for (std::size_t v = 0; v < segment.vertices.size(); ++v) {
        if (v > 0) out << ", ";
        PutMetres(out, segment.vertices[v]);
      }
      out << ")\"\n";
    }
  }
  return Finish(out);
}

bool WriteDistrictsCsv(const City& city, const std::string& path) {
  std::ofstream out(path);
  if (!out) return false;
  out << "NAME,WKT\n";
  for (const District& district : city.districts) {
    const LRECT& b = district.box;
    out << '"' << district.name << "\",\"POLYGON ((";
    // WKT wants a closed ring, hence the first corner again at the end.
    const LPOINT ring[] = {{b.xmin, b.ymin}, {b.xmax, b.ymin}, {b.xmax, b.ymax},
                           {b.xmin, b.ymax}, {b.xmin, b.ymin}};
    for (std::size_t v = 0; v < 5; ++v) {
      if (v > 0) out << ", ";
      PutMetres(out, ring[v]);
    }
    out << "))\"\n";
  }
  return Finish(out);
}

bool WritePlacesCsv(const City& city, const std::string& path) {
  std::ofstream out(path);
  if (!out) return false;
  out << "NAME,WKT\n";
  for (const Place& place : city.places) {
    out << '"' << place.name << "\",\"POINT (";
    PutMetres(out, place.at);
    out << ")\"\n";
  }
  return Finish(out);
}

// Returns 0 for text it refuses, which leaves no way to ask for size 0: 250k gives 250,000, while
// 1.5M fails because the digits end at the point and .5M is no known unit.
uint32_t ParseSize(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (end == text.c_str()) return 0;
  unsigned long long scale = 1;
  const std::string rest(end);
  if (rest == "k" || rest == "K") {
    scale = 1000;
  } else if (rest == "M" || rest == "m") {
    scale = 1000000;
  } else if (!rest.empty()) {
    return 0;
  }
  const unsigned long long total = value * scale;
  if (value == 0 || total > 50000000ull) return 0;
  return static_cast<uint32_t>(total);
}

std::string SizeName(uint32_t segments) {
  // Only exact multiples are shortened, so ParseSize reads the name back to the same number up to
  // its cap: 1,500,000 becomes 1500k, not 1.5M.
  if (segments >= 1000000 && segments % 1000000 == 0) return std::to_string(segments / 1000000) + "M";
  if (segments >= 1000 && segments % 1000 == 0) return std::to_string(segments / 1000) + "k";
  return std::to_string(segments);
}

}  // namespace city
