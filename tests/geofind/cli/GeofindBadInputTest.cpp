// geofind on bad input: a one-line message on standard error that names the
// file, layer, column or line, the documented exit status, no crash, and
// every file there was before byte for byte as it was (nothing written over,
// nothing new written). A batch goes on past a bad row.
//
// The bad files are made once, in a scratch folder, from the repository's
// good ones: a Shapefile with a NaN vertex, one whose .dbf lost rows, one
// with a .prj no one can read, a GeoPackage with a damaged page, a
// FlatGeobuf cut short, and so on.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>

#include "tests/geofind/cli/ToolTestSupport.h"

namespace {

using tool_test::Geofind;
using tool_test::SourcePath;
using tool_test::TestData;

// These are the repository's own files, not copies, and some cases name them as output. That is
// why Snapshot also compares files that lie outside the scratch folder.
const std::string kStreets = SourcePath("data/sample/streets.csv");
const std::string kDistricts = SourcePath("data/sample/districts.csv");
const std::string kDictionary = SourcePath("data/dictionaries/us-streets.dict");

// Binary mode gives the bytes as they are, so two results can be compared as file contents. A file
// that cannot be opened and an empty one both give an empty string; Snapshot therefore makes sure
// that there is a file before it calls this.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // Replaces whatever was at the path. The unnamed stream is destroyed at the end of the
  // statement, which flushes and closes the file, so the next statement may read it or start a
  // program that does.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Copies the town's Shapefile to `stem`.shp, .shx, .dbf, .prj.
void CopyShapefile(const std::string& stem) {
  // The parts must share one stem, because the others are found by the name of the .shp. A case
  // then spoils one part of its own copy and leaves the remaining parts good.
  for (const char* extension : {".shp", ".shx", ".dbf", ".prj"}) {
    std::filesystem::copy_file(TestData(std::string("town_lv95") + extension), stem + extension,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

// The first vertex of the first record of a polyline .shp: the 100-byte
// file header, the record header (8), shape type (4), box (32), part and
// point counts (8) and one part index (4).
constexpr std::size_t kFirstVertex = 100 + 8 + 4 + 32 + 8 + 4;

// Overwrites eight bytes in place, so the file keeps its length and the records their layout. The
// value is written in the machine's byte order, which has to be little-endian as a Shapefile's
// coordinates are, and offset + 8 must not pass the end of the file.
void PatchDouble(const std::string& path, std::size_t offset, double value) {
  std::string bytes = ReadFile(path);
  std::memcpy(&bytes[offset], &value, sizeof value);
  WriteFile(path, bytes);
}

// The scratch folder of bad files, made on first use.
const std::string& BadFolder() {
  // The lambda runs once, for the first caller, and later cases in the same process share its
  // files. Nothing restores a file between cases, so a command that changed one would spoil the
  // cases after it too; the snapshots taken around each command show which one did it. Order
  // matters inside: a file must be written before it is linked to or patched.
  static const std::string folder = [] {
    const std::string at = tool_test::ScratchFolder();
    CopyShapefile(at + "/nan");
    // kFirstVertex is 156, the x of the first vertex, so the message has to begin the vertex with
    // nan.
    PatchDouble(at + "/nan.shp", kFirstVertex, std::numeric_limits<double>::quiet_NaN());
    CopyShapefile(at + "/inf");
    // Eight bytes further on lies the y of the same vertex. Its x stays good, which is why the
    // case looks for "vertex (2.757" and not for an infinite first number.
    PatchDouble(at + "/inf.shp", kFirstVertex + 8, -std::numeric_limits<double>::infinity());
    CopyShapefile(at + "/short");
    {
      // The .dbf says, and holds, 40 records for the .shp's 62 shapes.
      std::string dbf = ReadFile(at + "/short.dbf");
      const uint32_t records = 40;
      // A .dbf holds its header size in bytes 8 and 9 and its record size in bytes 10 and 11, low
      // byte first. The uint8_t casts keep a byte of 0x80 or more from turning negative: 0xC1 and
      // 0x01 give 0xC1 | 0x01 << 8, which is 449.
      const uint16_t headerSize = static_cast<uint16_t>(uint8_t(dbf[8]) | uint8_t(dbf[9]) << 8);
      const uint16_t recordSize = static_cast<uint16_t>(uint8_t(dbf[10]) | uint8_t(dbf[11]) << 8);
      // The count in bytes 4 to 7 and the length of the file are changed together, so the .dbf
      // agrees with itself. The lost rows can then be seen only by comparing it with the .shp,
      // which is the check the case is after.
      std::memcpy(&dbf[4], &records, 4);
      WriteFile(at + "/short.dbf", dbf.substr(0, headerSize + records * recordSize));
    }
    CopyShapefile(at + "/badprj");
    // The shapes and the rows of this copy stay readable, so with --strict the command can fail on
    // the coordinate system alone.
    WriteFile(at + "/badprj.prj", "PROJCS[\"nothing\",GARBAGE");
    CopyShapefile(at + "/table");  // a good one, for the side-file paths
    {
      std::string gpkg = ReadFile(TestData("town.gpkg"));
      // The damage starts in the middle, so the header that marks the file as a database stays as
      // it was. The file must be at least 16 KiB long, or the 8192 bytes would run past its end.
      for (std::size_t i = gpkg.size() / 2; i < gpkg.size() / 2 + 8192; ++i) gpkg[i] = '\xAB';
      WriteFile(at + "/damaged.gpkg", gpkg);
      const std::string fgb = ReadFile(TestData("town.fgb"));
      // Keeps six tenths of the bytes, the header among them. The header gives the number of
      // features, so the end of the file can be told from the end of the data: 23 features read
      // where 62 are promised.
      WriteFile(at + "/cut.fgb", fgb.substr(0, fgb.size() * 6 / 10));
    }
    // A good street comes before the bad row, so a file does not fail for want of usable data.
    // GDAL numbers CSV rows from 1: Main Street is feature 1 and the row added after it feature 2,
    // as the expected messages say, while the Shapefile cases start at feature 0.
    const std::string good = "NAME,WKT\nMain Street,\"LINESTRING (0 0, 100 0)\"\n";
    // One vertex a trillion units out: the resolution that holds it puts
    // the 100 m street on one point.
    WriteFile(at + "/stray.csv", good + "Far Street,\"LINESTRING (0 0, 1e12 5)\"\n");
    WriteFile(at + "/huge.csv", good + "Far Street,\"LINESTRING (0 0, 1e300 5)\"\n");
    // Both vertices are the same point, so the line has no length and no place along it could be
    // worked out for a house number.
    WriteFile(at + "/zero.csv", good + "Dot Street,\"LINESTRING (5 5, 5 5)\"\n");
    // The first part ends at x 10 and the second starts at x 20. The gap of 10 means that the
    // parts have no common end at which to join them.
    WriteFile(at + "/apart.csv",
              good + "Split Road,\"MULTILINESTRING ((0 10, 10 10), (20 10, 30 10))\"\n");
    WriteFile(at + "/twofields.csv",
              "NAME,NAME,WKT\nMain Street,Other,\"LINESTRING (0 0, 100 0)\"\n");
    WriteFile(at + "/point_regions.csv", "NAME,WKT\nNorth,\"POINT (0 0)\"\n");
    // Address points that are lines: each would answer as an exact address.
    WriteFile(at + "/address_lines.csv",
              "NUMBER,STREET,WKT\n1,Main Street,\"LINESTRING (0 5, 40 5)\"\n");
    // One row is a point and one is a line. With a usable row the layer loads and the other row is
    // counted, so it takes --strict to make an error of it; address_lines.csv, where no row is a
    // point, is refused without --strict.
    WriteFile(at + "/address_mixed.csv",
              "NUMBER,STREET,WKT\n12,Main Street,\"POINT (10 5)\"\n"
              "1,Main Street,\"LINESTRING (0 5, 40 5)\"\n");
    WriteFile(at + "/empty.csv", "");
    // A quote never closed: GDAL would read the rest of the file as one field.
    WriteFile(at + "/open_quote.csv",
              "LON,LAT,NUMBER,STREET\n10.0002,46.99995,2,Main Street\n"
              "10.0004,46.99995,\"4,Main Street\n10.0002,47.00005,1,Main Street\n");
    // Streets in degrees close to the points of open_quote.csv. They give prepare a street layer
    // it can use, so that what fails is the address file.
    WriteFile(at + "/lonlat_streets.csv",
              "NAME,WKT\nMain Street,\"LINESTRING (10.0 47.0, 10.001 47.0)\"\n");
    {
      // The bundled extract cut short, and with one bit flipped inside a
      // compressed block.
      const std::string extract = ReadFile(
          SourcePath("data/osm-liechtenstein-2024/source/liechtenstein-2024-03-04.osm.pbf"));
      WriteFile(at + "/cut.osm.pbf", extract.substr(0, extract.size() / 2));
      std::string flipped = extract;
      // The XOR turns one bit and keeps the length, so the size of the file gives nothing away.
      // The extract must be longer than 1200000 bytes for the index to be valid.
      flipped[1200000] = static_cast<char>(flipped[1200000] ^ 0x10);
      WriteFile(at + "/flipped.osm.pbf", flipped);
    }
    // GeoJSON coordinates are longitude and latitude unless a file says otherwise, and this one
    // names no coordinate system. Its numbers are metres, so an x of 2757000 lies far outside the
    // 180 degrees allowed.
    WriteFile(at + "/lv95.geojson",
              "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\","
              "\"properties\":{\"NAME\":\"Main Street\"},\"geometry\":{\"type\":"
              "\"LineString\",\"coordinates\":[[2757000,1224600],[2757100,1224600]]}}]}");
    // The length is passed because a bare literal would end at its first NUL and leave just "ST".
    // The 12 bytes are the 11 characters written and the literal's own closing NUL. Counted from
    // 0, the first NUL is byte 2, the one the expected message names.
    WriteFile(at + "/binary.dict", std::string("ST\0STREET\x01\x02", 12));
    WriteFile(at + "/feeds.dict", "AVE AVENUE\n\"ST\" \"ST JOHN\"\n");
    // The input that Batch() passes. The .partial file made next stands where a batch with
    // --output in.csv keeps its unfinished output, so a case can name that file as the input of
    // such a batch.
    WriteFile(at + "/in.csv", "id,address\n1,12 Main Street\n");
    WriteFile(at + "/in.csv.partial", "id,address\n");
    WriteFile(at + "/twice.csv", "id,address,address\n1,12 Main Street,x\n");
    WriteFile(at + "/noheader.csv", "");
    // No out.csv.partial is made beside this file, and the --resume case depends on that. The file
    // has some text in it, so a refused command that emptied it would show in the snapshot.
    WriteFile(at + "/out.csv", "an earlier output\n");
    WriteFile(at + "/readonly.csv", "a file nobody may write\n");
    // Mode 0444 takes the write permission away and leaves the file readable, so Snapshot can
    // still compare its bytes.
    chmod((at + "/readonly.csv").c_str(), 0444);
    std::filesystem::create_directory(at + "/folder");
    mkfifo((at + "/in.fifo").c_str(), 0600);   // no writer: it must not be waited on
    mkfifo((at + "/out.fifo").c_str(), 0600);  // no reader: the same
    symlink(kStreets.c_str(), (at + "/streets-link.csv").c_str());
    // A link may point to a name that does not exist yet, so the first can be made before the
    // second. The targets are relative to the folder that holds the links, and following either
    // one never arrives at a file.
    symlink("loop-b", (at + "/loop-a").c_str());
    symlink("loop-a", (at + "/loop-b").c_str());
    // A second name for the same file, with no link to follow. Comparing resolved paths cannot
    // show that this is the input; comparing device and inode can. in.csv has to exist by this
    // point.
    link((at + "/in.csv").c_str(), (at + "/in-hardlink.csv").c_str());
    return at;
  }();
  return folder;
}

// Calls BadFolder(), so the list of cases below, which is built from these paths, makes the files
// before the first of its commands runs.
std::string Bad(const std::string& name) { return BadFolder() + "/" + name; }

// The label becomes part of the test's name, so it must be unique and consist of letters, digits
// and underscores. The arguments are the words after the program's name. messagePart may stand
// anywhere in standard error, so the longer it is, the more closely it ties the failure to its
// cause.
struct BadCase {
  const char* label;
  std::vector<std::string> arguments;
  int status;
  std::string messagePart;  // the message names this
};

// Every file of the scratch folder and every existing file an argument
// names, with its bytes; symbolic links by their target.
std::map<std::string, std::string> Snapshot(const std::vector<std::string>& arguments) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(BadFolder())) {
    const std::string path = entry.path().string();
    // Links are sorted out first because is_regular_file() follows them: streets-link.csv would be
    // read through, and the two links that point at each other cannot be resolved at all. Keeping
    // the target also shows when a link has been replaced by a plain file.
    if (entry.is_symlink()) {
      files[path] = "-> " + std::filesystem::read_symlink(path).string();
    } else if (entry.is_regular_file()) {
      files[path] = ReadFile(path);
    } else {
      files[path] = "(no regular file)";  // a folder, a FIFO: never read
    }
  }
  for (const std::string& argument : arguments) {
    // Options and search texts normally name no file, so stat fails and they are passed over. A
    // device such as /dev/zero, or a FIFO, is not a regular file and is not opened, as reading it
    // might not end. stat follows links, so an argument that is a link is recorded by the bytes
    // behind it.
    struct stat status;
    if (stat(argument.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      files[argument] = ReadFile(argument);
    }
  }
  return files;
}

// The case by its name: gtest prints a parameter it cannot print as its
// raw bytes, which differ from build to build, also in CTest's test names.
void PrintTo(const BadCase& c, std::ostream* out) { *out << c.label; }

class BadInput : public ::testing::TestWithParam<BadCase> {};

// Snapshots before and after the command are taken with the same arguments, so a file the command
// made, such as prepared.gpkg in the scratch folder, appears in the second one alone. The checks
// are EXPECTs: a wrong status does not keep the message and the files from being checked and
// reported as well.
TEST_P(BadInput, OneLineMessageStatusAndEveryFileKept) {
  const BadCase& c = GetParam();
  const std::map<std::string, std::string> before = Snapshot(c.arguments);
  const tool_test::Run run = Geofind(c.arguments);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_NE(run.err.find(c.messagePart), std::string::npos) << run.err;
  // This also fails on an empty message, which the next check would let through: find() gives npos
  // there, and size() - 1 wraps round to the same value.
  EXPECT_EQ(run.err.rfind("geofind: ", 0), 0u) << run.err;
  // One line: a single line end, at the end.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  // A refused command must print no part of an answer, or a program that reads standard output
  // could take it for a result.
  EXPECT_TRUE(run.out.empty()) << run.out;
  const std::map<std::string, std::string> after = Snapshot(c.arguments);
  // This pass finds the files that changed or vanished, the next one those that are new. Either
  // pass alone would miss what the other finds.
  for (const auto& [path, bytes] : before) {
    auto kept = after.find(path);
    EXPECT_TRUE(kept != after.end() && kept->second == bytes) << path << " changed or is gone";
  }
  for (const auto& [path, bytes] : after) {
    EXPECT_TRUE(before.count(path) != 0) << path << " was written";
  }
}

// A batch on good files, to which a case adds what it wants refused. The extra words go to the
// end, so an option already present is repeated and not replaced: adding --input gives it twice.
// Without --output the results go to standard output, which the test of unwritable output further
// down relies on.
std::vector<std::string> Batch(std::vector<std::string> more) {
  std::vector<std::string> arguments = {"batch", "--table", kStreets, "--input", Bad("in.csv"),
                                        "--text-column", "address"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// Status 2 is expected throughout. Many message parts hold numbers that follow from the files and
// arguments: an --offset of 3000 in units of code 8 is told as 3000000 m, short.dbf holds 40
// records for 62 shapes, and renaming RTO to RFROM gives columns 2 and 3 one name. If the sample
// tables or the files made in BadFolder() change, these texts must change with them. The function
// at the end names each test by its label.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        BadCase{"missing_file",
                {"find", "--table", "/no/such/streets.gpkg", "x"},
                2,
                "/no/such/streets.gpkg"},
        BadCase{"unknown_layer",
                {"find", "--table", TestData("town.gpkg"), "--layer", "roads", "x"},
                2,
                "roads"},
        BadCase{"name_column_out_of_range",
                {"find", "--table", kStreets, "--name-column", "9", "x"},
                2,
                "name column 9"},
        BadCase{"name_column_geometry",
                {"find", "--table", kStreets, "--name-column", "0", "x"},
                2,
                "name column 0"},
        BadCase{"region_column_out_of_range",
                {"find", "--table", kStreets, "--regions", SourcePath("data/sample/districts.csv"),
                 "--region-column", "4", "x"},
                2,
                "region column 4"},
        BadCase{"table_without_geometry",
                {"find", "--table", SourcePath("tests/geofind/cli/data/no_geometry.csv"), "x"},
                2,
                "no_geometry.csv"},
        BadCase{"unknown_field",
                {"find", "--table", kStreets, "--fields", "NAME,COLOUR", "x"},
                2,
                "COLOUR"},
        BadCase{"bad_rename",
                {"find", "--table", kStreets, "--rename", "NAME", "x"},
                2,
                "--rename NAME"},
        BadCase{"bad_crs",
                {"find", "--table", kStreets, "--crs", "EPSG:999999", "x"},
                2,
                "EPSG:999999"},
        BadCase{"missing_dictionary",
                {"find", "--table", kStreets, "--dictionary", "/no/such.dict", "x"},
                2,
                "/no/such.dict"},
        BadCase{"dictionary_is_a_folder",
                {"normalize", "--dictionary", SourcePath("data"), "Main Street"},
                2,
                "dictionary cannot be read"},
        BadCase{"overlong_search_text",
                {"find", "--table", kStreets, std::string(300, 'x')},
                2,
                "longer than 255"},
        BadCase{"offset_not_finite",
                {"find", "--table", kStreets, "--offset", "nan", "x"},
                2,
                "--offset"},
        BadCase{"inset_over_half",
                {"find", "--table", kStreets, "--inset", "60", "x"},
                2,
                "--inset must lie between 0 and 50"},
        BadCase{"negative_candidate_count",
                {"find", "--table", kStreets, "--candidate-count", "-3", "x"},
                2,
                "--candidate-count must be 0 or more"},
        BadCase{"offset_beyond_coordinates",
                {"find", "--table", kStreets, "--offset", "3000", "--offset-units", "8", "x"},
                2,
                "--offset of 3000000 m"},
        BadCase{"unknown_unit",
                {"find", "--table", kStreets, "--offset-units", "99", "x"},
                2,
                "unit code 99"},
        BadCase{"unknown_option", {"find", "--table", kStreets, "--colour", "x"}, 2, "--colour"},
        BadCase{"no_command", {}, 2, "subcommand"},
        BadCase{"missing_input",
                {"batch", "--table", kStreets, "--input", "/no/in.csv", "--text-column", "a"},
                2,
                "/no/in.csv"},
        BadCase{"missing_text_column",
                {"batch", "--table", kStreets, "--input", TestData("addresses.csv"),
                 "--text-column", "street"},
                2,
                "street"},
        // Coordinates: named by file, layer and feature.
        BadCase{"nan_vertex", {"find", "--table", Bad("nan.shp"), "x"}, 2,
                "nan.shp: layer nan, feature 0: vertex (nan, "},
        BadCase{"infinite_vertex", {"find", "--table", Bad("inf.shp"), "x"}, 2,
                "inf.shp: layer inf, feature 0: vertex (2.757"},
        BadCase{"implausibly_far_vertex", {"find", "--table", Bad("huge.csv"), "x"}, 2,
                "huge.csv: layer huge, feature 2: vertex (1e+300, 5) is implausibly far out"},
        BadCase{"resolution_coarser_than_the_data",
                {"find", "--table", Bad("stray.csv"), "Main Street"}, 2,
                "stray.csv: 1 lines shrink to a point at resolution 1000, coarser than the data needs "
                "(the first: layer stray, feature 1"},
        BadCase{"geographic_out_of_bounds", {"find", "--table", Bad("lv95.geojson"), "x"}, 2,
                "lv95.geojson: layer lv95, feature 0: vertex (2.757e+06, 1.2246e+06) is outside "
                "longitude"},
        // Files that would load only in part or load wrong.
        BadCase{"dbf_shorter_than_shp", {"find", "--table", Bad("short.shp"), "x"}, 2,
                "short.dbf: holds 40 records where " + Bad("short.shp") + " holds 62 shapes"},
        BadCase{"unreadable_prj_strict", {"find", "--table", Bad("badprj.shp"), "--strict", "x"}, 2,
                "badprj.prj: its coordinate system cannot be read"},
        BadCase{"damaged_geopackage", {"find", "--table", Bad("damaged.gpkg"), "x"}, 2,
                "damaged.gpkg"},
        BadCase{"truncated_flatgeobuf", {"find", "--table", Bad("cut.fgb"), "x"}, 2,
                "cut.fgb: only 23 of its 62 features could be read"},
        BadCase{"empty_table", {"find", "--table", Bad("empty.csv"), "x"}, 2, "empty.csv"},
        BadCase{"table_is_a_fifo", {"find", "--table", Bad("in.fifo"), "x"}, 2,
                "in.fifo: not a file or folder"},
        BadCase{"regions_are_a_device", {"find", "--table", kStreets, "--regions", "/dev/zero", "x"},
                2, "/dev/zero: not a file or folder"},
        BadCase{"dictionary_is_a_fifo",
                {"find", "--table", kStreets, "--dictionary", Bad("in.fifo"), "x"}, 2,
                "in.fifo: dictionary cannot be read"},
        BadCase{"table_fields_of_one_name", {"find", "--table", Bad("twofields.csv"), "x"}, 2,
                "twofields.csv: 'NAME' names 2 fields"},
        BadCase{"columns_of_one_name_after_rename",
                {"find", "--table", kStreets, "--rename", "RTO=RFROM", "x"}, 2,
                "columns 2 and 3 are both named 'RFROM'"},
        BadCase{"regions_without_polygons",
                {"find", "--table", kStreets, "--regions", Bad("point_regions.csv"), "x"}, 2,
                "point_regions): no row is a polygon"},
        BadCase{"regions_of_another_footing",
                {"find", "--table", kStreets, "--regions", TestData("districts_wgs84.geojson"),
                 "x"},
                2, "streets): has no coordinate system while"},
        BadCase{"binary_dictionary",
                {"find", "--table", kStreets, "--dictionary", Bad("binary.dict"), "x"}, 2,
                "binary.dict: not a dictionary: byte 2"},
        BadCase{"binary_dictionary_normalize",
                {"normalize", "--dictionary", Bad("binary.dict"), "x"}, 2, "binary.dict"},
        BadCase{"address_points_that_are_lines",
                {"reverse", "--table", kStreets, "--addresses", Bad("address_lines.csv"), "20",
                 "5"},
                2, "address_lines.csv (layer address_lines): no row is a point"},
        // Counted warnings, errors with --strict.
        BadCase{"strict_address_rows_that_are_no_points",
                {"reverse", "--table", kStreets, "--addresses", Bad("address_mixed.csv"),
                 "--strict", "20", "5"},
                2, "address_mixed.csv (layer address_mixed): 1 address rows that are no points"},
        BadCase{"strict_zero_length_street",
                {"find", "--table", Bad("zero.csv"), "--strict", "Main Street"}, 2,
                "zero.csv: 1 lines with one vertex or of zero length"},
        BadCase{"strict_parts_that_do_not_join",
                {"find", "--table", Bad("apart.csv"), "--strict", "Main Street"}, 2,
                "apart.csv: 1 multi-line geometries have parts that do not join"},
        BadCase{"strict_dictionary_rule_feeding_on_itself",
                {"find", "--table", kStreets, "--dictionary", Bad("feeds.dict"), "--strict",
                 "x"},
                2, "feeds.dict: line 2: the replacement \"ST JOHN\" holds its own key"},
        // Batch input.
        BadCase{"input_columns_of_one_name",
                {"batch", "--table", kStreets, "--input", Bad("twice.csv"), "--text-column",
                 "address"},
                2, "twice.csv: the header names column \"address\" twice (2 and 3)"},
        BadCase{"empty_input",
                {"batch", "--table", kStreets, "--input", Bad("noheader.csv"), "--text-column",
                 "address"},
                2, "noheader.csv: empty"},
        BadCase{"input_is_a_folder",
                {"batch", "--table", kStreets, "--input", Bad("folder"), "--text-column",
                 "address"},
                2, "folder: the input is a folder"},
        BadCase{"input_given_twice", Batch({"--input", Bad("in.csv")}), 2, "--input"},
        BadCase{"input_is_a_fifo",
                {"batch", "--table", kStreets, "--input", Bad("in.fifo"), "--text-column",
                 "address"},
                2, "in.fifo: the input is no regular file"},
        // Written paths against read ones and each other.
        BadCase{"output_is_the_table", Batch({"--output", kStreets}), 2,
                "--output is the street table"},
        BadCase{"output_is_a_side_file_of_the_table",
                {"batch", "--table", Bad("table.shp"), "--input", Bad("in.csv"), "--text-column",
                 "NAME", "--output", Bad("table.dbf")},
                2, "--output is the street table (table.dbf)"},
        BadCase{"output_would_make_a_side_file_of_the_table",
                {"batch", "--table", Bad("table.shp"), "--input", Bad("in.csv"), "--text-column",
                 "NAME", "--output", Bad("table.cpg")},
                2, "--output is the street table (table.cpg)"},
        BadCase{"output_is_the_regions", Batch({"--regions", kDistricts, "--output", kDistricts}),
                2, "--output is the region table"},
        BadCase{"output_is_the_dictionary",
                Batch({"--dictionary", kDictionary, "--output", kDictionary}), 2,
                "--output is the dictionary"},
        BadCase{"output_is_the_input_through_a_hard_link",
                Batch({"--output", Bad("in-hardlink.csv")}), 2, "--output is the input file"},
        BadCase{"output_is_the_table_through_a_symbolic_link",
                Batch({"--output", Bad("streets-link.csv")}), 2, "--output is the street table"},
        BadCase{"output_in_a_loop_of_links", Batch({"--output", Bad("loop-a")}), 2,
                "a loop of symbolic links"},
        BadCase{"output_is_a_folder", Batch({"--output", Bad("folder")}), 2, "is a folder"},
        BadCase{"output_is_a_fifo_nobody_reads", Batch({"--output", Bad("out.fifo")}), 2,
                "out.fifo: is a FIFO nobody reads"},
        BadCase{"output_in_a_missing_folder", Batch({"--output", Bad("nowhere/out.csv")}), 2,
                "nowhere does not exist"},
        BadCase{"input_is_the_partial_file",
                {"batch", "--table", kStreets, "--input", Bad("in.csv.partial"), "--text-column",
                 "address", "--output", Bad("in.csv")},
                2, "the partial file of --output"},
        BadCase{"map_is_the_input", Batch({"--map", Bad("in.csv")}), 2, "--map is the input file"},
        BadCase{"map_is_the_output", Batch({"--output", Bad("out.csv"), "--map", Bad("out.csv")}),
                2, "--map is the same file as --output"},
        BadCase{"map_is_the_partial_file",
                Batch({"--output", Bad("out.csv"), "--map", Bad("out.csv.partial")}), 2,
                "--map is the same file as the partial file of --output"},
        BadCase{"map_page_is_the_table",
                {"map", "--table", kStreets, "--output", kStreets, "Main Street"}, 2,
                "--output is the street table"},
        BadCase{"map_drawing_is_the_dictionary",
                {"map", "--table", kStreets, "--dictionary", kDictionary, "--svg", kDictionary,
                 "Main Street"},
                2, "--svg is the dictionary"},
        BadCase{"map_page_and_drawing_one_file",
                {"map", "--table", kStreets, "--output", Bad("map.html"), "--svg",
                 Bad("map.html"), "Main Street"},
                2, "--svg is the same file as --output"},
        BadCase{"resume_without_output", Batch({"--resume"}), 2, "--resume"},
        BadCase{"resume_without_partial_file", Batch({"--output", Bad("out.csv"), "--resume"}),
                2, "out.csv.partial: --resume: no partial file"},
        BadCase{"output_is_read_only", Batch({"--output", Bad("readonly.csv")}), 2,
                "readonly.csv: is read-only; it is not replaced"},
        BadCase{"map_page_is_read_only",
                {"map", "--table", kStreets, "--output", Bad("readonly.csv"), "Main Street"}, 2,
                "readonly.csv: is read-only; it is not replaced"},
        BadCase{"prepare_output_is_read_only",
                {"prepare", "--streets", TestData("town.gpkg"), "--streets-layer", "streets",
                 "--output", Bad("readonly.csv")},
                2, "readonly.csv: is read-only; it is not replaced"},
        // prepare: a NaN vertex is refused, and PROJ's own printing stays off
        // standard error.
        BadCase{"prepare_nan_vertex",
                {"prepare", "--streets", Bad("nan.shp"), "--output", Bad("prepared.gpkg")}, 2,
                "nan.shp (layer nan), feature 0: a vertex is not a finite number"},
        BadCase{"prepare_infinite_distance",
                {"prepare", "--streets", TestData("town.gpkg"), "--streets-layer", "streets",
                 "--max-distance", "inf", "--output", Bad("prepared.gpkg")},
                2, "--max-distance: must be a positive number, not \"inf\""},
        BadCase{"prepare_address_csv_with_a_quote_never_closed",
                {"prepare", "--streets", Bad("lonlat_streets.csv"), "--addresses",
                 Bad("open_quote.csv"), "--output", Bad("prepared.gpkg")},
                2, "open_quote.csv: line 3: a quoted field is never closed"},
        BadCase{"prepare_extract_cut_short",
                {"prepare", "--streets", Bad("cut.osm.pbf"), "--output", Bad("prepared.gpkg")}, 2,
                "cut.osm.pbf: cannot be read as an OpenStreetMap extract (PBF error"},
        BadCase{"prepare_extract_with_a_flipped_bit",
                {"prepare", "--streets", Bad("flipped.osm.pbf"), "--output", Bad("prepared.gpkg")},
                2, "flipped.osm.pbf: cannot be read as an OpenStreetMap extract"},
        // GDAL's driver ends its features at the damage as at the end.
        BadCase{"prepare_extract_cut_short_through_gdal",
                {"prepare", "--osm-reader", "gdal", "--streets", Bad("cut.osm.pbf"), "--output",
                 Bad("prepared.gpkg")},
                2,
                "cut.osm.pbf: cannot be read to its end, the extract is damaged or cut short "
                "(An error occurred during the parsing of data around byte"},
        BadCase{"prepare_extract_with_a_flipped_bit_through_gdal",
                {"prepare", "--osm-reader", "gdal", "--streets", Bad("flipped.osm.pbf"),
                 "--output", Bad("prepared.gpkg")},
                2, "flipped.osm.pbf: cannot be read to its end, the extract is damaged"},
        BadCase{"prepare_unknown_osm_reader",
                {"prepare", "--osm-reader", "nope", "--streets", Bad("cut.osm.pbf"), "--output",
                 Bad("prepared.gpkg")},
                2, "--osm-reader: nope: not osmium or gdal"},
        BadCase{"prepare_addresses_given_twice",
                {"prepare", "--streets", Bad("lonlat_streets.csv"), "--addresses",
                 TestData("addresses.csv"), "--addresses", TestData("addresses.csv"), "--output",
                 Bad("prepared.gpkg")},
                2, "--addresses " + TestData("addresses.csv") + " is given twice"},
        BadCase{"prepare_unknown_crs",
                {"prepare", "--streets", TestData("town.gpkg"), "--streets-layer", "streets",
                 "--crs", "EPSG:1", "--output", Bad("prepared.gpkg")},
                2, "--crs EPSG:1: not a coordinate system"},
        // Options of the other kind of batch, ignored before without a word.
        BadCase{"point_columns_without_reverse", Batch({"--x-column", "id"}), 2,
                "are for batch --reverse"},
        BadCase{"reverse_batch_with_a_text_column",
                {"batch", "--reverse", "--table", kStreets, "--input", Bad("in.csv"),
                 "--x-column", "id", "--y-column", "id", "--region-text-column", "address"},
                2, "--region-text-column are for a forward batch"},
        BadCase{"reverse_batch_of_lonlat_on_a_table_without_crs",
                {"batch", "--reverse", "--table", kStreets, "--input", Bad("in.csv"),
                 "--lon-column", "id", "--lat-column", "id"},
                2, "streets.csv: the table has no coordinate system"},
        // Coordinates that are no numbers: a blank one is not 0, and a line
        // break in one stays on the message's line.
        BadCase{"reverse_blank_coordinate", {"reverse", "--table", kStreets, "--", "", "5"}, 2,
                "x: \"\" is not a number"},
        BadCase{"reverse_hexadecimal_coordinate",
                {"reverse", "--table", kStreets, "--", "0x10", "5"}, 2,
                "x: \"0x10\" is not a number"},
        BadCase{"map_reverse_hexadecimal_coordinate",
                {"map", "--reverse", "--table", kStreets, "--output", Bad("map.html"), "5",
                 "0x1p4"},
                2, "y \"0x1p4\" is not a number"},
        BadCase{"map_reverse_coordinate_with_a_line_break",
                {"map", "--reverse", "--table", kStreets, "--output", Bad("map.html"), "1\n2",
                 "5"},
                2, "x \"1\\n2\" is not a number"},
        // info runs the loader's checks as find does (--no-check skips them).
        BadCase{"info_nan_vertex", {"info", Bad("nan.shp")}, 2, "feature 0: vertex (nan, "},
        BadCase{"info_dbf_shorter_than_shp", {"info", Bad("short.shp")}, 2,
                "short.dbf: holds 40 records"},
        BadCase{"info_truncated_flatgeobuf", {"info", "--json", Bad("cut.fgb")}, 2,
                "cut.fgb layer town_lv95: only 23 of its 62 features could be read"},
        // Numbers out of range.
        BadCase{"no_threads", Batch({"--threads", "0"}), 2, "--threads"},
        BadCase{"too_many_threads", Batch({"--threads", "5000"}), 2, "--threads"},
        BadCase{"negative_threads", Batch({"--threads", "-2"}), 2, "--threads"},
        BadCase{"negative_resolution", {"find", "--table", kStreets, "--resolution", "-1", "x"},
                2, "--resolution"},
        BadCase{"zero_resolution", {"find", "--table", kStreets, "--resolution", "0", "x"}, 2,
                "--resolution: must be a positive number, not \"0\""},
        BadCase{"nan_resolution", {"find", "--table", kStreets, "--resolution", "nan", "x"}, 2,
                "--resolution: must be a positive number, not \"nan\""},
        // A misspelt option names the one most likely meant; one far from any does not.
        BadCase{"misspelt_option_swap", {"find", "--table", kStreets, "--regoin", "x", "y"}, 2,
                "--regoin; did you mean --region?"},
        BadCase{"misspelt_option_letter_missing",
                {"batch", "--table", kStreets, "--input", "-", "--number-afer-name"}, 2,
                "did you mean --number-after-name?"},
        BadCase{"unknown_option_far_from_any", {"find", "--table", kStreets, "--xyz", "x"}, 2,
                "not expected: --xyz (see geofind --help)"},
        // Degrees assigned to metres: the CRS is at fault, and leaving out the
        // features (--skip-invalid) would leave out every one.
        BadCase{"geographic_crs_on_projected_data",
                {"find", "--table", SourcePath("data/osm-liechtenstein-2024/streets.gpkg"), "--crs",
                 "EPSG:4326", "x"},
                2, "the geographic coordinate system WGS 84 given (EPSG:4326) looks wrong"},
        BadCase{"unknown_name_field", {"find", "--table", kStreets, "--name-column", "-1", "x"},
                2, "name column -1: no such field (the fields are "},
        BadCase{"huge_candidate_count",
                {"find", "--table", kStreets, "--candidate-count", "99999999999", "x"}, 2,
                "--candidate-count"},
        BadCase{"infinite_inset", {"find", "--table", kStreets, "--inset", "inf", "x"}, 2,
                "--inset"},
        BadCase{"empty_candidate_count",
                {"find", "--table", kStreets, "--candidate-count", "", "x"}, 2,
                "--candidate-count: needs a number, not an empty text"},
        BadCase{"blank_inset", {"find", "--table", kStreets, "--inset", " ", "x"}, 2,
                "--inset: needs a number, not an empty text"},
        BadCase{"empty_name_column", {"find", "--table", kStreets, "--name-column", "", "x"}, 2,
                "--name-column: needs a field name or number, not an empty text"},
        // Serve refuses bad tables before it answers anything.
        BadCase{"serve_nan_vertex", {"serve", "--table", Bad("nan.shp")}, 2, "nan.shp"},
        BadCase{"serve_regions_without_polygons",
                {"serve", "--table", kStreets, "--regions", Bad("point_regions.csv")}, 2,
                "no row is a polygon"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.label; });

// Input and output are the same path, and opening the output for writing would empty the input
// before a row was read. The command has to refuse before that, which the status alone would not
// prove, so the file is read again. It is a file of this test's own, not one of the shared bad
// ones.
TEST(BadInputBatch, OutputOverTheInputIsRefused) {
  const std::string input = tool_test::ScratchFolder() + "/in.csv";
  const std::string rows = "id,address\n1,12 Main Street\n";
  std::ofstream(input) << rows;
  const tool_test::Run run = Geofind({"batch", "--table", kStreets, "--input", input,
                                      "--text-column", "address", "--output", input});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--output is the input file"), std::string::npos) << run.err;
  std::ifstream kept(input);
  // The empty braces make a default istreambuf_iterator, which marks the end of the stream, so the
  // whole file is compared and not just its first word.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), rows);
}

TEST(BadInputBatch, GoesOnPastMalformedRows) {
  const tool_test::Run run =
      Geofind({"batch", "--table", kStreets, "--input", TestData("addresses_with_bad_rows.csv"),
               "--text-column", "address", "--threads", "2"});
  // Status 1 means that the batch ran to its end with bad rows in it; 2 is kept for a command that
  // was refused or could not finish.
  EXPECT_EQ(run.status, 1) << run.err;  // rows were bad
  EXPECT_NE(run.err.find("addresses_with_bad_rows.csv: line 3: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("addresses_with_bad_rows.csv: line 4: search text is longer"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("4 rows, 2 found"), std::string::npos) << run.err;
  // Every input row is in the output, the good ones found after the bad.
  EXPECT_NE(run.out.find("1,12 Main Street,true,1,"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("4,150 Oak Avenue,true,1,"), std::string::npos) << run.out;
  // The extra field is kept by joining it to the last input column. That column now contains a
  // comma and is therefore quoted. The code after false is empty because the row was not searched.
  EXPECT_NE(run.out.find("2,\"12 Main Street,extra\",false,,"), std::string::npos) << run.out;
}

// batch --reverse reads each point column as a decimal number: anything
// else is a bad row with its reason (never 0x10 read as 16), and the batch
// goes on.
TEST(BadInputBatch, ReversePointColumnsAreDecimalNumbers) {
  // x goes into the file as it stands, so "1,5" brings its own quotes to keep the comma inside the
  // field. reason is compared with CSV output, where a quote inside a quoted field is doubled: x
  // "0x10" is written as x ""0x10"". The last five spellings, from 50 to 50.000, are the same
  // number, 5e1 being 5 times 10, and must all give the same address.
  const struct {
    const char* x;
    const char* reason;  // as the output's CSV holds it; empty: looked up
  } kCases[] = {
      {"0x10", "x \"\"0x10\"\" is not a number"},
      {"0X1P4", "x \"\"0X1P4\"\" is not a number"},
      {"12abc", "x \"\"12abc\"\" is not a number"},
      {"5e", "x \"\"5e\"\" is not a number"},
      {"+-5", "x \"\"+-5\"\" is not a number"},
      {"\"1,5\"", "x \"\"1,5\"\" is not a number"},
      {"", "x \"\"\"\" is not a number"},
      {"1e999", "finite"},
      {"50", ""},
      {" 50\t", ""},
      {"+50", ""},
      {"5e1", ""},
      {"50.000", ""},
  };
  std::string rows = "id,x,y\n";
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    // y is -6 in each row, so x alone decides whether the row is good. The id is the index of the
    // case, which helps to find it in a failure's output.
    rows += std::to_string(i) + "," + kCases[i].x + ",-6\n";
  }
  const std::string input = tool_test::ScratchFolder() + "/points.csv";
  std::ofstream(input) << rows;
  const tool_test::Run run = Geofind({"batch", "--table", kStreets, "--input", input,
                                      "--reverse", "--x-column", "x", "--y-column", "y"});
  EXPECT_EQ(run.status, 1) << run.err;
  std::istringstream lines(run.out);
  std::vector<std::string> out;
  for (std::string line; std::getline(lines, line);) out.push_back(line);
  // A header line and one line for each case. The test has to stop here if any is missing, since
  // out[i + 1] below would then read past the end.
  ASSERT_EQ(out.size(), std::size(kCases) + 1) << run.out;
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].x);
    const std::string& row = out[i + 1];
    if (*kCases[i].reason == '\0') {
      EXPECT_NE(row.find(",true,interpolated,15 Main Street,"), std::string::npos) << row;
    } else {
      // A row that was not looked up keeps its place in the output with the result columns left
      // empty, and the reason follows them.
      EXPECT_NE(row.find(",false,,,,,,,,,"), std::string::npos) << row;
      EXPECT_NE(row.find(kCases[i].reason), std::string::npos) << row;
    }
  }
}

TEST(BadInputServe, MalformedLinesDoNotEndTheSession) {
  // The second argument is what the session reads on standard input. A good request before the
  // broken line and another after it show that the session neither ends nor loses its place.
  const tool_test::Run run = Geofind({"serve", "--table", kStreets},
                                     "{\"op\":\"find\",\"text\":\"12 Main Street\"}\n"
                                     "{oops\n"
                                     "\n"
                                     "{\"op\":\"find\",\"text\":\"150 Oak Avenue\"}\n");
  EXPECT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::vector<nlohmann::json> answers;
  // parse() throws on text that is not JSON, which fails the test, so a stray line printed among
  // the answers is noticed too.
  for (std::string line; std::getline(lines, line);) answers.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(answers.size(), 3u) << run.out;  // the blank line asks nothing
  EXPECT_EQ(answers[0]["found"], true);
  EXPECT_EQ(answers[1]["ok"], false);
  EXPECT_EQ(answers[2]["found"], true);
}

}  // namespace

namespace {

// Where going on is what a user wants, the load goes on with a counted
// warning (which --strict above makes an error), or leaves out what
// --skip-invalid says, and the answer is still right.
TEST(BadInputWarnings, CountedAndTheFindGoesOn) {
  // The inset in feet is worked out in metres before it is compared: 400 times 0.3048 is 121.92,
  // more than half of a 200 m segment. The two segments left out of the 60 of 62 are the 425 m
  // ones, whose half is 212.5 m, beyond both this inset and the one of 150 m.
  const struct {
    const char* label;
    std::vector<std::string> arguments;
    std::string warning;
  } kCases[] = {
      {"zero_length_street",
       {"find", "--table", Bad("zero.csv"), "Dot Street"},
       "zero.csv: 1 lines with one vertex or of zero length were not loaded"},
      {"parts_that_do_not_join",
       {"find", "--table", Bad("apart.csv"), "Main Street"},
       "apart.csv: 1 multi-line geometries have parts that do not join"},
      {"dictionary_rule_feeding_on_itself",
       {"find", "--table", kStreets, "--dictionary", Bad("feeds.dict"), "12 Main Street"},
       "feeds.dict: line 2: the replacement \"ST JOHN\" holds its own key \"ST\""},
      {"skip_invalid",
       {"find", "--table", Bad("huge.csv"), "--skip-invalid", "Main Street"},
       "huge.csv: 1 features with invalid coordinates were skipped"},
      // 150 m is 75 % of a 200 m block: 12 Main Street lands at 160 m, past
      // 98 at the block's far end: the component takes a distance inset as a
      // share of each segment's length, so the setting is told, not refused
      // (the longest segments, 425 m, hold it).
      {"distance_inset_of_half_a_segment_or_more",
       {"find", "--table", kStreets, "--inset-is-distance", "--inset", "150", "--offset", "0",
        "12 Main Street"},
       "a distance inset of 150 m is half or more of 60 of the 62 segments (the shortest 200 m)"},
      {"distance_inset_in_feet",
       {"find", "--table", kStreets, "--inset-is-distance", "--inset", "400", "--inset-units",
        "2", "12 Main Street"},
       "a distance inset of 121.92 m is half or more of 60 of the 62 segments"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const tool_test::Run run = Geofind(c.arguments);
    // Cuts off as many characters as the prefix has and puts the prefix back, so the two sides are
    // equal only if the message starts with it. Should the message be shorter than the prefix,
    // substr throws and the test fails there.
    EXPECT_EQ(run.err, "geofind: warning: " +
                           run.err.substr(std::string("geofind: warning: ").size()));
    EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    // The street of zero length is not found rather than placed anywhere.
    const bool dot = std::string(c.label) == "zero_length_street";
    // The dot street was left out of the load, so there is nothing to find: status 1 and found
    // false. In the other cases the warning changes neither the status nor the answer.
    EXPECT_EQ(run.status, dot ? 1 : 0) << run.err;
    EXPECT_EQ(run.Json()["found"], !dot) << run.out;
  }
}

// The edge: a 200 m block takes a distance inset below 100 m in order; at
// 100 m every number of the block falls on its middle.
TEST(BadInputWarnings, DistanceInsetWarnedOfFromHalfTheSegment) {
  // An inset of d leaves the stretch from d to 200 - d for the numbers of a block. With 99.9 that
  // is 99.9 to 100.1, narrow but still in order; with 100 both ends are 100. Both runs must end
  // with status 0, since this is a warning and not a refusal.
  for (const auto& [inset, warned] : {std::pair{"99.9", false}, std::pair{"100", true}}) {
    SCOPED_TRACE(inset);
    const tool_test::Run run = Geofind({"find", "--table", kStreets, "--inset-is-distance",
                                        "--inset", inset, "12 Main Street"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("a distance inset of") != std::string::npos, warned) << run.err;
  }
}

}  // namespace

namespace {

// Runs geofind with its standard output on `fd` (standard error into a
// file); the exit status, -1 when it did not exit.
int RunWithOutput(const std::vector<std::string>& arguments, int fd, std::string* err) {
  // Standard error goes to a file and not to a pipe, so the child can write as much as it likes
  // while this process just waits for it.
  const std::string errPath = tool_test::ScratchFolder() + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is /dev/null, so a command that reads it meets the end at once and does not
  // wait for the terminal or the test runner.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
  } else {
    // A negative fd asks for a child that starts with no standard output at all. The actions run
    // in the order they are added, so descriptor 1 is already closed when the error file is
    // opened; posix_spawn moves that file to descriptor 2, and 1 stays closed.
    posix_spawn_file_actions_addclose(&actions, 1);
  }
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  const pid_t pid = tool_test::SpawnGeofind(arguments, actions);
  posix_spawn_file_actions_destroy(&actions);
  // Without a child there is nothing to wait for, and *err keeps what the caller had in it. The -1
  // differs from the status 2 that the callers expect, so the failure shows.
  if (pid < 0) return -1;
  int status = 0;
  // The child has to end before its error file is read, or the last part of the message might be
  // missing.
  waitpid(pid, &status, 0);
  *err = ReadFile(errPath);
  // A child killed by a signal gives -1 and no exit status, so a death by SIGPIPE cannot pass for
  // the orderly exit that the test asks for.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a command prints must reach its reader: a full disk, a closed pipe
// (SIGPIPE ignored, as many hosts do) and a closed standard output are exit
// 2 with one line, never 0.
TEST(BadInputOutput, StandardOutputThatCannotBeWrittenIsAnError) {
  // Four commands that print in different ways: a JSON answer, a score, a report and the rows of a
  // batch, which go to standard output because Batch({}) names no --output.
  const std::vector<std::vector<std::string>> commands = {
      {"find", "--table", kStreets, "12 Main Street"},
      {"score", "Main Street", "Main St"},
      {"info", kStreets},
      Batch({}),
  };
  struct sigaction ignore {}, previous {};
  // A signal that is ignored stays ignored in a spawned child. geofind then gets an error from its
  // write to the closed pipe and can report it; with the default action it would be killed without
  // a message.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0]);
    std::string err;
    // Writes to /dev/full fail with "no space left on device", so a full disk can be tried without
    // filling one.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    EXPECT_EQ(RunWithOutput(command, full, &err), 2);
    close(full);
    EXPECT_NE(err.find("cannot be written"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The reading end is closed before the child starts, so its write fails whenever it comes.
    // Were it closed later, a short answer could already sit in the pipe and the command would
    // rightly report success.
    close(ends[0]);  // nobody reads
    EXPECT_EQ(RunWithOutput(command, ends[1], &err), 2);
    close(ends[1]);
    EXPECT_NE(err.find("cannot be written"), std::string::npos) << err;

    // The third way to fail: descriptor 1 is not open at all. err is filled anew by each finished
    // run, so this check reads the message of this run and not that of the pipe.
    EXPECT_EQ(RunWithOutput(command, -1, &err), 2);
    EXPECT_NE(err.find("cannot be written"), std::string::npos) << err;
  }
  // Puts back the earlier handling of SIGPIPE, as the setting belongs to the whole process and
  // would reach later tests and the children they start.
  sigaction(SIGPIPE, &previous, nullptr);
}

// A serve request line longer than any request is answered with an error
// and skipped; the session goes on.
TEST(BadInputServe, OverlongLineIsAnsweredAndSkipped) {
  // The text alone is 3 shifted left by 20, or 3145728 characters. The request is well-formed
  // JSON, so length is the one reason to refuse it. The second request must be read from its own
  // start, which shows that the whole long line was skipped and its tail not taken for a request.
  const std::string input = "{\"op\":\"find\",\"text\":\"" + std::string(3 << 20, 'x') +
                            "\"}\n{\"op\":\"find\",\"text\":\"12 Main Street\",\"id\":[[[1]]]}\n";
  const tool_test::Run run = Geofind({"serve", "--table", kStreets}, input);
  EXPECT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::vector<nlohmann::json> answers;
  for (std::string line; std::getline(lines, line);) answers.push_back(nlohmann::json::parse(line));
  // Two lines in, two answers out: a long line read in pieces would give more. The failure message
  // shows the first 200 characters at most, in case the long text comes back in the output.
  ASSERT_EQ(answers.size(), 2u) << run.out.substr(0, 200);
  EXPECT_EQ(answers[0]["ok"], false);
  EXPECT_NE(answers[0]["error"].get<std::string>().find("longer than"), std::string::npos);
  EXPECT_EQ(answers[1]["found"], true);
  // The id is the caller's own mark for matching answers to requests and has to come back as it
  // was given, even where it is a nested array and not a number or a string.
  EXPECT_EQ(answers[1]["id"], nlohmann::json::parse("[[[1]]]"));
}

}  // namespace
