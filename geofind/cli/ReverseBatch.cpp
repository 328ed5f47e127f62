/*
 * Turns one row's two coordinate fields into a reverse lookup and appends the outcome as CSV
 * columns. Unreadable numbers and usage errors of the lookup become the row's reason, while other
 * errors leave the function and stop the caller. Every path must write the columns in the order of
 * kReverseResultColumns, with the same number of commas, or rows no longer line up with the
 * header.
 */
#include "geofind/cli/ReverseBatch.h"

#include <charconv>
#include <cmath>

#include "geofind/cli/CsvReader.h"
#include "geofind/cli/DecimalNumber.h"

namespace geofind {

const std::vector<std::string> kReverseResultColumns = {
    "found", "method", "address", "street", "number", "side", "distance", "region", "fid",
    "reason"};

namespace {

// Without a precision, to_chars writes the shortest text that reads back as the same value, with a
// point whatever the locale.
std::string Number(double value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return "";
  return std::string(buffer, end);
}

}  // namespace

void AppendReverseColumns(geocoder::Locator& locator, const std::vector<std::string>& fields,
                          const ReverseBatch& batch, std::string* out, std::string* problem,
                          bool* found, std::optional<geocoder::Point>* point) {
  *found = false;
  geocoder::ReverseRequest request = batch.request;
  // One result per thread, its storage reused row after row.
  thread_local geocoder::ReverseResult result;
  result.found = false;
  if (!ReadDecimalNumber(fields[batch.xColumn], &request.x)) {
    *problem = "x \"" + fields[batch.xColumn] + "\" is not a number";
  } else if (!ReadDecimalNumber(fields[batch.yColumn], &request.y)) {
    *problem = "y \"" + fields[batch.yColumn] + "\" is not a number";
  } else {
    try {
      locator.Reverse(request, &result);
    } catch (const geocoder::Error& error) {
      // A usage error concerns this row's point only; any other kind would not be cured by the
      // next row.
      if (error.kind() != geocoder::Error::Kind::kUsage) throw;
      *problem = error.what();
    }
  }
  // Relies on the caller passing `problem` in empty: leftover text would mark a good row as
  // failed.
  if (!problem->empty()) {
    out->append(",false,,,,,,,,,");
    AppendCsvField(*problem, out);
    return;
  }
  *found = result.found;
  if (result.found) *point = result.point;
  const geocoder::ReverseStreet& best = result.best;
  // A result can be found without a street row; side, distance and fid then stay blank.
  const bool onStreet = result.found && !best.row.fields.empty();
  out->append(result.found ? ",true," : ",false,");
  if (result.found) AppendCsvField(result.method, out);
  for (const std::string* text : {&best.address, &best.street, &best.number}) {
    out->push_back(',');
    if (result.found) AppendCsvField(*text, out);
  }
  out->push_back(',');
  if (onStreet) out->append(best.side);
  out->push_back(',');
  // Rounded to three decimals: 12.34567 becomes 12346 / 1000, written 12.346.
  if (onStreet) out->append(Number(std::round(best.distance * 1000.0) / 1000.0));
  out->push_back(',');
  if (result.region) AppendCsvField(*result.region, out);
  out->push_back(',');
  if (onStreet) out->append(std::to_string(best.row.fid));
  // Opens the last column, the reason, which stays empty here.
  out->push_back(',');
}

}  // namespace geofind
