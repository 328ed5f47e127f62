/*
 * Prints a Markdown table that sets the default Locator against one with the literal setting,
 * first on the generated city and then on a Liechtenstein street table. For each table the literal
 * locator's time on the exact queries is the base for every ratio, including the rows with
 * misspelt or rearranged text. Two further city rows accept best matches and compare the street
 * found with the street meant. Rows go to standard output as they are measured, so a failure part
 * way leaves the earlier ones printed.
 */
#include "bench/TypedBench.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "geofind/session/Locator.h"
#include "memhost/MemTable.h"

namespace bench {

namespace {

struct Typed {
  std::string text, region;
};

// Seconds per find of the best of three passes over `queries`.
double SecondsPerFind(geocoder::Locator& locator, const std::vector<Typed>& queries,
                      std::size_t* found) {
  // The fastest pass is the one least disturbed by other work on the machine. Building the request
  // is inside the timed loop, alike for all locators. `queries` must not be empty, as the time is
  // divided by its size.
  double best = 0.0;
  for (int pass = 0; pass < 3; ++pass) {
    std::size_t hits = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const Typed& q : queries) {
      geocoder::FindRequest request;
      request.text = q.text;
      request.region = q.region;
      hits += locator.Find(request).found ? 1 : 0;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(queries.size());
    if (pass == 0 || seconds < best) best = seconds;
    *found = hits;
  }
  return best;
}

// A letter of the longest word's middle swapped with its neighbour.
std::string Swapped(const std::string& text) {
  std::size_t best = 0, bestLength = 0, start = 0;
  // Runs one step past the end so that the last word is closed like the others. On equal length
  // the first word wins.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ') {
      if (i - start > bestLength) {
        best = start;
        bestLength = i - start;
      }
      start = i + 1;
    }
  }
  std::string out = text;
  // In "12 Belamo St" the longest word starts at 3 and has length 6, so positions 6 and 7 change
  // places and give "12 Belmao St". The length test keeps the second position inside the word; a
  // text with only shorter words comes back unchanged.
  if (bestLength >= 4) std::swap(out[best + bestLength / 2], out[best + bestLength / 2 + 1]);
  return out;
}

// The street name of a query "<number> <name>".
std::string StreetOf(const std::string& text) {
  // "12 Belamo St" gives "Belamo St"; a text without a blank is taken whole.
  const std::size_t blank = text.find(' ');
  return blank == std::string::npos ? text : text.substr(blank + 1);
}

// Misspelt queries against the streets they were made from (query i of
// `misspelt` misspells the street of `exact` i): the share found on that
// street (right), found elsewhere (wrong), and the time per find.
void RightAndWrong(geocoder::Locator& locator, const char* form, double literal,
                   const std::vector<Typed>& misspelt, const std::vector<Typed>& exact) {
  // The two lists are matched by index, so `exact` must be at least as long as `misspelt` and in
  // the same order.
  std::size_t right = 0, wrong = 0;
  const MemTable& table = *locator.table().table;
  double seconds = 0.0;
  for (int pass = 0; pass < 3; ++pass) {  // the best of three, as the other rows
    // Counts start again with each pass; otherwise the shares would come out three times too
    // large.
    right = wrong = 0;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < misspelt.size(); ++i) {
      geocoder::FindRequest request;
      request.text = misspelt[i].text;
      request.region = misspelt[i].region;
      const geocoder::FindResult result = locator.Find(request);
      // A query without a result or without a row counts as neither right nor wrong, so the two
      // shares can add up to less than 100 %.
      if (!result.found || !result.row) continue;
      // The row's own name must equal the meant street exactly; a row with no name counts as
      // wrong. Only the name is compared, so another street of the same name counts as right.
      const char* name = table.GetText(result.row->rowIndex, locator.nameColumn());
      (name != nullptr && StreetOf(exact[i].text) == name ? right : wrong) += 1;
    }
    const double passSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(misspelt.size());
    if (pass == 0 || passSeconds < seconds) seconds = passSeconds;
  }
  const double n = static_cast<double>(misspelt.size());
  // `literal` is the time for the exact queries, so the ratio shows what a corrected misspelling
  // costs against a plain exact find.
  std::printf("| city | %s, best match accepted | %.2f us | %.2f us | %.2f | %.1f %% right, %.1f %% wrong |\n",
              form, literal * 1e6, seconds * 1e6, seconds / literal, 100.0 * right / n,
              100.0 * wrong / n);
}

// Times come in as seconds and are printed in microseconds. A ratio above 1 means the typed form
// is slower than the literal find.
void Row(const char* table, const char* form, double literal, double typed, std::size_t found,
         std::size_t total) {
  std::printf("| %s | %s | %.2f us | %.2f us | %.2f | %zu of %zu |\n", table, form, literal * 1e6,
              typed * 1e6, typed / literal, found, total);
}

}  // namespace

bool MeasureTyped(const city::City& city, const std::string& gpkg, const std::string& dataDir,
                  std::string* error) {
  try {
    std::printf("\nTyped front end against the literal find (best of 3 passes):\n\n");
    std::printf("| table | typed form | literal | typed | ratio | found |\n");
    std::printf("|---|---|---:|---:|---:|---:|\n");
    {
      // This scope ends the city's locators before those of the second table are made.
      geocoder::Sources sources;
      sources.table = gpkg;
      geocoder::Settings literalOn;
      literalOn.literal = true;
      geocoder::Locator literal(sources, literalOn);
      // Default settings, on the same table as the literal locator, so that the settings are what
      // differs between the two.
      geocoder::Locator typed(sources);
      std::vector<Typed> exact, swapped;
      // Both lists are filled in one loop, which keeps entry i of `swapped` the misspelling of
      // entry i of `exact`, as RightAndWrong needs.
      for (const city::Query& q : city.queries.exact) {
        exact.push_back({q.text, q.region});
        swapped.push_back({Swapped(q.text), q.region});
      }
      std::size_t found = 0;
      const double base = SecondsPerFind(literal, exact, &found);
      Row("city", "exact", base, SecondsPerFind(typed, exact, &found), found, exact.size());
      Row("city", "letters swapped", base, SecondsPerFind(typed, swapped, &found), found,
          swapped.size());
      {
        // As a user asks for misspellings: best matches accepted, seven
        // candidates.
        geocoder::Settings closeOn;
        closeOn.acceptBestMatch = true;
        closeOn.candidateCount = 7;
        geocoder::Locator close(sources, closeOn);
        std::vector<Typed> misspelt;
        for (const city::Query& q : city.queries.misspelt) misspelt.push_back({q.text, q.region});
        // The city's own misspelt set is paired with its exact set by position, so the two must be
        // generated in the same street order.
        RightAndWrong(close, "last letter doubled", base, misspelt, exact);
        RightAndWrong(close, "letters swapped", base, swapped, exact);
      }
      const auto [names, bytes] = typed.nameIndexUse();
      std::printf("| city | name index | %zu names | %zu bytes | %.1f bytes per name | |\n", names,
                  bytes, static_cast<double>(bytes) / static_cast<double>(names));
    }
    {
      geocoder::Sources sources;
      sources.table = dataDir + "/osm-liechtenstein-2024/streets.gpkg";
      sources.regions = dataDir + "/osm-liechtenstein-2024/regions.gpkg";
      geocoder::Settings literalOn;
      literalOn.literal = true;
      // These addresses put the number last, as in "Landstrasse 120", and the literal locator has
      // to be told so. The typed one is left at its defaults.
      literalOn.numberAfterName = true;
      geocoder::Locator literal(sources, literalOn);
      geocoder::Locator typed(sources);
      // Only five queries, so a pass is very short and these times are rougher than the city's.
      const std::vector<Typed> exact = {{"Landstrasse 120", "Schaan"}, {"Brüel 7", "Balzers"},
                                        {"Alberweg 4", "Balzers"}, {"Äulestrasse 30", "Vaduz"},
                                        {"Feldkircher Strasse 55", "Schaan"}};
      std::vector<Typed> swapped, placeInText;
      for (const Typed& q : exact) {
        swapped.push_back({Swapped(q.text), q.region});
        // Gives "Landstrasse 120, Schaan" with an empty region, so the place can be learned only
        // from the text itself.
        placeInText.push_back({q.text + ", " + q.region, ""});
      }
      std::size_t found = 0;
      const double base = SecondsPerFind(literal, exact, &found);
      Row("Liechtenstein", "exact", base, SecondsPerFind(typed, exact, &found), found,
          exact.size());
      Row("Liechtenstein", "place in the text", base, SecondsPerFind(typed, placeInText, &found),
          found, placeInText.size());
      Row("Liechtenstein", "letters swapped", base, SecondsPerFind(typed, swapped, &found), found,
          swapped.size());
      const auto [names, bytes] = typed.nameIndexUse();
      std::printf("| Liechtenstein | name index | %zu names | %zu bytes | %.1f bytes per name | |\n",
                  names, bytes, static_cast<double>(bytes) / static_cast<double>(names));
    }
    return true;
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
}

}  // namespace bench
