// find-demo: shows the Find object on a street table.
//
//   find-demo [--streets FILE] [--regions FILE] [--region TEXT]
//             [--dictionary FILE] [--after] [TEXT...]
//
// Loads the table to search (CSV with a WKT and a NAME column and, for
// addresses, the columns RFROM, RTO, LFROM, LTO; default: the bundled sample
// town), optionally a table of regions (CSV with NAME and WKT), creates a
// Find object, prints its settings and then one line per search text: the
// outcome, the result code with its components, the result point (metres)
// and the candidates left in the list.
// Errors go to standard error; the exit status is 0 when every step ran,
// also when a search found nothing.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "find/FindObject.h"
#include "host/VnTable.h"
#include "memhost/CsvWktReader.h"

namespace {

struct Options {
  std::string streets = std::string(FIND_DEMO_SAMPLE_DIR) + "/streets.csv";
  std::string regions;
  std::string regionText;
  std::string dictionary;
  bool numberAfterName = false;
  std::vector<std::string> texts;
};

void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: find-demo [--streets FILE] [--regions FILE] [--region TEXT]\n"
               "                 [--dictionary FILE] [--after] [TEXT...]\n"
               "  --streets FILE     table to search, CSV with WKT,NAME[,RFROM,RTO,LFROM,LTO]\n"
               "  --regions FILE     table of regions, CSV with WKT,NAME\n"
               "  --region TEXT      region to refine by\n"
               "  --dictionary FILE  abbreviation dictionary; turns normalisation on\n"
               "  --after            house numbers stand after the street name\n"
               "  TEXT               a search: \"12 Main Street\", \"Main Street && Oak Avenue\"\n");
}

// False (with a message) on an unknown option or one missing its value.
bool ParseArguments(int argc, char** argv, Options* options, bool* help) {
  *help = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    auto value = [&](std::string* target) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "find-demo: %s needs a value\n", argument.c_str());
        return false;
      }
      *target = argv[++i];
      return true;
    };
    if (argument == "--help" || argument == "-h") {
      *help = true;
    } else if (argument == "--streets") {
      if (!value(&options->streets)) return false;
    } else if (argument == "--regions") {
      if (!value(&options->regions)) return false;
    } else if (argument == "--region") {
      if (!value(&options->regionText)) return false;
    } else if (argument == "--dictionary") {
      if (!value(&options->dictionary)) return false;
    } else if (argument == "--after") {
      options->numberAfterName = true;
    } else if (argument.size() > 2 && argument.compare(0, 2, "--") == 0) {
      std::fprintf(stderr, "find-demo: unknown option %s\n", argument.c_str());
      return false;
    } else {
      options->texts.push_back(argument);
    }
  }
  return true;
}

// The address-range columns the file's header names (ASCII case ignored),
// to be loaded as integers; a table without them is searched for names only.
std::vector<std::string> AddressColumnsIn(const std::string& path) {
  std::ifstream file(path);
  std::string header;
  std::getline(file, header);
  if (header.compare(0, 3, "\xEF\xBB\xBF") == 0) header.erase(0, 3);
  std::vector<std::string> found;
  std::size_t start = 0;
  while (start <= header.size()) {
    std::size_t end = header.find(',', start);
    if (end == std::string::npos) end = header.size();
    std::string name = header.substr(start, end - start);
    while (!name.empty() && (name.back() == '\r' || name.back() == '"' || name.back() == ' ')) {
      name.pop_back();
    }
    while (!name.empty() && (name.front() == '"' || name.front() == ' ')) name.erase(0, 1);
    for (const char* wanted : {"RFROM", "RTO", "LFROM", "LTO"}) {
      if (name.size() == std::strlen(wanted) &&
          std::equal(name.begin(), name.end(), wanted,
                     [](char a, char b) { return (a & ~0x20) == (b & ~0x20); })) {
        found.push_back(name);
      }
    }
    start = end + 1;
  }
  return found;
}

// The column named NAME; else column 1, the first of the file's own columns
// (LoadCsvWkt puts the geometry first, then the file's columns in order).
unsigned long NameColumn(const MemTable& table) {
  const int32_t column = table.FindColumn("NAME");
  return column >= 0 ? static_cast<unsigned long>(column) : 1;
}

std::unique_ptr<MemTable> Load(const std::string& path, const std::vector<std::string>& integers) {
  CsvLoadOptions load;
  load.integerColumns = integers;
  CsvLoadResult result = LoadCsvWkt(path, load);
  if (result.table == nullptr) {
    std::fprintf(stderr, "find-demo: %s\n", result.error.c_str());
  }
  return std::move(result.table);
}

// The Find object's ownership: deleted through its virtual destructor.
struct FindDeleter {
  void operator()(FindObject* find) const { delete find; }
};

void PrintSettings(FindObject* find) {
  std::printf("address columns:     %s\n", find->HasAddressColumns() ? "yes" : "no");
  std::printf("region table:        %s\n", find->HasRegionTable() ? "yes" : "no");
  std::printf("number after name:   %s\n", find->GetNumberAfterName() ? "on" : "off");
  std::printf("normalize names:     %s\n", find->GetNormalizeNames() ? "on" : "off");
  std::printf("accept best match:   %s\n", find->GetAcceptBestMatch() ? "on" : "off");
  std::printf("address by region:   %s\n", find->GetAddressByRegion() ? "on" : "off");
  std::printf("accept single:       %s\n", find->GetAcceptSingleCandidate() ? "on" : "off");
  std::printf("collect candidates:  %s\n", find->GetCollectCandidates() ? "on" : "off");
  std::printf("candidate count:     %d\n", find->GetCandidateCount());
  std::printf("inset:               %g %s (units %d)\n", find->GetInset(),
              find->GetInsetIsDistance() ? "distance" : "percent", find->GetInsetUnits());
  std::printf("offset:              %g (units %d)\n", find->GetOffset(), find->GetOffsetUnits());
}

void RunFind(FindObject* find, const std::string& text) {
  find->SetSearchText(text.c_str());
  const bool found = find->Find(true);
  std::printf("\"%s\": %s, code %d (name %d, location %d, region %d)", text.c_str(),
              found ? "found" : "not found", find->GetResultCode(), find->GetNameResult(),
              find->GetLocationResult(), find->GetRegionResult());
  if (found) {
    const DPOINT point = find->GetResultPoint();
    std::printf(" at (%.2f, %.2f)", point.x, point.y);
  }
  std::printf("\n");

  char name[256];
  RowRef* row = nullptr;
  int score = 0;
  while (find->GetNextCandidate(name, &row, &score)) {
    std::printf("  candidate \"%s\", score %d\n", name, score);
    delete row;
    row = nullptr;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool help = false;
  if (!ParseArguments(argc, argv, &options, &help)) {
    PrintUsage(stderr);
    return 2;
  }
  if (help) {
    PrintUsage(stdout);
    return 0;
  }

  if (!options.dictionary.empty()) FindObject::Init(options.dictionary.c_str());

  std::unique_ptr<MemTable> streets = Load(options.streets, AddressColumnsIn(options.streets));
  if (streets == nullptr) return 1;
  std::unique_ptr<MemTable> regions;
  if (!options.regions.empty()) {
    regions = Load(options.regions, {});
    if (regions == nullptr) return 1;
  }

  int status = 0;
  {
    std::unique_ptr<FindObject, FindDeleter> find(
        FindObject::Create(streets.get(), NameColumn(*streets), regions.get(),
                           regions != nullptr ? NameColumn(*regions) : 0));
    if (find == nullptr) {
      std::fprintf(stderr, "find-demo: %s cannot be searched (no name or geometry column)\n",
                   options.streets.c_str());
      status = 1;
    } else {
      find->SetNumberAfterName(options.numberAfterName);
      find->SetNormalizeNames(!options.dictionary.empty());
      find->SetRegionText(options.regionText.c_str());
      std::printf("table:               %s (%u rows)\n", options.streets.c_str(),
                  streets->RowCount());
      PrintSettings(find.get());
      for (const std::string& text : options.texts) RunFind(find.get(), text);
    }
  }
  FindObject::DeInit();
  return status;
}
