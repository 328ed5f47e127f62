// A Find object standing in for the component in the front end's stage
// tests: each run is answered by a function of what was asked, and every
// run is kept, so a test can say what the stage asked.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "find/FindObject.h"
#include "geofind/session/Locator.h"
#include "geofind/session/typed/TypedRuns.h"

namespace typed_test {

struct Asked {
  std::string name;
  std::optional<int> number;
  std::string region;
  double offset = 0;
};

class FakeRuns : public geocoder::TypedRuns {
 public:
  std::function<geocoder::FindResult(const Asked&)> answer;
  std::vector<Asked> asked;
  double offset = 4.0;

  geocoder::FindResult Run(const std::string& name, std::optional<int> number) override {
    asked.push_back({name, number, Region(), offset});
    return answer(asked.back());
  }
  int Count() const override { return static_cast<int>(asked.size()); }
  double Offset() const override { return offset; }
  void SetOffset(double o) override { offset = o; }
};

// The component's answers, as its codes make them.
inline geocoder::FindResult NotFound() {
  geocoder::FindResult r;
  r.nameResult = eNameNotFound;
  r.code = -eNameNotFound;
  return r;
}

inline geocoder::FindResult NameOnly(int location, int region = 0) {
  geocoder::FindResult r;
  r.nameResult = eNameFound;
  r.locationResult = location;
  r.regionResult = region;
  r.code = -(r.nameResult + location + region);
  return r;
}

inline geocoder::FindResult Placed(uint32_t row, double x, double y, int location = eLocationExact,
                                   int region = 0) {
  geocoder::FindResult r;
  r.found = true;
  r.nameResult = eNameFound;
  r.locationResult = location;
  r.regionResult = region;
  r.code = r.nameResult + location + region;
  r.exact = location == eLocationExact;
  r.point = geocoder::Point{x, y};
  r.row = geocoder::RowData{};
  r.row->rowIndex = row;
  return r;
}

}  // namespace typed_test
