/*
 * Checks how cResourceDLL serves numbered texts and what it answers when its library cannot be
 * used, then the path and module functions: splitting, joining, and naming loaded modules. The
 * libraries are sought in the folder of the running executable, so they must lie beside the test
 * program. Platform differences sit in two constants and one conditional block. The tests share no
 * state: each sets up its own objects and buffers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/ResourceDLL.h"
#include "host/Win32.h"
#include "tests/fixtures/TestFiles.h"

namespace {

using fixture::ExecutableFolder;

#ifdef _WIN32
// The system's _makepath adds its own separator.
constexpr char kAddedSeparator[] = "\\";
// The platform layer as the system loader names it.
constexpr char kPlatformFile[] = "VnPlatform.dll";
#else
// Expected where the folder given to _makepath has no trailing separator: "/opt" and "FindRes"
// give "/opt/FindRes.dll".
constexpr char kAddedSeparator[] = "/";
// The tests ask for the module as VnPlatform.dll on every system; here the loaded file is expected
// to bear this name.
constexpr char kPlatformFile[] = "libVnPlatform.so";
#endif

TEST(ResourceStrings, MissingLibraryGivesTheFixedText) {
  EXPECT_STREQ(kNoResourceText, "The string resource could not be accessed");
  cResourceDLL noPath;
  EXPECT_STREQ(noPath.GetString(1), kNoResourceText);

  cResourceDLL missing;
  // The path is kept as given though nothing is there; the failure shows up only as the fixed text
  // from GetString.
  missing.SetLibraryPath("/nonexistent-folder/FindRes.dll");
  EXPECT_STREQ(missing.libraryPath, "/nonexistent-folder/FindRes.dll");
  EXPECT_STREQ(missing.GetString(1), kNoResourceText);
  // Asked a second time because a failed load must not change what later calls return.
  EXPECT_STREQ(missing.GetString(2), kNoResourceText);

  // A library without the serving function.
  cResourceDLL noSymbol;
  // ExecutableFolder() has to end in a separator, since the file name is appended directly.
  noSymbol.SetLibraryPath((ExecutableFolder() + "VnPlatform.dll").c_str());
  EXPECT_STREQ(noSymbol.GetString(1), kNoResourceText);
}

TEST(ResourceStrings, ServesTheTextsOfTheResourceLibrary) {
  cResourceDLL resources;
  resources.SetLibraryPath((ExecutableFolder() + "FindRes.dll").c_str());
  EXPECT_STREQ(resources.GetString(2), "No region");
  EXPECT_STREQ(resources.GetString(3), "RFROM");
  EXPECT_STREQ(resources.GetString(999), kNoResourceText);  // a number it does not hold
  EXPECT_STREQ(resources.GetString(2), "No region");        // loaded once, still served
}

TEST(ResourceStrings, PathHandOver) {
  cResourceDLL resources;
  // A null path is refused with an exception, unlike the path of a library that does not exist.
  EXPECT_THROW(resources.SetLibraryPath(nullptr), cResourceDLL::eLoadError);
  std::string longPath(300, 'a');
  resources.SetLibraryPath(longPath.c_str());
  // 259 characters and the terminator fill 260 bytes, the size of MAX_PATH on Windows.
  EXPECT_EQ(std::strlen(resources.libraryPath), 259u);
}

TEST(ModulePaths, SplitAndJoin) {
  char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
  // The folder keeps its trailing separator and the extension its dot, so dir, fname and ext
  // written one after another give the path again.
  const struct {
    const char* path;
    const char* dir;
    const char* fname;
    const char* ext;
  } cases[] = {
      {"/opt/app/bin/Find.dll", "/opt/app/bin/", "Find", ".dll"},
      {"Find", "", "Find", ""},
      {"/a.b/c", "/a.b/", "c", ""},  // a dot in a folder is no extension
      {"/x/archive.tar.gz", "/x/", "archive.tar", ".gz"},
      {"/x/", "/x/", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The buffers start uninitialized, so an absent part has to be written as an empty string, not
    // skipped.
    _splitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, "");
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(fname, c.fname);
    EXPECT_STREQ(ext, c.ext);
  }
  // A null pointer stands for a part the caller does not want.
  _splitpath("/only/dir/", nullptr, dir, nullptr, nullptr);
  EXPECT_STREQ(dir, "/only/dir/");

  char path[MAX_PATH];
  // The extension may come with or without its dot; the result has exactly one either way.
  _makepath(path, "", "/opt/app/bin/", "FindRes", "dll");
  EXPECT_STREQ(path, "/opt/app/bin/FindRes.dll");
  _makepath(path, "", "/opt", "FindRes", ".dll");
  EXPECT_EQ(std::string(path), std::string("/opt") + kAddedSeparator + "FindRes.dll");
  // Null parts count as empty, and without an extension no dot is added.
  _makepath(path, nullptr, nullptr, "FindRes", nullptr);
  EXPECT_STREQ(path, "FindRes");
#ifndef _WIN32
  // The stand-in cuts an overlong path; the system's writes it whole.
  std::string longDir(400, 'd');
  _makepath(path, "", longDir.c_str(), "FindRes", "dll");
  EXPECT_EQ(std::strlen(path), static_cast<std::size_t>(MAX_PATH - 1));
#endif
}

TEST(ModulePaths, LoadedModuleAndExecutable) {
  // GetModuleHandleA finds modules that are already loaded, so the test program must have the
  // platform library loaded by now.
  HMODULE platform = GetModuleHandleA("VnPlatform.dll");
  ASSERT_NE(platform, nullptr);
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(platform, path, MAX_PATH);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(length, std::strlen(path));
  EXPECT_EQ(std::string(path), ExecutableFolder() + kPlatformFile);

  EXPECT_EQ(GetModuleHandleA("NoSuchModule.dll"), nullptr);

  const std::string self = fixture::ExecutablePath();
  ASSERT_FALSE(self.empty());
  ASSERT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
  EXPECT_EQ(path, self);
  // The executable's own handle and a null handle must both lead to the same file.
  HMODULE executable = GetModuleHandleA(nullptr);
  ASSERT_NE(executable, nullptr);
  ASSERT_GT(GetModuleFileNameA(executable, path, MAX_PATH), 0u);
  EXPECT_EQ(path, self);

  // A cut path reports the size of the buffer; some systems leave it
  // unterminated, so only the first size - 1 characters are compared.
  char small[5];
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 5u);
  EXPECT_EQ(std::string(small, 4), self.substr(0, 4));
}

}  // namespace
