// Whole drawings of fixture finds: the scene built from the tables and the
// SVG and page written from it hold the marks of what the find did.
#include <gtest/gtest.h>

#include <sstream>

#include <cmath>
#include <string>

#include "geofind/mapview/GroundScale.h"
#include "geofind/mapview/HtmlPage.h"
#include "geofind/mapview/SceneBuilder.h"
#include "geofind/mapview/SvgMap.h"
#include "geofind/mapview/SvgWriter.h"
#include "geofind/mapview/ViewTransform.h"
#include "tests/geofind/mapview/MapTestSupport.h"

namespace {

using namespace fixture;
using map_test::FindSetup;
using map_test::RunFind;
using map_test::ViewOf;
using map_test::XmlDoc;

// Main Street runs east in two blocks and meets Oak Avenue at (200, 0);
// Church Street exists north and south of the x axis, where the regions
// North and South meet.
FixtureTable Town() {
  return FixtureTable({{"MAIN STREET", Line{{0, 0}, {200, 0}}, 1, 99, 2, 98},
                       {"MAIN STREET", Line{{200, 0}, {400, 0}}, 101, 199, 102, 198},
                       {"OAK AVENUE", Line{{200, -200}, {200, 200}}, 1, 49, 2, 50},
                       {"ELM ROAD", Polyline{{0, 100}, {100, 150}, {300, 150}}, 1, 9, 2, 10},
                       {"CHURCH STREET", Line{{0, 250}, {100, 250}}, 1, 9, 2, 10},
                       {"CHURCH STREET", Line{{0, -250}, {100, -250}}, 1, 9, 2, 10}});
}

FixtureTable Regions() {
  return FixtureTable({{"North", Region{Area{Box(-100, 0, 500, 300)}}},
                       {"South", Region{Area{Box(-100, -300, 500, -1)}}}});
}

struct Drawn {
  mapview::MapScene scene;
  mapview::SvgDrawing drawing;
  std::string page;
};

Drawn Draw(FixtureTable& streets, FixtureTable* regions, const mapview::FindOutcome& outcome) {
  const mapview::TableView streetView = ViewOf(streets);
  mapview::TableView regionView;
  if (regions != nullptr) regionView = ViewOf(*regions);
  Drawn drawn;
  drawn.scene =
      mapview::BuildScene(streetView, regions != nullptr ? &regionView : nullptr, outcome);
  drawn.drawing = mapview::DrawScene(drawn.scene);
  drawn.page = mapview::FindPage(drawn.scene, drawn.drawing);
  return drawn;
}

double Attribute(const XmlDoc& doc, const std::string& element, const char* name) {
  return std::stod(doc.Value(element + "/@" + name));
}

TEST(FindDrawing, ExactAddressShowsEveryStep) {
  MAP_TEST_REQUIRE_XML();
  FixtureTable streets = Town();
  FixtureTable regions = Regions();
  const mapview::FindOutcome outcome = RunFind(streets, &regions, {"12 Main Street", "North"});
  ASSERT_EQ(outcome.code, 1);
  const Drawn drawn = Draw(streets, &regions, outcome);

  XmlDoc svg(drawn.drawing.svg);
  ASSERT_TRUE(svg.ok()) << svg.error();
  EXPECT_EQ(svg.Count("//s:path[@id='matched-segment']"), 1);
  EXPECT_EQ(svg.Count("//s:circle[@id='result-point']"), 1);
  EXPECT_EQ(svg.Count("//s:circle[@id='online-point']"), 1);
  EXPECT_EQ(svg.Count("//s:path[@id='offset-line']"), 1);
  EXPECT_EQ(svg.Count("//s:path[@class='inset-zone']"), 2);
  EXPECT_EQ(svg.Count("//s:path[contains(@class,'region')]"), 2);
  EXPECT_EQ(svg.Count("//s:path[@class='region region-chosen']"), 1);
  EXPECT_EQ(svg.Value("//s:text[contains(@class,'region-name')][1]"), "North");
  EXPECT_EQ(svg.Count("//s:path[@class='street']"), 6);
  EXPECT_EQ(svg.Count("//s:g[@id='scale-bar']"), 1);
  EXPECT_EQ(svg.Count("//s:g[@id='north-arrow']"), 1);
  EXPECT_EQ(svg.Count("//s:g[@id='legend']/s:g[s:text='matched segment']"), 1);
  EXPECT_EQ(svg.Count("//s:g[@id='legend']/s:g[s:text='offset line']"), 1);
  // The range numbers on each side of the segment.
  EXPECT_EQ(svg.Value("//s:text[@id='number-first-from']"), "1");
  EXPECT_EQ(svg.Value("//s:text[@id='number-first-to']"), "99");
  EXPECT_EQ(svg.Value("//s:text[@id='number-second-from']"), "2");
  EXPECT_EQ(svg.Value("//s:text[@id='number-second-to']"), "98");

  // 12 on 2..98 lies at 15 % + 10/96 of 70 % of the way, 10 m to the left.
  ASSERT_TRUE(drawn.scene.placement.has_value());
  EXPECT_EQ(drawn.scene.placement->houseNumber, 12);
  EXPECT_NEAR(drawn.scene.placement->onLine.x, 200 * (0.15 + 0.7 * 10 / 96), 0.5);
  EXPECT_NEAR(drawn.scene.placement->onLine.y, 0.0, 1e-9);
  EXPECT_DOUBLE_EQ(drawn.scene.placement->offsetPoint.y, 10.0);

  // The result point is drawn where the view puts the find's point, and
  // the offset line ends there.
  const mapview::ViewTransform view(drawn.scene.crs, drawn.scene.window, 900, 640);
  const mapview::RealPoint pixel = view.ToPixel(*outcome.point);
  EXPECT_NEAR(Attribute(svg, "//s:circle[@id='result-point']", "cx"), pixel.x, 0.051);
  EXPECT_NEAR(Attribute(svg, "//s:circle[@id='result-point']", "cy"), pixel.y, 0.051);
  EXPECT_NEAR(drawn.drawing.resultPixel->x, pixel.x, 1e-9);
  EXPECT_NE(svg.Value("//s:path[@id='offset-line']/@d")
                .find("L" + mapview::Num(pixel.x, 1) + " " + mapview::Num(pixel.y, 1)),
            std::string::npos);

  // About ten times the 200 m segment around it.
  EXPECT_NEAR(mapview::GroundSize(drawn.scene.crs, drawn.scene.window), 2000.0, 1.0);

  XmlDoc page(drawn.page);
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_EQ(page.Count("//table[@id='result-code']/tr"), 4);
  EXPECT_NE(page.Value("//table[@id='result-code']/tr[3]/td[3]").find("exact address"),
            std::string::npos);
  EXPECT_EQ(page.Value("//table[@id='row-fields']/tr[th='NAME']/td"), "MAIN STREET");
  EXPECT_EQ(page.Value("//table[@id='row-fields']/tr[th='LTO']/td"), "98");
  EXPECT_EQ(page.Count("//*[@id='why']"), 0);
  // Self-contained: nothing to fetch.
  EXPECT_EQ(page.Count("//script | //link | //*[@src] | //*[@href]"), 0);
}

TEST(FindDrawing, NotFoundDrawsTheCandidatesAndSaysWhy) {
  MAP_TEST_REQUIRE_XML();
  FixtureTable streets = Town();
  FindSetup setup{"12 Mian Street"};
  setup.collectCandidates = true;
  const mapview::FindOutcome outcome = RunFind(streets, nullptr, setup);
  ASSERT_FALSE(outcome.found);
  ASSERT_EQ(outcome.nameResult, eNameNotFound);
  ASSERT_FALSE(outcome.candidates.empty());
  const Drawn drawn = Draw(streets, nullptr, outcome);

  XmlDoc svg(drawn.drawing.svg);
  ASSERT_TRUE(svg.ok()) << svg.error();
  EXPECT_EQ(svg.Count("//s:circle[@id='result-point']"), 0);
  EXPECT_EQ(svg.Count("//s:g[@class='candidate']"), static_cast<int>(outcome.candidates.size()));
  // The label says the candidate is a street.
  const std::string label = "street " + outcome.candidates.front().name + " (" +
                            std::to_string(outcome.candidates.front().score) + ")";
  EXPECT_EQ(svg.Count("//s:text[contains(@class,'street-candidate')][.='" + label + "']"), 1)
      << label;
  // Every candidate lies inside the frame.
  const mapview::ViewTransform view(drawn.scene.crs, drawn.scene.window, 900, 640);
  for (const mapview::CandidateMark& candidate : drawn.scene.candidates) {
    ASSERT_TRUE(candidate.at.has_value());
    const mapview::RealPoint p = view.ToPixel(*candidate.at);
    EXPECT_TRUE(p.x > 0 && p.x < 900 && p.y > 0 && p.y < 640) << candidate.name;
  }

  XmlDoc page(drawn.page);
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_NE(page.Value("//*[@id='why']").find("close matches are drawn"), std::string::npos);
  EXPECT_EQ(page.Value("//*[@id='outcome']"), "Not found");
  EXPECT_EQ(page.Count("//table[@id='candidate-list']/tr"),
            static_cast<int>(outcome.candidates.size()) + 1);
}

TEST(FindDrawing, AmbiguousFindDrawsBothCandidatesWhereTheyWouldLand) {
  MAP_TEST_REQUIRE_XML();
  FixtureTable streets = Town();
  FixtureTable regions = Regions();
  FindSetup setup{"5 Church Street"};
  setup.collectCandidates = true;
  const mapview::FindOutcome outcome = RunFind(streets, &regions, setup);
  ASSERT_FALSE(outcome.found);
  ASSERT_EQ(outcome.regionResult, eRegionSeveralNoText) << outcome.code;
  const Drawn drawn = Draw(streets, &regions, outcome);
  ASSERT_EQ(drawn.scene.candidates.size(), 2u);
  // 5 on 1..9 is at 50 %, 10 m right of the way east: y 240 and -260.
  for (const mapview::CandidateMark& candidate : drawn.scene.candidates) {
    ASSERT_TRUE(candidate.at.has_value());
    EXPECT_DOUBLE_EQ(candidate.at->x, 50.0);
    EXPECT_TRUE(candidate.at->y == 240.0 || candidate.at->y == -260.0) << candidate.at->y;
  }
  XmlDoc page(drawn.page);
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_NE(page.Value("//*[@id='why']").find("ambiguous"), std::string::npos);
  EXPECT_EQ(page.Count("//s:path[@class='region region-chosen']"), 0);
}

TEST(FindDrawing, IntersectionShowsBothStreetsAndTheCrossing) {
  MAP_TEST_REQUIRE_XML();
  FixtureTable streets = Town();
  const mapview::FindOutcome outcome = RunFind(streets, nullptr, {"Main Street && Oak Avenue"});
  ASSERT_TRUE(outcome.found) << outcome.code;
  const Drawn drawn = Draw(streets, nullptr, outcome);
  ASSERT_EQ(drawn.scene.crossings.size(), 1u);
  EXPECT_DOUBLE_EQ(drawn.scene.crossings[0].x, 200.0);
  EXPECT_DOUBLE_EQ(drawn.scene.crossings[0].y, 0.0);
  XmlDoc svg(drawn.drawing.svg);
  ASSERT_TRUE(svg.ok()) << svg.error();
  EXPECT_EQ(svg.Count("//s:path[@id='first-street']"), 1);
  EXPECT_EQ(svg.Count("//s:path[@id='second-street']"), 1);
  EXPECT_EQ(svg.Count("//s:rect[@class='crossing']"), 1);
  EXPECT_EQ(svg.Count("//s:circle[@id='result-point']"), 1);
}

TEST(FindDrawing, HostileTextsStillMakeAValidPage) {
  MAP_TEST_REQUIRE_XML();
  FixtureTable streets({{"A<&>\"'\xFF STREET", Line{{0, 0}, {100, 0}}, 1, 9, 2, 10}});
  FixtureTable regions({{"<North & \x01 South>", Region{Area{Box(-50, -50, 150, 50)}}}});
  const mapview::FindOutcome outcome =
      RunFind(streets, &regions, {"5 A<&>\"'\xFF Street", "</svg><script>x</script>"});
  ASSERT_TRUE(outcome.found) << outcome.code;
  const Drawn drawn = Draw(streets, &regions, outcome);
  XmlDoc page(drawn.page);
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_EQ(page.Count("//script"), 0);
  // Named, escaped, by the region label or the candidate's (which wins the
  // room on so small a map).
  EXPECT_GE(page.Count("//s:text[contains(., '<North &  South>')]"), 1);
}

TEST(FindDrawing, EmptySearchTextOnAnEmptyTable) {
  MAP_TEST_REQUIRE_XML();
  FixtureTable streets = FixtureTable::EmptyStreets();
  const mapview::FindOutcome outcome = RunFind(streets, nullptr, {""});
  EXPECT_EQ(outcome.code, -4);
  const Drawn drawn = Draw(streets, nullptr, outcome);
  XmlDoc page(drawn.page);
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_NE(page.Value("//*[@id='why']").find("search text is empty"), std::string::npos);
}

struct Box {
  double x, y, w, h;
};

std::vector<Box> LabelBoxes(const XmlDoc& svg) {
  std::vector<Box> boxes;
  const int count = svg.Count("//s:text[contains(@class,'label')]");
  for (int i = 1; i <= count; ++i) {
    std::istringstream in(
        svg.Value("(//s:text[contains(@class,'label')])[" + std::to_string(i) + "]/@data-box"));
    Box box{};
    in >> box.x >> box.y >> box.w >> box.h;
    EXPECT_TRUE(in) << "label " << i << " has no box";
    boxes.push_back(box);
  }
  return boxes;
}

// On every fixture map: the labels stay in the frame and no two boxes
// overlap; the matched street is named, candidates say what they are.
TEST(FindDrawing, LabelsNeverOverlap) {
  MAP_TEST_REQUIRE_XML();
  FixtureTable streets = Town();
  FixtureTable regions = Regions();
  struct Case {
    FindSetup setup;
    bool withRegions;
    const char* mustHave;  // an XPath that must select one label at least
  };
  FindSetup notFound{"12 Mian Street"};
  notFound.collectCandidates = true;
  FindSetup ambiguous{"5 Church Street"};
  ambiguous.collectCandidates = true;
  FindSetup elsewhere{"5 Church Street", "Harbour"};
  elsewhere.collectCandidates = true;
  const Case cases[] = {
      {{"150 Main Street", "North"}, true, "//s:text[@id='matched-name'][.='MAIN STREET']"},
      {notFound, false, "//s:text[contains(@class,'street-candidate')]"},
      {ambiguous, true, "//s:text[contains(@class,'region-candidate')][.='CHURCH STREET, region North']"},
      {elsewhere, true, "//s:text[contains(@class,'region-candidate')]"},
      {{"Main Street && Oak Avenue"}, false, "//s:text[@id='second-street-name']"},
      {{"5 Elm Road"}, true, "//s:text[@id='matched-name']"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setup.text);
    const mapview::FindOutcome outcome = RunFind(streets, c.withRegions ? &regions : nullptr, c.setup);
    const Drawn drawn = Draw(streets, c.withRegions ? &regions : nullptr, outcome);
    XmlDoc svg(drawn.drawing.svg);
    ASSERT_TRUE(svg.ok()) << svg.error();
    EXPECT_GE(svg.Count(c.mustHave), 1) << c.mustHave;
    const std::vector<Box> boxes = LabelBoxes(svg);
    EXPECT_GE(boxes.size(), 2u);
    for (size_t i = 0; i < boxes.size(); ++i) {
      const Box& a = boxes[i];
      EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= 900 && a.y + a.h <= 640) << i;
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const Box& b = boxes[j];
        const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
        EXPECT_FALSE(overlap) << "labels " << i << " and " << j << ": "
                              << svg.Value("(//s:text[contains(@class,'label')])[" +
                                           std::to_string(i + 1) + "]")
                              << " / "
                              << svg.Value("(//s:text[contains(@class,'label')])[" +
                                           std::to_string(j + 1) + "]");
      }
    }
    // Every label has a halo.
    EXPECT_EQ(svg.Value("//s:g[@id='labels']/@paint-order"), "stroke");
  }
}

// The crossing's candidates stand at the crossing, not in their rows'
// middles; a mark under the result shows through it as a ring.
TEST(FindDrawing, CrossingCandidatesAtTheCrossingAndMarksShowThrough) {
  MAP_TEST_REQUIRE_XML();
  FixtureTable streets = Town();
  FindSetup crossing{"Main Street && Oak Avenue"};
  crossing.collectCandidates = true;
  mapview::FindOutcome outcome = RunFind(streets, nullptr, crossing);
  ASSERT_TRUE(outcome.found) << outcome.code;
  // A candidate for each row of the first street, as a host lists them.
  outcome.candidates = {{"MAIN STREET", 100, 0u}, {"MAIN STREET", 100, 1u}};
  const Drawn drawn = Draw(streets, nullptr, outcome);
  ASSERT_EQ(drawn.scene.candidates.size(), 2u);
  for (const mapview::CandidateMark& candidate : drawn.scene.candidates) {
    ASSERT_TRUE(candidate.at.has_value());
    EXPECT_DOUBLE_EQ(candidate.at->x, 200.0);
    EXPECT_DOUBLE_EQ(candidate.at->y, 0.0);
  }
  XmlDoc svg(drawn.drawing.svg);
  ASSERT_TRUE(svg.ok()) << svg.error();
  // The crossing, then two candidates and the result on the same spot:
  // every one after the first is a ring, wider than the one before.
  EXPECT_EQ(svg.Count("//s:circle[contains(@class,'ring')]"), 3);
  EXPECT_GT(Attribute(svg, "//s:circle[@id='result-point']", "r"), 7.0);
}

// An address not found in the asked region: the region framed, the
// street's segments there drawn with their ranges.
TEST(FindDrawing, NotFoundInTheAskedRegionShowsTheStreetThere) {
  MAP_TEST_REQUIRE_XML();
  FixtureTable streets = Town();
  FixtureTable regions = Regions();
  mapview::FindOutcome outcome = RunFind(streets, &regions, {"500 Main Street", "North"});
  ASSERT_FALSE(outcome.found) << outcome.code;
  outcome.street = "Main Street";
  const Drawn drawn = Draw(streets, &regions, outcome);
  EXPECT_EQ(drawn.scene.askedRegion, "North");
  // Both blocks of Main Street lie on the edge of North (y 0).
  EXPECT_EQ(drawn.scene.askedStreet.size(), 2u);
  // The frame holds the street's segments there, 0..400 on y 0.
  EXPECT_LE(drawn.scene.window.xmin, 0.0);
  EXPECT_GE(drawn.scene.window.xmax, 400.0);
  XmlDoc svg(drawn.drawing.svg);
  ASSERT_TRUE(svg.ok()) << svg.error();
  EXPECT_EQ(svg.Count("//s:path[@class='asked-segment']"), 2);
  EXPECT_EQ(svg.Count("//s:path[@class='region region-asked']"), 1);
  EXPECT_GE(svg.Count("//s:text[starts-with(@id,'asked-number')]"), 2);
}

}  // namespace
