// The component as hosts load it: the dictionary's section keywords from
// string 1 of the resource library, and, on Windows, Find.dll loaded from a
// folder of its own with its strings from FindRes.dll beside it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "find/FindObject.h"
#include "host/Win32.h"
#include "module/ModuleState.h"
#include "names/DictionaryBlock.h"
#include "tests/fixtures/FixtureTable.h"
#include "tests/fixtures/Guards.h"
#include "tests/fixtures/TestFiles.h"

namespace {

using namespace fixture;

template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

std::string Header(int32_t cutOffStart, int32_t replacementStart, int32_t totalSize) {
  int32_t values[3] = {cutOffStart, replacementStart, totalSize};
  return std::string(reinterpret_cast<const char*>(values), sizeof(values));
}

std::string LoadedBlock() {
  if (dictionaryBlock == nullptr) return std::string();
  return std::string(dictionaryBlock->bytes(), static_cast<std::size_t>(dictionaryBlock->totalSize));
}

// All four sections, named by the keywords of string 1, with the CR LF line
// ends a Windows editor writes.
const char kDictionary[] =
    "!CUTWORD\r\nAPT\r\n!PART\r\nSTRASSE STR\r\n!WORD\r\nST STREET\r\n!CUTPART\r\n#\r\n";

// The same block on every system: part cut-offs "#", word cut-offs " APT ",
// part pair STRASSE/STR, word pair ST/STREET.
TEST(DictionarySections, KeywordsFromTheResourceLibraryGiveTheSameBlockEverywhere) {
  BlockCountGuard blocks;
  TempFolder folder("find-sections-");
  ASSERT_TRUE(folder.ok());
  FindObject::DeInit();
  EXPECT_TRUE(FindObject::Init(folder.Write("sections.dict", kDictionary).c_str()));
  EXPECT_EQ(LoadedBlock(), Header(12, 20, 46) + Bytes("#\0 APT \0") + Bytes("STRASSE\0STR\0") +
                               Bytes(" ST \0 STREET \0"));
  FindObject::DeInit();
}

#ifdef _WIN32

// A street with address columns, far from the one region.
struct LoadTables {
  LoadTables()
      : streets({{"MAIN ST", Line{{0, 0}, {1000, 0}}, 1, 71, 2, 72}}),
        regions({{"North", Region{Area{Box(5000, 5000, 6000, 6000), {}}}}}) {}
  FixtureTable streets;
  FixtureTable regions;
};

// Find.dll loaded from `path` as a host loads it, and its three entry
// points, looked up by their C++ names.
class FindLibrary {
 public:
  typedef bool (*InitFunction)(const char*);
  typedef void (*DeInitFunction)();
  typedef FindObject* (*CreateFunction)(VnTable*, unsigned long, VnTable*, unsigned long);

  explicit FindLibrary(const std::string& path)
      : module_(LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
    if (module_ == nullptr) return;
    init = Entry<InitFunction>("_ZN10FindObject4InitEPKc");
    deInit = Entry<DeInitFunction>("_ZN10FindObject6DeInitEv");
    create = Entry<CreateFunction>("_ZN10FindObject6CreateEP7VnTablemS1_m");
  }
  ~FindLibrary() {
    if (deInit != nullptr) deInit();
    if (module_ != nullptr) FreeLibrary(module_);
  }
  FindLibrary(const FindLibrary&) = delete;
  FindLibrary& operator=(const FindLibrary&) = delete;

  bool ok() const { return init != nullptr && deInit != nullptr && create != nullptr; }

  InitFunction init = nullptr;
  DeInitFunction deInit = nullptr;
  CreateFunction create = nullptr;

 private:
  template <typename Function>
  Function Entry(const char* name) {
    // Through the generic function type, which converts to any other.
    typedef void (*Generic)();
    return reinterpret_cast<Function>(reinterpret_cast<Generic>(GetProcAddress(module_, name)));
  }

  HMODULE module_;
};

// The name of the first candidate of a find for `text` that ends in no
// region; empty when there is none.
std::string NameOfCandidateInNoRegion(FindObject* find, const char* text) {
  find->SetSearchText(text);
  find->SetRegionText("North");
  find->Find(true);
  char name[256] = "";
  RowRef* row = nullptr;
  int score = 0;
  if (!find->GetNextCandidate(name, &row, &score)) return std::string();
  delete row;
  return name;
}

// Each case copies Find.dll, with or without FindRes.dll, into a folder of
// its own; the test program's folder holds both, so strings served there
// would come from the wrong one.
TEST(WindowsLoad, StringsComeFromTheFolderOfFindDll) {
  const struct {
    const char* what;
    bool withResources;
    bool addressColumns;       // strings 3 to 6 start the column names
    const char* searchText;    // an address, or a name for a plain name table
    const char* noRegionName;  // string 2
  } cases[] = {
      {"FindRes.dll beside Find.dll", true, true, "12 MAIN ST", "No region"},
      {"no FindRes.dll beside Find.dll", false, false, "MAIN ST",
       "The string resource could not be accessed"},
  };
  const std::string built = ExecutableFolder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder("find-load-");
    ASSERT_TRUE(folder.ok());
    std::error_code error;
    std::filesystem::copy_file(built + "Find.dll", folder.PathOf("Find.dll"), error);
    ASSERT_FALSE(error) << error.message();
    if (c.withResources) {
      std::filesystem::copy_file(built + "FindRes.dll", folder.PathOf("FindRes.dll"), error);
      ASSERT_FALSE(error) << error.message();
    }
    LoadTables tables;
    BlockCountGuard blocks;
    {
      FindLibrary library(folder.PathOf("Find.dll"));
      ASSERT_TRUE(library.ok());
      std::unique_ptr<FindObject> find(
          library.create(tables.streets, kNameColumn, tables.regions, kNameColumn));
      ASSERT_NE(find, nullptr);
      EXPECT_EQ(find->HasAddressColumns(), c.addressColumns);
      EXPECT_EQ(NameOfCandidateInNoRegion(find.get(), c.searchText), c.noRegionName);
    }
  }
}

// The dictionary loaded by Find.dll rewrites names as the one loaded by the
// component linked into this program; without FindRes.dll the section
// keywords are missing and the same file means something else.
TEST(WindowsLoad, DictionaryOfTheLoadedLibraryMatchesTheLinkedOne) {
  TempFolder folder("find-load-");
  ASSERT_TRUE(folder.ok());
  const std::string dictionary = folder.Write("sections.dict", kDictionary);
  const std::string built = ExecutableFolder();
  std::error_code error;
  std::filesystem::create_directory(folder.PathOf("bare"), error);
  std::filesystem::copy_file(built + "Find.dll", folder.PathOf("bare/Find.dll"), error);
  ASSERT_FALSE(error) << error.message();
  std::filesystem::copy_file(built + "Find.dll", folder.PathOf("Find.dll"), error);
  ASSERT_FALSE(error) << error.message();
  std::filesystem::copy_file(built + "FindRes.dll", folder.PathOf("FindRes.dll"), error);
  ASSERT_FALSE(error) << error.message();

  LoadTables tables;
  const char kName[] = "MAIN ST APT 4";
  auto normalize = [&](FindObject* find) {
    char text[256];
    std::strcpy(text, kName);
    find->NormalizeName(text);
    return std::string(text);
  };

  FindObject::DeInit();
  ASSERT_TRUE(FindObject::Init(dictionary.c_str()));
  std::unique_ptr<FindObject> linked(FindObject::Create(tables.streets, kNameColumn, nullptr, 0));
  ASSERT_NE(linked, nullptr);
  const std::string expected = normalize(linked.get());
  linked.reset();
  FindObject::DeInit();
  EXPECT_NE(expected, kName);

  const struct {
    const char* folder;
    bool same;
  } cases[] = {{"Find.dll", true}, {"bare/Find.dll", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    FindLibrary library(folder.PathOf(c.folder));
    ASSERT_TRUE(library.ok());
    ASSERT_TRUE(library.init(dictionary.c_str()));
    std::unique_ptr<FindObject> find(library.create(tables.streets, kNameColumn, nullptr, 0));
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(normalize(find.get()) == expected, c.same) << normalize(find.get());
  }
}

#endif  // _WIN32

}  // namespace
