// The pieces every drawing is made of: escaping, numbers, scale bar
// lengths, ground scales and the fitting of a window into a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geofind/mapview/GroundScale.h"
#include "geofind/mapview/ScaleBar.h"
#include "geofind/mapview/SvgWriter.h"
#include "geofind/mapview/ViewTransform.h"
#include "tests/geofind/mapview/MapTestSupport.h"

namespace {

using namespace mapview;

TEST(XmlEscape, AnyDataTextBecomesValidXmlText) {
  const struct {
    std::string in, out;
  } kCases[] = {
      {"Main Street", "Main Street"},
      {"A & B <x> \"q\" 'a'", "A &amp; B &lt;x&gt; &quot;q&quot; &#39;a&#39;"},
      {"Zollstrasse \xC3\xA4\xE2\x82\xAC", "Zollstrasse \xC3\xA4\xE2\x82\xAC"},  // UTF-8 kept
      {"tab\tline\ncr\r", "tab\tline\ncr\r"},
      {std::string("nul\0bell\x07", 9), "nulbell"},  // control characters dropped
      {"Stra\xDF"
       "e",
       "Stra\xEF\xBF\xBD"
       "e"},                                                     // Latin-1 byte replaced
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong form
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},          // truncated sequence
      {"\xF0\x9F\x97\xBA", "\xF0\x9F\x97\xBA"},                  // four bytes kept
  };
  for (const auto& c : kCases) EXPECT_EQ(XmlEscape(c.in), c.out) << c.in;
}

TEST(XmlEscape, WriterOutputParses) {
  MAP_TEST_REQUIRE_XML();
  SvgWriter svg;
  svg.Open("svg", {{"xmlns", "http://www.w3.org/2000/svg"}, {"data-name", "\"<&>\" \x01\xFF"}});
  svg.Text("text", {{"id", "t"}}, "Bahnhofstr. & Co <b> \xFE\xFF end");
  svg.Open("g");  // left open: Finish closes it
  const std::string text = svg.Finish();
  map_test::XmlDoc doc(text);
  ASSERT_TRUE(doc.ok()) << doc.error() << "\n" << text;
  EXPECT_EQ(doc.Value("//s:text[@id='t']"), "Bahnhofstr. & Co <b> \xEF\xBF\xBD\xEF\xBF\xBD end");
  EXPECT_EQ(doc.Count("/s:svg/s:g"), 1);
}

TEST(Num, ShortFixedForm) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } kCases[] = {{12.5, 2, "12.5"},
                {3.0, 2, "3"},
                {-0.001, 2, "0"},
                {-2.345, 1, "-2.3"},
                {1234567.891, 1, "1234567.9"},
                {NAN, 2, "0"},
                {INFINITY, 1, "0"},
                {0.125, 3, "0.125"}};
  for (const auto& c : kCases) EXPECT_EQ(Num(c.value, c.decimals), c.text) << c.value;
}

TEST(ScaleBar, LongestRoundLengthThatFits) {
  const struct {
    double max;
    double metres;
    const char* label;
  } kCases[] = {{0.7, 0.5, "0.5 m"},      {1.0, 1.0, "1 m"},        {2.5, 2.0, "2 m"},
                {7.0, 5.0, "5 m"},        {500.0, 500.0, "500 m"},  {999.0, 500.0, "500 m"},
                {1000.0, 1000.0, "1 km"}, {4999.0, 2000.0, "2 km"}, {23456.0, 20000.0, "20 km"},
                {0.0, 1.0, "1 m"},        {-5.0, 1.0, "1 m"},       {NAN, 1.0, "1 m"},
                {INFINITY, 1.0, "1 m"}};
  for (const auto& c : kCases) {
    const ScaleBarLength length = RoundScaleLength(c.max);
    EXPECT_DOUBLE_EQ(length.metres, c.metres) << c.max;
    EXPECT_EQ(length.label, c.label) << c.max;
  }
}

TEST(GroundScale, GeographicDegreesMeasureOnTheEllipsoid) {
  MapCrs crs;
  crs.kind = MapCrs::Kind::kGeographic;
  // WGS 84 at 47 degrees north: a degree of longitude is 76,056 m, one of
  // latitude 111,171 m.
  const GroundScale at47 = GroundScaleAt(crs, {9.5, 47.0});
  EXPECT_NEAR(at47.metresPerX, 76056.0, 1.0);
  EXPECT_NEAR(at47.metresPerY, 111171.0, 1.0);
  const GroundScale equator = GroundScaleAt(crs, {0.0, 0.0});
  EXPECT_NEAR(equator.metresPerX, 111319.5, 1.0);
  // Near the pole the longitude scale stays positive.
  EXPECT_GT(GroundScaleAt(crs, {0.0, 90.0}).metresPerX, 0.0);

  MapCrs feet;
  feet.metresPerUnit = 0.3048;
  EXPECT_DOUBLE_EQ(GroundLength(feet, {{0, 0}, {3, 4}}), 5 * 0.3048);
}

TEST(ViewTransform, KeepsTheGroundShapeAndNorthUp) {
  // 1000 m by 500 m into 900 x 640 pixels: the width decides, 0.9 px/m.
  MapCrs plane;
  RealBox box;
  box.Add(RealPoint{0, 0});
  box.Add(RealPoint{1000, 500});
  const ViewTransform view(plane, box, 900, 640);
  EXPECT_DOUBLE_EQ(view.PixelsPerMetre(), 0.9);
  const RealPoint centre = view.ToPixel({500, 250});
  EXPECT_DOUBLE_EQ(centre.x, 450);
  EXPECT_DOUBLE_EQ(centre.y, 320);
  const RealPoint north = view.ToPixel({500, 350});
  EXPECT_DOUBLE_EQ(north.y, 320 - 90);  // north is up
  const RealPoint back = view.ToReal(view.ToPixel({123, 456}));
  EXPECT_NEAR(back.x, 123, 1e-9);
  EXPECT_NEAR(back.y, 456, 1e-9);

  // A geographic square of 0.01 degrees at 47 N is wider in degrees than
  // on the ground: a ground square stays square in pixels.
  MapCrs geographic;
  geographic.kind = MapCrs::Kind::kGeographic;
  RealBox square;
  square.Add(RealPoint{9.5, 47.0});
  square.Add(RealPoint{9.5 + 0.01 * 111171.0 / 76056.0, 47.01});
  const ViewTransform geo(geographic, square, 800, 800);
  const RealPoint a = geo.ToPixel({square.xmin, square.ymin});
  const RealPoint b = geo.ToPixel({square.xmax, square.ymax});
  EXPECT_NEAR(b.x - a.x, a.y - b.y, 0.5);

  // A window of one point still gives a usable view.
  RealBox point;
  point.Add(RealPoint{5, 5});
  const ViewTransform single(plane, point, 100, 100);
  EXPECT_TRUE(std::isfinite(single.PixelsPerMetre()));
  EXPECT_DOUBLE_EQ(single.ToPixel({5, 5}).x, 50);
}

}  // namespace
