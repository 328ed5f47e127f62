#include "geofind/session/typed/TypedAddress.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <vector>

namespace geocoder {

namespace {

using Tokens = std::vector<std::string>;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

Tokens SplitBlanks(std::string_view text) {
  Tokens tokens;
  std::string token;
  for (const char c : text) {
    if (IsBlank(c)) {
      if (!token.empty()) tokens.push_back(std::move(token));
      token.clear();
    } else {
      token += c;
    }
  }
  if (!token.empty()) tokens.push_back(std::move(token));
  return tokens;
}

std::string Join(const Tokens& tokens, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to && i < tokens.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += tokens[i];
  }
  return out;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// Suffixes of a house number that are words or signs: 4bis, 4 ter, 4½.
bool IsSuffixWord(std::string_view token) {
  static const char* const kWords[] = {"bis", "ter", "quater", "\xc2\xbd"};
  return std::any_of(std::begin(kWords), std::end(kWords), [&](const char* w) {
    return std::strlen(w) == token.size() && strncasecmp(w, token.data(), token.size()) == 0;
  });
}
// The leading number of a house-number token: 12, 12a, 12A, 12-14, 12/1,
// 12a-c. Unset for anything else (and for numbers of more than 7 digits).
std::optional<int> HouseNumberOf(std::string_view token) {
  std::size_t digits = 0;
  while (digits < token.size() && IsDigit(token[digits])) ++digits;
  if (digits == 0 || digits > 7) return std::nullopt;
  std::size_t i = digits;
  if (i < token.size() && IsSuffixWord(token.substr(i))) i = token.size();
  if (i < token.size() && IsLetter(token[i])) ++i;
  // Further groups: 12-14, 12/1, 120/3/12 (house, stair, door), 4-2-8
  // (block numbers written in Latin letters).
  for (int groups = 0; groups < 3 && i < token.size() && (token[i] == '-' || token[i] == '/');
       ++groups) {
    ++i;
    const std::size_t start = i;
    while (i < token.size() && (IsDigit(token[i]) || IsLetter(token[i]))) ++i;
    if (i == start) return std::nullopt;
  }
  if (i != token.size()) return std::nullopt;
  int value = 0;
  for (std::size_t k = 0; k < digits; ++k) value = value * 10 + (token[k] - '0');
  return value;
}

bool IsPlainNumber(std::string_view token) { return AllDigits(token) && token.size() <= 7; }

bool IsSuffixLetter(std::string_view token) {
  return (token.size() == 1 && IsLetter(token[0])) || IsSuffixWord(token);
}
bool IsFraction(std::string_view token) {
  const std::size_t slash = token.find('/');
  return slash != std::string_view::npos && AllDigits(token.substr(0, slash)) &&
         AllDigits(token.substr(slash + 1));
}

// Words that introduce a unit: the next token is the unit's number.
bool IsUnitWord(std::string_view word) {
  if (!word.empty() && word.back() == '.') word.remove_suffix(1);
  if (word.size() < 2 || word.size() > 9) return false;
  // Every designator starts with one of these letters.
  if (std::strchr("abdefrlstuwABDEFRLSTUW", word[0]) == nullptr) return false;
  static const char* const kWords[] = {
      "apt",  "apartment", "unit", "ste",  "suite", "rm",      "room",  "fl",    "floor",
      "bldg", "building",  "dept", "lot",  "spc",   "space",   "trlr",  "top",   "stiege",
      "stg",  "tür",       "tuer", "tur",  "whg",   "wohnung", "stock", "etage", "door",
      "bus",  "bte"};  // Belgian: "Meir 50 bus 3"
  return std::any_of(std::begin(kWords), std::end(kWords), [&](const char* w) {
    return std::strlen(w) == word.size() && strncasecmp(w, word.data(), word.size()) == 0;
  });
}

// A unit's own number: digits, a letter or a short mix ("4", "B", "4B", "200").
bool LooksLikeUnitId(std::string_view token) {
  if (token.empty() || token.size() > 6) return false;
  bool digit = false;
  for (const char c : token) {
    if (IsDigit(c)) digit = true;
    else if (!IsLetter(c) && c != '-') return false;
  }
  return digit || token.size() == 1;
}

// Removes unit designators from `tokens` (from position `from` on) into `unit`.
void TakeUnits(Tokens& tokens, std::size_t from, std::string& unit) {
  for (std::size_t i = from; i < tokens.size();) {
    const std::string& token = tokens[i];
    std::size_t take = 0;
    if (token[0] == '#') {
      take = token.size() > 1 ? 1 : (i + 1 < tokens.size() ? 2 : 1);
    } else if (IsUnitWord(token) && i + 1 < tokens.size() && LooksLikeUnitId(tokens[i + 1])) {
      take = 2;
    }
    if (take == 0) {
      ++i;
      continue;
    }
    if (!unit.empty()) unit += ' ';
    unit += Join(tokens, i, i + take);
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i),
                 tokens.begin() + static_cast<std::ptrdiff_t>(i + take));
  }
}

bool IsUsState(std::string_view token) {
  static const char* const kStates[] = {
      "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL",
      "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE",
      "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA", "RI", "SC", "SD",
      "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY", "PR", "GU", "VI", "AS", "MP"};
  if (token.size() != 2) return false;
  const std::string upper = {static_cast<char>(std::toupper(static_cast<unsigned char>(token[0]))),
                             static_cast<char>(std::toupper(static_cast<unsigned char>(token[1])))};
  return std::any_of(std::begin(kStates), std::end(kStates),
                     [&](const char* s) { return upper == s; });
}

// Abbreviations of Australian states and territories (those not also a
// US state's).
bool IsOtherState(std::string_view token) {
  static const char* const kStates[] = {"NSW", "VIC", "QLD", "TAS", "ACT"};
  return std::any_of(std::begin(kStates), std::end(kStates), [&](const char* s) {
    return std::strlen(s) == token.size() && strncasecmp(s, token.data(), token.size()) == 0;
  });
}

// 9490, 12345, 59645-1234, and the country-prefixed FL-9490, D-12345, CH-8000.
bool IsPostcode(std::string_view token, std::string* code) {
  std::string_view body = token;
  const std::size_t dash = token.find('-');
  if (dash != std::string_view::npos && dash > 0 && dash <= 2 &&
      std::all_of(token.begin(), token.begin() + static_cast<std::ptrdiff_t>(dash), IsLetter)) {
    body = token.substr(dash + 1);
  }
  // Dutch: four digits and two letters, 7512EC.
  if (body.size() == 6 && AllDigits(body.substr(0, 4)) && IsLetter(body[4]) && IsLetter(body[5])) {
    *code = std::string(body);
    for (char& c : *code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return true;
  }
  if (AllDigits(body) && (body.size() == 4 || body.size() == 5 || body.size() == 6)) {
    *code = std::string(body);
    return true;
  }
  // Argentina: a letter and four digits, C1043 (and C1043AAZ).
  if ((body.size() == 5 || body.size() == 8) && IsLetter(body[0]) && AllDigits(body.substr(1, 4)) &&
      std::all_of(body.begin() + 5, body.end(), IsLetter)) {
    *code = std::string(body);
    for (char& c : *code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return true;
  }
  // Digits, a dash, digits: Brazil 01310-200, Portugal 1100-053, Poland
  // 00-590, Japan 100-0005.
  const std::size_t mid = body.find('-');
  if (mid != std::string_view::npos && AllDigits(body.substr(0, mid)) &&
      AllDigits(body.substr(mid + 1))) {
    const std::size_t a = mid, b = body.size() - mid - 1;
    if ((a == 5 && b == 3) || (a == 4 && b == 3) || (a == 2 && b == 3) || (a == 3 && b == 4)) {
      *code = std::string(body);
      return true;
    }
  }
  if (body.size() == 10 && body[5] == '-' && AllDigits(body.substr(0, 5)) &&
      AllDigits(body.substr(6))) {
    *code = std::string(body);
    return true;
  }
  return false;
}

// A postcode of digits, a dash and digits that no house range can be:
// 01310-200 (five and three), 1100-053 and 100-0005 when the second
// group is no higher number than the first.
bool IsDashPostcode(std::string_view token) {
  const std::size_t mid = token.find('-');
  if (mid == std::string_view::npos || !AllDigits(token.substr(0, mid)) ||
      !AllDigits(token.substr(mid + 1))) {
    return false;
  }
  const std::string_view a = token.substr(0, mid), b = token.substr(mid + 1);
  if (a.size() == 5 && b.size() == 3) return true;
  const bool shaped = (a.size() == 4 && b.size() == 3) || (a.size() == 3 && b.size() == 4);
  return shaped && (b[0] == '0' || std::stoi(std::string(b)) <= std::stoi(std::string(a)));
}

struct NumberSpan {
  std::size_t first = 0, last = 0;  // tokens [first, last) hold the number
  int value = 0;
};

// The number at the start of the street part: "12 Main", "12a Main",
// "12 - 14 Main", "12 1/2 Main", "4 ter rue de Rivoli" (a suffix word; a
// single letter there may begin the street: "12 B Street"). Something
// must follow it.
std::optional<NumberSpan> LeadingNumber(const Tokens& t) {
  if (t.size() < 2) return std::nullopt;
  const std::optional<int> n = HouseNumberOf(t[0]);
  if (!n) return std::nullopt;
  std::size_t end = 1;
  if (t.size() >= 4 && t[1] == "-" && HouseNumberOf(t[2])) end = 3;
  else if (t.size() >= 3 && (IsFraction(t[1]) || (IsPlainNumber(t[0]) && IsSuffixWord(t[1])))) end = 2;
  return NumberSpan{0, end, *n};
}

// The number at the end: "Main 12", "Main 12a", "Main 4 a", "Main 12 - 14",
// "Main 12 1/2". Something must stand before it.
std::optional<NumberSpan> TrailingNumber(const Tokens& t) {
  const std::size_t n = t.size();
  if (n < 2) return std::nullopt;
  if (n >= 4 && t[n - 2] == "-" && HouseNumberOf(t[n - 1])) {
    if (const std::optional<int> v = HouseNumberOf(t[n - 3])) return NumberSpan{n - 3, n, *v};
  }
  if (n >= 3 && (IsSuffixLetter(t[n - 1]) || IsFraction(t[n - 1])) && IsPlainNumber(t[n - 2])) {
    return NumberSpan{n - 2, n, *HouseNumberOf(t[n - 2])};
  }
  if (IsDashPostcode(t[n - 1])) return std::nullopt;
  if (const std::optional<int> v = HouseNumberOf(t[n - 1])) return NumberSpan{n - 1, n, *v};
  return std::nullopt;
}

bool IsNumberWord(const std::string& word);

// A number inside the part with the place after it: "Landstrasse 12 Vaduz";
// the one after a number word when one stands there ("Calle 50 No. 10-20
// Bogotá").
std::optional<NumberSpan> MiddleNumber(const Tokens& t) {
  for (std::size_t i = 2; i + 1 < t.size(); ++i) {
    if (!IsNumberWord(t[i - 1])) continue;
    if (const std::optional<int> v = HouseNumberOf(t[i])) return NumberSpan{i, i + 1, *v};
  }
  for (std::size_t i = 1; i + 1 < t.size(); ++i) {
    if (const std::optional<int> v = HouseNumberOf(t[i])) {
      std::size_t end = i + 1;
      if (IsSuffixLetter(t[end]) && end + 1 < t.size()) ++end;
      return NumberSpan{i, end, *v};
    }
  }
  return std::nullopt;
}

// "Nr", "Nr.", "No", "No.", and "n.", "nº", "n°" as Italian, Spanish and
// Portuguese write it.
bool IsNumberWord(const std::string& word) {
  if (word.empty() || (word[0] != 'n' && word[0] != 'N')) return false;
  if (word == "n." || word == "N." || word == "n\xc2\xba" || word == "N\xc2\xba" || word == "n\xc2\xb0" ||
      word == "N\xc2\xb0") {
    return true;
  }
  return (word.size() == 2 || (word.size() == 3 && word[2] == '.')) &&
         (word[1] == 'r' || word[1] == 'o' || word[1] == 'R' || word[1] == 'O');
}

// Drops a "Nr." / "No." standing right before the number.
void DropNumberWord(Tokens& t, NumberSpan& span) {
  if (span.first == 0) return;
  if (IsNumberWord(t[span.first - 1])) {
    t.erase(t.begin() + static_cast<std::ptrdiff_t>(span.first - 1));
    --span.first;
    --span.last;
  }
}

// The words of a full state name ending `t` ("massachusetts", "new
// hampshire"), 0 when none does.
std::size_t StateNameWords(const Tokens& t) {
  static const char* const kNames[] = {
      "alabama", "alaska", "arizona", "arkansas", "california", "colorado", "connecticut",
      "delaware", "florida", "georgia", "hawaii", "idaho", "illinois", "indiana", "iowa",
      "kansas", "kentucky", "louisiana", "maine", "maryland", "massachusetts", "michigan",
      "minnesota", "mississippi", "missouri", "montana", "nebraska", "nevada", "new hampshire",
      "new jersey", "new mexico", "new york", "north carolina", "north dakota", "ohio",
      "oklahoma", "oregon", "pennsylvania", "rhode island", "south carolina", "south dakota",
      "tennessee", "texas", "utah", "vermont", "virginia", "washington", "west virginia",
      "wisconsin", "wyoming"};
  for (const std::size_t words : {std::size_t{2}, std::size_t{1}}) {
    if (t.size() < words) continue;
    const std::string tail = Lower(Join(t, t.size() - words, t.size()));
    for (const char* name : kNames) {
      if (tail == name) return words;
    }
  }
  return 0;
}

bool IsCountryWord(const std::string& text);

// A postcode written as two tokens: British SW1A 2AA, Canadian K1M 1M4,
// Czech, Slovak and Swedish 110 00 (the Dutch 7512 EC is read apart).
bool IsTwoPartPostcode(const std::string& a, const std::string& b) {
  auto shape = [](const std::string& t) {
    std::string out;
    for (const char c : t) out += IsDigit(c) ? '9' : IsLetter(c) ? 'A' : '?';
    return out;
  };
  const std::string x = shape(a), y = shape(b);
  if (x == "999" && y == "99") return true;
  if (x == "A9A" && y == "9A9") return true;
  const bool outward = x == "A9" || x == "A99" || x == "AA9" || x == "AA99" || x == "A9A" || x == "AA9A";
  return outward && y == "9AA";
}

bool IsDashes(const std::string& token) {
  return !token.empty() && std::all_of(token.begin(), token.end(), [](char c) { return c == '-'; });
}

// Place part: postcodes, a state and a country name set aside.
std::string ReadPlacePart(Tokens t, TypedAddress& out) {
  std::string code;
  // Dashes between the parts ("São Paulo - SP", "10 - 20121 Milano") set
  // nothing apart; a country at the end goes first, so that what it
  // follows is read ("Mountain View CA 94043 USA").
  t.erase(std::remove_if(t.begin(), t.end(), IsDashes), t.end());
  if (t.size() > 1 && t.back().size() > 2 && IsCountryWord(t.back())) t.pop_back();
  for (const bool atEnd : {true, false}) {
    if (t.size() < 2) break;
    const std::size_t i = atEnd ? t.size() - 2 : 0;
    if (IsTwoPartPostcode(t[i], t[i + 1])) {
      out.postcode = t[i] + " " + t[i + 1];
      for (char& c : out.postcode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      t.erase(t.begin() + static_cast<std::ptrdiff_t>(i), t.begin() + static_cast<std::ptrdiff_t>(i + 2));
      break;
    }
  }
  // "7512 EC": the Dutch postcode in two tokens.
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i].size() == 4 && AllDigits(t[i]) && t[i + 1].size() == 2 && IsLetter(t[i + 1][0]) &&
        IsLetter(t[i + 1][1]) && IsPostcode(t[i] + t[i + 1], &code) && (i == 0 || i + 2 == t.size())) {
      out.postcode = code;
      t.erase(t.begin() + static_cast<std::ptrdiff_t>(i), t.begin() + static_cast<std::ptrdiff_t>(i + 2));
      break;
    }
  }
  if (!t.empty() && IsPostcode(t.front(), &code)) {
    out.postcode = code;
    t.erase(t.begin());
  }
  if (!t.empty() && IsPostcode(t.back(), &code)) {
    out.postcode = code;
    t.pop_back();
  }
  // A country after the place without a comma ("balzers liechtenstein",
  // "brooklyn ny usa"); FL and US after the states (Florida).
  if (t.size() > 2 && IsCountryWord(Join(t, t.size() - 2, t.size()))) t.resize(t.size() - 2);
  if (t.size() > 1 && t.back().size() > 2 && IsCountryWord(t.back())) t.pop_back();
  // A full state name after the place ("boston massachusetts"); alone it
  // may be the place itself (New York).
  if (const std::size_t words = StateNameWords(t); words > 0 && t.size() > words) {
    out.state = Join(t, t.size() - words, t.size());
    t.resize(t.size() - words);
  }
  if (!t.empty() && (IsUsState(t.back()) || IsOtherState(t.back())) &&
      (t.size() > 1 || !out.postcode.empty() || !out.place.empty())) {
    out.state = t.back();
    for (char& c : out.state) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    t.pop_back();
  }
  if (t.size() > 1 && IsCountryWord(t.back())) t.pop_back();
  return Join(t, 0, t.size());
}

bool IsCountryWord(const std::string& text) {
  const std::string lower = Lower(text);
  return lower == "usa" || lower == "us" || lower == "united states" || lower == "liechtenstein" ||
         lower == "fl" || lower == "deutschland" || lower == "germany" || lower == "schweiz" ||
         lower == "switzerland" || lower == "österreich" || lower == "austria";
}

bool IsClosingPunctuation(char c) { return c == '.' || c == '!' || c == '?' || c == ':'; }

// A full stop, an exclamation or question mark after a house number at a
// part's end ("Landstrasse 12.") is the sentence's, not the number's.
void DropTrailingPunctuation(Tokens& t) {
  if (t.empty()) return;
  std::string& last = t.back();
  std::size_t end = last.size();
  while (end > 1 && IsClosingPunctuation(last[end - 1])) --end;
  if (end < last.size() && HouseNumberOf(std::string_view(last).substr(0, end))) last.resize(end);
}

// "Nr.12" and "No.12": the number word glued to the number.
void SplitNumberWord(Tokens& t) {
  for (std::string& token : t) {
    if (token.size() < 4 || (token[0] != 'n' && token[0] != 'N')) continue;
    const char second = static_cast<char>(std::tolower(static_cast<unsigned char>(token[1])));
    if ((second != 'r' && second != 'o') || token[2] != '.') continue;
    if (HouseNumberOf(std::string_view(token).substr(3))) token.erase(0, 3);
  }
}

// A label before the address: "Adresse: Landstrasse 12", "Address : ...".
void DropLeadingLabel(Tokens& t) {
  if (t.size() >= 3 && t[1] == ":" && std::all_of(t[0].begin(), t[0].end(), IsLetter)) {
    t.erase(t.begin(), t.begin() + 2);
  } else if (t.size() >= 2 && t[0].size() >= 2 && t[0].back() == ':' &&
             std::all_of(t[0].begin(), t[0].end() - 1, IsLetter)) {
    t.erase(t.begin());
  }
}

// The number glued to the street's last word: "Landstrasse12",
// "Landstr.12", "Obere Au12". The word must have at least two letters,
// so that names such as "A13" stay whole.
std::optional<NumberSpan> GluedNumber(Tokens& t) {
  if (t.empty()) return std::nullopt;
  std::string& last = t.back();
  std::size_t digit = 0;
  while (digit < last.size() && !IsDigit(last[digit])) ++digit;
  if (digit < 2 || digit == last.size()) return std::nullopt;
  const std::string_view head = std::string_view(last).substr(0, digit);
  if (std::count_if(head.begin(), head.end(), IsLetter) < 2 ||
      !(IsLetter(head.back()) || head.back() == '.')) {
    return std::nullopt;
  }
  const std::optional<int> n = HouseNumberOf(std::string_view(last).substr(digit));
  if (!n) return std::nullopt;
  std::string number = last.substr(digit);
  last.resize(digit);
  t.push_back(std::move(number));
  return NumberSpan{t.size() - 1, t.size(), *n};
}

// Quotation marks around the whole text: ASCII, and the typographic ones
// of German, French and English text.
std::string_view TrimQuotes(std::string_view text) {
  static const char* const kQuotes[] = {"\"", "'", "\u00ab", "\u00bb", "\u201e", "\u201c",
                                        "\u201d", "\u201a", "\u2018", "\u2019", "\u2039", "\u203a"};
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    for (const char* quote : kQuotes) {
      const std::size_t n = std::strlen(quote);
      if (text.size() >= n && text.compare(0, n, quote) == 0) {
        text.remove_prefix(n);
        trimmed = true;
      }
      if (text.size() >= n && text.compare(text.size() - n, n, quote) == 0) {
        text.remove_suffix(n);
        trimmed = true;
      }
    }
  }
  return text;
}

std::vector<std::string> SplitCommas(std::string_view text) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : text) {
    if (c == ',' || c == ';') {
      parts.push_back(TidyBlanks(part));
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(TidyBlanks(part));
  parts.erase(std::remove(parts.begin(), parts.end(), std::string()), parts.end());
  return parts;
}

// "s/n", "S/N", "s.n.", "sn": the address has no number (Spanish and
// Italian "sin número", "senza numero").
bool IsNoNumberMark(std::string_view token) {
  const std::string lower = Lower(token);
  return lower == "s/n" || lower == "s.n." || lower == "s.n" || lower == "sn" || lower == "s/nº";
}

// Drops no-number marks from `t`; true when there was one.
bool DropNoNumberMarks(Tokens& t) {
  const auto end = std::remove_if(t.begin(), t.end(), [](const std::string& x) { return IsNoNumberMark(x); });
  const bool any = end != t.end();
  t.erase(end, t.end());
  return any;
}

// A unit before the house number: "Unit 12/345 Main St", "U 12 345 Main
// St", "Lot 12/345 Illawarra Road" (the second number is the house's).
void TakeLeadingUnit(Tokens& t, std::string& unit) {
  // "2/15 Smith St": unit 2 of number 15, as Australia and New Zealand
  // write it before the street.
  if (t.size() >= 2 && !HouseNumberOf(t[1])) {
    const std::size_t slash = t[0].find('/');
    if (slash != std::string::npos && slash > 0 && slash <= 4 &&
        AllDigits(std::string_view(t[0]).substr(0, slash)) &&
        HouseNumberOf(std::string_view(t[0]).substr(slash + 1)) && IsDigit(t[0][slash + 1]) &&
        t[0].find('/', slash + 1) == std::string::npos) {
      unit = t[0].substr(0, slash);
      t[0] = t[0].substr(slash + 1);
      return;
    }
  }
  if (t.size() < 3) return;
  const bool word = IsUnitWord(t[0]) || t[0] == "U" || t[0] == "u";
  if (!word) return;
  const std::size_t slash = t[1].find('/');
  if (slash != std::string::npos && AllDigits(std::string_view(t[1]).substr(0, slash)) &&
      HouseNumberOf(std::string_view(t[1]).substr(slash + 1))) {
    unit = t[0] + " " + t[1].substr(0, slash);
    t[1] = t[1].substr(slash + 1);
    t.erase(t.begin());
    return;
  }
  if (t.size() >= 4 && LooksLikeUnitId(t[1]) && HouseNumberOf(t[2])) {
    unit = t[0] + " " + t[1];
    t.erase(t.begin(), t.begin() + 2);
  }
}

// "517/22": the second of two numbers, tried when the first is held by no
// range (Czech and Slovak addresses carry both).
std::optional<int> SecondNumber(const std::string& numberText) {
  const std::size_t slash = numberText.find('/');
  if (slash == std::string::npos || slash == 0) return std::nullopt;
  const std::string_view before = std::string_view(numberText).substr(0, slash);
  const std::string_view after = std::string_view(numberText).substr(slash + 1);
  if (!AllDigits(before.substr(0, before.size() - (IsLetter(before.back()) ? 1 : 0)))) {
    return std::nullopt;
  }
  const std::optional<int> n = HouseNumberOf(after);
  if (!n || !AllDigits(after.substr(0, 1))) return std::nullopt;
  return n;
}

}  // namespace

std::string TidyBlanks(std::string_view text) { return Join(SplitBlanks(text), 0, SIZE_MAX); }

namespace {

// Dashes of print as the hyphen (12–14), and what stands in brackets set
// aside ("Marktplatz 1 (Rathaus)").
std::string Tidied(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Byte by byte: a comparison of three bytes at every position cost more
    // than the rest of the reading of an address.
    if (text[i] == '\xe2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
        (text[i + 2] == '\x93' || text[i + 2] == '\x94')) {
      out += '-';
      i += 2;
      continue;
    }
    if (text[i] == '(' || text[i] == '[') {
      const std::size_t close = text.find(text[i] == '(' ? ')' : ']', i + 1);
      if (close != std::string_view::npos) {
        out += ' ';
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

TypedAddress ReadTypedAddress(std::string_view typedText) {
  TypedAddress out;
  if (typedText.find("&&") != std::string_view::npos) {
    out.intersection = true;
    out.street = TidyBlanks(typedText);
    return out;
  }
  const std::string tidied = Tidied(typedText);
  const std::string_view text = tidied;
  std::vector<std::string> parts = SplitCommas(TrimQuotes(text));
  if (parts.empty()) return out;
  // "5, rue de la Paix, Paris": the number alone before the street.
  if (parts.size() >= 2) {
    const Tokens lone = SplitBlanks(parts[0]);
    std::string code;  // (a postcode there is the place's: "69117, Hauptstraße 5")
    if (lone.size() == 1 && HouseNumberOf(lone[0]) && !IsPostcode(lone[0], &code) &&
        std::string_view(lone[0]).find('/') == std::string_view::npos) {
      out.number = HouseNumberOf(lone[0]);
      out.numberText = lone[0];
      out.numberFirst = true;
      parts.erase(parts.begin());
    }
  }

  Tokens street = SplitBlanks(parts[0]);
  DropLeadingLabel(street);
  // "No. 5 Hauptstraße": the number word before a leading number.
  if (street.size() >= 3 && IsNumberWord(street[0]) && HouseNumberOf(street[1])) street.erase(street.begin());
  SplitNumberWord(street);
  out.noNumber = DropNoNumberMarks(street);
  DropTrailingPunctuation(street);
  TakeLeadingUnit(street, out.unit);
  TakeUnits(street, 1, out.unit);
  std::optional<NumberSpan> span;
  if (!out.number) span = LeadingNumber(street);
  if (span) {
    out.numberFirst = true;
  } else if (!out.number) {
    span = TrailingNumber(street);
  }
  if (!span && !out.number) {
    span = GluedNumber(street);
    out.numberGlued = span.has_value();
  }
  std::string placeInStreet;
  // A number inside the street part: what follows it is a place part of
  // its own ("Landstrasse 12 Vaduz", "Hauptstraße 5 Hinterhaus, Heidelberg").
  if (!span && !out.number) {
    span = MiddleNumber(street);
    if (span) placeInStreet = Join(street, span->last, street.size());
    if (span) street.resize(span->last);
  }
  if (span) {
    DropNumberWord(street, *span);
    out.number = span->value;
    out.numberText = Join(street, span->first, span->last);
    out.secondNumber = SecondNumber(out.numberText);
    street.erase(street.begin() + static_cast<std::ptrdiff_t>(span->first),
                 street.begin() + static_cast<std::ptrdiff_t>(span->last));
  }
  out.street = Join(street, 0, street.size());

  // Later parts: a lone house number, units, then the place with its
  // postcode and state.
  std::vector<std::string> rest(parts.begin() + 1, parts.end());
  if (!placeInStreet.empty()) rest.insert(rest.begin(), placeInStreet);
  for (const std::string& part : rest) {
    Tokens tokens = SplitBlanks(part);
    if (DropNoNumberMarks(tokens)) out.noNumber = true;
    if (tokens.empty()) continue;
    DropTrailingPunctuation(tokens);
    // "nº 24": the number after its word.
    if (!out.number && tokens.size() >= 2 && IsNumberWord(tokens[0]) && HouseNumberOf(tokens[1])) {
      tokens.erase(tokens.begin());
    }
    if (!out.number && tokens.size() <= 2 && HouseNumberOf(tokens[0]) && !IsDashPostcode(tokens[0]) &&
        (tokens.size() == 1 || IsSuffixLetter(tokens[1]))) {
      out.number = HouseNumberOf(tokens[0]);
      out.numberText = Join(tokens, 0, tokens.size());
      continue;
    }
    // "1578 - Bela Vista": the number, then a place (Brazil); "7 - 16124
    // Genova": then the postcode and place (Italy).
    std::string postcodeAfter;
    if (!out.number && tokens.size() >= 3 && IsDashes(tokens[1]) && HouseNumberOf(tokens[0]) &&
        (!HouseNumberOf(tokens[2]) || (tokens.size() >= 4 && IsPostcode(tokens[2], &postcodeAfter)))) {
      out.number = HouseNumberOf(tokens[0]);
      out.numberText = tokens[0];
      tokens.erase(tokens.begin(), tokens.begin() + 2);
    }
    TakeUnits(tokens, 0, out.unit);
    if (tokens.empty()) continue;
    const std::string place = ReadPlacePart(tokens, out);
    if (place.empty() || IsCountryWord(place)) continue;
    if (out.place.empty()) {
      out.place = place;
    } else {
      out.otherPlaces.push_back(place);
    }
  }
  if (out.number) out.noNumber = false;
  return out;
}

namespace {

// The readings of `base` with its street's last words as the place,
// longest street first, each proposed as `kind`; `moved` names what the
// split moved (unset: those last words).
void AppendPlaceAfterStreet(const TypedAddress& base, TypedSplit kind, const std::string* moved,
                            std::vector<TypedReadingProposal>& proposals) {
  const Tokens words = SplitBlanks(base.street);
  for (std::size_t keep = words.size() - (words.empty() ? 0 : 1); keep >= 1 && keep < words.size();
       --keep) {
    TypedAddress split = base;
    split.street = Join(words, 0, keep);
    split.place.clear();
    const std::string place =
        ReadPlacePart(Tokens(words.begin() + static_cast<std::ptrdiff_t>(keep), words.end()), split);
    split.place = IsCountryWord(place) ? std::string() : place;
    if (split.place.empty()) split.place = base.place;
    proposals.push_back({std::move(split), kind, moved ? *moved : Join(words, keep, words.size())});
  }
}

}  // namespace

std::vector<TypedReadingProposal> ProposeReadings(std::string_view typedText) {
  std::vector<TypedReadingProposal> proposals;
  proposals.push_back({ReadTypedAddress(typedText), TypedSplit::kAsRead, ""});
  const std::string tidied = Tidied(typedText);
  const std::string_view text = tidied;
  const TypedAddress first = proposals.front().address;  // a copy: the vector grows
  if (first.intersection) return proposals;
  // The street part's last words as the place, postcode or state, longest
  // street first: "52 Ten Eyck St Brooklyn NY", "2120 east fairmount avenue
  // baltimore", "4 Cité du Cardinal Lemoine 75005 Paris".
  AppendPlaceAfterStreet(first, TypedSplit::kPlaceAfterStreet, nullptr, proposals);
  // The first words as the place (with its postcode) before the address,
  // or, when the address that follows has a place, a venue; no comma:
  // "vaduz landstrasse 12", "9492 eschen dr. josef hoop-strasse 22d",
  // "kaschk bar linienstraße 40 10119 berlin". Longest street first.
  const std::vector<std::string> commaParts = SplitCommas(TrimQuotes(text));
  const Tokens lead = commaParts.empty() ? Tokens() : SplitBlanks(commaParts[0]);
  for (std::size_t drop = 1; drop < lead.size(); ++drop) {
    std::string rest = Join(lead, drop, lead.size());
    for (std::size_t i = 1; i < commaParts.size(); ++i) rest += ", " + commaParts[i];
    TypedAddress later = ReadTypedAddress(rest);
    if ((!later.number && !later.noNumber) || later.street.empty() || later.intersection) continue;
    const Tokens moved(lead.begin(), lead.begin() + static_cast<std::ptrdiff_t>(drop));
    TypedAddress place;
    const std::string placeText = ReadPlacePart(moved, place);
    // Words that begin with a number are a postcode or none of this: the
    // house number would be lost ("26 REAR-A 2nd Avenue, 10003"); the
    // leading number alone is a postcode only with the house number right
    // after it ("10002 219 bowery", not "1600 Amphitheatre Pkwy ... 94043";
    // "69117 heidelberg marstallstraße 9" names its place).
    if (IsDigit(moved.front()[0]) &&
        (place.postcode.empty() || (drop == 1 && first.numberFirst && !later.numberFirst))) {
      continue;
    }
    const bool placeFirst = later.place.empty();
    if (placeFirst) {
      later.place = placeText;
      if (IsCountryWord(later.place)) later.place.clear();
      if (later.postcode.empty()) later.postcode = place.postcode;
      if (later.state.empty()) later.state = place.state;
      // Nothing but a number before the address is not a place of it.
      if (later.place.empty() && later.postcode.empty()) continue;
    }
    const std::string movedText = Join(moved, 0, drop);
    // A venue before the street and the place after it: "cafe bar 85
    // orchard street new york".
    if (placeFirst) AppendPlaceAfterStreet(later, TypedSplit::kLeadingLabel, &movedText, proposals);
    proposals.push_back({std::move(later), placeFirst ? TypedSplit::kPlaceBeforeStreet
                                                      : TypedSplit::kLeadingLabel, movedText});
  }
  // The first part as a place or a venue before the address: "Kolín,
  // Pražská 3", "Kaschk Bar, Linienstraße 40 10119 Berlin".
  const std::vector<std::string> parts = SplitCommas(TrimQuotes(text));
  if (parts.size() >= 2) {
    std::string rest;
    for (std::size_t i = 1; i < parts.size(); ++i) rest += (i > 1 ? ", " : "") + parts[i];
    TypedAddress later = ReadTypedAddress(rest);
    if (later.number || later.noNumber) {
      const bool placeFirst = later.place.empty();
      if (placeFirst) later.place = parts[0];
      proposals.push_back({std::move(later), placeFirst ? TypedSplit::kPlaceBeforeStreet
                                                        : TypedSplit::kLeadingLabel, parts[0]});
    }
  }
  return proposals;
}

}  // namespace geocoder
