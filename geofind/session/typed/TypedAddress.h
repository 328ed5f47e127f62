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
#include <vector>

namespace geocoder {

struct TypedAddress {
  bool intersection = false;  // "A && B": handed on as typed, blanks tidied
  std::string street;         // the street or place name, blanks tidied
  std::optional<int> number;  // the house number (first number of a range)
  std::string numberText;     // the number as typed: "4 a", "12-14", "12/1"
  bool numberFirst = false;   // the number stood before the street
  bool numberGlued = false;   // no blank before the number ("Landstrasse12")
  std::string place;          // the place part, postcode and state removed
  // The later place parts, in order: "Centro" is the place of "Calle
  // Madero 1, Centro, Ciudad de México", "Ciudad de México" the other.
  std::vector<std::string> otherPlaces;
  std::string postcode;       // postcode or ZIP (with a "FL-" style prefix dropped)
  std::string state;          // US state abbreviation
  std::string unit;           // "Apt 4", "#4", "Top 3", ...
  // "517/22": the second number, tried when no range holds the first.
  std::optional<int> secondNumber;
  bool noNumber = false;  // a no-number mark ("s/n", "s.n."): the street is meant
};

TypedAddress ReadTypedAddress(std::string_view text);

// How a proposed reading split the text.
enum class TypedSplit {
  kAsRead,             // ReadTypedAddress's own reading
  kPlaceAfterStreet,   // the street part's last words are the place (no comma)
  kPlaceBeforeStreet,  // the first part is the place, the address follows
  kLeadingLabel,       // the first part is a venue or label before the address
};

struct TypedReadingProposal {
  TypedAddress address;
  TypedSplit split = TypedSplit::kAsRead;
  std::string moved;  // the words the split moved (the place or label), for telling
};

// The ways to read `text`: ReadTypedAddress's reading first, then the
// splits the table may confirm (the street part's last words as the place,
// longest street first; its first words as the place or a label, longest
// street first; the first comma part as a place or a label). The caller
// keeps the one whose parts the table knows.
std::vector<TypedReadingProposal> ProposeReadings(std::string_view text);

// Blank runs (spaces, tabs, line breaks) become one space; none at the ends.
std::string TidyBlanks(std::string_view text);

}  // namespace geocoder
