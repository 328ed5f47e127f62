// One-line addresses as people write them in many countries, each read
// against a tiny world of its own: a few streets in square places, the
// street meant also lying in another place wherever the text names one
// (so that the place must be read right). Every text is tried as written,
// in lower case, without its commas, and in upper case without commas; the
// answer must be the street meant, in the place meant, for the number
// meant (or the street itself for a text marked as having no number).

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "geofind/session/Locator.h"

namespace {

using geocoder::FindRequest;
using geocoder::FindResult;
using geocoder::Locator;

struct Street {
  const char* name;
  const char* place;
};

struct OneLine {
  const char* text;
  // The streets of the world; the first is the one meant.
  std::vector<Street> world;
  int number;  // the house number read; 0: a street-level answer
};

constexpr double kPlaceSide = 5000.0;

void Write(const std::string& path, const std::string& text) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fputs(text.c_str(), out);
  std::fclose(out);
}

// The world's files: place i is the square from x = 10 km * i, each of its
// streets a line 2 km long numbered 1-9999 right and 2-9998 left. The
// place of an answer is the square holding its point.
class TinyWorld {
 public:
  TinyWorld(const std::vector<Street>& world, const std::string& stem) {
    std::string streets = "NAME,RFROM,RTO,LFROM,LTO,WKT\n";
    std::map<std::string, int> streetsIn;
    for (const Street& s : world) {
      if (!places_.count(s.place)) {
        const int i = static_cast<int>(places_.size());
        places_[s.place] = i;
      }
      const double x = places_[s.place] * 10000.0 + 500.0;
      const double y = 500.0 + 300.0 * streetsIn[s.place]++;
      streets += std::string("\"") + s.name + "\",1,9999,2,9998,\"LINESTRING (" + std::to_string(x) +
                 " " + std::to_string(y) + ", " + std::to_string(x + 2000) + " " + std::to_string(y) +
                 ")\"\n";
    }
    std::string regions = "NAME,WKT\n";
    for (const auto& [name, i] : places_) {
      const double x = i * 10000.0;
      const std::string x0 = std::to_string(x), x1 = std::to_string(x + kPlaceSide),
                        side = std::to_string(kPlaceSide);
      regions += std::string("\"") + name + "\",\"POLYGON ((" + x0 + " 0, " + x1 + " 0, " + x1 + " " +
                 side + ", " + x0 + " " + side + ", " + x0 + " 0))\"\n";
    }
    streetsPath_ = stem + "-streets.csv";
    regionsPath_ = stem + "-regions.csv";
    Write(streetsPath_, streets);
    Write(regionsPath_, regions);
    geocoder::Sources sources;
    sources.table = streetsPath_;
    sources.tableLayer.integerFields = {"RFROM", "RTO", "LFROM", "LTO"};
    sources.regions = regionsPath_;
    locator_ = std::make_unique<Locator>(sources);
  }
  ~TinyWorld() {
    std::remove(streetsPath_.c_str());
    std::remove(regionsPath_.c_str());
  }
  Locator& locator() { return *locator_; }
  // The place whose square holds `x`; empty: none.
  std::string PlaceAt(double x) const {
    for (const auto& [name, i] : places_) {
      if (x >= i * 10000.0 && x <= i * 10000.0 + kPlaceSide) return name;
    }
    return "";
  }

 private:
  std::map<std::string, int> places_;
  std::string streetsPath_, regionsPath_;
  std::unique_ptr<Locator> locator_;
};

std::string StreetOf(const FindResult& r) {
  if (!r.row) return "";
  for (const auto& [name, value] : r.row->fields) {
    if (name == "NAME") return std::get<std::string>(value);
  }
  return "";
}

// ASCII letters only: the texts' other letters stay as written.
std::string Lower(std::string s) {
  for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return s;
}
std::string Upper(std::string s) {
  for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return s;
}
std::string WithoutCommas(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != ',') out += c;
  }
  return out;
}

// How many of `cases` are found right in every variant; each miss is
// reported.
void ExpectAllFound(const std::vector<OneLine>& cases, const std::string& suite) {
  int index = 0;
  for (const OneLine& c : cases) {
    SCOPED_TRACE(c.text);
    TinyWorld world(c.world, ::testing::TempDir() + "/one-line-" + suite + "-" + std::to_string(index++));
    for (const std::string& text :
         {std::string(c.text), Lower(c.text), WithoutCommas(c.text), Upper(WithoutCommas(c.text))}) {
      FindRequest request;
      request.text = text;
      const FindResult r = world.locator().Find(request);
      EXPECT_TRUE(r.found && r.point) << text << ": code " << r.code;
      if (!r.found || !r.point) continue;
      EXPECT_EQ(StreetOf(r), c.world.front().name) << text;
      EXPECT_EQ(world.PlaceAt(r.point->x), c.world.front().place) << text;
      if (c.number == 0) {
        EXPECT_EQ(r.precision, geocoder::Precision::kStreet) << text;
      } else {
        ASSERT_TRUE(r.typed) << text;
        // The number placed: the one read, or a fallback's end named.
        EXPECT_EQ(r.typed->number, c.number) << text;
      }
    }
  }
}

// Every form the reader must take apart against the table: the place
// before the street, a venue before the address, place, state or postcode
// after the street without a comma, a unit before the number, postcodes of
// letters and digits, a full state name, street names holding a number,
// suffixes of words and letters, no-number marks.
TEST(OneLineAddress, TheFormsTheTableDecides) {
  const std::vector<OneLine> cases = {
      {"Kolín, Pražská 3", {{"Pražská", "Kolín"}, {"Pražská", "Praha"}}, 3},
      {"Brno, Orlí 517/22", {{"Orlí", "Brno"}, {"Orlí", "Praha"}}, 517},
      {"Kaschk Bar, Linienstraße 40 10119 Berlin",
       {{"Linienstraße", "Berlin"}, {"Linienstraße", "Potsdam"}}, 40},
      {"52 Ten Eyck St Apt 3 Brooklyn NY", {{"Ten Eyck St", "Brooklyn"}, {"Ten Eyck St", "Albany"}}, 52},
      {"2120 east fairmount avenue baltimore",
       {{"East Fairmount Avenue", "Baltimore"}, {"East Fairmount Avenue", "Towson"}}, 2120},
      {"4 Cité du Cardinal Lemoine 75005 Paris",
       {{"Cité du Cardinal Lemoine", "Paris"}, {"Cité du Cardinal Lemoine", "Lyon"}}, 4},
      {"Unit 12/345 Main St", {{"Main St", "Sydney"}}, 345},
      {"U 12 345 Main St", {{"Main St", "Sydney"}}, 345},
      {"Lot 12/345 Illawarra Road Marrickville NSW 2204",
       {{"Illawarra Road", "Marrickville"}, {"Illawarra Road", "Wollongong"}}, 345},
      {"Brinkstraat 87, 7512EC, Enschede", {{"Brinkstraat", "Enschede"}, {"Brinkstraat", "Hengelo"}}, 87},
      {"12 main st, boston massachusetts", {{"Main St", "Boston"}, {"Main St", "Springfield"}}, 12},
      {"25 Straße 50", {{"Straße 50", "Berlin"}, {"Straße 5", "Berlin"}}, 25},
      {"1389a IA 42", {{"IA 42", "Ames"}, {"IA 4", "Ames"}}, 1389},
      {"4bis rue de Rivoli, Paris", {{"Rue de Rivoli", "Paris"}, {"Rue de Rivoli", "Lyon"}}, 4},
      {"4 ter rue de Rivoli, Paris", {{"Rue de Rivoli", "Paris"}, {"Rue de Rivoli", "Lyon"}}, 4},
      {"Rue de Rivoli 32Bis, Paris", {{"Rue de Rivoli", "Paris"}, {"Rue de Rivoli", "Lyon"}}, 32},
      {"Calle Mayor s/n, Madrid", {{"Calle Mayor", "Madrid"}, {"Calle Mayor", "Toledo"}}, 0},
      {"Calle Mayor S/N, Madrid", {{"Calle Mayor", "Madrid"}, {"Calle Mayor", "Toledo"}}, 0},
      {"Calle Mayor s.n., Madrid", {{"Calle Mayor", "Madrid"}, {"Calle Mayor", "Toledo"}}, 0},
      // The place first, the street misspelt.
      {"Vaduz, Landstrase 12", {{"Landstrasse", "Vaduz"}, {"Landstrasse", "Schaan"}}, 12},
      {"Kolín, Prazska 3", {{"Pražská", "Kolín"}, {"Pražská", "Praha"}}, 3},
  };
  ExpectAllFound(cases, "forms");
}

}  // namespace
