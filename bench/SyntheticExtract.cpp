/*
 * Builds the whole extract in one pass in the order nodes, ways, relations, with ids rising within
 * each kind. Crossings and boundary corners get their ids by formula, so the ways written later
 * can refer to them without a lookup table. Grid turns lattice positions, counted in blocks, into
 * coordinates, and Output gathers objects and hands them to the libosmium writer in large buffers.
 * The number of points asked for sets the size of the grid and ends the loop over houses, but the
 * streets and boundaries are written for the full grid either way.
 */
#include "bench/SyntheticExtract.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <osmium/builder/attr.hpp>
#include <osmium/io/any_output.hpp>
#include <osmium/memory/buffer.hpp>
#include <osmium/osm/location.hpp>
#include <random>
#include <string>
#include <vector>

namespace bench {

namespace {

using namespace osmium::builder::attr;  // NOLINT: the attribute builders read as a table
using osmium::builder::add_node;
using osmium::builder::add_relation;
using osmium::builder::add_way;

constexpr double kBlockMetres = 100.0;  // between streets
constexpr int kHousesPerSide = 5;       // along each side of a block
// 12 m is 0.12 of a row, so houses lie close to their own street and far from the next one.
constexpr double kSetBackMetres = 12.0;
constexpr double kOriginLon = 8.0, kOriginLat = 47.0;
// In blocks: 20 blocks of 100 m make a municipality 2 km wide.
constexpr uint32_t kBlocksPerMunicipality = 20;  // along each side
constexpr uint32_t kMunicipalitiesPerDistrict = 3;

// Buffers of objects written to the file when full.
class Output {
 public:
  // An existing file at `path` is replaced.
  explicit Output(const std::string& path)
      : writer_(osmium::io::File(path, "pbf,add_metadata=false"), osmium::io::overwrite::allow),
        buffer_(kBufferBytes, osmium::memory::Buffer::auto_grow::yes) {}
  osmium::memory::Buffer& buffer() {
    // Called before each object is added, so a flush falls between objects and never inside one.
    // It flushes above 14 of the 16 MiB; auto_grow takes an object larger than the room left, such
    // as the way of a very long street.
    if (buffer_.committed() > kBufferBytes - kBufferBytes / 8) Flush();
    return buffer_;
  }
  // Must be called after the last object: it writes what is still in the buffer, and close()
  // reports a late write error by throwing, which the writer's destructor would swallow.
  void Close() {
    Flush();
    writer_.close();
  }

 private:
  static constexpr std::size_t kBufferBytes = 16u << 20;
  void Flush() {
    writer_(std::move(buffer_));
    // The old buffer has been moved into the writer, so a new one must stand in its place before
    // the next object is added.
    buffer_ = osmium::memory::Buffer(kBufferBytes, osmium::memory::Buffer::auto_grow::yes);
  }
  osmium::io::Writer writer_;
  osmium::memory::Buffer buffer_;
};

// Columns grow to the east and rows to the north from the origin. A degree of latitude is taken as
// 111,320 m and one of longitude is shortened by the cosine of 47 degrees, so a block is about
// 0.00090 degrees high and 0.00132 wide.
class Grid {
 public:
  explicit Grid(uint32_t side)
      : side_(side),
        dLat_(kBlockMetres / 111320.0),
        dLon_(kBlockMetres / (111320.0 * std::cos(kOriginLat * M_PI / 180.0))) {}
  // Takes fractions of a block; osmium::Location wants longitude first.
  osmium::Location At(double column, double row) const {
    return osmium::Location(kOriginLon + column * dLon_, kOriginLat + row * dLat_);
  }
  uint32_t side() const { return side_; }
  double metresToRows(double metres) const { return metres / kBlockMetres; }

 private:
  uint32_t side_;
  double dLat_, dLon_;
};

}  // namespace

// `counts` is also the running total that stops the house loops, so it must not be null, and after
// a failure it can hold partial numbers.
bool WriteSyntheticExtract(uint64_t points, uint32_t seed, const std::string& path,
                           ExtractCounts* counts, std::string* error) {
  try {
    // One generator serves all jitter, so adding or moving a draw shifts every later position for
    // the same seed.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.03, 0.03);  // of a block
    // Each block of an east-west street holds two sides of houses, a few
    // with a second, suffixed number.
    const uint64_t perBlock = 2 * kHousesPerSide;
    // Blocks per side, at least 2, so that side * side * 10 houses reach `points`: 1,000,000
    // points need 100,000 blocks, whose root 316.2 rounds up to 317.
    const auto side = static_cast<uint32_t>(
        std::max(2.0, std::ceil(std::sqrt(static_cast<double>(points) / perBlock))));
    const Grid grid(side);
    Output out(path);
    *counts = {};
    // Street nodes: the crossings, (side + 1) per row, rows 0..side-1.
    auto crossing = [&](uint32_t column, uint32_t row) -> int64_t {
      // Ids start at 1 and are widened before multiplying. With side 317 a row has 318 crossings,
      // so row 1 starts at id 319.
      return 1 + int64_t{row} * (side + 1) + column;
    };
    for (uint32_t row = 0; row < side; ++row) {
      for (uint32_t column = 0; column <= side; ++column) {
        // A little off the lattice: real crossings are, and GDAL's driver
        // refuses blocks that compress as well as a perfect lattice does.
        add_node(out.buffer(), _id(crossing(column, row)), _version(1),
                 _location(grid.At(column + jitter(random) * 0.2, row + jitter(random) * 0.2)));
      }
    }
    // House nodes follow the last crossing, id 100,806 for side 317.
    int64_t nextNode = crossing(side, side - 1) + 1;
    const std::string city = "Synthetic";
    std::string number;
    // The total is tested per row and per block, not per house, so the last block is finished and
    // the result can exceed `points` by up to 11. The suffixed extras fill the count early, which
    // can leave the last rows without houses.
    for (uint32_t row = 0; row < side && counts->points < points; ++row) {
      const std::string street = "Street " + std::to_string(row + 1);
      // Every fourth street runs its numbers up the north side and back
      // down the south side; the others have odd numbers north, even south.
      const bool consecutive = row % 4 == 3;
      const uint32_t housesAlong = side * kHousesPerSide;
      for (uint32_t block = 0; block < side && counts->points < points; ++block) {
        for (int house = 0; house < kHousesPerSide; ++house) {
          const uint32_t along = block * kHousesPerSide + house;
          // Houses stand at 0.1, 0.3 to 0.9 of the block, 20 m apart.
          const double column = block + (house + 0.5) / kHousesPerSide;
          for (const int north : {1, 0}) {
            // With 10 houses along a consecutive street, the north side runs 1 to 10 going east
            // and the south side 20 down to 11. On other streets the fourth house, along 3, is 7
            // on the north and 8 on the south.
            const uint32_t n = consecutive ? (north ? along + 1 : 2 * housesAlong - along)
                                           : 2 * along + (north ? 1 : 2);
            // Every seventh position gets a second point on both sides, for example 7 and 7a.
            const bool suffixed = along % 7 == 3;
            for (int part = 0; part < (suffixed ? 2 : 1); ++part) {
              number = std::to_string(n);
              if (part == 1) number += 'a';
              const double offset = grid.metresToRows(kSetBackMetres) * (north ? 1 : -1);
              // One code per 20 by 20 blocks: row 45 and block 61 give 10000 + 200 + 3 = 10203.
              const std::string postcode = std::to_string(10000 + row / kBlocksPerMunicipality * 100 +
                                                          block / kBlocksPerMunicipality);
              add_node(out.buffer(), _id(nextNode++), _version(1),
                       _location(grid.At(column + jitter(random) + part * 0.05,
                                         row + offset + jitter(random) * 0.1)),
                       _tag("addr:housenumber", number), _tag("addr:street", street),
                       _tag("addr:city", city), _tag("addr:postcode", postcode));
              ++counts->points;
            }
          }
        }
      }
    }
    // Boundary corners: a lattice half a block off the streets.
    const uint32_t municipalities = std::max<uint32_t>(1, (side + kBlocksPerMunicipality - 1) /
                                                              kBlocksPerMunicipality);
    // The corners take the ids after the last house. They have no jitter, and neighbouring rings
    // share them.
    const int64_t cornerBase = nextNode;
    auto corner = [&](uint32_t i, uint32_t j) -> int64_t {
      return cornerBase + int64_t{j} * (municipalities + 1) + i;
    };
    for (uint32_t j = 0; j <= municipalities; ++j) {
      for (uint32_t i = 0; i <= municipalities; ++i) {
        add_node(out.buffer(), _id(corner(i, j)), _version(1),
                 _location(grid.At(i * double{kBlocksPerMunicipality} - 0.5,
                                   j * double{kBlocksPerMunicipality} - 0.5)));
      }
    }
    // Ways: east-west streets, then north-south ones, then boundary rings.
    int64_t nextWay = 1;
    std::vector<int64_t> refs;
    for (uint32_t row = 0; row < side; ++row) {
      refs.clear();
      for (uint32_t column = 0; column <= side; ++column) refs.push_back(crossing(column, row));
      add_way(out.buffer(), _id(nextWay++), _version(1), _nodes(refs),
              _tag("highway", "residential"), _tag("name", "Street " + std::to_string(row + 1)));
      ++counts->streets;
    }
    for (uint32_t column = 0; column <= side; ++column) {
      refs.clear();
      for (uint32_t row = 0; row < side; ++row) refs.push_back(crossing(column, row));
      add_way(out.buffer(), _id(nextWay++), _version(1), _nodes(refs),
              _tag("highway", "tertiary"), _tag("name", "Avenue " + std::to_string(column + 1)));
      ++counts->streets;
    }
    // One closed way around each municipality and each district.
    auto ring = [&](uint32_t i0, uint32_t j0, uint32_t i1, uint32_t j1) {
      // Counter-clockwise, with the first corner repeated to close the way. Reuses `refs`, so its
      // former content is lost.
      refs = {corner(i0, j0), corner(i1, j0), corner(i1, j1), corner(i0, j1), corner(i0, j0)};
      add_way(out.buffer(), _id(nextWay), _version(1), _nodes(refs));
      return nextWay++;
    };
    struct Boundary {
      int64_t way;
      std::string name;
      const char* level;
    };
    // Kept until all ways are written, because the relations come last in the file.
    std::vector<Boundary> boundaries;
    for (uint32_t j = 0; j < municipalities; ++j) {
      for (uint32_t i = 0; i < municipalities; ++i) {
        boundaries.push_back({ring(i, j, i + 1, j + 1),
                              "Town " + std::to_string(j + 1) + "-" + std::to_string(i + 1), "8"});
        ++counts->municipalities;
      }
    }
    for (uint32_t j = 0; j < municipalities; j += kMunicipalitiesPerDistrict) {
      for (uint32_t i = 0; i < municipalities; i += kMunicipalitiesPerDistrict) {
        // Districts at the edge are cut to the grid: 16 municipalities a side give 6 districts,
        // the last only one municipality wide. A district is named after its first municipality,
        // so the numbers go 1, 4, 7.
        const uint32_t i1 = std::min(municipalities, i + kMunicipalitiesPerDistrict);
        const uint32_t j1 = std::min(municipalities, j + kMunicipalitiesPerDistrict);
        boundaries.push_back({ring(i, j, i1, j1),
                              "District " + std::to_string(j + 1) + "-" + std::to_string(i + 1),
                              "6"});
        ++counts->districts;
      }
    }
    int64_t nextRelation = 1;
    for (const Boundary& b : boundaries) {
      add_relation(out.buffer(), _id(nextRelation++), _version(1),
                   _member(osmium::item_type::way, b.way, "outer"), _tag("type", "boundary"),
                   _tag("boundary", "administrative"), _tag("admin_level", b.level),
                   _tag("name", b.name));
    }
    // Inside the try, so that a failed last write returns false.
    out.Close();
    return true;
  } catch (const std::exception& e) {
    *error = path + ": " + e.what();
    return false;
  }
}

}  // namespace bench
