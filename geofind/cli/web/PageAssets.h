// The page's files, built into the program from geofind/cli/web/page/
// (see EmbedAssets.cmake): served from memory, never from the file system.
#pragma once

#include <string_view>

namespace geofind::web {

struct PageAsset {
  std::string_view path;  // "/", "/app.js", ...
  std::string_view type;  // Content-Type
  std::string_view body;
};

// The asset served at `path`, or null.
const PageAsset* FindPageAsset(std::string_view path);

}  // namespace geofind::web
