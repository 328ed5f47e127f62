// Links GDAL (to write the GeoPackage and to read it alone) and the GIS
// host's loader; runs the geofind tool as a child process.
#include "bench/GisBench.h"

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "geofind/gis/LayerLoader.h"
#include "memhost/MemTable.h"

namespace bench {
namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Closes a dataset at the end of a scope.
struct DatasetCloser {
  GDALDatasetH dataset;
  ~DatasetCloser() {
    if (dataset != nullptr) GDALClose(dataset);
  }
};

bool AddIntegerField(OGRLayerH layer, const char* name) {
  OGRFieldDefnH field = OGR_Fld_Create(name, OFTInteger);
  const bool added = OGR_L_CreateField(layer, field, TRUE) == OGRERR_NONE;
  OGR_Fld_Destroy(field);
  return added;
}

// Runs `arguments` as a child process, its standard output thrown away and
// its standard error kept in `errorPath`; its exit status, or -1.
int RunKeepingErrors(const std::vector<std::string>& arguments, const std::string& errorPath) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    FILE* null = std::fopen("/dev/null", "w");
    FILE* errors = std::fopen(errorPath.c_str(), "w");
    if (null != nullptr) dup2(fileno(null), 1);
    if (errors != nullptr) dup2(fileno(errors), 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The rate of the batch itself, the load left out, from geofind's summary
// line ("geofind: batch: N rows, ... bad, S s (R rows/s)"): R, which it
// computes from the exact time (S is rounded to 10 ms); false when the file
// holds no such line or the rate is 0.
bool BatchRate(const std::string& errorPath, double* rowsPerSecond) {
  std::ifstream in(errorPath);
  std::string line;
  bool found = false;
  while (std::getline(in, line)) {
    if (line.rfind("geofind: batch: ", 0) != 0) continue;
    const std::size_t open = line.rfind(" s (");
    if (open == std::string::npos) continue;
    double rate = 0.0;
    if (std::sscanf(line.c_str() + open + 4, "%lf rows/s)", &rate) == 1 && rate > 0.0) {
      *rowsPerSecond = rate;
      found = true;
    }
  }
  return found;
}

bool WriteQueries(const city::City& city, uint32_t rows, const std::string& path) {
  std::ofstream out(path);
  if (!out) return false;
  out << "text\n";
  const std::vector<city::Query>& queries = city.queries.exact;
  for (uint32_t i = 0; i < rows && !queries.empty(); ++i) {
    out << '"' << queries[i % queries.size()].text << "\"\n";
  }
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace

bool WriteStreetsGeoPackage(const city::City& city, const std::string& path,
                            std::string* error) {
  GDALAllRegister();
  GDALDriverH driver = GDALGetDriverByName("GPKG");
  if (driver == nullptr) {
    *error = "GDAL has no GeoPackage driver";
    return false;
  }
  std::remove(path.c_str());
  DatasetCloser closer{GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr)};
  if (closer.dataset == nullptr) {
    *error = path + ": cannot be created";
    return false;
  }
  OGRLayerH layer = GDALDatasetCreateLayer(closer.dataset, "streets", nullptr, wkbLineString, nullptr);
  if (layer == nullptr) {
    *error = path + ": the layer cannot be created";
    return false;
  }
  OGRFieldDefnH name = OGR_Fld_Create("NAME", OFTString);
  const bool named = OGR_L_CreateField(layer, name, TRUE) == OGRERR_NONE;
  OGR_Fld_Destroy(name);
  if (!named || !AddIntegerField(layer, "RFROM") || !AddIntegerField(layer, "RTO") ||
      !AddIntegerField(layer, "LFROM") || !AddIntegerField(layer, "LTO")) {
    *error = path + ": the fields cannot be created";
    return false;
  }
  if (GDALDatasetStartTransaction(closer.dataset, FALSE) != OGRERR_NONE) {
    *error = path + ": no transaction";
    return false;
  }
  OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
  for (const city::Street& street : city.streets) {
    for (uint32_t j = 0; j < street.blocks; ++j) {
      const city::Segment& segment = city.segments[street.firstSegment + j];
      OGRFeatureH feature = OGR_F_Create(definition);
      OGR_F_SetFieldString(feature, 0, street.name.c_str());
      OGR_F_SetFieldInteger(feature, 1, segment.rFrom);
      OGR_F_SetFieldInteger(feature, 2, segment.rTo);
      OGR_F_SetFieldInteger(feature, 3, segment.lFrom);
      OGR_F_SetFieldInteger(feature, 4, segment.lTo);
      OGRGeometryH line = OGR_G_CreateGeometry(wkbLineString);
      for (const LPOINT& p : segment.vertices) {
        OGR_G_AddPoint_2D(line, p.x * city::kUnitMetres, p.y * city::kUnitMetres);
      }
      OGR_F_SetGeometryDirectly(feature, line);
      const bool created = OGR_L_CreateFeature(layer, feature) == OGRERR_NONE;
      OGR_F_Destroy(feature);
      if (!created) {
        *error = path + ": a feature cannot be written";
        return false;
      }
    }
  }
  if (GDALDatasetCommitTransaction(closer.dataset) != OGRERR_NONE) {
    *error = path + ": the features cannot be committed";
    return false;
  }
  return true;
}

bool MeasureLoad(const std::string& path, int runs, LoadTimes* times, std::string* error) {
  GDALAllRegister();
  times->loader = times->gdal = 0.0;
  for (int run = 0; run < runs; ++run) {
    // GDAL alone: every feature's fields and points, as the loader reads them.
    auto start = std::chrono::steady_clock::now();
    uint64_t checksum = 0;
    uint32_t rows = 0;
    {
      DatasetCloser closer{GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr,
                                      nullptr, nullptr)};
      if (closer.dataset == nullptr || GDALDatasetGetLayerCount(closer.dataset) < 1) {
        *error = path + ": cannot be read";
        return false;
      }
      OGRLayerH layer = GDALDatasetGetLayer(closer.dataset, 0);
      OGR_L_ResetReading(layer);
      while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        const int fields = OGR_F_GetFieldCount(feature);
        for (int i = 0; i < fields; ++i) {
          if (OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, i)) == OFTInteger) {
            checksum += static_cast<uint64_t>(OGR_F_GetFieldAsInteger(feature, i));
          } else {
            checksum += static_cast<unsigned char>(OGR_F_GetFieldAsString(feature, i)[0]);
          }
        }
        if (OGRGeometryH geometry = OGR_F_GetGeometryRef(feature)) {
          const int points = OGR_G_GetPointCount(geometry);
          for (int i = 0; i < points; ++i) {
            // Through int64: coordinates may be negative (the long street).
            checksum += static_cast<uint64_t>(
                static_cast<int64_t>(OGR_G_GetX(geometry, i) + OGR_G_GetY(geometry, i)));
          }
        }
        OGR_F_Destroy(feature);
        ++rows;
      }
    }
    const double gdal = Seconds(start);
    if (checksum == 1) std::fputc(' ', stderr);  // keeps the reads from being dropped

    start = std::chrono::steady_clock::now();
    uint32_t loaded = 0;
    try {
      gis::LoadedLayer layerLoaded = gis::LoadLayer(path, gis::LayerOptions());
      loaded = layerLoaded.table->RowCount();
    } catch (const std::exception& e) {
      *error = path + ": " + e.what();
      return false;
    }
    const double loader = Seconds(start);
    if (loaded != rows) {
      *error = path + ": the loader read " + std::to_string(loaded) + " rows, GDAL " +
               std::to_string(rows);
      return false;
    }
    if (run == 0 || gdal < times->gdal) times->gdal = gdal;
    if (run == 0 || loader < times->loader) times->loader = loader;
    times->rows = rows;
  }
  return true;
}

bool MeasureBatchScaling(const std::string& geofind, const city::City& city,
                         const std::string& gpkg, const std::string& workDir, uint32_t rows,
                         unsigned maxThreads, std::vector<BatchRun>* runs, std::string* error) {
  const std::string many = workDir + "/batch-queries.csv";
  if (!WriteQueries(city, rows, many)) {
    *error = workDir + ": the query files cannot be written";
    return false;
  }
  // The faster of two runs: other work on the machine only slows one down.
  // The time is geofind's own for the batch, the load left out: at 10M
  // segments the load takes some 20 s, and taking a start-up run's time off
  // a run's whole time left the seconds of the finds within the load's own
  // variation.
  const std::string errors = workDir + "/batch-errors.txt";
  auto run = [&](const std::string& input, unsigned threads, double* seconds) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      const int status = RunKeepingErrors({geofind, "batch", "--table", gpkg, "--input", input,
                                           "--text-column", "text", "--output", "/dev/null",
                                           "--threads", std::to_string(threads)},
                                          errors);
      // 0: every row found; 1: some rows were not (still a full run).
      double rate = 0.0;
      if ((status != 0 && status != 1) || !BatchRate(errors, &rate)) return false;
      const double taken = rows / rate;
      if (attempt == 0 || taken < *seconds) *seconds = taken;
    }
    return true;
  };
  runs->clear();
  for (unsigned threads = 1;; threads = std::min(threads * 2, maxThreads)) {
    double seconds = 0.0;
    if (!run(many, threads, &seconds)) {
      *error = geofind + " batch failed with " + std::to_string(threads) + " threads";
      return false;
    }
    BatchRun result;
    result.threads = threads;
    result.seconds = std::max(seconds, 1e-9);
    result.rowsPerSecond = rows / result.seconds;
    runs->push_back(result);
    if (threads >= maxThreads) break;
  }
  std::remove(errors.c_str());
  std::remove(many.c_str());
  return true;
}

}  // namespace bench
