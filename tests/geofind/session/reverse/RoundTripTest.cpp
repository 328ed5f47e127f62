// Reverse lookups undo forward finds: the point a find gives for an
// address of a bundled table reverse-geocodes to that address (street,
// number and side), for the numbers at both ends and in the middle of every
// side's range, wherever the forward find is exact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "memhost/MemTable.h"
#include "platform/Geometry.h"
#include "tests/geofind/session/reverse/ReverseSupport.h"

namespace {

using geocoder::Locator;
using reverse_test::SourcePath;

struct Table {
  const char* name;
  geocoder::Sources sources;
  bool numberAfterName;
  std::size_t leastChecked;  // the table holds at least this many exact finds
};

int32_t Cell(const MemTable& table, uint32_t row, uint32_t column) {
  int64_t value = 0;
  return table.GetInteger(row, column, &value) ? static_cast<int32_t>(value) : 0;
}

bool Odd(int32_t n) { return n % 2 != 0; }

// The side whose range and parity hold `n`, the second when both do (as
// the placement chooses); 0 when none.
int SideOf(int32_t n, const int32_t (&ends)[4]) {
  auto holds = [n](int32_t from, int32_t to) {
    return std::min(from, to) <= n && n <= std::max(from, to) && Odd(n) == Odd(from) &&
           Odd(n) == Odd(to);
  };
  if (holds(ends[2], ends[3])) return 2;
  return holds(ends[0], ends[1]) ? 1 : 0;
}

// TIGER lists a road under each of its names, one row per name on one line:
// a point beside it stands on each of them alike.
bool SameLine(const MemTable& table, uint32_t a, uint32_t b) {
  const VnGeometry* first = table.GetGeometry(a, 0);
  const VnGeometry* second = table.GetGeometry(b, 0);
  if (first == nullptr || second == nullptr) return false;
  const auto& x = first->sections();
  const auto& y = second->sections();
  if (x.size() != y.size()) return false;
  for (std::size_t s = 0; s < x.size(); ++s) {
    if (x[s].size() != y[s].size()) return false;
    for (std::size_t i = 0; i < x[s].size(); ++i) {
      if (x[s][i].x != y[s][i].x || x[s][i].y != y[s][i].y) return false;
    }
  }
  return true;
}

void CheckRoundTrip(const Table& spec) {
  geocoder::Settings settings;
  settings.numberAfterName = spec.numberAfterName;
  Locator locator(spec.sources, settings);
  ASSERT_TRUE(locator.hasAddressColumns());
  const MemTable& table = *locator.table().table;
  std::size_t checked = 0, failed = 0, coincident = 0;
  std::ostringstream failures;
  for (uint32_t row = 0; row < table.RowCount(); ++row) {
    const char* name = table.GetText(row, 1);
    if (name == nullptr || *name == '\0') continue;
    const int32_t ends[4] = {Cell(table, row, 2), Cell(table, row, 3), Cell(table, row, 4),
                             Cell(table, row, 5)};
    for (int side = 0; side < 2; ++side) {
      const int32_t from = ends[2 * side], to = ends[2 * side + 1];
      if ((from == 0 && to == 0) || Odd(from) != Odd(to)) continue;
      const int32_t middle = from + 2 * ((to - from) / 4);
      for (int32_t n : {from, middle, to}) {
        const std::string number = std::to_string(n);
        geocoder::FindRequest find;
        find.text = spec.numberAfterName ? std::string(name) + " " + number
                                         : number + " " + name;
        find.region = "";
        const geocoder::FindResult found = locator.Find(find);
        if (!found.found || !found.exact || found.locationResult != 0 || !found.row) continue;
        const uint32_t hitRow = found.row->rowIndex;
        const int32_t hitEnds[4] = {Cell(table, hitRow, 2), Cell(table, hitRow, 3),
                                    Cell(table, hitRow, 4), Cell(table, hitRow, 5)};
        const int placedSide = SideOf(n, hitEnds);
        if (placedSide == 0) continue;
        ++checked;
        const geocoder::ReverseResult back =
            locator.Reverse(reverse_test::At(found.point->x, found.point->y));
        const std::string street = table.GetText(hitRow, 1);
        const std::string sideName = placedSide == 1 ? "R" : "L";
        if (back.found && back.best.number == number && back.best.side == sideName &&
            (back.best.street == street || SameLine(table, back.best.row.rowIndex, hitRow))) {
          continue;
        }
        // Two ranges of one line may place two addresses on one spot
        // (TIGER splits a side's range where numbering jumps): the other
        // one is as right.
        if (back.found && !back.best.number.empty()) {
          geocoder::FindRequest again;
          again.text = back.best.address;
          again.region = "";
          const geocoder::FindResult other = locator.Find(again);
          const double tolerance = 2 * locator.table().frame.resolution;
          if (other.found && other.exact &&
              std::fabs(other.point->x - found.point->x) <= tolerance &&
              std::fabs(other.point->y - found.point->y) <= tolerance) {
            ++coincident;
            continue;
          }
        }
        if (++failed <= 10) {
          failures << "\n  " << *find.text << " (row " << hitRow << ", side " << sideName
                   << ") came back as " << (back.found ? back.best.address : "nothing") << " side "
                   << back.best.side << " row " << back.best.row.rowIndex << " at "
                   << back.best.distance << " m";
        }
      }
    }
  }
  EXPECT_GE(checked, spec.leastChecked);
  // Only a few addresses share their spot with another.
  EXPECT_LE(coincident * 20, checked) << coincident << " of " << checked;
  EXPECT_EQ(failed, 0u) << failed << " of " << checked << " addresses:" << failures.str();
}

geocoder::Sources SourcesOf(const std::string& path) {
  geocoder::Sources sources;
  sources.table = SourcePath(path);
  return sources;
}

TEST(RoundTrip, SampleTown) {
  CheckRoundTrip({"sample", SourcesOf("data/sample/streets.csv"), false, 20});
}

TEST(RoundTrip, Liechtenstein) {
  CheckRoundTrip(
      {"osm", SourcesOf("data/osm-liechtenstein-2024/streets.gpkg"), true, 3000});
}

TEST(RoundTrip, MeagherCountyGeographic) {
  geocoder::Sources sources =
      SourcesOf("data/tiger-2024-meagher-mt/source/tl_2024_30059_addrfeat.shp");
  sources.tableLayer.fields = {"FULLNAME", "RFROMHN", "RTOHN", "LFROMHN", "LTOHN"};
  sources.tableLayer.integerFields = {"RFROMHN", "RTOHN", "LFROMHN", "LTOHN"};
  CheckRoundTrip({"tiger", sources, false, 300});
}

}  // namespace
