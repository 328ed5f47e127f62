// The folder and the last name of a path, as text (no file system access).
#pragma once

#include <string>

namespace geofind {

// The folder part of `path`: "." when it has no slash, "/" for a name at the
// root.
std::string FolderOf(const std::string& path);

// What follows the last slash (all of `path` when it has none).
std::string NameOf(const std::string& path);

}  // namespace geofind
