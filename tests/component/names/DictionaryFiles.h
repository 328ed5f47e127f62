// Helpers for tests of the process-wide dictionary: files in a private temp
// directory, the loaded block as bytes, and a test base that starts and ends
// every test with no dictionary loaded and the block count back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "find/FindObject.h"
#include "module/ModuleState.h"
#include "names/DictionaryBlock.h"
#include "tests/fixtures/Guards.h"
#include "tests/fixtures/TestFiles.h"

namespace names_test {

// A directory under the system temp directory, removed with its files.
using TempDir = fixture::TempFolder;

// The loaded block, header included, as bytes; empty when none is loaded.
inline std::string LoadedBlock() {
  if (dictionaryBlock == nullptr) return std::string();
  return std::string(dictionaryBlock->bytes(), static_cast<std::size_t>(dictionaryBlock->totalSize));
}

// The regions of the loaded block, without the header.
inline std::string CutOffBytes() {
  const DictionaryBlock* block = dictionaryBlock;
  return std::string(block->bytes() + block->cutOffStart,
                     static_cast<std::size_t>(block->replacementStart - block->cutOffStart));
}
inline std::string ReplacementBytes() {
  const DictionaryBlock* block = dictionaryBlock;
  return std::string(block->bytes() + block->replacementStart,
                     static_cast<std::size_t>(block->totalSize - block->replacementStart));
}

// Loads `content` as the dictionary (through a file in `dir`).
inline void LoadDictionaryText(const TempDir& dir, const std::string& content) {
  static int serial = 0;
  FindObject::Init(dir.Write("dict" + std::to_string(++serial) + ".txt", content).c_str());
}

// Unloads any dictionary when made, so the block count starts clean.
struct DictionaryUnloaded {
  DictionaryUnloaded() { FindObject::DeInit(); }
};

// Every test starts and ends without a dictionary, with no fault plan, and
// must give back every block it took.
class DictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  void TearDown() override { FindObject::DeInit(); }

  DictionaryUnloaded unloaded_;
  fixture::FaultPlanGuard faults_;
  fixture::BlockCountGuard blocks_;
  TempDir dir_;
};

}  // namespace names_test
