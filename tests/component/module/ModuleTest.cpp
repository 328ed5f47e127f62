// Start-up of the component: string resources, the dictionary's release and
// the factory's refusals.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "find/FindObject.h"
#include "host/Memory.h"
#include "host/ResourceDLL.h"
#include "host/Win32.h"
#include "module/ModuleState.h"
#include "names/DictionaryBlock.h"
#include "tests/fixtures/FixtureTable.h"
#include "tests/fixtures/Guards.h"
#include "tests/fixtures/TestFiles.h"

// Declared by hand so that a test can call the entry point like any other function. The C linkage
// has to match the definition, or the program does not link.
extern "C" BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

namespace {

using namespace fixture;

// Both failures tested below, no registered object and a library that cannot be loaded, give this
// one text, so a caller cannot tell them apart by it.
constexpr const char* kFallback = "The string resource could not be accessed";

using fixture::ExecutableFolder;

TEST(ResourceStrings, ComeFromTheResourceLibraryBesideTheProgram) {
  ASSERT_NE(resourceRegistration, nullptr);
  // Built at load time from the folder of the module (here the test
  // program, as no "Find.dll" is loaded) and the fixed base name.
  EXPECT_EQ(std::string(resourceRegistration->libraryPath), ExecutableFolder() + "FindRes.dll");

  // Blanks count in string 1: the three after PART put CUTWORD at offset 12 and CUTPART at 20.
  const struct {
    int number;
    const char* text;
  } cases[] = {{1, "WORD PART   CUTWORD CUTPART"}, {2, "No region"}, {3, "RFROM"},
               {4, "RTO"},                        {5, "LFROM"},     {6, "LTO"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_STREQ(ResourceString(c.number), c.text);
  }
}

TEST(ResourceStrings, UnregisteredGiveTheFallbackText) {
  // The pointer is shared by the whole process, so it is put back before the check. The text is
  // copied while the pointer is still null.
  cResourceDLL* registered = resourceRegistration;
  resourceRegistration = nullptr;
  const std::string text = ResourceString(3);
  resourceRegistration = registered;
  EXPECT_EQ(text, kFallback);
}

TEST(ResourceStrings, MissingLibraryGivesTheFallbackText) {
  cResourceDLL resources;
  resources.SetLibraryPath("/nonexistent/folder/FindRes.dll");
  // Asks the local object directly, so the registered one plays no part. String 3 exists in the
  // real library (RFROM), which leaves the path as the reason for the fallback.
  EXPECT_STREQ(resources.GetString(3), kFallback);
}

TEST(ProcessEntry, AttachSucceedsAndOtherReasonsChangeNothing) {
  ASSERT_NE(resourceRegistration, nullptr);
  const std::string path = resourceRegistration->libraryPath;
  // Detach comes first and attach last, and the registration and its path are checked after each
  // call. A detach that dropped the registration would fail in the first round.
  for (DWORD reason : {DWORD(DLL_PROCESS_DETACH), DWORD(DLL_THREAD_ATTACH),
                       DWORD(DLL_THREAD_DETACH), DWORD(DLL_PROCESS_ATTACH)}) {
    SCOPED_TRACE(reason);
    EXPECT_EQ(DllMain(nullptr, reason, nullptr), TRUE);
    ASSERT_NE(resourceRegistration, nullptr);
    EXPECT_EQ(std::string(resourceRegistration->libraryPath), path);
  }
  EXPECT_STREQ(ResourceString(4), "RTO");
}

TEST(DictionaryLifetime, DeInitReleasesTheBlockAndASecondCallDoesNothing) {
  BlockCountGuard guard;
  ASSERT_EQ(dictionaryBlock, nullptr);
  void* block = nullptr;
  // Taken through falloc_ so that the block count sees it. Once stored in dictionaryBlock, it is
  // DeInit's to release.
  ASSERT_TRUE(falloc_(sizeof(DictionaryBlock), &block, true, true));
  dictionaryBlock = static_cast<DictionaryBlock*>(block);

  FindObject::DeInit();
  EXPECT_EQ(dictionaryBlock, nullptr);
  EXPECT_TRUE(guard.Balanced());
  FindObject::DeInit();
  EXPECT_EQ(dictionaryBlock, nullptr);
  EXPECT_TRUE(guard.Balanced());
}

TEST(DictionaryLifetime, InitLoadsAFileAndDeInitGivesItBack) {
  BlockCountGuard guard;
  ASSERT_EQ(dictionaryBlock, nullptr);
  {
    // The folder lives only in this inner scope, so the file is gone before the block is examined.
    TempFolder folder("find-module-");
    ASSERT_TRUE(folder.ok());
    const std::string path = folder.Write("dictionary.txt", "ST STREET\n");
    EXPECT_TRUE(FindObject::Init(path.c_str()));
  }
  ASSERT_NE(dictionaryBlock, nullptr);
  // One word replacement: " ST " and " STREET ", each with its terminator.
  EXPECT_EQ(dictionaryBlock->totalSize, 12 + 5 + 9);

  FindObject::DeInit();
  EXPECT_EQ(dictionaryBlock, nullptr);
  EXPECT_TRUE(guard.Balanced());
}

TEST(DictionaryLifetime, InitOnAMissingFileReportsTrueAndLoadsNothing) {
  BlockCountGuard guard;
  // Init returns true here too, so only dictionaryBlock tells whether anything was loaded.
  EXPECT_TRUE(FindObject::Init("/nonexistent/folder/dictionary.txt"));
  EXPECT_EQ(dictionaryBlock, nullptr);
  FindObject::DeInit();
}

TEST(FactoryRefusals, UnbindableTableGivesNullAndLeaksNothing) {
  BlockCountGuard guard;
  // Names but no geometry column.
  FixtureTable names({Column{"NAME", ALLTYPE_STRING}, Column{"KIND", ALLTYPE_STRING}},
                     {{"MAIN ST", "street"}});
  EXPECT_EQ(FindObject::Create(names, 0, nullptr, 0), nullptr);
}

TEST(FactoryRefusals, NoMemoryForTheObjectGivesNull) {
  FaultPlanGuard plan;
  BlockCountGuard guard;
  FixtureTable streets({{"MAIN ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100}});
  // Set after the table is built, so that the failure falls inside Create.
  falloc_stats::FailAfter(1);
  FindObject* find = FindObject::Create(streets, kNameColumn, nullptr, 0);
  falloc_stats::FailAfter(0);
  EXPECT_EQ(find, nullptr);
}

TEST(FactoryRefusals, UnusableRefiningTableDoesNotStopCreation) {
  BlockCountGuard guard;
  FixtureTable streets({{"MAIN ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100}});
  // No geometry column and no column 7: only refining would notice.
  FixtureTable notRegions({Column{"NAME", ALLTYPE_STRING}}, {{"NORTH"}});
  // Declared last, so the find object is destroyed before both tables and the guard.
  std::unique_ptr<FindObject> find(FindObject::Create(streets, kNameColumn, notRegions, 7));
  ASSERT_NE(find, nullptr);
  // True because a table was passed, not because it can be used.
  EXPECT_TRUE(find->HasRegionTable());
  EXPECT_TRUE(find->HasAddressColumns());
}

}  // namespace
