// Runs finds on fixture tables and reads back what mapview draws from, and
// parses the drawings with libxml2 to look for their marks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "find/FindObject.h"
#include "geofind/mapview/SceneBuilder.h"
#include "tests/fixtures/FixtureTable.h"

namespace map_test {

struct FindSetup {
  FindSetup(std::string text = "", std::string region = "", bool collectCandidates = false,
            bool addressByRegion = false, double inset = 15.0, double offset = 10.0,
            bool insetIsDistance = false)
      : text(std::move(text)),
        region(std::move(region)),
        collectCandidates(collectCandidates),
        addressByRegion(addressByRegion),
        inset(inset),
        offset(offset),
        insetIsDistance(insetIsDistance) {}
  std::string text;
  std::string region;
  bool collectCandidates;
  bool addressByRegion;
  double inset;
  double offset;
  bool insetIsDistance;
};

// Runs one find (restart) on `streets` refined by `regions` (may be null)
// and returns its outcome as the geofind tool hands it to mapview.
mapview::FindOutcome RunFind(fixture::FixtureTable& streets, fixture::FixtureTable* regions,
                             const FindSetup& setup);

mapview::TableView ViewOf(fixture::FixtureTable& table);

// A parsed XML document; empty when the text does not parse (the parser's
// message is in `error`).
class XmlDoc {
 public:
  explicit XmlDoc(const std::string& text);
  ~XmlDoc();
  XmlDoc(const XmlDoc&) = delete;
  XmlDoc& operator=(const XmlDoc&) = delete;

  bool ok() const { return doc_ != nullptr; }
  const std::string& error() const { return error_; }
  // Number of nodes an XPath expression selects (the SVG namespace is
  // bound to the prefix "s").
  int Count(const std::string& xpath) const;
  // The string value of an XPath expression.
  std::string Value(const std::string& xpath) const;

 private:
  void* doc_ = nullptr;
  std::string error_;
};

// Skips the test when the build has no XML parser.
#if !defined(MAP_TEST_HAVE_LIBXML2)
#define MAP_TEST_REQUIRE_XML() GTEST_SKIP() << "built without libxml2"
#else
#define MAP_TEST_REQUIRE_XML() (void)0
#endif

}  // namespace map_test
