#include "geofind/session/typed/CanonicalName.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace geocoder {

namespace {

// Folding of text that is not plain ASCII: case folding, the German
// transliteration of the umlauts, then every other diacritic dropped and
// the remaining Latin letters and punctuation made ASCII. Whatever is left
// outside ASCII and is punctuation or a separator becomes a blank.
constexpr char kFoldRules[] =
    ":: NFC ;"
    "ä > ae ; ö > oe ; ü > ue ;"
    ":: NFD ;"
    ":: [:Nonspacing Mark:] Remove ;"
    ":: NFC ;"
    ":: Latin-ASCII ;"
    "[[:Z:][:P:][:S:][:Cc:]-[\\u0000-\\u007F]] > ' ' ;";

// A transliterator is not safe to share between threads: one per thread,
// built on first use. Null when ICU cannot build it (then the text is used
// case-folded only).
icu::Transliterator* ThreadFolder() {
  thread_local std::unique_ptr<icu::Transliterator> folder = [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createFromRules(
        "geofind-fold", icu::UnicodeString::fromUTF8(kFoldRules), UTRANS_FORWARD, parseError,
        status));
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  return folder.get();
}

std::string FoldWithIcu(std::string_view utf8) {
  icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  text.foldCase();
  if (icu::Transliterator* folder = ThreadFolder()) folder->transliterate(text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Words of upper-case letters and digits; bytes beyond ASCII (letters of
// other scripts) belong to words; apostrophes join.
std::vector<std::string> SplitUpper(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z')) {
      word += static_cast<char>(byte - 'a' + 'A');
    } else if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte >= 0x80) {
      word += c;
    } else if (c == '\'' || c == '`') {
      continue;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Abbreviations and alternative spellings that mean one word wherever it
// stands. "ST" and "DR" depend on their place and are handled apart.
const std::unordered_map<std::string, std::string>& WordForms() {
  static const std::unordered_map<std::string, std::string> forms = {
      // German
      {"STR", "STRASSE"}, {"SANKT", "SAINT"}, {"DOCTOR", "DOKTOR"}, {"PROF", "PROFESSOR"},
      {"PFR", "PFARRER"},
      // US directionals
      {"N", "NORTH"}, {"S", "SOUTH"}, {"E", "EAST"}, {"W", "WEST"}, {"NE", "NORTHEAST"},
      {"NW", "NORTHWEST"}, {"SE", "SOUTHEAST"}, {"SW", "SOUTHWEST"},
      // US street types and common name words
      // Spanish and Portuguese avenues: Av., Avda., Avenida
      {"AVENIDA", "AVENUE"}, {"AVDA", "AVENUE"},
      {"ALY", "ALLEY"}, {"ANX", "ANNEX"}, {"ARC", "ARCADE"}, {"AV", "AVENUE"},
      {"AVE", "AVENUE"}, {"AVN", "AVENUE"}, {"BLVD", "BOULEVARD"}, {"BND", "BEND"},
      {"BLF", "BLUFF"}, {"BRG", "BRIDGE"}, {"BYP", "BYPASS"}, {"CSWY", "CAUSEWAY"},
      {"CTR", "CENTER"}, {"CIR", "CIRCLE"}, {"CT", "COURT"}, {"CTS", "COURTS"},
      {"CV", "COVE"}, {"CRK", "CREEK"}, {"CRES", "CRESCENT"}, {"XING", "CROSSING"},
      {"CYN", "CANYON"}, {"EXPY", "EXPRESSWAY"}, {"EXT", "EXTENSION"}, {"FWY", "FREEWAY"},
      {"FT", "FORT"}, {"GDN", "GARDEN"}, {"GDNS", "GARDENS"}, {"GLN", "GLEN"},
      {"GRN", "GREEN"}, {"GRV", "GROVE"}, {"HBR", "HARBOR"}, {"HTS", "HEIGHTS"},
      {"HWY", "HIGHWAY"}, {"HL", "HILL"}, {"HOLW", "HOLLOW"}, {"HVN", "HAVEN"},
      {"JCT", "JUNCTION"}, {"LK", "LAKE"}, {"LN", "LANE"}, {"LNDG", "LANDING"},
      {"MDW", "MEADOW"}, {"MDWS", "MEADOWS"}, {"MNR", "MANOR"}, {"MT", "MOUNT"},
      {"MTN", "MOUNTAIN"}, {"ORCH", "ORCHARD"}, {"PKWY", "PARKWAY"}, {"PL", "PLACE"},
      {"PLZ", "PLAZA"}, {"PT", "POINT"}, {"RDG", "RIDGE"}, {"RD", "ROAD"},
      {"RNCH", "RANCH"}, {"RTE", "ROUTE"}, {"SQ", "SQUARE"}, {"SPG", "SPRING"},
      {"SPGS", "SPRINGS"}, {"STA", "STATION"}, {"TER", "TERRACE"}, {"TRL", "TRAIL"},
      {"TPKE", "TURNPIKE"}, {"VLY", "VALLEY"}, {"VW", "VIEW"}, {"VLG", "VILLAGE"},
      {"VIS", "VISTA"},
      // Ordinals
      {"FIRST", "1ST"}, {"SECOND", "2ND"}, {"THIRD", "3RD"}, {"FOURTH", "4TH"},
      {"FIFTH", "5TH"}, {"SIXTH", "6TH"}, {"SEVENTH", "7TH"}, {"EIGHTH", "8TH"},
      {"NINTH", "9TH"}, {"TENTH", "10TH"}, {"ELEVENTH", "11TH"}, {"TWELFTH", "12TH"},
  };
  return forms;
}

bool EndsWith(const std::string& word, std::string_view tail) {
  return word.size() > tail.size() &&
         word.compare(word.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsDirectional(const std::string& word) {
  static const char* const kDirectionals[] = {"NORTH",     "SOUTH",     "EAST",      "WEST",
                                              "NORTHEAST", "NORTHWEST", "SOUTHEAST", "SOUTHWEST"};
  return std::any_of(std::begin(kDirectionals), std::end(kDirectionals),
                     [&](const char* d) { return word == d; });
}

// German street words: Landstr, Landstrasse, Land-Strasse and Land Strasse
// become one word (LANDSTRASSE), so that a misspelt street word still
// shares most of its letters with the table's; Kohlpl becomes KOHLPLATZ.
void JoinStreetWords(std::vector<std::string>& words) {
  std::vector<std::string> out;
  out.reserve(words.size());
  for (std::string& word : words) {
    if (EndsWith(word, "STR")) {
      word += "ASSE";
    } else if (EndsWith(word, "PL") && word.size() > 3) {
      word += "ATZ";
    }
    const bool street = word == "STR" || word == "STRASSE";
    if (street && !out.empty() && out.back() != "SAINT") {
      out.back() += "STRASSE";
    } else {
      out.push_back(std::move(word));
    }
  }
  words = std::move(out);
}

void UnifyWords(std::vector<std::string>& words) {
  const auto& forms = WordForms();
  for (std::string& word : words) {
    const auto found = forms.find(word);
    if (found != forms.end()) word = found->second;
  }
  // ST / DR: the street type when only directionals follow, else Saint /
  // Doctor. Walk from the end so the directionals are already unified.
  bool onlyDirectionalsAfter = true;
  for (std::size_t i = words.size(); i-- > 0;) {
    std::string& word = words[i];
    if (word == "ST") {
      word = onlyDirectionalsAfter ? "STREET" : "SAINT";
    } else if (word == "DR") {
      word = onlyDirectionalsAfter ? "DRIVE" : "DOKTOR";
    }
    if (!IsDirectional(word)) onlyDirectionalsAfter = false;
  }
}

}  // namespace

std::string CanonicalName(std::string_view utf8) {
  std::vector<std::string> words =
      IsAscii(utf8) ? SplitUpper(utf8) : SplitUpper(FoldWithIcu(utf8));
  UnifyWords(words);
  JoinStreetWords(words);
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

}  // namespace geocoder
