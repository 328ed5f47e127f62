/*
 * Splits the text of a path at its last slash; with a trailing slash, as in "a/b/", the name is
 * empty.
 */
#include "geofind/cli/PathParts.h"

namespace geofind {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace geofind
