/*
 * Finds out whether a .shp stands without its .dbf and, if so, gives the path where the .dbf was
 * expected. An unset result covers the rest: another extension, no .shp on disk, or a .dbf
 * present.
 */
#include "geofind/gis/ShapefileParts.h"

#include <cctype>
#include <filesystem>

namespace gis {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The sibling with extension `extension` in either case, as it exists;
// unset when neither does.
std::optional<std::string> Sibling(const std::string& path, const std::string& extension) {
  const std::filesystem::path shp(path);
  if (Lower(shp.extension().string()) != ".shp") return std::nullopt;
  std::string upper = extension;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string& candidate : {extension, upper}) {
    std::filesystem::path sibling = shp;
    sibling.replace_extension(candidate);
    std::error_code error;
    // With the error code, a failed lookup counts as not found instead of throwing.
    if (std::filesystem::exists(sibling, error)) return sibling.string();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> MissingShapefileDbf(const std::string& path) {
  const std::filesystem::path shp(path);
  if (Lower(shp.extension().string()) != ".shp") return std::nullopt;
  std::error_code error;
  // Without the .shp itself there is no Shapefile to call incomplete.
  if (!std::filesystem::exists(shp, error)) return std::nullopt;
  if (Sibling(path, ".dbf")) return std::nullopt;
  // The reported name has the lower-case extension whatever the case of the .shp: "roads.SHP"
  // gives "roads.dbf".
  std::filesystem::path dbf = shp;
  dbf.replace_extension(".dbf");
  return dbf.string();
}

}  // namespace gis
