// Taking apart a one-line address as people type it:
//   German:  street number[, [postcode] place]     Landstrasse 12, 9490 Vaduz
//   US:      number street[, place][, ST][ ZIP]    315 W Main St, White Sulphur Springs, MT 59645
// and their variants: the number on either side of the street ("4 Alberweg",
// "Alberweg 4"), after a comma ("Landstrasse, 12"), with a suffix or a
// range ("4a", "4 a", "12-14", "12/1", "12 1/2"), a postcode before or after
// the place, unit designators anywhere after the street ("Apt 4", "#4",
// "Suite 200", "Top 3", "Stiege 2", "Tür 5"), blank runs and stray commas,
// a number glued to the street ("Landstrasse12", "Nr.12"), a label before
// the address ("Adresse: ...") and a full stop after it.
// Nothing here knows the table; the caller decides what the parts mean.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace geocoder {

struct TypedAddress {
  bool intersection = false;  // "A && B": handed on as typed, blanks tidied
  std::string street;         // the street or place name, blanks tidied
  std::optional<int> number;  // the house number (first number of a range)
  std::string numberText;     // the number as typed: "4 a", "12-14", "12/1"
  bool numberFirst = false;   // the number stood before the street
  bool numberGlued = false;   // no blank before the number ("Landstrasse12")
  std::string place;          // the place part, postcode and state removed
  std::string postcode;       // postcode or ZIP (with a "FL-" style prefix dropped)
  std::string state;          // US state abbreviation
  std::string unit;           // "Apt 4", "#4", "Top 3", ...
};

TypedAddress ReadTypedAddress(std::string_view text);

// Blank runs (spaces, tabs, line breaks) become one space; none at the ends.
std::string TidyBlanks(std::string_view text);

}  // namespace geocoder
