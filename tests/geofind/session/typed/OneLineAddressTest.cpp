// One-line addresses as people write them in many countries, each read
// against a tiny world of its own: a few streets in square places, the
// street meant also lying in another place wherever the text names one
// (so that the place must be read right). Every text is tried as written,
// in lower case, without its commas, and in upper case without commas; the
// answer must be the street meant, in the place meant, for the number
// meant (or the street itself for a text marked as having no number).

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "geofind/session/Locator.h"
#include "tests/fixtures/TestFiles.h"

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
  // Without its commas the text means something else (a postcode after a
  // street without a number reads as the number).
  bool commasNeeded = false;
};

constexpr double kPlaceSide = 5000.0;

// The world's files: place i is the square from x = 10 km * i, each of its
// streets a line 2 km long numbered 1-9999 right and 2-9998 left. The
// place of an answer is the square holding its point.
class TinyWorld {
 public:
  explicit TinyWorld(const std::vector<Street>& world) {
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
    geocoder::Sources sources;
    sources.table = folder_.Write("streets.csv", streets);
    sources.tableLayer.integerFields = {"RFROM", "RTO", "LFROM", "LTO"};
    sources.regions = folder_.Write("regions.csv", regions);
    locator_ = std::make_unique<Locator>(sources);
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
  fixture::TempFolder folder_{"one-line-"};  // the world's files, removed with it
  std::map<std::string, int> places_;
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

// Each of `cases` must be found right in every variant; each miss is
// reported with what was found.
void ExpectAllFound(const std::vector<OneLine>& cases) {
  for (const OneLine& c : cases) {
    SCOPED_TRACE(c.text);
    TinyWorld world(c.world);
    std::vector<std::string> texts = {c.text, Lower(c.text)};
    if (!c.commasNeeded) {
      texts.push_back(WithoutCommas(c.text));
      texts.push_back(Upper(WithoutCommas(c.text)));
    }
    for (const std::string& text : texts) {
      FindRequest request;
      request.text = text;
      const FindResult r = world.locator().Find(request);
      const std::string place = r.point ? world.PlaceAt(r.point->x) : std::string();
      const bool numberRight = c.number == 0 ? r.precision == geocoder::Precision::kStreet
                                             : r.typed && r.typed->number == c.number;
      const bool right = r.found && r.point && StreetOf(r) == c.world.front().name &&
                         place == c.world.front().place && numberRight;
      if (!right) {
        ADD_FAILURE() << "\"" << text << "\": code " << r.code << ", street \"" << StreetOf(r)
                      << "\", place \"" << place << "\", number "
                      << (r.typed && r.typed->number ? std::to_string(*r.typed->number) : "none")
                      << "; wanted " << c.world.front().name << " " << c.number << " in "
                      << c.world.front().place;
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
  ExpectAllFound(cases);
}

// The street meant in its place, and a street of the same name elsewhere.
std::vector<Street> Twin(const char* street, const char* place) {
  return {{street, place}, {street, "Elsewhere"}};
}

// One-line addresses as people write them, country by country.
TEST(OneLineAddress, ManyCountries) {
  const std::vector<OneLine> cases = {
      // United States
      {"1600 Pennsylvania Ave NW, Washington, DC 20500", Twin("Pennsylvania Avenue NW", "Washington"), 1600},
      {"350 5th Ave, New York, NY 10118", Twin("5th Avenue", "New York"), 350},
      {"233 S Wacker Dr, Chicago, IL 60606", Twin("South Wacker Drive", "Chicago"), 233},
      {"1 Infinite Loop, Cupertino, CA 95014", Twin("Infinite Loop", "Cupertino"), 1},
      {"221 E 2nd St #4B, Los Angeles, CA 90012", Twin("East 2nd Street", "Los Angeles"), 221},
      {"100 Main Street Suite 200, Anytown, TX 75001", Twin("Main Street", "Anytown"), 100},
      {"400 Broad St Seattle WA 98109", Twin("Broad Street", "Seattle"), 400},
      {"2120 East Fairmount Avenue, Baltimore, Maryland", Twin("East Fairmount Avenue", "Baltimore"), 2120},
      {"315 W Main St, White Sulphur Springs, MT 59645", Twin("W Main St", "White Sulphur Springs"), 315},
      {"12 1/2 Oak Ave, Springfield", Twin("Oak Ave", "Springfield"), 12},
      // United Kingdom
      {"10 Downing Street, London SW1A 2AA", Twin("Downing Street", "London"), 10},
      {"221B Baker Street, London NW1 6XE", Twin("Baker Street", "London"), 221},
      {"1 Princes Street, Edinburgh EH2 2EQ", Twin("Princes Street", "Edinburgh"), 1},
      {"Flat 3, 25 High Street, Oxford OX1 4AA", Twin("High Street", "Oxford"), 25},
      {"14 Market Place Kendal LA9 4TN", Twin("Market Place", "Kendal"), 14},
      {"Flat 2 14 Wellington Road, Cardiff CF5 1AB", Twin("Wellington Road", "Cardiff"), 14},
      // Ireland
      {"21 Grafton Street, Dublin 2", Twin("Grafton Street", "Dublin"), 21},
      // Germany
      {"Unter den Linden 77, 10117 Berlin", Twin("Unter den Linden", "Berlin"), 77},
      {"Marienplatz 8, 80331 München", Twin("Marienplatz", "München"), 8},
      {"Königsallee 60a 40212 Düsseldorf", Twin("Königsallee", "Düsseldorf"), 60},
      {"Hauptstr. 5, 69117 Heidelberg", Twin("Hauptstraße", "Heidelberg"), 5},
      {"Berlin, Unter den Linden 77", Twin("Unter den Linden", "Berlin"), 77},
      {"Kaschk Bar, Linienstraße 40 10119 Berlin", Twin("Linienstraße", "Berlin"), 40},
      {"Straße des 17. Juni 135, 10623 Berlin", Twin("Straße des 17. Juni", "Berlin"), 135},
      // Austria
      {"Stephansplatz 1, 1010 Wien", Twin("Stephansplatz", "Wien"), 1},
      {"Mariahilfer Straße 120/3/12, 1070 Wien", Twin("Mariahilfer Straße", "Wien"), 120},
      {"Hauptplatz 1 Top 3, 4020 Linz", Twin("Hauptplatz", "Linz"), 1},
      {"Herrengasse 16 Stiege 2 Tür 5, Graz", Twin("Herrengasse", "Graz"), 16},
      // Switzerland and Liechtenstein
      {"Bahnhofstrasse 10, 8001 Zürich", Twin("Bahnhofstrasse", "Zürich"), 10},
      {"Rue du Rhône 48, 1204 Genève", Twin("Rue du Rhône", "Genève"), 48},
      {"Via Nassa 5, CH-6900 Lugano", Twin("Via Nassa", "Lugano"), 5},
      {"Städtle 5, FL-9490 Vaduz", Twin("Städtle", "Vaduz"), 5},
      // France
      {"55 Rue du Faubourg Saint-Honoré, 75008 Paris", Twin("Rue du Faubourg Saint-Honoré", "Paris"), 55},
      {"12 bis avenue des Champs-Élysées, 75008 Paris", Twin("Avenue des Champs-Élysées", "Paris"), 12},
      {"3 rue de la République 69002 Lyon", Twin("Rue de la République", "Lyon"), 3},
      {"32Bis Rue Nationale, Lille", Twin("Rue Nationale", "Lille"), 32},
      {"Place de la Comédie, 34000 Montpellier", Twin("Place de la Comédie", "Montpellier"), 0, true},
      {"10 place du Capitole, Toulouse", Twin("Place du Capitole", "Toulouse"), 10},
      // Belgium
      {"Rue de la Loi 16, 1000 Bruxelles", Twin("Rue de la Loi", "Bruxelles"), 16},
      {"Grote Markt 1, 2000 Antwerpen", Twin("Grote Markt", "Antwerpen"), 1},
      {"Meir 50 bus 3, 2000 Antwerpen", Twin("Meir", "Antwerpen"), 50},
      // Netherlands
      {"Damrak 1, 1012 LG Amsterdam", Twin("Damrak", "Amsterdam"), 1},
      {"Coolsingel 40 3011 AD Rotterdam", Twin("Coolsingel", "Rotterdam"), 40},
      {"Prinsengracht 263-267, Amsterdam", Twin("Prinsengracht", "Amsterdam"), 263},
      {"Brinkstraat 87, 7512EC, Enschede", Twin("Brinkstraat", "Enschede"), 87},
      {"Oudegracht 158A, 3511 AZ Utrecht", Twin("Oudegracht", "Utrecht"), 158},
      // Czechia
      {"Kolín, Pražská 3", Twin("Pražská", "Kolín"), 3},
      {"Brno, Orlí 517/22", Twin("Orlí", "Brno"), 517},
      {"Karlova 14, Praha", Twin("Karlova", "Praha"), 14},
      {"Václavské náměstí 802/56, 110 00 Praha", Twin("Václavské náměstí", "Praha"), 802},
      {"Masarykova 12, 602 00 Brno", Twin("Masarykova", "Brno"), 12},
      // Poland
      {"ul. Marszałkowska 10/12, 00-590 Warszawa", Twin("Marszałkowska", "Warszawa"), 10},
      {"Rynek Główny 1, 31-042 Kraków", Twin("Rynek Główny", "Kraków"), 1},
      {"ulica Piotrkowska 104, Łódź", Twin("Piotrkowska", "Łódź"), 104},
      // Nordic countries
      {"Drottninggatan 53, 111 21 Stockholm", Twin("Drottninggatan", "Stockholm"), 53},
      {"Karl Johans gate 22, 0159 Oslo", Twin("Karl Johans gate", "Oslo"), 22},
      {"Strøget 12, 1160 København", Twin("Strøget", "København"), 12},
      {"Aleksanterinkatu 52, 00100 Helsinki", Twin("Aleksanterinkatu", "Helsinki"), 52},
      // Italy
      {"Via del Corso 123, 00186 Roma RM", Twin("Via del Corso", "Roma"), 123},
      {"Piazza San Marco 1, 30124 Venezia", Twin("Piazza San Marco", "Venezia"), 1},
      {"Via Roma 10 - 20121 Milano", Twin("Via Roma", "Milano"), 10},
      {"Corso Vittorio Emanuele II 15, Torino", Twin("Corso Vittorio Emanuele II", "Torino"), 15},
      {"Via Toledo 256, 80132 Napoli NA", Twin("Via Toledo", "Napoli"), 256},
      // Spain and Portugal
      {"Calle de Alcalá 45, 28014 Madrid", Twin("Calle de Alcalá", "Madrid"), 45},
      {"Calle Mayor s/n, Madrid", Twin("Calle Mayor", "Madrid"), 0},
      {"Carrer de Mallorca 401, 08013 Barcelona", Twin("Carrer de Mallorca", "Barcelona"), 401},
      {"Plaza Mayor 1, 37002 Salamanca", Twin("Plaza Mayor", "Salamanca"), 1},
      {"Rua Augusta 24, 1100-053 Lisboa", Twin("Rua Augusta", "Lisboa"), 24},
      {"Avenida da Liberdade 110, Lisboa", Twin("Avenida da Liberdade", "Lisboa"), 110},
      // Brazil and Mexico
      {"Rua Oscar Freire 379, São Paulo", Twin("Rua Oscar Freire", "São Paulo"), 379},
      {"Avenida Paulista, 1578 - Bela Vista, São Paulo - SP, 01310-200",
       Twin("Avenida Paulista", "São Paulo"), 1578},
      {"Rua da Assembleia 10, Rio de Janeiro - RJ", Twin("Rua da Assembleia", "Rio de Janeiro"), 10},
      {"Praça da Sé s/n, São Paulo", Twin("Praça da Sé", "São Paulo"), 0},
      {"Calle Madero 1, Centro, Ciudad de México", Twin("Calle Madero", "Ciudad de México"), 1},
      {"Avenida Insurgentes Sur 1602, 03940 Ciudad de México",
       Twin("Avenida Insurgentes Sur", "Ciudad de México"), 1602},
      // Canada
      {"24 Sussex Drive, Ottawa, ON K1M 1M4", Twin("Sussex Drive", "Ottawa"), 24},
      {"1 Yonge St, Toronto ON M5E 1E5", Twin("Yonge Street", "Toronto"), 1},
      {"1000 rue Sherbrooke Ouest, Montréal, QC H3A 3G4", Twin("Rue Sherbrooke Ouest", "Montréal"), 1000},
      {"100 Queen St W Unit 5, Toronto", Twin("Queen Street West", "Toronto"), 100},
      // Australia and New Zealand
      {"1 Macquarie St, Sydney NSW 2000", Twin("Macquarie Street", "Sydney"), 1},
      {"Level 5, 100 Collins Street, Melbourne VIC 3000", Twin("Collins Street", "Melbourne"), 100},
      {"Shop 3, 45 Beach Rd, Bondi NSW 2026", Twin("Beach Road", "Bondi"), 45},
      {"Unit 12/345 Main St, Marrickville", Twin("Main Street", "Marrickville"), 345},
      {"1 Queen Street, Auckland 1010", Twin("Queen Street", "Auckland"), 1},
      // Japan, written in Latin letters: the block number first.
      {"4-2-8 Shibakoen, Minato-ku, Tokyo", Twin("Shibakoen", "Minato-ku"), 4},
      {"1-1 Marunouchi, Chiyoda-ku, Tokyo 100-0005", Twin("Marunouchi", "Chiyoda-ku"), 1},
      // India
      {"12 MG Road, Bengaluru, Karnataka 560001", Twin("MG Road", "Bengaluru"), 12},
  };
  ExpectAllFound(cases);
}

// More of the same countries: punctuation, ranges, labels and places as
// people add them.
TEST(OneLineAddress, ManyCountriesMore) {
  const std::vector<OneLine> cases = {
      {"123 Main St., Apt. 4B, Springfield, IL 62701", Twin("Main Street", "Springfield"), 123},
      {"500 N Michigan Ave Ste 300 Chicago IL 60611", Twin("North Michigan Avenue", "Chicago"), 500},
      {"77 Massachusetts Ave, Cambridge, MA 02139", Twin("Massachusetts Avenue", "Cambridge"), 77},
      {"3 W 57th St New York NY", Twin("West 57th Street", "New York"), 3},
      {"1 Main St Unit 5B Boston MA 02108", Twin("Main Street", "Boston"), 1},
      {"Flat 1A, 10 Church Lane, Bath BA1 1AA", Twin("Church Lane", "Bath"), 10},
      {"12A Station Road, Cambridge CB1 2JW", Twin("Station Road", "Cambridge"), 12},
      {"Am Markt 1, 28195 Bremen", Twin("Am Markt", "Bremen"), 1},
      {"Karl-Marx-Allee 100 10243 Berlin", Twin("Karl-Marx-Allee", "Berlin"), 100},
      {"Bahnhofstr. 1a, 01067 Dresden", Twin("Bahnhofstraße", "Dresden"), 1},
      {"c/o Müller, Hauptstraße 5, 69117 Heidelberg", Twin("Hauptstraße", "Heidelberg"), 5},
      {"1 avenue du Général de Gaulle 92800 Puteaux", Twin("Avenue du Général de Gaulle", "Puteaux"), 1},
      {"Bâtiment B, 15 rue des Lilas, 31000 Toulouse", Twin("Rue des Lilas", "Toulouse"), 15},
      {"15 rue des Lilas - 31000 Toulouse", Twin("Rue des Lilas", "Toulouse"), 15},
      {"Via Garibaldi, 7 - 16124 Genova GE", Twin("Via Garibaldi", "Genova"), 7},
      {"Piazza del Duomo 12, 50122 Firenze FI", Twin("Piazza del Duomo", "Firenze"), 12},
      {"Calle de Serrano, 45, 28001 Madrid", Twin("Calle de Serrano", "Madrid"), 45},
      {"Kalverstraat 92-1, 1012 PH Amsterdam", Twin("Kalverstraat", "Amsterdam"), 92},
      {"Stationsplein 1 3511 ED Utrecht", Twin("Stationsplein", "Utrecht"), 1},
      // (Without the comma the district's number reads as the house's.)
      {"Na Příkopě 22, Praha 1", Twin("Na Příkopě", "Praha"), 22, true},
      {"Husova 5, 301 00 Plzeň", Twin("Husova", "Plzeň"), 5},
      {"2/15 Smith St, Fitzroy VIC 3065", Twin("Smith Street", "Fitzroy"), 15},
      {"Avenida Atlântica 1702, Copacabana, Rio de Janeiro", Twin("Avenida Atlântica", "Rio de Janeiro"), 1702},
      {"2-4-1 Marunouchi, Chiyoda City, Tokyo", Twin("Marunouchi", "Chiyoda City"), 2},
      {"150 Elgin St, Ottawa, Ontario K2P 1L4", Twin("Elgin Street", "Ottawa"), 150},
      {"Strøget 12, 1160 København K", Twin("Strøget", "København"), 12},
      {"Bahnhofplatz 1, 3011 Bern", Twin("Bahnhofplatz", "Bern"), 1},
      {"Chemin des Fleurettes 3, 1007 Lausanne", Twin("Chemin des Fleurettes", "Lausanne"), 3},
      {"Kärntner Straße 1, A-1010 Wien", Twin("Kärntner Straße", "Wien"), 1},
      {"Nowy Świat 15/17, 00-029 Warszawa", Twin("Nowy Świat", "Warszawa"), 15},
      {"Storgatan 1, 114 51 Stockholm, Sweden", Twin("Storgatan", "Stockholm"), 1},
      {"Rua das Flores 12, 4050-265 Porto, Portugal", Twin("Rua das Flores", "Porto"), 12},
      {"Calle 50 No. 10-20, Bogotá", Twin("Calle 50", "Bogotá"), 10},
      {"Av. Corrientes 1234, C1043 Buenos Aires", Twin("Avenida Corrientes", "Buenos Aires"), 1234},
  };
  ExpectAllFound(cases);
}

// Print dashes, brackets, number words of other languages (n., nº, n°),
// places first without a comma, districts, countries and states written
// out, a post box beside the street.
TEST(OneLineAddress, PunctuationNumberWordsAndCountriesWrittenOut) {
  const std::vector<OneLine> cases = {
      {"Hauptstraße 12–14, 69117 Heidelberg", Twin("Hauptstraße", "Heidelberg"), 12},
      {"Rue de la Paix 5, F-75002 Paris", Twin("Rue de la Paix", "Paris"), 5},
      {"Wien, Stephansplatz 1", Twin("Stephansplatz", "Wien"), 1},
      {"Zürich Bahnhofstrasse 10", Twin("Bahnhofstrasse", "Zürich"), 10},
      {"10 downing st london", Twin("Downing Street", "London"), 10},
      {"Landstrasse 12 in Vaduz", Twin("Landstrasse", "Vaduz"), 12},
      {"Marktplatz 1 (Rathaus), Bremen", Twin("Marktplatz", "Bremen"), 1},
      {"Via Roma n. 10, Milano", Twin("Via Roma", "Milano"), 10},
      {"Calle Mayor nº 5, Madrid", Twin("Calle Mayor", "Madrid"), 5},
      {"Rua Augusta, nº 24, Lisboa", Twin("Rua Augusta", "Lisboa"), 24},
      {"Avenida Paulista, n° 1578, São Paulo", Twin("Avenida Paulista", "São Paulo"), 1578},
      {"42 Wallaby Way, Sydney, New South Wales 2000", Twin("Wallaby Way", "Sydney"), 42},
      {"Apt 5, 350 5th Ave, New York", Twin("5th Avenue", "New York"), 350},
      {"350 Fifth Avenue, Manhattan, New York, NY", Twin("5th Avenue", "New York"), 350},
      {"Brinkstraat 87 7512 EC Enschede Nederland", Twin("Brinkstraat", "Enschede"), 87},
      {"Pražská 3, 280 02 Kolín, Česká republika", Twin("Pražská", "Kolín"), 3},
      {"Schloßstraße 7, 14059 Berlin-Charlottenburg", Twin("Schloßstraße", "Berlin-Charlottenburg"), 7},
      {"1600 Amphitheatre Pkwy, Mountain View, CA 94043, USA", Twin("Amphitheatre Parkway", "Mountain View"), 1600},
      {"PO Box 12, 5 Main St, Bozeman MT", Twin("Main Street", "Bozeman"), 5},
      {"Piazza di Spagna, Roma", Twin("Piazza di Spagna", "Roma"), 0},
  };
  ExpectAllFound(cases);
}

// Separators and parts people add: a line break, a semicolon or slash
// between street and place, the place first with its postcode, the number
// alone before the street, a number word before it, a building or floor
// after it, a district after the city.
TEST(OneLineAddress, SeparatorsAndAddedParts) {
  const std::vector<OneLine> cases = {
      {"Hauptstr. 5\n69117 Heidelberg", Twin("Hauptstraße", "Heidelberg"), 5},
      {"Hauptstraße 5; 69117 Heidelberg", Twin("Hauptstraße", "Heidelberg"), 5},
      {"Hauptstraße 5 / 69117 Heidelberg", Twin("Hauptstraße", "Heidelberg"), 5},
      {"D-69117 Heidelberg, Hauptstraße 5", Twin("Hauptstraße", "Heidelberg"), 5},
      {"Heidelberg 69117, Hauptstraße 5", Twin("Hauptstraße", "Heidelberg"), 5},
      {"5, Hauptstraße, Heidelberg", Twin("Hauptstraße", "Heidelberg"), 5},
      {"No. 5 Hauptstraße, Heidelberg", Twin("Hauptstraße", "Heidelberg"), 5},
      {"5 Main St. Springfield, IL", Twin("Main Street", "Springfield"), 5},
      {"Main St 5, Springfield", Twin("Main Street", "Springfield"), 5},
      {"5th Avenue 350, New York", Twin("5th Avenue", "New York"), 350},
      {"350 Fifth Ave., NYC", Twin("5th Avenue", "NYC"), 350},
      {"Hauptstraße 5a-c, Heidelberg", Twin("Hauptstraße", "Heidelberg"), 5},
      {"Hauptstraße 5 Hinterhaus, Heidelberg", Twin("Hauptstraße", "Heidelberg"), 5},
      {"Hauptstraße 5, 2. OG, Heidelberg", Twin("Hauptstraße", "Heidelberg"), 5},
      {"Piazza Navona 45 Roma", Twin("Piazza Navona", "Roma"), 45},
      {"Rue de Rivoli 12 75001 Paris France", Twin("Rue de Rivoli", "Paris"), 12},
      {"Karlův most 1, Praha 1 - Staré Město", Twin("Karlův most", "Praha"), 1},
  };
  ExpectAllFound(cases);
}

}  // namespace
