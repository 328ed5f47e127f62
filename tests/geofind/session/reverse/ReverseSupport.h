// Shared by the reverse tests: paths below the repository and sessions over
// the fixtures.
#pragma once

#include <memory>
#include <string>

#include "geofind/session/Locator.h"
#include "geofind/session/ReverseTypes.h"

namespace reverse_test {

inline std::string SourcePath(const std::string& relative) {
  return std::string(REVERSE_SOURCE_DIR) + "/" + relative;
}

inline std::string Fixture(const std::string& name) {
  return SourcePath("tests/geofind/session/reverse/data/" + name);
}

inline geocoder::ReverseRequest At(double x, double y) {
  geocoder::ReverseRequest request;
  request.x = x;
  request.y = y;
  return request;
}

}  // namespace reverse_test
