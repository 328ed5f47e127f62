#include "geofind/session/typed/CanonicalName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Spelling {
  const char* typed;
  const char* canonical;
};

// Each group: the ways people write one name, all giving the same words.
const std::vector<Spelling> kSpellings = {
    // Case beyond ASCII, umlauts and their transliteration both ways.
    {"Brückle", "BRUECKLE"},
    {"Brueckle", "BRUECKLE"},
    {"BRÜCKLE", "BRUECKLE"},
    {"bru\xCC\x88" "ckle", "BRUECKLE"},  // u followed by a combining diaeresis
    {"BRÜEL", "BRUEEL"},
    {"äussere wiesen", "AEUSSERE WIESEN"},
    {"Äussere Wiesen", "AEUSSERE WIESEN"},
    {"Öhri", "OEHRI"},
    {"Oehri", "OEHRI"},
    // A bare vowel for an umlaut is another spelling, left to close matches.
    {"Bruckle", "BRUCKLE"},
    // Other diacritics and letters made ASCII.
    {"Rue de l'Église", "RUE DE LEGLISE"},
    {"Čapkova", "CAPKOVA"},
    {"Łódź", "LODZ"},
    {"Ærø", "AERO"},
    // Sharp s, capital sharp s, Strasse and its abbreviations at a word's end.
    {"Landstraße", "LANDSTRASSE"},
    {"LANDSTRAẞE", "LANDSTRASSE"},
    {"Landstrasse", "LANDSTRASSE"},
    {"Landstr.", "LANDSTRASSE"},
    {"Alte Landstr", "ALTE LANDSTRASSE"},
    {"Land-Strasse", "LANDSTRASSE"},
    {"Hoop Str.", "HOOPSTRASSE"},
    {"Kohlpl.", "KOHLPLATZ"},
    {"Kohlplatz", "KOHLPLATZ"},
    // Sankt, St. and Saint; Doktor, Dr.; titles.
    {"St. Peter", "SAINT PETER"},
    {"Sankt Peter", "SAINT PETER"},
    {"St.Peter", "SAINT PETER"},
    {"Sankt Georg-Strasse", "SAINT GEORGSTRASSE"},
    {"St. Georgstr.", "SAINT GEORGSTRASSE"},
    {"Dr. Grass-Strasse", "DOKTOR GRASSSTRASSE"},
    {"Doktor Grass Strasse", "DOKTOR GRASSSTRASSE"},
    {"Prof. Kaiser", "PROFESSOR KAISER"},
    // US: St is Street at the end (also before a directional), Saint before a name.
    {"Main St", "MAIN STREET"},
    {"Main Street", "MAIN STREET"},
    {"MAIN ST.", "MAIN STREET"},
    {"Main St N", "MAIN STREET NORTH"},
    {"St Louis Ave", "SAINT LOUIS AVENUE"},
    {"Saint Louis Avenue", "SAINT LOUIS AVENUE"},
    {"N Central Ave", "NORTH CENTRAL AVENUE"},
    {"North Central Avenue", "NORTH CENTRAL AVENUE"},
    {"Oak Dr", "OAK DRIVE"},
    {"Dr Martin Luther King Jr Blvd", "DOKTOR MARTIN LUTHER KING JR BOULEVARD"},
    {"US Hwy 89", "US HIGHWAY 89"},
    {"First Ave NE", "1ST AVENUE NORTHEAST"},
    {"1st Avenue Northeast", "1ST AVENUE NORTHEAST"},
    {"Mt Baldy Rd", "MOUNT BALDY ROAD"},
    // Punctuation and blank runs separate words once; nothing is left at the ends.
    {"  Alte   Landstrasse  ", "ALTE LANDSTRASSE"},
    {"Im\tGässle", "IM GAESSLE"},
    {"Auf  dem / Kirchhügel,", "AUF DEM KIRCHHUEGEL"},
    {"O'Brien Ct", "OBRIEN COURT"},
    {"Pfr.-Frommelt–Strasse", "PFARRER FROMMELTSTRASSE"},  // en dash
    {"", ""},
    {" .,- ", ""},
};

TEST(CanonicalName, SpellingsOfOneNameAgree) {
  for (const Spelling& s : kSpellings) {
    EXPECT_EQ(geocoder::CanonicalName(s.typed), s.canonical) << "typed: " << s.typed;
  }
}

TEST(CanonicalName, InvalidUtf8AndOtherScriptsGiveWordsWithoutCrashing) {
  EXPECT_EQ(geocoder::CanonicalName("Haupt\xFFstrasse"), "HAUPTSTRASSE");
  // Letters of other scripts stay letters (case folded), separators separate.
  EXPECT_EQ(geocoder::CanonicalName("Улица Ленина"), "улица ленина");
}

}  // namespace
