/*
 * Records the paths a command reads and writes, then refuses any output that would land on an
 * input or on another output. Read, Source and Write only append entries; Source first turns a GIS
 * source into its local file and the files beside it. Check does the comparing: it resolves each
 * entry to an identity and holds every written one against all the others. Paths are resolved only
 * in Check, so the answer reflects the file system at that moment, and Check must run after the
 * last path is added.
 */
#include "geofind/cli/PathGuard.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

#include "geofind/session/Locator.h"
#include "geofind/cli/PathParts.h"

namespace geofind {

namespace {

[[noreturn]] void Refuse(const std::string& message) {
  throw geocoder::Error(geocoder::Error::Kind::kUsage, message);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Gives an empty string when the path cannot be resolved, which callers use as the sign of
// failure. realpath needs a buffer of PATH_MAX bytes when it is handed one.
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// What a path names: the inode when it exists, and the real folder plus the
// name either way. `problem` says why it cannot be resolved.
struct Identity {
  bool exists = false;
  bool folder = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string canonical;
  std::string problem;
};

// stat follows links, so an existing path gets the inode of its final target at once. A path that
// does not exist is identified by its real folder and name, after any dangling link is followed to
// the name it points at. When `problem` is set, `canonical` stays empty.
Identity Resolve(std::string path) {
  Identity identity;
  // A dangling symbolic link is followed by hand: writing creates its target.
  for (int hops = 0;; ++hops) {
    struct stat status;
    if (stat(path.c_str(), &status) == 0) {
      identity.exists = true;
      identity.folder = S_ISDIR(status.st_mode);
      identity.device = status.st_dev;
      identity.inode = status.st_ino;
      identity.canonical = RealPath(path);
      return identity;
    }
    // Kept before lstat below can overwrite errno.
    const int error = errno;
    // The hop limit ends a chain of dangling links that the system itself does not report as a
    // loop.
    if (error == ELOOP || hops > 40) {
      identity.problem = "a loop of symbolic links";
      return identity;
    }
    struct stat link;
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      char target[PATH_MAX];
      const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
      if (length <= 0) break;
      std::string next(target, static_cast<std::size_t>(length));
      path = next[0] == '/' ? next : FolderOf(path) + "/" + next;
      continue;
    }
    break;
  }
  // Only the folder has to exist here. For "new.csv" it is ".", so the real path of the working
  // folder is used.
  const std::string folder = RealPath(FolderOf(path));
  if (folder.empty()) {
    identity.problem = "its folder " + FolderOf(path) + " does not exist";
    return identity;
  }
  // Without the special case a file at the root would be spelt "//name" and match nothing spelt
  // "/name".
  identity.canonical = (folder == "/" ? "" : folder) + "/" + NameOf(path);
  return identity;
}

// Inodes decide only when both files exist, which makes hard links equal. Otherwise the names
// decide, and an identity that could not be resolved equals nothing.
bool Same(const Identity& a, const Identity& b) {
  if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
  return !a.canonical.empty() && a.canonical == b.canonical;
}

// GDAL's virtual paths (/vsizip/archive.zip/inner.shp) read a local file:
// the longest leading part that exists.
std::string LocalFileOf(const std::string& path) {
  if (path.compare(0, 5, "/vsi") != 0) return path;
  std::string rest = path;
  // Prefixes can be nested, so they are cut one at a time. Each cut falls on a slash, so `rest`
  // still starts with one.
  while (rest.compare(0, 5, "/vsi") == 0) {
    const std::size_t slash = rest.find('/', 1);
    if (slash == std::string::npos) return std::string();
    rest = rest.substr(slash);
  }
  // For "//data/a.zip/in.shp" the full text is no file, so its folder part "//data/a.zip" is tried
  // next and returned. The walk ends at "/" because `rest` starts with a slash; a relative text
  // would reach "." and stay there.
  for (std::string part = rest; !part.empty() && part != "/"; part = FolderOf(part)) {
    struct stat status;
    if (stat(part.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return part;
  }
  return std::string();
}

// Files GDAL reads beside a source.
std::vector<std::string> SideFiles(const std::string& path) {
  std::vector<std::string> files;
  const std::size_t dot = path.find_last_of('.');
  // A dot in a folder name, as in "/data.d/streets", is not the start of an extension.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return files;
  const std::string stem = path.substr(0, dot);
  const std::string extension = Lower(path.substr(dot + 1));
  const bool upper = !path.empty() && std::isupper(static_cast<unsigned char>(path.back()));
  auto add = [&](const std::vector<const char*>& extensions) {
    for (const char* e : extensions) {
      std::string name = e;
      // Names are listed whether or not the files exist. An output that would create a new
      // roads.prj beside the source roads.shp is therefore refused too.
      files.push_back(stem + "." + name);
      std::string shouted = name;
      for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (upper || shouted != name) files.push_back(stem + "." + shouted);
    }
  };
  if (extension == "shp" || extension == "shx" || extension == "dbf") {
    add({"shp", "shx", "dbf", "prj", "cpg", "qix", "sbn", "sbx", "qpj"});
  } else if (extension == "csv") {
    add({"csvt", "prj"});
  } else if (extension == "gpkg" || extension == "sqlite" || extension == "db") {
    // SQLite adds these suffixes to the whole file name, so the extension stays: streets.gpkg-wal.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) files.push_back(path + suffix);
  }
  return files;
}

}  // namespace

void PathGuard::Read(const std::string& path, const std::string& role) {
  if (path.empty() || path == "-") return;
  entries_.push_back(Entry{path, role, false});
}

void PathGuard::Source(const std::string& given, const std::string& role) {
  if (given.empty()) return;
  const std::string path = LocalFileOf(given);
  if (path.empty()) return;
  Read(path, role);
  struct stat status;
  if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    // The pointer closes the folder on every way out, also when recording an entry throws.
    std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(path.c_str()), closedir);
    if (!folder) return;
    while (const dirent* entry = readdir(folder.get())) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      Read(path + "/" + name, role);
    }
    return;
  }
  // The role carries the file's name, so a message can say "the streets (roads.dbf)".
  for (const std::string& side : SideFiles(path)) Read(side, role + " (" + NameOf(side) + ")");
}

void PathGuard::Write(const std::string& path, const std::string& option) {
  if (path.empty() || path == "-") return;
  entries_.push_back(Entry{path, option, true});
}

void PathGuard::Check() const {
  std::vector<Identity> identities;
  identities.reserve(entries_.size());
  // Same order as entries_, so one index serves both lists.
  for (const Entry& entry : entries_) identities.push_back(Resolve(entry.path));
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& written = entries_[i];
    if (!written.write) continue;
    const Identity& identity = identities[i];
    const std::string label = written.path + ": " + written.role;
    // Tested first because the checks below need a canonical path, which an unresolved identity
    // does not have.
    if (!identity.problem.empty()) Refuse(label + " cannot be written: " + identity.problem);
    if (identity.folder) Refuse(label + " is a folder, not a file");
    for (std::size_t j = 0; j < entries_.size(); ++j) {
      if (j == i || !Same(identity, identities[j])) continue;
      const Entry& other = entries_[j];
      if (!other.write) Refuse(label + " is " + other.role + ", which is read");
      // Two outputs on one file are reported at the later entry only. With entries 0 and 1 equal,
      // i = 0 passes over j = 1, and i = 1 refuses, naming entry 0 as the other.
      if (j < i) Refuse(label + " is the same file as " + other.role);
    }
    struct stat status;
    // An existing device or pipe, such as /dev/null, needs no new name in its folder, so the
    // folder's permission is not asked for it.
    const bool special = identity.exists && stat(written.path.c_str(), &status) == 0 &&
                         !S_ISREG(status.st_mode);
    if (identity.exists && access(written.path.c_str(), W_OK) != 0) {
      Refuse(label + " cannot be written (" + std::strerror(errno) + ")");
    }
    if (!special && access(FolderOf(identity.canonical).c_str(), W_OK) != 0) {
      Refuse(label + " cannot be written: its folder " + FolderOf(identity.canonical) + " (" +
             std::strerror(errno) + ")");
    }
  }
}

}  // namespace geofind
