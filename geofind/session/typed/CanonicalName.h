// One spelling for the many ways people write the same street or place name,
// so that typed text and the table's names can be compared.
//
// CanonicalName returns upper-case ASCII words separated by single blanks:
//  - case is folded beyond ASCII (BRÜEL, brüel and Brüel agree);
//  - umlauts take their German transliteration (ä ae, ö oe, ü ue, ß ss), so
//    "Brückle" and "Brueckle" are the same name. A bare vowel is a different
//    spelling: "Bruckle" is not folded onto "Brückle"; it stays a one-letter
//    misspelling of BRUECKLE, which the close-match search reaches. Other
//    diacritics are dropped (é e, ç c, ø o, ł l, æ ae);
//  - every character that is neither a letter nor a digit separates words
//    (hyphens, stops, commas, slashes, blank runs), except apostrophes,
//    which join (O'Brien is OBRIEN);
//  - abbreviations and their full forms share one word:
//      German: Str / Str. / Straße / strasse, also at a word's end
//        (Landstr. = Landstrasse = Land-Strasse = Land Strasse =
//        LANDSTRASSE: the street word is always joined to the word before
//        it, so a misspelt one still shares most letters), Pl. at a word's
//        end (Kohlpl. = Kohlplatz), St. / Sankt / Saint, Dr. / Doktor /
//        Doctor, Prof, Pfr;
//      Spanish and Portuguese: Av. / Avda. / Avenida (as Avenue);
//      US: street types (Ave, Rd, Blvd, Ln, ...), directionals (N, NE,
//        ...), Mt, Ft, ordinals (First = 1st). "St" and "Dr" name the
//        street type when they are the last word or followed only by
//        directionals (Main St, Main St N, Oak Dr) and are Saint / Doctor
//        elsewhere (St Louis Ave, Dr Martin Luther King Jr Blvd).
// The result is meant for comparing, never for showing: answers carry the
// table's own spelling. Thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace geocoder {

std::string CanonicalName(std::string_view utf8);

}  // namespace geocoder
