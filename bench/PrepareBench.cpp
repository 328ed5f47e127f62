/*
 * Generates a grid town for each requested number of points, runs BuildRanges on it three times
 * and prints one Markdown table row per town. The town is made once, outside the timed part, and
 * the same seed gives the same town again. Time is the best of the three runs, while the heap
 * figure and segment count come from the last. A run in which some point was not matched ends the
 * whole measurement with 1.
 */
#include "bench/PrepareBench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "bench/HeapUse.h"
#include "geofind/prepare/RangeBuilder.h"

namespace bench {

namespace {

constexpr double kBlock = 100.0;        // metres between streets
constexpr int kHousesPerBlockSide = 5;  // houses along each side of a block
constexpr double kSetBack = 12.0;       // metres from the centre line

struct Town {
  std::vector<prepare::StreetLine> streets;
  std::vector<prepare::AddressPoint> points;
};

// East-west streets, each `blocks` blocks long, crossed by north-south
// streets at every block; houses on both sides of the east-west ones,
// odd on the north, even on the south, numbered along the street.
Town MakeTown(uint32_t wanted, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> jitter(-3.0, 3.0);
  const uint32_t perStreetBlock = 2 * kHousesPerBlockSide;
  // For 10,000 points: 10 per block makes 1,000 blocks, and the square root, 31.6, rounds up to a
  // side of 32. The last street then has houses on 8 of its blocks only.
  const auto blocksTotal = std::max<uint32_t>(1, wanted / perStreetBlock);
  const auto side = static_cast<uint32_t>(std::ceil(std::sqrt(static_cast<double>(blocksTotal))));
  Town town;
  town.points.reserve(wanted);
  for (uint32_t row = 0; row < side && town.points.size() < wanted; ++row) {
    prepare::StreetLine street;
    street.name = "Street " + std::to_string(row + 1);
    street.sourceId = std::to_string(row + 1);
    // One vertex more than there are blocks, so that a street has a vertex at every avenue it
    // crosses.
    for (uint32_t column = 0; column <= side; ++column) {
      street.vertices.push_back({column * kBlock, row * kBlock});
    }
    town.streets.push_back(street);
    int number = 1;
    // The count is tested between blocks, so a block is filled whole and the town may differ
    // slightly from `wanted`: 15 gives 10 points, 1,015 gives 1,020.
    for (uint32_t block = 0; block < side && town.points.size() < wanted; ++block) {
      for (int house = 0; house < kHousesPerBlockSide; ++house, number += 2) {
        // Houses stand 20 m apart, at 10, 30, 50, 70 and 90 m into the block. A jitter of at most
        // 3 m cannot put them out of order.
        const double x = block * kBlock + (house + 0.5) * kBlock / kHousesPerBlockSide;
        for (const int parity : {0, 1}) {
          prepare::AddressPoint point;
          // `number` stays odd and runs on across blocks: the first block holds 1 to 10, the
          // second starts at 11.
          point.number = std::to_string(number + parity);
          point.street = street.name;
          point.at = {x + jitter(random), row * kBlock + (parity == 0 ? -kSetBack : kSetBack)};
          town.points.push_back(std::move(point));
        }
      }
    }
  }
  for (uint32_t column = 0; column <= side; ++column) {
    prepare::StreetLine cross;
    cross.name = "Avenue " + std::to_string(column + 1);
    cross.sourceId = "a" + std::to_string(column + 1);
    for (uint32_t row = 0; row < side; ++row)
      cross.vertices.push_back({column * kBlock, row * kBlock});
    // With a side of 1 an avenue has a single vertex, which makes no line.
    if (cross.vertices.size() >= 2) town.streets.push_back(cross);
  }
  return town;
}

// 10000 becomes "10k" and 2000000 "2M"; 1500 stays as it is, because only exact multiples are
// shortened.
std::string SizeName(uint32_t n) {
  if (n % 1000000 == 0) return std::to_string(n / 1000000) + "M";
  if (n % 1000 == 0) return std::to_string(n / 1000) + "k";
  return std::to_string(n);
}

}  // namespace

int RunPrepareMeasurement(const std::vector<uint32_t>& points, uint32_t seed) {
  std::printf(
      "\ngeofind prepare's range rules on a generated grid town (BuildRanges, best of 3):\n\n");
  std::printf("| points | segments | seconds | µs per point | heap bytes per point |\n");
  std::printf("|---:|---:|---:|---:|---:|\n");
  for (const uint32_t wanted : points) {
    const Town town = MakeTown(wanted, seed);
    double best = 1e300;
    std::size_t segments = 0, heap = 0;
    for (int run = 0; run < 3; ++run) {
      const std::size_t before = HeapBytesInUse();
      const auto start = std::chrono::steady_clock::now();
      prepare::PreparedTable table =
          prepare::BuildRanges(town.streets, town.points, nullptr, prepare::Scale{}, {});
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // Taken while `table` is alive and after the clock was read, so the heap figure includes the
      // table and the time excludes this call.
      heap = HeapBytesInUse() - before;
      best = std::min(best, seconds);
      segments = table.segments.size();
      if (table.counts.matched != town.points.size()) {
        std::fprintf(stderr, "geofind-bench: prepare matched %llu of %zu points\n",
                     static_cast<unsigned long long>(table.counts.matched), town.points.size());
        return 1;
      }
    }
    // Divides by the points really generated, not by `wanted`: 0.05 s for 10,000 points prints as
    // 5.00 µs.
    std::printf("| %s | %zu | %.3f | %.2f | %.0f |\n", SizeName(wanted).c_str(), segments, best,
                best * 1e6 / town.points.size(), static_cast<double>(heap) / town.points.size());
  }
  return 0;
}

}  // namespace bench
