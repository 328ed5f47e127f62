// Whole drawings of fixture finds: the scene built from the tables and the
// SVG and page written from it hold the marks of what the find did.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mapview/GroundScale.h"
#include "mapview/HtmlPage.h"
#include "mapview/SceneBuilder.h"
#include "mapview/SvgMap.h"
#include "mapview/SvgWriter.h"
#include "mapview/ViewTransform.h"
#include "tests/map/MapTestSupport.h"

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
  // The four numbers are two ranges, the first for the right side and the second for the left,
  // going from the first vertex to the last. On Main Street, running east, even numbers therefore
  // land north of the line.
  return FixtureTable({{"MAIN STREET", Line{{0, 0}, {200, 0}}, 1, 99, 2, 98},
                       {"MAIN STREET", Line{{200, 0}, {400, 0}}, 101, 199, 102, 198},
                       {"OAK AVENUE", Line{{200, -200}, {200, 200}}, 1, 49, 2, 50},
                       {"ELM ROAD", Polyline{{0, 100}, {100, 150}, {300, 150}}, 1, 9, 2, 10},
                       {"CHURCH STREET", Line{{0, 250}, {100, 250}}, 1, 9, 2, 10},
                       {"CHURCH STREET", Line{{0, -250}, {100, -250}}, 1, 9, 2, 10}});
}

FixtureTable Regions() {
  // South stops at y -1 while North starts at 0, so the two share no edge and a point on the x
  // axis lies on the boundary of North alone.
  return FixtureTable({{"North", Region{Area{Box(-100, 0, 500, 300)}}},
                       {"South", Region{Area{Box(-100, -300, 500, -1)}}}});
}

// Keeps all three stages of one drawing, so a test can compare numbers in the scene with the marks
// in the SVG and the text of the page.
struct Drawn {
  mapview::MapScene scene;
  mapview::SvgDrawing drawing;
  std::string page;
};

// Runs the stages in order, each fed by the one before: scene, then SVG, then page. Pass null for
// regions when the find had no region table; the scene is then built without one, not with an
// empty view.
Drawn Draw(FixtureTable& streets, FixtureTable* regions, const mapview::FindOutcome& outcome) {
  const mapview::TableView streetView = ViewOf(streets);
  // Declared outside the condition because its address goes to BuildScene, so it has to live until
  // that call returns.
  mapview::TableView regionView;
  if (regions != nullptr) regionView = ViewOf(*regions);
  Drawn drawn;
  drawn.scene =
      mapview::BuildScene(streetView, regions != nullptr ? &regionView : nullptr, outcome);
  drawn.drawing = mapview::DrawScene(drawn.scene);
  drawn.page = mapview::FindPage(drawn.scene, drawn.drawing);
  return drawn;
}

// std::stod throws on text that does not start with a number, so such an attribute fails the test
// instead of passing as 0.
double Attribute(const XmlDoc& doc, const std::string& element, const char* name) {
  return std::stod(doc.Value(element + "/@" + name));
}

TEST(FindDrawing, ExactAddressShowsEveryStep) {
  MAP_TEST_REQUIRE_XML();
  FixtureTable streets = Town();
  FixtureTable regions = Regions();
  const mapview::FindOutcome outcome = RunFind(streets, &regions, {"12 Main Street", "North"});
  // Fatal on purpose: the checks below dereference the outcome's point and the drawing's result
  // pixel.
  ASSERT_EQ(outcome.code, 1);
  const Drawn drawn = Draw(streets, &regions, outcome);

  XmlDoc svg(drawn.drawing.svg);
  ASSERT_TRUE(svg.ok()) << svg.error();
  EXPECT_EQ(svg.Count("//s:path[@id='matched-segment']"), 1);
  EXPECT_EQ(svg.Count("//s:circle[@id='result-point']"), 1);
  EXPECT_EQ(svg.Count("//s:circle[@id='online-point']"), 1);
  EXPECT_EQ(svg.Count("//s:path[@id='offset-line']"), 1);
  // One zone for each end of the matched segment, the 15 % that house numbers are kept out of.
  EXPECT_EQ(svg.Count("//s:path[@class='inset-zone']"), 2);
  // contains() matches both the plain and the chosen region, while the equality on the next line
  // matches only the chosen one.
  EXPECT_EQ(svg.Count("//s:path[contains(@class,'region')]"), 2);
  EXPECT_EQ(svg.Count("//s:path[@class='region region-chosen']"), 1);
  EXPECT_EQ(svg.Value("//s:text[@class='region-name'][1]"), "North");
  // Town has six rows, and each is drawn as a street, the matched one included.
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
  // 12 is 10 past the start of a range 96 long, so the share is 0.15 + 0.7 * 10 / 96, about 0.223,
  // and x is about 44.6 on the 200 m block.
  EXPECT_NEAR(drawn.scene.placement->onLine.x, 200 * (0.15 + 0.7 * 10 / 96), 0.5);
  EXPECT_NEAR(drawn.scene.placement->onLine.y, 0.0, 1e-9);
  EXPECT_DOUBLE_EQ(drawn.scene.placement->offsetPoint.y, 10.0);

  // The result point is drawn where the view puts the find's point, and
  // the offset line ends there.
  const mapview::ViewTransform view(drawn.scene.crs, drawn.scene.window, 900, 640);
  // The view is rebuilt with the same frame of 900 by 640 as the drawing; another size would move
  // every expected pixel.
  const mapview::RealPoint pixel = view.ToPixel(*outcome.point);
  // The SVG holds coordinates with one decimal, so rounding alone can shift them by 0.05; the
  // tolerance is just above that. The drawing's own resultPixel is not rounded and is held to
  // 1e-9.
  EXPECT_NEAR(Attribute(svg, "//s:circle[@id='result-point']", "cx"), pixel.x, 0.051);
  EXPECT_NEAR(Attribute(svg, "//s:circle[@id='result-point']", "cy"), pixel.y, 0.051);
  EXPECT_NEAR(drawn.drawing.resultPixel->x, pixel.x, 1e-9);
  // L is the line-to command of the path, so finding it with the result's pixel shows that the
  // offset line ends there. Num must use the same one decimal as the drawing for the texts to
  // match.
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
  // LTO is the end of the left range, 98 on the first block of Main Street, so this also shows
  // that the fields come from that block and not the second.
  EXPECT_EQ(page.Value("//table[@id='row-fields']/tr[th='LTO']/td"), "98");
  EXPECT_EQ(page.Count("//*[@id='why']"), 0);
  // Self-contained: nothing to fetch.
  EXPECT_EQ(page.Count("//script | //link | //*[@src] | //*[@href]"), 0);
}

TEST(FindDrawing, NotFoundDrawsTheCandidatesAndSaysWhy) {
  MAP_TEST_REQUIRE_XML();
  FixtureTable streets = Town();
  FindSetup setup{"12 Mian Street"};
  // Has to be set before RunFind, as the drawing takes its candidates from the outcome.
  setup.collectCandidates = true;
  const mapview::FindOutcome outcome = RunFind(streets, nullptr, setup);
  ASSERT_FALSE(outcome.found);
  ASSERT_EQ(outcome.nameResult, eNameNotFound);
  // An empty list would make front() below undefined and let the loop over candidates pass without
  // checking anything.
  ASSERT_FALSE(outcome.candidates.empty());
  const Drawn drawn = Draw(streets, nullptr, outcome);

  XmlDoc svg(drawn.drawing.svg);
  ASSERT_TRUE(svg.ok()) << svg.error();
  EXPECT_EQ(svg.Count("//s:circle[@id='result-point']"), 0);
  EXPECT_EQ(svg.Count("//s:g[@class='candidate']"), static_cast<int>(outcome.candidates.size()));
  const std::string label = outcome.candidates.front().name + " (" +
                            std::to_string(outcome.candidates.front().score) + ")";
  // The label goes into the XPath between single quotes, so this works only for street names
  // without an apostrophe, as in Town.
  EXPECT_EQ(svg.Count("//s:g[@class='candidate']/s:text[.='" + label + "']"), 1) << label;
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
  // One row for each candidate and one for the header.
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
  // Church Street lies in both regions and the search gives no region text, so nothing can decide
  // between the two rows.
  ASSERT_EQ(outcome.regionResult, eRegionSeveralNoText) << outcome.code;
  const Drawn drawn = Draw(streets, &regions, outcome);
  ASSERT_EQ(drawn.scene.candidates.size(), 2u);
  // 5 on 1..9 is at 50 %, 10 m right of the way east: y 240 and -260.
  for (const mapview::CandidateMark& candidate : drawn.scene.candidates) {
    ASSERT_TRUE(candidate.at.has_value());
    // 5 is halfway along 1..9, and 0.15 + 0.7 * 0.5 is again 0.5, hence x 50 on a street 100 long.
    // Right of east is south, so 10 comes off y 250 and y -250.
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
  // Both blocks of Main Street touch Oak Avenue at (200, 0), but the shared point must give one
  // crossing, not one per block.
  ASSERT_EQ(drawn.scene.crossings.size(), 1u);
  EXPECT_DOUBLE_EQ(drawn.scene.crossings[0].x, 200.0);
  EXPECT_DOUBLE_EQ(drawn.scene.crossings[0].y, 0.0);
  XmlDoc svg(drawn.drawing.svg);
  ASSERT_TRUE(svg.ok()) << svg.error();
  // Main Street has two rows, yet its highlight is a single path, which keeps the id unique in the
  // document.
  EXPECT_EQ(svg.Count("//s:path[@id='first-street']"), 1);
  EXPECT_EQ(svg.Count("//s:path[@id='second-street']"), 1);
  EXPECT_EQ(svg.Count("//s:rect[@class='crossing']"), 1);
  EXPECT_EQ(svg.Count("//s:circle[@id='result-point']"), 1);
}

TEST(FindDrawing, HostileTextsStillMakeAValidPage) {
  MAP_TEST_REQUIRE_XML();
  // The space after \xFF also ends the hex escape; a hex digit there would be read as part of it.
  // The byte itself is not valid UTF-8, which an XML parser would reject if it were written out
  // raw.
  FixtureTable streets({{"A<&>\"'\xFF STREET", Line{{0, 0}, {100, 0}}, 1, 9, 2, 10}});
  FixtureTable regions({{"<North & \x01 South>", Region{Area{Box(-50, -50, 150, 50)}}}});
  const mapview::FindOutcome outcome =
      RunFind(streets, &regions, {"5 A<&>\"'\xFF Street", "</svg><script>x</script>"});
  ASSERT_TRUE(outcome.found) << outcome.code;
  const Drawn drawn = Draw(streets, &regions, outcome);
  XmlDoc page(drawn.page);
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_EQ(page.Count("//script"), 0);
  // XML 1.0 does not allow the character \x01 even when escaped, so it is dropped, and the spaces
  // on either side of it remain as two.
  EXPECT_EQ(page.Value("//s:text[@class='region-name']"), "<North &  South>");
}

TEST(FindDrawing, EmptySearchTextOnAnEmptyTable) {
  MAP_TEST_REQUIRE_XML();
  FixtureTable streets = FixtureTable::EmptyStreets();
  const mapview::FindOutcome outcome = RunFind(streets, nullptr, {""});
  // The table has no rows either, but the empty search text is what gets reported, in the code and
  // on the page. With no street to frame, the page must still parse.
  EXPECT_EQ(outcome.code, -4);
  const Drawn drawn = Draw(streets, nullptr, outcome);
  XmlDoc page(drawn.page);
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_NE(page.Value("//*[@id='why']").find("search text is empty"), std::string::npos);
}

}  // namespace
