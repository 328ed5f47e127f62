// A synthetic city for benchmarks, the same for the same seed and size:
// a grid of 1,000 districts, each holding streets of five blocks that cross
// one another, places, a 200-entry abbreviation dictionary and the query
// sets of the benchmark scenarios.
//
// Coordinates are table units of 0.1 m (CityFrame), y up. Each block is a
// 200 m segment numbered 100 numbers a block: odd numbers on one side, even
// on the other, both sides growing along the way the block is drawn unless
// the street is drawn against its numbering. Every tenth street is made of
// polylines. Street names are a six-letter word (eight letters in cities of
// more than 343,000 streets) of consonant-vowel
// syllables and a suffix ("Belamo St"); no word is the start of another, so
// a misspelt word with a letter doubled at its end sorts right after its
// street. About one name in ten is shared by streets of two districts.
// Beside the grid, south of it and in no district, runs one long street of
// many blocks (LongStreetBlocks), whose name no other street has.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "memhost/CartesianConverter.h"
#include "memhost/MemTable.h"

namespace city {

// Metres per table unit of every city table.
constexpr double kUnitMetres = 0.1;
// Districts in the grid (kDistrictColumns x kDistrictRows).
constexpr uint32_t kDistrictColumns = 40;
constexpr uint32_t kDistrictRows = 25;
constexpr uint32_t kDistrictCount = kDistrictColumns * kDistrictRows;
// Segments (blocks) per street.
constexpr uint32_t kBlocksPerStreet = 5;

CartesianFrame CityFrame();

struct Segment {
  std::vector<LPOINT> vertices;  // two, or three for a polyline
  int32_t rFrom, rTo, lFrom, lTo;
};

struct Street {
  std::string name;
  uint32_t district;
  bool horizontal;
  uint32_t firstSegment;  // `blocks` consecutive segments
  bool shared;            // another street of another district has this name
  uint32_t blocks = kBlocksPerStreet;
};

struct District {
  std::string name;
  LRECT box;
};

struct Place {
  std::string name;
  LPOINT at;
};

// One query: the texts set on the Find object.
struct Query {
  std::string text;
  std::string region;
};

// The query sets, one per scenario.
struct QuerySets {
  std::vector<Query> exact;         // a: "<number> <name>", names unique in the city
  std::vector<Query> region;        // b: shared names with the district's name
  std::vector<Query> unknown;       // c: names nobody has
  std::vector<Query> misspelt;      // d: a letter doubled at the end of the word
  std::vector<Query> abbreviation;  // e: the suffix written out ("Street")
  std::vector<Query> crossing;      // f: "<name> && <name>" of two crossing streets
  std::vector<Query> place;         // g: place names
  std::vector<Query> outOfRange;    // numbers beyond every block of the street
  std::vector<Query> longStreet;    // "<number> <name>" on the long street
};

struct City {
  uint64_t seed = 0;
  std::vector<Segment> segments;
  std::vector<Street> streets;
  std::vector<District> districts;
  std::vector<Place> places;
  std::string dictionary;  // text of the abbreviation dictionary file
  uint32_t dictionaryEntries = 0;
  QuerySets queries;

  std::size_t VertexCount() const;
};

// Blocks of the long street of a city of `segments` segments: one segment
// in 200, from 50 to 5,000.
uint32_t LongStreetBlocks(uint32_t segments);

// A city of `segments` street segments (rounded up to fill every district
// with whole streets of two directions, then the long street added),
// `queriesPerSet` queries per set, drawn from the whole city.
City Generate(uint32_t segments, uint64_t seed, uint32_t queriesPerSet = 1000);

// Tables of the city. Streets: 0 GEOMETRY, 1 NAME, 2 RFROM, 3 RTO, 4 LFROM,
// 5 LTO; districts and places: 0 GEOMETRY, 1 NAME.
std::unique_ptr<MemTable> StreetTable(const City& city);
std::unique_ptr<MemTable> DistrictTable(const City& city);
std::unique_ptr<MemTable> PlaceTable(const City& city);

// CSV files of the city (WKT in metres), as the sample town's: streets with
// NAME,RFROM,RTO,LFROM,LTO,WKT, districts and places with NAME,WKT. False
// when a file cannot be written.
bool WriteStreetsCsv(const City& city, const std::string& path);
bool WriteDistrictsCsv(const City& city, const std::string& path);
bool WritePlacesCsv(const City& city, const std::string& path);

// Parses "10k", "100k", "1M" or a plain count; 0 for anything else.
uint32_t ParseSize(const std::string& text);
// "10k", "100k", "1M" for such counts, else the number.
std::string SizeName(uint32_t segments);

}  // namespace city
