// The reason in words: every code the component can give gets a sentence
// that names what was searched and what the data holds, and none points at
// a region as if an address were there when the data says it is not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geofind/session/Locator.h"
#include "geofind/session/Reason.h"
#include "tests/geofind/cli/ToolTestSupport.h"

namespace {

using geocoder::ComposeReason;
using geocoder::FindResult;
using geocoder::ReasonFacts;
using geocoder::SegmentFacts;

// Builds the result a case needs without running a find. The code is the sum of the three parts,
// negated when nothing was found, so Result(1, 20, 0, false) has code -21 and Result(6, 0, 0,
// true) has code 6.
FindResult Result(int name, int location, int region, bool found) {
  FindResult result;
  result.found = found;
  result.nameResult = name;
  result.locationResult = location;
  result.regionResult = region;
  const int sum = name + location + region;
  result.code = found ? sum : -sum;
  return result;
}

// Landstrasse with two segments in Schaan (2–8 / 3–15 and 20–40 / 21–41)
// and one in Triesen (10–18 / 11–19), asked for in Schaan.
ReasonFacts Landstrasse(const std::string& text, const std::string& region) {
  ReasonFacts facts;
  facts.text = text;
  facts.regionText = region;
  // The second argument puts the house number after the name, so "Landstrasse 12" comes apart as
  // street "Landstrasse" and number 12. With false the number would be looked for in front.
  facts.searched = geocoder::ParseSearchedText(text, true);
  facts.addressColumns = true;
  facts.regionTable = true;
  // The first range of each segment holds the odd numbers and the second the even ones. The gap
  // between 8 and 20 (15 and 21 on the odd side) matters: 16 falls into it, while 12 lies inside
  // 3–15 and misses only by parity.
  facts.segments = {SegmentFacts{{3, 15}, {2, 8}, {"Schaan"}},
                    SegmentFacts{{21, 41}, {20, 40}, {"Schaan"}},
                    SegmentFacts{{11, 19}, {10, 18}, {"Triesen"}}};
  // Set whatever the text says, so a misspelt text together with these facts means a match was
  // made. Cases where no name was found have to clear it.
  facts.matchedName = "Landstrasse";
  return facts;
}

// One row of the table below: a result and the facts go in, and the reason composed from them is
// checked for wanted and unwanted pieces of text.
struct ReasonCase {
  const char* what;
  FindResult result;
  ReasonFacts facts;
  // Each piece must occur somewhere in the reason. Their order is not checked, so the sentence
  // around them can be reworded freely.
  std::vector<std::string> says;
  // Pieces that must not occur, mostly advice or claims that would mislead for this code, such as
  // naming Triesen for number 90, which its ranges do not hold either.
  std::vector<std::string> never;
};

// The facts are made by copying and changing one another, so the order of these statements counts:
// a change to closest made after farOff, collecting and looking are copied would not reach them.
TEST(Reason, EveryCodeTellsWhatWasSearchedAndWhatTheDataHolds) {
  ReasonFacts closest = Landstrasse("Landstrase 12", "Schaan");
  // An empty matched name together with the closest names below describes a street that was not
  // found. The facts called taken keep the matched name, which makes the same misspelling a close
  // match that was accepted.
  closest.matchedName.clear();
  closest.closestNames = {{"Landstrasse", 95}, {"Langstrasse", 84}};
  ReasonFacts farOff = closest;
  // A score of 60 is under the 85 the reason speaks of, so it must not advise switching on
  // accept-best-match: no name is close enough for that to help.
  farOff.closestNames = {{"Austrasse", 60}};
  ReasonFacts collecting = closest;
  // The reason should list just the settings that still stand in the way. With accept-best-match
  // already on, it may ask for collect-candidates off and a candidate-count above 0, but not for
  // accept-best-match again.
  collecting.settings.acceptBestMatch = true;
  collecting.settings.collectCandidates = true;
  ReasonFacts looking = closest;
  looking.settings.acceptBestMatch = true;
  // Here no setting is left to blame, so the advice changes to a larger candidate-count and the
  // words "only with" must be gone.
  looking.settings.candidateCount = 5;
  ReasonFacts taken = Landstrasse("Landstrase 12", "Schaan");
  taken.closestNames = {{"Landstrasse", 95}};
  ReasonFacts place = Landstrasse("Vaduz", "");
  // Without address columns a match is a place and not a numbered address. Location part 10 then
  // has to be told as the row's own object, where the same 10 on a numbered street tells of
  // parity.
  place.addressColumns = false;
  place.regionTable = false;
  ReasonFacts crossingMissing = Landstrasse("Landstrasse && Nowhere", "");
  ReasonFacts crossing = crossingMissing;
  // Tells the two crossing failures apart: while the second street is not known, the reason says
  // "Nowhere" is missing from the table; once it is known, that both streets exist but no segments
  // meet.
  crossing.secondStreetKnown = true;
  ReasonFacts ambiguous = Landstrasse("Landstrasse 12", "Schaan");
  // One entry for each candidate, each a list of regions. Neither entry is Schaan, the region
  // asked for, so the reason must say where the two lie without suggesting that one of them be
  // picked.
  ambiguous.candidateRegions = {{"Triesen"}, {"Triesenberg"}};
  ReasonFacts noRegion = Landstrasse("Landstrasse 12", "");
  noRegion.candidateRegions = {{"Triesen"}, {"Triesenberg"}};
  ReasonFacts noRegionTable = noRegion;
  noRegionTable.regionTable = false;
  // Two empty lists still stand for two candidates: the reason must count 2 although it has no
  // region to name, and must not advise a region text that could not choose between them.
  noRegionTable.candidateRegions = {{}, {}};
  ReasonFacts misspeltRegion = Landstrasse("Landstrasse 12", "Schan");
  // Says that the region text itself matched no region. The reason then has to offer the closest
  // region name, and may not claim that no segment in that region holds the number.
  misspeltRegion.regionNamed = false;
  misspeltRegion.closestRegions = {{"Schaan", 91}};
  misspeltRegion.candidateRegions = {{"Triesen"}, {"Triesenberg"}};
  // Vaduz counts as a known region here, but none of the three segments lies in it. The one
  // candidate left is in Triesen, and the reason must add that it is not in the region asked for.
  ReasonFacts single = Landstrasse("Landstrasse 12", "Vaduz");
  single.candidateRegions = {{"Triesen"}};
  ReasonFacts typed = Landstrasse("Landstr. 12a", "Schaan");
  // Corrections arrive already put into words. ComposeReason only joins them, here with "and"
  // inside one pair of parentheses.
  typed.corrections = {"Landstr. read as Landstrasse", "12a read as 12"};
  ReasonFacts normalised = Landstrasse("Landstr. 20", "Schaan");

  // Found results come first, then the failures. A label such as "-20" names the part of the code
  // that decides the wording; with name part 1 the code itself is -21. The bytes E2 80 93 are an
  // en dash in UTF-8, and the strings are cut after them because a hex escape takes in every hex
  // digit that follows: \x93 directly before 8 would be read as \x938.
  const ReasonCase cases[] = {
      {"1+0+0 exact",
       Result(1, 0, 0, true),
       Landstrasse("Landstrasse 20", "Schaan"),
       {"found \"Landstrasse\"", "20 lies in a range", "in Schaan"},
       {"but"}},
      {"2 dictionary",
       Result(2, 0, 0, true),
       normalised,
       {"abbreviation dictionary rewrote \"Landstr.\""},
       {}},
      {"6 close match taken",
       Result(6, 0, 0, true),
       taken,
       {"\"Landstrase\" is not in the table", "closest name \"Landstrasse\" (score 95)"},
       {}},
      {"10 parity",
       Result(1, 10, 0, true),
       Landstrasse("Landstrasse 12", "Schaan"),
       {"12 has the other parity", "placed on the nearest one"},
       {}},
      {"10 place", Result(1, 10, 0, true), place, {"row's own object"}, {"parity"}},
      {"20 fallback taken",
       Result(1, 20, 0, true),
       Landstrasse("Landstrasse 16", "Schaan"),
       {"no segment of Landstrasse in Schaan holds 16",
        "even 2\xE2\x80\x93"
        "8, 20\xE2\x80\x93"
        "40",
        "not at the address"},
       {}},
      {"30 fallback outside",
       Result(1, 30, 0, true),
       Landstrasse("Landstrasse 90", "Schaan"),
       {"holds 90", "outside"},
       {}},
      {"40 fallback taken",
       Result(1, 40, 0, true),
       Landstrasse("Landstrasse", "Schaan"),
       {"no house number", "nearest segment"},
       {}},
      {"100 single taken",
       Result(1, 0, 100, true),
       single,
       {"no candidate lies in a region named \"Vaduz\"", "accept-single-candidate"},
       {}},
      {"300 single taken",
       Result(1, 0, 300, true),
       noRegion,
       {"no region text", "only candidate"},
       {}},
      {"500 ambiguous taken",
       Result(1, 0, 500, true),
       Landstrasse("Landstrasse 20", "Schaan"),
       {"ambiguous", "another candidate lies in Schaan"},
       {}},
      {"crossing found",
       Result(1, 0, 0, true),
       crossing,
       {"crossing of \"Landstrasse\" and \"Nowhere\""},
       {}},
      {"corrections named",
       Result(1, 0, 0, true),
       typed,
       {"read with corrections (Landstr. read as Landstrasse and 12a read as 12)"},
       {}},

      {"-4 empty", Result(4, 0, 0, false), Landstrasse("", ""), {"search text is empty"}, {}},
      {"-3 closest",
       Result(3, 0, 0, false),
       closest,
       {"no row is named \"Landstrase\"", "Landstrasse (95) and Langstrasse (84)",
        "only with accept-best-match on and candidate-count above 0"},
       {}},
      {"-3 none close",
       Result(3, 0, 0, false),
       farOff,
       {"Austrasse (60)", "none scores 85"},
       {"accept-best-match"}},
      {"-3 collecting",
       Result(3, 0, 0, false),
       collecting,
       {"only with collect-candidates off and candidate-count above 0"},
       {"accept-best-match on"}},
      {"-3 settings right",
       Result(3, 0, 0, false),
       looking,
       {"larger candidate-count"},
       {"only with"}},
      {"-3 crossing",
       Result(3, 0, 0, false),
       crossingMissing,
       {"\"Nowhere\" is not in the table"},
       {}},
      {"-20 number in region",
       Result(1, 20, 0, false),
       Landstrasse("Landstrasse 16", "Schaan"),
       {"no segment of Landstrasse in Schaan holds 16",
        "Schaan's ranges on that street: even 2\xE2\x80\x93"
        "8, 20\xE2\x80\x93"
        "40; odd 3\xE2\x80\x93"
        "15, 21\xE2\x80\x93"
        "41",
        "Triesen has a Landstrasse 16, a different address", "address-by-region"},
       {"give", "pick"}},
      {"-30 outside",
       Result(1, 30, 0, false),
       Landstrasse("Landstrasse 90", "Schaan"),
       {"holds 90", "outside every range"},
       {"Triesen"}},
      {"-20 parity",
       Result(1, 20, 0, false),
       Landstrasse("Landstrasse 12", "Schaan"),
       {"12 has the other parity"},
       {}},
      {"-40 no number",
       Result(1, 40, 0, false),
       Landstrasse("Landstrasse", "Schaan"),
       {"no house number in \"Landstrasse\"", "3 segments"},
       {}},
      {"-50 no crossing",
       Result(1, 50, 0, false),
       crossing,
       {"both in the table", "no segment of one meets"},
       {}},
      {"-60 no object", Result(1, 60, 0, false), place, {"none has a usable object"}, {}},
      {"-100 single left",
       Result(1, 0, 100, false),
       single,
       {"no segment of Landstrasse in Vaduz holds 12", "no segment there",
        "the only one left: Triesen", "although it is not there"},
       {"no region is named"}},
      {"-200 unknown region",
       Result(1, 0, 200, false),
       misspeltRegion,
       {"no region is named \"Schan\" (closest: Schaan (91))", "none of the 2 candidates"},
       {"no segment of"}},
      {"-200 none in region",
       Result(1, 0, 200, false),
       ambiguous,
       {"Schaan's ranges on that street", "none of the 2 candidates",
        "they lie in Triesen and Triesenberg"},
       {"picks", "give"}},
      {"-300 single, no region",
       Result(1, 0, 300, false),
       noRegion,
       {"no region text", "accept-single-candidate"},
       {}},
      {"-400 ambiguous",
       Result(1, 0, 400, false),
       noRegion,
       {"ambiguous: 2 candidates", "Triesen and Triesenberg", "a region text picks one"},
       {}},
      {"-400 without regions",
       Result(1, 0, 400, false),
       noRegionTable,
       {"ambiguous: 2 candidates", "without a region table nothing chooses"},
       {"region text"}},
  };
  for (const ReasonCase& c : cases) {
    // The checks below are shared by all rows, so without the label a failure would not tell which
    // row it belongs to.
    SCOPED_TRACE(c.what);
    const std::string reason = ComposeReason(c.result, c.facts);
    EXPECT_FALSE(reason.empty());
    for (const std::string& part : c.says)
      EXPECT_NE(reason.find(part), std::string::npos) << reason;
    for (const std::string& part : c.never)
      EXPECT_EQ(reason.find(part), std::string::npos) << reason;
  }
}

// Checks the words for single corrections. Only a telling piece of each is compared, which leaves
// room for more text around it.
TEST(Reason, CorrectionsInWords) {
  using geocoder::CorrectionKind;
  const struct {
    CorrectionKind kind;
    // Either side may be empty: an unknown region has nothing it was read as, and a region taken
    // from the street was never typed. The words must then speak of the side that is there.
    const char *before, *after, *says;
  } cases[] = {
      {CorrectionKind::kSpelling, "Landstr.", "Landstrasse",
       "\"Landstr.\" read as \"Landstrasse\""},
      {CorrectionKind::kCloseMatch, "Landstrase", "Landstrasse",
       "closest street name \"Landstrasse\", a guess"},
      {CorrectionKind::kRegion, "9494 Schaan", "Schaan",
       "region \"9494 Schaan\" read as \"Schaan\""},
      {CorrectionKind::kRegionCloseMatch, "Schan", "Schaan", "closest region \"Schaan\", a guess"},
      {CorrectionKind::kRegionUnknown, "Atlantis", "", "no region is named \"Atlantis\""},
      {CorrectionKind::kRegionFromStreet, "", "Vaduz", "only \"Vaduz\" holds the address"},
      {CorrectionKind::kFallbackNumber, "12", "8", "placed at the nearest range end \"8\""},
      {CorrectionKind::kOtherSide, "50", "49", "\"50\" placed across the street from \"49\""},
      {CorrectionKind::kWholeText, "US Hwy 89", "", "kept whole"},
  };
  for (const auto& c : cases) {
    const std::string words = geocoder::DescribeCorrection(c.kind, c.before, c.after);
    EXPECT_NE(words.find(c.says), std::string::npos) << words;
  }
}

// A range spans a number lying between its ends, and holds it only if the parity fits too: 3–15
// spans 12 but does not hold it. Ends may run downwards (8 to 2), and 0–0 is no range at all, so
// it does not even span 0. Ends of mixed parity, 1–10, span 4 without holding it. The row with -3
// guards the parity test, since -3 % 2 is -1 in C++ and not 1.
TEST(Reason, ParityAndSpan) {
  const struct {
    geocoder::SideRange range;
    int number;
    bool spans, holds;
  } cases[] = {
      {{2, 8}, 4, true, true},    {{2, 8}, 5, true, false},   {{8, 2}, 2, true, true},
      {{3, 15}, 12, true, false}, {{1, 10}, 4, true, false},  {{0, 0}, 0, false, false},
      {{-5, -1}, -3, true, true}, {{2, 8}, 10, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(geocoder::RangeSpans(c.range, c.number), c.spans) << c.number;
    EXPECT_EQ(geocoder::RangeHolds(c.range, c.number), c.holds) << c.number;
  }
}

// Letters after a number and the far end of a number range are dropped: "12a" and "12 - 14" both
// read as 12. A text that is nothing but a number stays the street, so "12" gives street "12" and
// no number.
TEST(Reason, SearchedTextIsTakenApartAsTheComponentDoes) {
  const struct {
    const char* text;
    bool after;
    const char* street;
    int number;  // -1: none
    const char* second;
  } cases[] = {
      {"12 Main Street", false, "Main Street", 12, ""},
      {"12a Main Street", false, "Main Street", 12, ""},
      {"12 - 14 Main Street", false, "Main Street", 12, ""},
      {"Main Street", false, "Main Street", -1, ""},
      {"12", false, "12", -1, ""},
      {"Landstrasse 12", true, "Landstrasse", 12, ""},
      {"Landstrasse 12-14", true, "Landstrasse", 12, ""},
      {"Landstrasse", true, "Landstrasse", -1, ""},
      {"Main Street && 3rd Street", false, "Main Street", -1, "3rd Street"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const geocoder::SearchedText searched = geocoder::ParseSearchedText(c.text, c.after);
    EXPECT_EQ(searched.street, c.street);
    // The number is optional, and -1 stands for its absence only in this table.
    EXPECT_EQ(searched.number.value_or(-1), c.number);
    EXPECT_EQ(searched.secondStreet, c.second);
    // The crossing flag must be set exactly when there is a second street. The std::string is
    // needed because comparing two char pointers with != would compare addresses, not text.
    EXPECT_EQ(searched.crossing, std::string(c.second) != "");
  }
}

// On the real Liechtenstein streets: Landstrasse has no 12 in Schaan (its
// even ranges there jump from 8 to 20), Triesen and Triesenberg have one.
// Literal, the component's codes; typed, the front end's corrections are
// named and the number asked stays the one told.
TEST(Reason, FromTheRealTables) {
  geocoder::Sources sources;
  sources.table = tool_test::SourcePath("data/osm-liechtenstein-2024/streets.gpkg");
  sources.regions = tool_test::SourcePath("data/osm-liechtenstein-2024/regions.gpkg");
  // Each row states a whole search and the pieces its reason must and must not hold. The last
  // field has a default, so only rows that need best match on spell it out.
  const struct {
    bool literal;
    const char* text;
    const char* region;
    std::vector<std::string> says;
    std::vector<std::string> never;
    bool bestMatch = false;  // accept-best-match on, candidate-count 5
  } cases[] = {
      {true, "Landstrasse 12", "Schaan",
       {"no segment of Landstrasse in Schaan holds 12", "even 2\xE2\x80\x93" "8, 20",
        "they lie in Triesenberg and Triesen"},
       {"picks", "give"}},
      {true, "Landstrase 120", "Schaan", {"closest names: Landstrasse (95)"}, {}},
      {true, "Landstrasse 120", "Schaan", {"found \"Landstrasse\"", "in Schaan"}, {"but"}},
      {true, "Landstrasse 12", "Schan", {"no region is named \"Schan\" (closest: Schaan"}, {}},
      {false, "Landstrasse 12", "Schaan",
       {"no segment of Landstrasse in Schaan holds 12", "placed at the nearest range end, 8"},
       {"holds 8"}},
      {false, "Landstrase 120", "Schaan",
       {"read with corrections (\"Landstrase\" taken as the closest street name "
        "\"Landstrasse\", a guess); found \"Landstrasse\""},
       {"is not in the table"}},
      // Gampeluzstrasse, the close match, carries no numbers: that is why,
      // whatever the Find object's accept-best-match (the typed front end
      // takes close matches itself), and no setting is advised.
      {false, "Gampelutzstrasse 17", "Mauren",
       {"the close match \"Gampeluzstrasse\" was tried, but it carries no house numbers"},
       {"accept-best-match"}},
      {false, "Gampelutzstrasse 17", "Mauren",
       {"the close match \"Gampeluzstrasse\" was tried, but it carries no house numbers"},
       {"accept-best-match"}, true},
      {false, "Gampelutzstrasse 17", "",
       {"the close match \"Gampeluzstrasse\" was tried, but it carries no house numbers"},
       {"accept-best-match"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + c.region + (c.literal ? " (literal)" : " (typed)") +
                 (c.bestMatch ? " with accept-best-match" : ""));
    geocoder::Settings settings;
    settings.numberAfterName = true;
    settings.literal = c.literal;
    // The rows with this on expect the same reason as the row without it: in the typed front end
    // the close match is tried either way, so the setting must not change what is told.
    if (c.bestMatch) {
      settings.acceptBestMatch = true;
      settings.candidateCount = 5;
    }
    // A new Locator for each row, so no reason can be built from what an earlier row left behind.
    // The next test covers Locators that are kept.
    geocoder::Locator locator(sources, settings);
    geocoder::FindRequest request;
    request.text = c.text;
    request.region = c.region;
    request.drainCandidates = false;
    // Only this one of the two drain flags is on, so the reason has to name the candidates'
    // regions, as in "they lie in Triesenberg and Triesen", even when the caller did not ask for
    // the candidates.
    request.drainForReason = true;
    const std::string reason = locator.Find(request).reason;
    for (const std::string& part : c.says) EXPECT_NE(reason.find(part), std::string::npos) << reason;
    for (const std::string& part : c.never) EXPECT_EQ(reason.find(part), std::string::npos) << reason;
  }
}

// A Locator keeps what its reasons found (the closest names of a street,
// the sentence of a street not found) for its next ones: a warm Locator
// must say what a fresh one says, over repeated misses, other numbers,
// other regions, candidates and changed settings.
TEST(Reason, KeptReasonsSayWhatFreshOnesSay) {
  geocoder::Sources sources;
  sources.table = tool_test::SourcePath("data/osm-liechtenstein-2024/streets.gpkg");
  sources.regions = tool_test::SourcePath("data/osm-liechtenstein-2024/regions.gpkg");
  sources.explainsMisses = true;
  geocoder::Settings literal;
  literal.numberAfterName = true;
  literal.literal = true;
  geocoder::Locator warm(sources, literal);
  // The same misspelt street comes back with other numbers and regions, so a kept sentence that
  // still carried the earlier number or region would show up. A second street, a crossing, a name
  // like no other and a correctly spelt one are mixed in.
  const struct {
    const char* text;
    const char* region;
  } asked[] = {{"Landstrase 120", ""},      {"Landstrase 12", "Schaan"}, {"Landstrase 7", "Vaduz"},
               {"Landstrase", ""},          {"Kirchstrase 3", ""},      {"Kirchstrase 3", "Schan"},
               {"Landstrase && Nowhere", ""}, {"Zzyzx 4", ""},          {"Landstrasse 12", "Schaan"}};
  geocoder::Settings bestMatch;
  bestMatch.acceptBestMatch = true;
  bestMatch.candidateCount = 5;
  geocoder::Settings collecting;
  collecting.collectCandidates = true;
  collecting.candidateCount = 7;
  geocoder::Settings acceptingNone;  // what taking a close match lacks is told
  acceptingNone.acceptBestMatch = true;
  acceptingNone.candidateCount = 0;
  // Leaves every field at its default, whereas off sets its three fields outright. Both are
  // applied, as an untouched setting and one set to false or 0 need not take the same path.
  geocoder::Settings none;
  geocoder::Settings off;
  off.acceptBestMatch = false;
  off.collectCandidates = false;
  off.candidateCount = 0;
  // The settings change on one living Locator, and none comes first and last: the last pass
  // repeats the first after all the others, so a reason kept under other settings would be caught.
  // That makes 6 changes, 2 rounds and 9 searches, 108 comparisons.
  for (const geocoder::Settings* change :
       {&none, &bestMatch, &acceptingNone, &collecting, &off, &none}) {
    warm.Apply(*change);
    // The second round asks the same again under unchanged settings, when the warm Locator can
    // answer from what it kept, and also drains the candidates.
    for (int round = 0; round < 2; ++round) {
      for (const auto& a : asked) {
        SCOPED_TRACE(std::string(a.text) + " in " + a.region + ", round " + std::to_string(round));
        geocoder::FindRequest request;
        request.text = a.text;
        request.region = a.region;
        request.restart = true;
        request.drainCandidates = round == 1;
        request.drainForReason = true;
        // Made after Apply, so it shares the current settings as well as the loaded tables, and
        // made anew for each search, so it has no earlier searches of its own. The comparison
        // relies on Share not passing on kept reasons.
        const std::unique_ptr<geocoder::Locator> fresh = warm.Share();
        const geocoder::FindResult expected = fresh->Find(request);
        const geocoder::FindResult got = warm.Find(request);
        // Two empty reasons would be equal, so the comparison alone could pass without showing
        // anything.
        EXPECT_FALSE(got.reason.empty());
        EXPECT_EQ(got.reason, expected.reason);
      }
    }
  }
  // Kept names are every one a reason names, not the first alone.
  geocoder::FindRequest again;
  // Still under the last settings applied, none. The sentence is written out in full because
  // comparing warm with fresh would not notice if both named one street only; here all three
  // names, their scores and the advice must be there.
  again.text = "Landstrase 7";
  again.region = "Vaduz";
  again.drainForReason = true;
  EXPECT_NE(warm.Find(again).reason.find(
                "closest names: Landstrasse (95), Langstrasse (85) and Alte Landstrasse (80); a "
                "close match is taken only with accept-best-match on and candidate-count above 0"),
            std::string::npos);
}

}  // namespace
