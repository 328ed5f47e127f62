/*
 * Cross-checks the files of a Shapefile from file sizes and header bytes alone, without GDAL.
 * ShapefilePath turns a source and layer name into the .shp path that the other two functions
 * take, and these look up its side files through SideFile. Results are text, where an empty string
 * means no file found or nothing to report.
 */
#include "geofind/gis/ShapefileCheck.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <fstream>

namespace gis {

namespace {

bool IsFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The side file of `shp` with extension `extension` (lower case), in the
// case the file has; empty when none exists.
std::string SideFile(const std::string& shp, const std::string& extension) {
  // Cuts the four characters of ".shp", so the path must be at least that long; "roads.shp" leaves
  // "roads".
  const std::string stem = shp.substr(0, shp.size() - 4);
  std::string upper = extension;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Lower case wins when both exist; a mixed-case extension such as ".Dbf" is not tried.
  for (const std::string& candidate : {stem + "." + extension, stem + "." + upper}) {
    if (IsFile(candidate)) return candidate;
  }
  return std::string();
}

bool EndsWithShp(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".shp";
}

// Records of a .shx: a 100-byte header, then 8 bytes per shape.
bool ShapeCount(const std::string& shx, uint64_t* count) {
  struct stat status;
  // A size below 100 would wrap around in the unsigned subtraction below. With 124 bytes the count
  // is (124 - 100) / 8 = 3.
  if (stat(shx.c_str(), &status) != 0 || status.st_size < 100) return false;
  *count = (static_cast<uint64_t>(status.st_size) - 100) / 8;
  return true;
}

// The record count of a .dbf header: 32-bit little endian at byte 4.
bool RecordCount(const std::string& dbf, uint64_t* count) {
  std::ifstream file(dbf, std::ios::binary);
  // Unsigned bytes, so that values above 127 are not sign-extended; 2C 01 00 00 at bytes 4 to 7
  // gives 44 + 256 = 300.
  unsigned char header[8];
  if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  *count = uint64_t{header[4]} | uint64_t{header[5]} << 8 | uint64_t{header[6]} << 16 |
           uint64_t{header[7]} << 24;
  return true;
}

}  // namespace

std::string ShapefilePath(const std::string& source, const std::string& layerName) {
  // A path ending in .shp is never searched as a folder, even if it is one.
  if (EndsWithShp(source)) return IsFile(source) ? source : std::string();
  struct stat status;
  if (stat(source.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::string();
  for (const std::string& name : {layerName + ".shp", layerName + ".SHP"}) {
    if (IsFile(source + "/" + name)) return source + "/" + name;
  }
  return std::string();
}

std::string ShapefileProblem(const std::string& shp) {
  const std::string shx = SideFile(shp, "shx");
  const std::string dbf = SideFile(shp, "dbf");
  uint64_t shapes = 0, records = 0;
  // A side file that is missing or too short to give a count ends the comparison without a problem
  // reported.
  if (!shx.empty() && !dbf.empty() && ShapeCount(shx, &shapes) && RecordCount(dbf, &records) &&
      shapes != records) {
    return dbf + ": holds " + std::to_string(records) + " records where " + shp + " holds " +
           std::to_string(shapes) + " shapes, so rows would be dropped or given the wrong shape";
  }
  return std::string();
}

std::string ShapefileCrsWarning(const std::string& shp, bool hasCrs) {
  const std::string prj = SideFile(shp, "prj");
  if (!hasCrs && !prj.empty()) {
    return prj + ": its coordinate system cannot be read; the layer is loaded without one "
                 "(give it with --crs; --strict refuses it)";
  }
  return std::string();
}

}  // namespace gis
