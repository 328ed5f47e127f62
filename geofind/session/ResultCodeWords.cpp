/*
 * Turns the number a find returns into English. SplitResultCode takes the code apart into name,
 * location and region components and a failed flag. DescribeResultCode then words the three
 * components side by side, while ExplainNotFound picks the one that accounts for a failure and
 * builds a message with advice from it. Both take a FindContext too, because the same component
 * reads differently for a street crossing or a table without address ranges.
 */
#include "geofind/session/ResultCodeWords.h"

#include <cstdlib>

#include "find/FindObject.h"

namespace geocoder {

ResultCodeParts SplitResultCode(int code) {
  ResultCodeParts parts;
  // The sign says only whether the find failed; the digits are read from the magnitude, so -154
  // and 154 split into the same name 4, location 50 and region 100.
  parts.failed = code < 0;
  // The components fill separate decimal places: below 10, tens up to 60,
  // hundreds up to 500.
  const long magnitude = std::labs(static_cast<long>(code));
  parts.name = static_cast<int>(magnitude % 10);
  // Dividing by 10 drops the name digit, the remainder isolates the tens, and the last factor puts
  // them back in place: 154 gives 15, then 5, then 50.
  parts.location = static_cast<int>(magnitude / 10 % 10 * 10);
  // The integer division cuts off the two lower digits. Nothing limits the hundreds, so a
  // magnitude of 1200 keeps region 1200 and is worded as an unknown component.
  parts.region = static_cast<int>(magnitude / 100 * 100);
  return parts;
}

namespace {

std::string NameMeaning(int name) {
  switch (name) {
    case eNameNotSearched:
      return "no name search has run";
    case eNameFound:
      return "the name was found as typed";
    case eNameNormalized:
      return "the name was found after the abbreviation dictionary rewrote it";
    case eNameNotFound:
      return "no row carries the name";
    case eNameEmpty:
      return "the search text is empty";
    case eNameBestMatch:
      return "not found as typed; the best close match (score 85 or more) was taken";
    default:
      return "unknown name component";
  }
}

std::string LocationMeaning(const ResultCodeParts& parts, const FindContext& context) {
  switch (parts.location) {
    case eLocationExact:
      // A find that stopped at the name can carry this same location component, so the name has to
      // be checked before the words may claim a hit.
      if (parts.name == eNameNotSearched || parts.name == eNameNotFound ||
          parts.name == eNameEmpty) {
        return "not located";
      }
      // The crossing is tested before the address columns, since a crossing has no house number
      // and the words about sides and parity would not fit it.
      if (context.intersection) return "the streets cross";
      if (!context.addressColumns) return "located";
      return "exact address: one side of the segment holds the number with its parity";
    case eLocationParityMiss:
      if (!context.addressColumns) return "placed on the row's own object (no address ranges)";
      return "parity miss: a segment's range holds the number, but no side with the "
             "number's parity (odd or even)";
    case eLocationNearestInRange:
      return "no segment holds the number; fell back to the nearest segment of the street "
             "(the number lies within the street's numbers)";
    case eLocationNearestOutOfRange:
      return "no segment holds the number; fell back to the nearest segment of the street "
             "(the number lies outside the street's numbers)";
    case eLocationNoNumber:
      return "no house number in the text; fell back to the nearest segment of the street";
    case eLocationNoIntersection:
      return "both streets were found but they do not cross";
    case eLocationNoObject:
      return "rows of the name were read, but none has a usable object";
    default:
      return "unknown location component";
  }
}

std::string RegionMeaning(const ResultCodeParts& parts) {
  switch (parts.region) {
    case eRegionClear:
      // A failed find can carry this component as well, where it means that the regions decided
      // nothing; the failed flag tells the two apart.
      return parts.failed ? "not refined" : "one candidate was taken without ambiguity";
    case eRegionOneOutside:
      return "no candidate lies in a region named like the region text; one candidate is "
             "left, taken only with accept-single-candidate on";
    case eRegionSeveralOutside:
      return "no candidate lies in a region named like the region text; two or more "
             "candidates are left";
    case eRegionOneNoText:
      return "no region text; one candidate is left, taken only with accept-single-candidate "
             "on";
    case eRegionSeveralNoText:
      return "no region text; two or more candidates are left";
    case eRegionAmbiguous:
      return "the candidate in the named region was taken, but another candidate lies in a "
             "region of that name too";
    default:
      return "unknown region component";
  }
}

}  // namespace

ResultCodeText DescribeResultCode(const ResultCodeParts& parts, const FindContext& context) {
  return {NameMeaning(parts.name), LocationMeaning(parts, context), RegionMeaning(parts)};
}

// The checks run from name to location to region, and the first component that explains the
// failure gives the whole message. The order matters: without a name hit, the later components say
// nothing useful about the cause.
std::string ExplainNotFound(const ResultCodeParts& parts, const FindContext& context) {
  if (!parts.failed) return "";
  // Starts with a space so that it can be appended straight after a full sentence, and stays empty
  // without candidates, so the callers below need no test of their own.
  const std::string shown =
      context.candidateCount == 1 ? " The one candidate is drawn."
      : context.candidateCount > 1
          ? " The " + std::to_string(context.candidateCount) + " candidates are drawn."
          : "";
  if (parts.name == eNameEmpty) return "Nothing was searched: the search text is empty.";
  if (parts.name == eNameNotFound) {
    std::string text = context.intersection ? "A street of the crossing is not in the table."
                                            : "No row of the table carries this name.";
    // Here the candidates are close matches of the name, so this branch words them itself and does
    // not append the general sentence about drawn candidates.
    if (context.candidateCount > 0) {
      text +=
          " The close matches are drawn with their similarity scores; turn on "
          "accept-best-match to take the best one when it scores 85 or more.";
    } else {
      text += " Turning on collect-candidates lists the close matches.";
    }
    return text;
  }
  // Both nearest-segment cases share one message and differ in the bracketed remark. These cases
  // return before the region is looked at, even when its component is set too.
  switch (parts.location) {
    case eLocationNearestInRange:
    case eLocationNearestOutOfRange:
      return std::string(
                 "The street was found, but none of its segments holds the house "
                 "number") +
             (parts.location == eLocationNearestOutOfRange
                  ? " (it lies outside the street's numbers)"
                  : "") +
             ". The nearest segment is offered only with address-by-region on." + shown;
    case eLocationNoNumber:
      return "The street was found, but the text holds no house number. The nearest segment is "
             "offered only with address-by-region on." +
             shown;
    case eLocationNoIntersection:
      return "Both streets were found, but no crossing of them was found." + shown;
    case eLocationNoObject:
      return "Rows of the name were found, but none of them has a usable object.";
    // The remaining location components do not explain a failure by themselves, so the region
    // component is asked next.
    default:
      break;
  }
  switch (parts.region) {
    case eRegionOneOutside:
    case eRegionOneNoText:
      return std::string(parts.region == eRegionOneOutside
                             ? "No candidate lies in a region named like the region text"
                             : "No region text was given") +
             "; one candidate is left, and it is taken only with accept-single-candidate on." +
             shown;
    case eRegionSeveralOutside:
    case eRegionSeveralNoText:
      return std::string(parts.region == eRegionSeveralOutside
                             ? "No candidate lies in a region named like the region text"
                             : "No region text was given") +
             ", and two or more candidates are left: the find is ambiguous. Give the region "
             "text of one of them." +
             shown;
    default:
      break;
  }
  // Reached when no component above had words of its own. The sum puts the split code together
  // again and the minus restores its sign: name 1, location 10 and region 0 give -11.
  return "The find failed with code " +
         std::to_string(-(parts.name + parts.location + parts.region)) + "." + shown;
}

}  // namespace geocoder
