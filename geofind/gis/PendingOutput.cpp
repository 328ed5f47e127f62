#include "geofind/gis/PendingOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "geofind/gis/ScratchCleanup.h"

namespace gis {

namespace {

namespace fs = std::filesystem;

// The files that go with a Shapefile (and like formats) of the same stem.
constexpr const char* kSideFileExtensions[] = {".shx", ".dbf", ".prj", ".cpg", ".qix",
                                               ".sbn", ".sbx", ".qpj", ".shp.xml"};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

PendingOutput::PendingOutput(std::string target, Form form, Leftover leftover, std::string side)
    : target_(std::move(target)), form_(form), leftover_(leftover) {
  switch (form_) {
    case Form::kFile:
      path_ = std::move(side);
      break;
    case Form::kHiddenFile: {
      const std::string pattern = FolderOf(target_) + "/." + NameOf(target_) + ".XXXXXX";
      std::vector<char> name(pattern.begin(), pattern.end());
      name.push_back('\0');
      fd_ = mkostemp(name.data(), O_CLOEXEC);
      if (fd_ < 0) throw std::system_error(errno, std::generic_category());
      path_ = name.data();
      signalSlot_ = NoteScratchFile(path_);
      // mkstemp makes the file private; give it the mode a new file gets.
      const mode_t mask = umask(0);
      umask(mask);
      fchmod(fd_, 0666 & ~mask);
      break;
    }
    case Form::kFolder: {
      const fs::path at(target_);
      folder_ = (at.parent_path() /
                 ("." + at.filename().string() + ".partial-" + std::to_string(getpid())))
                    .string();
      std::error_code ignored;
      fs::remove_all(folder_, ignored);
      std::error_code made;
      fs::create_directory(folder_, made);
      if (made) {
        folder_.clear();
        throw std::system_error(made);
      }
      path_ = (fs::path(folder_) / at.filename()).string();
      break;
    }
  }
}

PendingOutput::~PendingOutput() {
  Abort();
  if (fd_ >= 0) close(fd_);
}

int PendingOutput::TakeDescriptor() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void PendingOutput::Commit() {
  if (done_) return;
  if (form_ == Form::kFolder) {
    CommitFolder();
  } else {
    std::error_code error;
    fs::rename(path_, target_, error);
    if (error) throw fs::filesystem_error("rename", error);
  }
  ForgetScratchFile(signalSlot_);
  done_ = true;
}

void PendingOutput::CommitFolder() {
  // The files the writer made, the target's own name last: a reader that
  // finds the .shp finds its .dbf and .shx beside it.
  const fs::path target(target_);
  const fs::path folder = target.parent_path().empty() ? "." : target.parent_path();
  std::vector<fs::path> written;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder_, error)) {
    written.push_back(entry.path().filename());
  }
  if (error) throw fs::filesystem_error("list", error);
  std::stable_partition(written.begin(), written.end(),
                        [&target](const fs::path& name) { return name != target.filename(); });
  // Side files an earlier file of that name left (an index, a .prj the new
  // one has not) would be read with the new one: they go.
  if (written.size() > 1) {
    for (const char* extension : kSideFileExtensions) {
      fs::path side = target;
      side.replace_extension(extension);
      if (std::find(written.begin(), written.end(), side.filename()) != written.end()) continue;
      fs::remove(side, error);
    }
  }
  for (const fs::path& name : written) {
    fs::rename(fs::path(folder_) / name, folder / name, error);
    if (error) throw fs::filesystem_error("rename", name, error);
  }
  fs::remove_all(folder_, error);
}

void PendingOutput::Abort() noexcept {
  if (done_) return;
  done_ = true;
  if (leftover_ == Leftover::kRemoved) {
    if (form_ == Form::kFolder) {
      std::error_code ignored;
      if (!folder_.empty()) fs::remove_all(folder_, ignored);
    } else if (!path_.empty()) {
      unlink(path_.c_str());
    }
  }
  ForgetScratchFile(signalSlot_);
}

}  // namespace gis
