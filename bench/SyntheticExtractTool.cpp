// synthetic-extract: writes a synthetic OpenStreetMap extract (PBF) for
// runs of geofind prepare by hand.
//
//   synthetic-extract [--points 1M] [--seed N] FILE.osm.pbf
//
// Exit status 1 on bad arguments or a file that cannot be written.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/SyntheticCity.h"
#include "bench/SyntheticExtract.h"

int main(int argc, char** argv) {
  uint32_t points = 1000000;
  uint32_t seed = 20261222;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // An option given last, without a value, fails this test and, as it starts with a dash, ends
    // at the usage message.
    if ((argument == "--points" || argument == "--seed") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (argument == "--points") {
        // ParseSize gives 0 for text it cannot read, so 0 serves as the error mark and a count of
        // zero is refused too.
        points = city::ParseSize(value);
        if (points == 0) {
          std::fprintf(stderr, "synthetic-extract: bad count \"%s\"\n", value.c_str());
          return 1;
        }
      } else {
        char* end = nullptr;
        seed = static_cast<uint32_t>(std::strtoul(value.c_str(), &end, 10));
        // strtoul reports no error for an empty string, hence the separate test; the end pointer
        // catches trailing characters, as in "12x". Unlike the count, a seed of 0 is accepted.
        if (value.empty() || *end != '\0') {
          std::fprintf(stderr, "synthetic-extract: bad seed \"%s\"\n", value.c_str());
          return 1;
        }
      }
    } else if (path.empty() && !argument.empty() && argument[0] != '-') {
      path = argument;
    } else {
      // Also reached by an unknown option, an empty argument or a second file name.
      std::fprintf(stderr, "usage: synthetic-extract [--points 1M] [--seed N] FILE.osm.pbf\n");
      return 1;
    }
  }
  if (path.empty()) {
    std::fprintf(stderr, "usage: synthetic-extract [--points 1M] [--seed N] FILE.osm.pbf\n");
    return 1;
  }
  bench::ExtractCounts counts;
  std::string error;
  if (!bench::WriteSyntheticExtract(points, seed, path, &counts, &error)) {
    std::fprintf(stderr, "synthetic-extract: %s\n", error.c_str());
    return 1;
  }
  // The point count printed is the number written, which can be slightly above the number asked
  // for. The casts match %llu whatever type uint64_t is on the platform.
  std::printf("%s: %llu address points, %llu streets, %llu municipalities in %llu districts\n",
              path.c_str(), static_cast<unsigned long long>(counts.points),
              static_cast<unsigned long long>(counts.streets),
              static_cast<unsigned long long>(counts.municipalities),
              static_cast<unsigned long long>(counts.districts));
  return 0;
}
