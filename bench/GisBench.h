// The parts of the benchmark that need the GIS host and the geofind tool:
// writing the synthetic city as a GeoPackage, the load ratio of the loader
// against GDAL alone, and the thread scaling of geofind batch. Built only
// where the GIS host is (GDAL and PROJ installed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/SyntheticCity.h"

namespace bench {

// Writes the city's streets as a GeoPackage layer "streets" (NAME, RFROM,
// RTO, LFROM, LTO; line strings in metres, no coordinate system). False
// with a message in *error.
bool WriteStreetsGeoPackage(const city::City& city, const std::string& path,
                            std::string* error);

struct LoadTimes {
  double loader = 0.0;  // seconds to load the layer into a MemTable through the loader
  double gdal = 0.0;    // seconds GDAL alone takes to read every feature's fields and points
  uint32_t rows = 0;
};

// Times both readings of the GeoPackage at `path`, the best of `runs`
// each. False with a message in *error.
bool MeasureLoad(const std::string& path, int runs, LoadTimes* times, std::string* error);

struct BatchRun {
  unsigned threads = 0;
  double seconds = 0.0;  // wall time of the finds (the run less its fixed start-up)
  double rowsPerSecond = 0.0;
};

// Runs `geofind batch` over `rows` copies of the exact-address queries on the
// GeoPackage at `gpkg`, with 1, 2, 4, ... threads up to `maxThreads`, and
// returns each run's throughput (the faster of two runs each). The start-up
// (loading the table) is timed on a one-row input and taken off every run. Files go to `workDir`.
// False with a message in *error.
bool MeasureBatchScaling(const std::string& geofind, const city::City& city,
                         const std::string& gpkg, const std::string& workDir, uint32_t rows,
                         unsigned maxThreads, std::vector<BatchRun>* runs, std::string* error);

}  // namespace bench
