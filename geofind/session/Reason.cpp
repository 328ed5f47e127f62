/*
 * Turns the result codes of a search and the facts gathered about it into a text that says why it
 * found or missed. ComposeReason sets a ReasonWriter on both; Write puts the corrections first and
 * then follows one of two paths. Found tells the name, the location and the region in that order,
 * while NotFound stops at the first stage that failed: name, then location, then region. The
 * writer reads its two inputs without changing them. DescribeCorrection phrases a single
 * correction, and StreetMissingKey builds a key from the inputs of the missing-street sentence.
 */
#include "geofind/session/Reason.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "find/FindObject.h"
#include "find/FindRules.h"

namespace geocoder {

namespace {

// Most ranges and regions named in one sentence; the rest is counted.
constexpr std::size_t kMaxListed = 6;
// A close match the component takes with accept-best-match scores this much.
using find_rules::kBestMatchScore;

// Adding 2 and taking the remainder again brings negative numbers to 0 or 1 as well: -3 % 2 is -1,
// and (-1 + 2) % 2 is 1, odd.
int Parity(int number) { return ((number % 2) + 2) % 2; }

bool Numbered(const SideRange& range) { return range.Numbered(); }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// "A", "A and B", "A, B and C"; at most kMaxListed, then "and N more".
std::string Listed(const std::vector<std::string>& items) {
  // Seven items give six and a count: "A, B, C, D, E, F and 1 more". An empty list gives an empty
  // text.
  std::vector<std::string> shown(items.begin(), items.begin() + std::min(items.size(), kMaxListed));
  if (items.size() > kMaxListed)
    shown.push_back(std::to_string(items.size() - kMaxListed) + " more");
  std::string text;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // The last entry gets the " and ", be it an item or the count of the rest.
    if (i > 0) text += i + 1 == shown.size() ? " and " : ", ";
    text += shown[i];
  }
  return text;
}

// Keeps the first of equal items and the order they came in, which a sorted set would lose. The
// search through `out` makes the cost grow with the square of the list.
std::vector<std::string> Distinct(std::vector<std::string> items) {
  std::vector<std::string> out;
  for (std::string& item : items) {
    // Later items are compared with `out`, not with `items`, so moving from an item does not
    // disturb the test.
    if (std::find(out.begin(), out.end(), item) == out.end()) out.push_back(std::move(item));
  }
  return out;
}

// Compares byte by byte, so case is ignored for single-byte letters of the current C locale. In
// UTF-8 text under the "C" locale an umlaut and its capital stay different.
bool SameRegionName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The cast is needed: toupper is undefined for a negative char other than EOF, which a byte
    // above 127 is where char is signed.
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Cuts blanks at both ends and leaves inner ones. A text of blanks alone gives "", so callers can
// test for a missing text with empty().
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n\f");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n\f") - first + 1);
}

// A segment may carry several region names and one match is enough; a segment without names lies
// in no asked region.
bool InRegion(const SegmentFacts& segment, const std::string& region) {
  for (const std::string& name : segment.regions) {
    if (SameRegionName(name, region)) return true;
  }
  return false;
}

// The distinct numbered side ranges of `segments`, lowest first, even and
// odd apart: "even 2–8, 20–40; odd 3–15".
std::string RangesText(const std::vector<const SegmentFacts*>& segments) {
  // The sets sort by the low end and drop repeats, so a range found on many segments is told once.
  std::set<std::pair<int, int>> byParity[3];  // even, odd, mixed ends
  for (const SegmentFacts* segment : segments) {
    for (const SideRange& side : {segment->first, segment->second}) {
      if (!Numbered(side)) continue;
      // Ends of unlike parity go to slot 2; otherwise the parity is itself the slot, 0 even and 1
      // odd, which is the order of kKinds. A range from 1 to 10 is told as "mixed 1–10".
      const int kind = Parity(side.from) != Parity(side.to) ? 2 : Parity(side.from);
      // A range may run downward: 8 to 2 is stored as 2 and 8, the same entry as 2 to 8.
      byParity[kind].emplace(std::min(side.from, side.to), std::max(side.from, side.to));
    }
  }
  static const char* const kKinds[] = {"even ", "odd ", "mixed "};
  std::string text;
  for (int kind = 0; kind < 3; ++kind) {
    if (byParity[kind].empty()) continue;
    std::string items;
    std::size_t shown = 0;
    for (const auto& [low, high] : byParity[kind]) {
      // The limit holds for each kind by itself, so a street with many even ranges still shows its
      // odd ones.
      if (shown == kMaxListed) {
        items += ", ...";
        break;
      }
      // A range with equal ends is written as one number, 5 and not 5–5. The escaped bytes are the
      // en dash in UTF-8.
      items += (shown++ > 0 ? ", " : "") +
               (low == high ? std::to_string(low)
                            : std::to_string(low) + "\xE2\x80\x93" + std::to_string(high));
    }
    text += (text.empty() ? "" : "; ") + std::string(kKinds[kind]) + items;
  }
  return text.empty() ? "none carries numbers" : text;
}

std::string ClosestText(const ReasonFacts& facts) {
  std::vector<std::string> items;
  for (const auto& [name, score] : facts.closestNames) {
    items.push_back(name + " (" + std::to_string(score) + ")");
  }
  return Listed(items);
}

// Keeps references to the result and the facts, and pointers into the facts' segments: both must
// outlive the writer, and the segment list must not change while it is in use. ComposeReason meets
// this by using a temporary within one expression.
class ReasonWriter {
 public:
  ReasonWriter(const FindResult& result, const ReasonFacts& facts)
      : r_(result), f_(facts), region_(Trimmed(facts.regionText)) {
    for (const SegmentFacts& segment : facts.segments) all_.push_back(&segment);
    // region_ is trimmed before this loop runs, so a region text of blanks counts as none and
    // leaves inRegion_ empty.
    for (const SegmentFacts& segment : facts.segments) {
      if (!region_.empty() && InRegion(segment, region_)) inRegion_.push_back(&segment);
    }
  }

  // Corrections() ends in "; " when it says anything, so either path can follow it directly.
  std::string Write() const {
    std::string text = Corrections();
    text += r_.found ? Found() : NotFound();
    return text;
  }

 private:
  // A region text no region carries: said first, with the closest names,
  // since nothing can lie in it.
  std::string UnknownRegion() const {
    // Stays silent without a region table, where a name cannot be called unknown. The closing "; "
    // lets RegionMissing carry on in the same sentence.
    if (region_.empty() || !f_.regionTable || f_.regionNamed) return "";
    std::string text = "no region is named " + Quoted(region_);
    if (!f_.closestRegions.empty()) {
      std::vector<std::string> items;
      for (const auto& [name, score] : f_.closestRegions) {
        items.push_back(name + " (" + std::to_string(score) + ")");
      }
      text += " (closest: " + Listed(items) + ")";
    }
    return text + "; ";
  }

  std::string Corrections() const {
    if (f_.corrections.empty()) return "";
    return "read with corrections (" + Listed(f_.corrections) + "); ";
  }

  std::string Street() const { return f_.searched.street; }
  std::string Number() const {
    return f_.searched.number ? std::to_string(*f_.searched.number) : std::string();
  }
  bool HasNumber() const { return f_.searched.number.has_value(); }

  // "Landstrasse" or "Landstrasse in Schaan" when a region text was given
  // and the table has regions.
  std::string StreetWhere() const {
    std::string text = Street();
    if (!region_.empty() && f_.regionTable) text += " in " + region_;
    return text;
  }

  // The segments a number question is about: those in the asked region
  // when one was asked for and the street has some there, else all.
  const std::vector<const SegmentFacts*>& Relevant() const {
    // The regional list is returned even when it is empty. FoundLocation then turns to all_ by
    // itself, and AnySpansWithOtherParity finds nothing to tell.
    return !region_.empty() && f_.regionTable ? inRegion_ : all_;
  }

  // Regions other than the asked one whose segments of the street hold the
  // number with its parity.
  std::vector<std::string> RegionsHolding(int number) const {
    // Goes through all_ and not Relevant(), because the holders looked for lie outside the asked
    // region.
    std::vector<std::string> regions;
    for (const SegmentFacts* segment : all_) {
      if (!RangeHolds(segment->first, number) && !RangeHolds(segment->second, number)) continue;
      for (const std::string& name : segment->regions) {
        // A segment named for both Schaan and Vaduz adds just Vaduz when Schaan was asked. Without
        // a region text both are collected.
        if (region_.empty() || !SameRegionName(name, region_)) regions.push_back(name);
      }
    }
    return Distinct(std::move(regions));
  }

  // Looks for a range that reaches across the number without holding it, as an even range 2–8 does
  // for 7. Such a miss is one of parity, not of extent.
  bool AnySpansWithOtherParity(int number) const {
    for (const SegmentFacts* segment : Relevant()) {
      for (const SideRange& side : {segment->first, segment->second}) {
        if (RangeSpans(side, number) && !RangeHolds(side, number)) return true;
      }
    }
    return false;
  }

  std::string NameFound() const {
    // A front end's correction of the name is told among the corrections.
    if (f_.nameCorrected) {
      // Without a matched name the searched street stands in, so the quotes are not left empty.
      return "found " + Quoted(f_.matchedName.empty() ? Street() : f_.matchedName);
    }
    switch (r_.nameResult) {
      case eNameNormalized:
        return "found " + Quoted(f_.matchedName.empty() ? Street() : f_.matchedName) +
               " after the abbreviation dictionary rewrote " + Quoted(Street());
      case eNameBestMatch:
        return Quoted(Street()) + " is not in the table; took the closest name " +
               Quoted(f_.matchedName) + BestScore();
      default:
        return "found " + Quoted(f_.matchedName.empty() ? Street() : f_.matchedName);
    }
  }

  // The matched name is looked up among the closest names by exact spelling; when it is not listed
  // there is no score, and the sentence goes without one.
  std::string BestScore() const {
    for (const auto& [name, score] : f_.closestNames) {
      if (name == f_.matchedName) return " (score " + std::to_string(score) + ")";
    }
    return "";
  }

  // A crossing skips FoundLocation, whose sentences are about house numbers, and mentions the name
  // in brackets only when it was not found as written. The region part follows in both cases.
  std::string Found() const {
    std::string text;
    if (f_.searched.crossing) {
      text = "found the crossing of " + Quoted(f_.searched.street) + " and " +
             Quoted(f_.searched.secondStreet);
      if (r_.nameResult != eNameFound) text += " (" + NameFound() + ")";
    } else {
      text = NameFound();
      text += FoundLocation();
    }
    text += FoundRegion();
    return text;
  }

  // Each text brings its own leading "; ", so an empty one leaves the sentence whole.
  std::string FoundLocation() const {
    switch (r_.locationResult) {
      case eLocationExact:
        // With no range columns, or no number asked for, there is no range to speak of and an
        // exact location passes without a word.
        if (!f_.addressColumns) return "";
        if (!HasNumber()) return "";
        // On a side chosen by the numbering scheme the parity may differ, so this sentence makes
        // no claim about it.
        if (f_.bySchemeSide) return "; " + Number() + " lies in a range of the matched segment";
        return "; " + Number() + " lies in a range of the matched segment with its parity";
      case eLocationParityMiss:
        // Without range columns this result has nothing to do with parity and is told as a
        // placement on the row's object.
        if (!f_.addressColumns)
          return "; placed on the row's own object (the table has no address ranges)";
        return "; but " + Number() +
               " has the other parity on every segment whose range holds it: placed on the "
               "nearest one";
      case eLocationNearestInRange:
      case eLocationNearestOutOfRange:
        // When the street has no segment in the asked region, the ranges of the whole street are
        // listed; RangesText on the empty list would say "none carries numbers", which may be
        // untrue of the street.
        return "; but no segment of " + StreetWhere() + " holds " + Number() + " (ranges: " +
               RangesText(Relevant().empty() ? all_ : Relevant()) + ")" +
               (r_.locationResult == eLocationNearestOutOfRange ? ", the number lies outside them"
                                                                : "") +
               (f_.fallbackEnd
                    ? ": placed at the nearest range end, " + std::to_string(*f_.fallbackEnd) +
                          ", not at the address"
                    : ": placed on the nearest segment, not at the address");
      case eLocationNoNumber:
        return "; the text holds no house number: placed on the nearest segment of the street";
      default:
        return "";
    }
  }

  // The clear and ambiguous cases carry the sentence on with a comma, while a single candidate
  // taken by the setting opens a new clause, as that is a caveat.
  std::string FoundRegion() const {
    const std::string in = f_.resultRegions.empty() ? "" : Listed(f_.resultRegions);
    switch (r_.regionResult) {
      case eRegionClear:
        if (!f_.regionTable) return "";
        // The asked region comes before the regions in the facts, which are named only when no
        // region text was given.
        if (!region_.empty()) return ", in " + region_;
        return in.empty() ? "" : ", in " + in;
      case eRegionOneOutside:
        return "; no candidate lies in a region named " + Quoted(region_) +
               ", the only one left was taken (accept-single-candidate)" +
               (in.empty() ? "" : ": it lies in " + in);
      case eRegionOneNoText:
        return "; no region text, the only candidate was taken (accept-single-candidate)" +
               (in.empty() ? std::string() : ": it lies in " + in);
      case eRegionAmbiguous:
        return ", in " + region_ + "; ambiguous: another candidate lies in " + region_ +
               " too, the first was taken";
      default:
        return "";
    }
  }

  // The stages are tested in the order name, location, region, so the earliest failure is the one
  // told. A result of eNameNotSearched with a text that is not blank goes on to the later stages.
  std::string NotFound() const {
    if (r_.nameResult == eNameEmpty ||
        (r_.nameResult == eNameNotSearched && Trimmed(f_.text).empty())) {
      return "nothing was searched: the search text is empty";
    }
    if (r_.nameResult == eNameNotFound) return NameMissing();
    switch (r_.locationResult) {
      case eLocationNearestInRange:
      case eLocationNearestOutOfRange:
        return NumberMissing();
      case eLocationNoNumber:
        // Counts the segments of the whole street, whatever region was asked for.
        return "no house number in " + Quoted(f_.text) + "; " + Street() + " has " +
               std::to_string(f_.segments.size()) +
               (f_.segments.size() == 1 ? " segment" : " segments") +
               ", and the nearest is offered only with address-by-region on";
      case eLocationNoIntersection:
        return Quoted(f_.searched.street) + " and " + Quoted(f_.searched.secondStreet) +
               " are both in the table, but no segment of one meets a segment of the other";
      case eLocationNoObject:
        return "rows named " + Quoted(Street()) + " were read, but none has a usable object";
      default:
        break;
    }
    // Reached when neither the name nor the location has a failure of its own to tell, which
    // leaves the choice between candidates.
    return RegionMissing();
  }

  std::string NameMissing() const {
    std::string text;
    if (f_.searched.crossing) {
      // The first street counts as known when the facts hold segments for it; the second has a
      // flag of its own. Where the two do not single out one street, both are named.
      const bool firstKnown = !f_.segments.empty();
      text = "crossing not found: " +
             (firstKnown && !f_.secondStreetKnown
                  ? Quoted(f_.searched.secondStreet) + " is not in the table"
              : !firstKnown && f_.secondStreetKnown
                  ? Quoted(f_.searched.street) + " is not in the table"
                  : Quoted(f_.searched.street) + " or " + Quoted(f_.searched.secondStreet) +
                        " is not in the table");
    } else {
      text = "street not found: no row is named " + Quoted(Street());
    }
    // This return also keeps front() below from an empty list.
    if (f_.closestNames.empty()) return text + "; no name of the table comes close";
    text += "; closest names: " + ClosestText(f_);
    // The first entry is read as the best, so the list has to come best first. A score equal to
    // kBestMatchScore is high enough and goes on to the question of who may take it.
    const int best = f_.closestNames.front().second;
    if (best < kBestMatchScore) {
      return text + "; none scores " + std::to_string(kBestMatchScore) +
             " or more, so none is taken on its own";
    }
    // The typed front end takes a close match itself, where it places the
    // number; the Find object's settings do not decide it.
    if (f_.typedFrontEnd) return text + CloseMatchNotTaken();
    // What taking a close match needs, as far as the settings lack it.
    std::vector<std::string> needs;
    // Only what is lacking is listed. With accept-best-match on, collect-candidates on and a count
    // of 0, the text asks for "collect-candidates off and candidate-count above 0".
    if (!f_.settings.acceptBestMatch) needs.push_back("accept-best-match on");
    if (f_.settings.collectCandidates) needs.push_back("collect-candidates off");
    if (f_.settings.candidateCount <= 0) needs.push_back("candidate-count above 0");
    if (!needs.empty()) {
      text += "; a close match is taken only with " + Listed(needs) +
              " (it weighs the candidate-count names next to where the name would stand)";
    } else {
      // All three settings allow a close match here, so what is left to explain the miss is the
      // scores of the names that were weighed.
      text += "; the names next to where it would stand scored below " +
              std::to_string(kBestMatchScore) + " (a larger candidate-count looks further)";
    }
    return text;
  }

  // Why the typed front end's close match placed nothing.
  std::string CloseMatchNotTaken() const {
    // With no close match tried there is nothing to add, and NameMissing ends after the closest
    // names.
    if (f_.closeMatchTried.empty()) return "";
    std::vector<const SegmentFacts*> segments;
    for (const SegmentFacts& segment : f_.closeMatchSegments) segments.push_back(&segment);
    // One numbered side on one segment is enough to say that the street carries numbers.
    const bool numbered = std::any_of(segments.begin(), segments.end(), [](const SegmentFacts* s) {
      return Numbered(s->first) || Numbered(s->second);
    });
    std::string text = "; the close match " + Quoted(f_.closeMatchTried) + " was tried, but ";
    // Tested before the ranges are listed, since a street without numbers has none to show.
    if (!numbered && f_.searched.number) return text + "it carries no house numbers";
    if (f_.searched.number) {
      return text + "no segment of it holds " + Number() + " (" + RangesText(segments) + ")";
    }
    return text + "it placed nothing";
  }

  // Tells the miss first, then the ranges, parity, other regions and setting that bear on it. For
  // 12 asked in Schaan, with 2–8 there and 10–20 in Triesen, it reads: no segment of Landstrasse
  // in Schaan holds 12 (Schaan's ranges on that street: even 2–8); Triesen has a Landstrasse 12, a
  // different address.
  std::string NumberMissing() const {
    const int number = f_.searched.number.value_or(0);
    const bool regional = !region_.empty() && f_.regionTable;
    std::string text = "no segment of " + StreetWhere() + " holds " + Number();
    // A street absent from the region is told apart from one that is there with other numbers;
    // listing the empty set of ranges would blur the two.
    if (regional && inRegion_.empty()) {
      text += " (" + Street() + " has no segment in " + region_ + ")";
    } else if (regional) {
      text += " (" + region_ + "'s ranges on that street: " + RangesText(inRegion_) + ")";
    } else {
      text += " (its ranges: " + RangesText(all_) + ")";
    }
    // Works on Relevant(), so with a region asked for, a parity miss in another region is not
    // mentioned.
    if (AnySpansWithOtherParity(number)) {
      text += "; " + Number() + " has the other parity on the segments whose range spans it";
    }
    const std::vector<std::string> elsewhere = RegionsHolding(number);
    if (regional && !elsewhere.empty()) {
      // A fact of the data, not advice: the same number elsewhere is
      // another address.
      text += "; " + Listed(elsewhere) + (elsewhere.size() == 1 ? " has" : " have") + " a " +
              Street() + " " + Number() + ", a different address";
    }
    if (r_.locationResult == eLocationNearestOutOfRange)
      text += "; the number lies outside every range of the street";
    // Said only while the setting is off; with it on, the advice would be pointless.
    if (!f_.settings.addressByRegion) {
      text += "; address-by-region on places it on the nearest segment instead, not at the address";
    }
    return text;
  }

  // Where the single candidate left lies: "Triesen", or "in no region".
  std::string OnlyCandidateWhere() const {
    for (const auto& lying : f_.candidateRegions) {
      if (!lying.empty()) return Listed(lying);
    }
    return "in no region";
  }

  // Names the regions once each and counts the candidates that have none. Candidates in Schaan, in
  // Schaan and in no region give "they lie in Schaan; 1 lies in no region".
  std::string CandidatesWhere() const {
    std::vector<std::string> regions;
    std::size_t outside = 0;
    for (const auto& lying : f_.candidateRegions) {
      if (lying.empty()) ++outside;
      regions.insert(regions.end(), lying.begin(), lying.end());
    }
    regions = Distinct(std::move(regions));
    std::string text;
    if (!regions.empty()) text = "they lie in " + Listed(regions);
    if (outside > 0) {
      text += (text.empty() ? "" : "; ") + std::to_string(outside) +
              (outside == 1 ? " lies" : " lie") + " in no region";
    }
    return text;
  }

  // Used where the result code speaks of several candidates, so the count is kept at 2 or more
  // even when the facts list fewer.
  std::string CandidateCount() const {
    return std::to_string(std::max<std::size_t>(2, f_.candidateRegions.size()));
  }

  // For an address asked in a region where no candidate lies: what the
  // street holds there, so that candidates elsewhere read as the other
  // addresses they are.
  std::string NumberNotInRegion() const {
    // Needs a number, a region the table knows and range columns, and does not apply to a
    // crossing. UnknownRegion speaks only when the region is not known, so at most one of the two
    // opens the sentence.
    if (!HasNumber() || region_.empty() || !f_.regionTable || !f_.addressColumns ||
        f_.searched.crossing || !f_.regionNamed) {
      return "";
    }
    std::string text = "no segment of " + StreetWhere() + " holds " + Number();
    if (inRegion_.empty()) return text + " (" + Street() + " has no segment there); ";
    return text + " (" + region_ + "'s ranges on that street: " + RangesText(inRegion_) + "); ";
  }

  std::string RegionMissing() const {
    const std::string what = f_.searched.crossing
                                 ? "the crossing of " + Quoted(f_.searched.street) + " and " +
                                       Quoted(f_.searched.secondStreet)
                                 : Quoted(f_.text);
    // Tested before the switch, because its sentences for these two results suggest a region text
    // or tell regions, and without a region table neither helps.
    if (!f_.regionTable &&
        (r_.regionResult == eRegionOneNoText || r_.regionResult == eRegionSeveralNoText)) {
      // Without a region table no region text can choose.
      return r_.regionResult == eRegionOneNoText
                 ? "one candidate for " + what +
                       " is left; it is taken only with accept-single-candidate on"
                 : "ambiguous: " + CandidateCount() + " candidates for " + what +
                       ", and without a region table nothing chooses between them";
    }
    // Empty only when the facts list no candidates: one that lies in no region still gives a text.
    const std::string where = CandidatesWhere();
    switch (r_.regionResult) {
      case eRegionOneOutside:
        // The one left lies elsewhere: taking it would answer another
        // address, so it is told as a fact, not offered.
        return UnknownRegion() + NumberNotInRegion() + "no candidate for " + what +
               " lies in a region named " + Quoted(region_) +
               (where.empty() ? "" : "; the only one left: " + OnlyCandidateWhere()) +
               " (accept-single-candidate would take it although it is not there)";
      case eRegionOneNoText:
        return "no region text; the one candidate for " + what +
               " is taken only with accept-single-candidate on" +
               (where.empty() ? "" : " (" + where + ")");
      case eRegionSeveralOutside:
        return UnknownRegion() + NumberNotInRegion() + "none of the " + CandidateCount() +
               " candidates for " + what + " lies in a region named " + Quoted(region_) +
               (where.empty() ? "" : "; " + where);
      case eRegionSeveralNoText:
        return "ambiguous: " + CandidateCount() + " candidates for " + what +
               " and no region text to choose" +
               (where.empty() ? "" : "; " + where + ", a region text picks one");
      // A region result without a sentence of its own is at least told with the result's code.
      default:
        return "not found (code " + std::to_string(r_.code) + ")";
    }
  }

  const FindResult& r_;
  const ReasonFacts& f_;
  const std::string region_;
  // Filled once by the constructor and not changed after. inRegion_ is the part of all_ that lies
  // in the asked region, in the same order.
  std::vector<const SegmentFacts*> all_, inRegion_;
};

}  // namespace

// What `before` and `after` mean depends on the kind, and some kinds read just one of them:
// kRegionFromStreet uses only `after`, kWholeText only `before`.
std::string DescribeCorrection(CorrectionKind kind, const std::string& before,
                               const std::string& after) {
  const std::string from = Quoted(before), to = Quoted(after);
  // The switch has no default label, so a compiler that checks enum switches can point out a kind
  // added without a sentence.
  switch (kind) {
    case CorrectionKind::kSpelling:
      return from + " read as " + to;
    case CorrectionKind::kCloseMatch:
      return from + " taken as the closest street name " + to + ", a guess";
    case CorrectionKind::kRegion:
      return "region " + from + " read as " + to;
    case CorrectionKind::kRegionCloseMatch:
      return "region " + from + " taken as the closest region " + to + ", a guess";
    case CorrectionKind::kRegionUnknown:
      return "no region is named " + from + ", searched without one";
    case CorrectionKind::kRegionFromStreet:
      return "no place given; only " + to + " holds the address";
    case CorrectionKind::kFallbackNumber:
      return "no range holds " + from + ", placed at the nearest range end " + to;
    case CorrectionKind::kOtherSide:
      return "this block has numbers on one side only; " + from + " placed across the street from " +
             to;
    case CorrectionKind::kSchemeSide:
      return "the street is numbered " + to + ": " + from +
             " placed in the range of its side that holds it, whatever its parity";
    case CorrectionKind::kWholeText:
      return from + " kept whole as the name";
    case CorrectionKind::kPlaceAfterStreet:
      return from + " read as the place after the street " + to;
    case CorrectionKind::kPlaceBeforeStreet:
      return from + " read as the place before the street " + to;
    case CorrectionKind::kLabelBeforeAddress:
      return from + " read as a name before the address";
    case CorrectionKind::kSecondNumber:
      return "no segment holds the first number of " + from + ", the second " + to + " taken";
    case CorrectionKind::kPlaceFromPostcode:
      return "postcode " + from + " read as the place " + to;
    case CorrectionKind::kRegionFromPostcode:
      return "no region is named " + from + ", its postcode's region " + to + " taken";
    case CorrectionKind::kRegionFromPlace:
      return from + " lies in the region " + to;
    case CorrectionKind::kRegionFromClosePlace:
      return "place " + from + " taken as the closest place " + to + ", a guess";
    case CorrectionKind::kWithinPlace:
      // `after` goes in without quotes here, as it is read as part of the sentence and not as a
      // name.
      return "of the street's candidates there, " + after + " in the area of " + from + " kept";
  }
  // For a kind with no case above: its name and both texts, the second left out when it is empty.
  return std::string(NameOf(kind)) + ": " + from + (after.empty() ? "" : " to " + to);
}

std::string ComposeReason(const FindResult& result, const ReasonFacts& facts) {
  return ReasonWriter(result, facts).Write();
}

// What ReasonWriter::NameMissing reads for a street that is no crossing,
// after Corrections() gave nothing: the street, the closest names, the
// three settings. Keep the two in step.
std::optional<std::string> StreetMissingKey(const FindResult& result, const std::string& text,
                                            bool numberAfterName, bool acceptBestMatch,
                                            bool collectCandidates, int candidateCount) {
  // Corrections would stand at the head of the text, and a typed search explains its close match
  // from further facts, so neither can be told by this key.
  if (result.found || result.nameResult != eNameNotFound || result.typed ||
      !result.corrections.empty()) {
    return std::nullopt;
  }
  const SearchedText searched = ParseSearchedText(text, numberAfterName);
  // The sentence for a crossing also depends on which of its two streets is known, which the key
  // does not hold.
  if (searched.crossing) return std::nullopt;
  std::string key = searched.street;
  key += '\0';
  // Each flag takes exactly one character, so the count can follow without a separator: on, off
  // and 20 give "1020".
  key += acceptBestMatch ? '1' : '0';
  key += collectCandidates ? '1' : '0';
  key += std::to_string(candidateCount);
  // The candidates go in by their order, since the sentence lists names in that order.
  for (const Candidate& candidate : result.candidates) {
    key += '\0';
    key += candidate.name;
    // The NUL keeps name and score apart. Without it "A1" with score 5 and "A" with score 15 would
    // both add "A15", and two different sentences would share a key.
    key += '\0';
    key += std::to_string(candidate.score);
  }
  return key;
}

}  // namespace geocoder
