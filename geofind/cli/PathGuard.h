// Keeps a command from writing over what it reads or over another of its
// outputs. Every path is compared as the file it names: the same inode
// (through hard and symbolic links), or, for a file that does not exist yet,
// the same name in the same real folder. A GIS source brings the files read
// beside it (a Shapefile's .dbf, .shx, .prj ...; a GeoPackage's -wal), and a
// folder source every file in it.
#pragma once

#include <string>
#include <vector>

namespace geofind {

class PathGuard {
 public:
  // A file the command reads; `role` names it in messages ("the street
  // table"). "-" (standard input) and empty paths are ignored.
  void Read(const std::string& path, const std::string& role);
  // A GIS source and the files read with it.
  void Source(const std::string& path, const std::string& role);
  // A file the command writes, given with `option` ("--output").
  void Write(const std::string& path, const std::string& option);

  // Throws geocoder::Error (kUsage), one line, when a written path is a
  // read one or another written one, is a folder, lies in a folder that
  // does not exist or cannot be written, or cannot be resolved (a loop of
  // symbolic links). Call before anything is opened for writing.
  void Check() const;

 private:
  struct Entry {
    std::string path, role;
    bool write = false;
  };
  std::vector<Entry> entries_;
};

}  // namespace geofind
