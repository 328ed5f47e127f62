// synthetic-city: writes the benchmark city as files, for runs by hand.
//
//   synthetic-city [--size 100k] [--seed N] DIR
//
// Writes into DIR (which must exist) streets.csv, districts.csv and
// places.csv (WKT in metres), city.dict (the abbreviation dictionary) and
// one queries-<set>.csv per query set (columns text and region). Exit
// status 1 on bad arguments or a file that cannot be written.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/SyntheticCity.h"

namespace {

bool WriteQueries(const std::vector<city::Query>& queries, const std::string& path) {
  std::ofstream out(path);
  if (!out) return false;
  out << "text,region\n";
  for (const city::Query& query : queries) {
    out << '"' << query.text << "\",\"" << query.region << "\"\n";
  }
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t size = 100000;
  uint64_t seed = 20261222;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if ((argument == "--size" || argument == "--seed") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (argument == "--size") {
        size = city::ParseSize(value);
      } else {
        char* end = nullptr;
        seed = std::strtoull(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0') size = 0;
      }
      if (size == 0) {
        std::fprintf(stderr, "synthetic-city: bad %s \"%s\"\n", argument.c_str(), value.c_str());
        return 1;
      }
    } else if (dir.empty() && !argument.empty() && argument[0] != '-') {
      dir = argument;
    } else {
      std::fprintf(stderr, "usage: synthetic-city [--size 100k] [--seed N] DIR\n");
      return 1;
    }
  }
  if (dir.empty()) {
    std::fprintf(stderr, "usage: synthetic-city [--size 100k] [--seed N] DIR\n");
    return 1;
  }
  const city::City c = city::Generate(size, seed);
  std::ofstream dictionary(dir + "/city.dict");
  dictionary << c.dictionary;
  dictionary.flush();
  const city::QuerySets& q = c.queries;
  const bool written =
      static_cast<bool>(dictionary) && city::WriteStreetsCsv(c, dir + "/streets.csv") &&
      city::WriteDistrictsCsv(c, dir + "/districts.csv") &&
      city::WritePlacesCsv(c, dir + "/places.csv") &&
      WriteQueries(q.exact, dir + "/queries-exact.csv") &&
      WriteQueries(q.region, dir + "/queries-region.csv") &&
      WriteQueries(q.unknown, dir + "/queries-unknown.csv") &&
      WriteQueries(q.misspelt, dir + "/queries-misspelt.csv") &&
      WriteQueries(q.abbreviation, dir + "/queries-abbreviation.csv") &&
      WriteQueries(q.crossing, dir + "/queries-crossing.csv") &&
      WriteQueries(q.place, dir + "/queries-place.csv") &&
      WriteQueries(q.outOfRange, dir + "/queries-out-of-range.csv");
  if (!written) {
    std::fprintf(stderr, "synthetic-city: %s: the files cannot be written\n", dir.c_str());
    return 1;
  }
  std::printf("%zu segments, %zu streets, %zu districts, %zu places, %u dictionary entries in %s\n",
              c.segments.size(), c.streets.size(), c.districts.size(), c.places.size(),
              c.dictionaryEntries, dir.c_str());
  return 0;
}
