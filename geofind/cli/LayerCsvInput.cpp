/*
 * Presents a GIS layer as CSV text through a stream buffer. The constructor opens the layer and
 * makes the header line the first readable block; after that each underflow fetches one feature
 * and overwrites the line with its record. The read pointers point into line_, so every change to
 * it has to be followed by setg.
 */
#include "geofind/cli/LayerCsvInput.h"

#include "geofind/session/Locator.h"
#include "geofind/gis/LayerLoader.h"
#include "geofind/cli/CsvReader.h"

namespace geofind {

namespace {

void AppendRecord(const std::vector<std::string>& fields, std::string* line) {
  line->clear();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line->push_back(',');
    AppendCsvField(fields[i], line);
  }
  line->push_back('\n');
}

}  // namespace

LayerCsvInput::LayerCsvInput(const std::string& path, const std::string& layer,
                             bool withPoint) {
  try {
    rows_ = std::make_unique<gis::LayerRows>(path, layer, withPoint);
  } catch (const gis::LoadError& error) {
    throw geocoder::SessionError(error);
  }
  // Without fields the header would be a bare line break, with no column for the batch to read.
  if (rows_->fieldNames().empty()) {
    throw geocoder::Error(geocoder::Error::Kind::kInput,
                          path + ": the layer has no attribute fields to read texts or points "
                                 "from");
  }
  AppendRecord(rows_->fieldNames(), &line_);
  setg(line_.data(), line_.data(), line_.data() + line_.size());
}

LayerCsvInput::int_type LayerCsvInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  // The flag makes the end final: once Next has returned false, it is not called again.
  if (atEnd_ || !rows_->Next(&fields_)) {
    atEnd_ = true;
    return traits_type::eof();
  }
  AppendRecord(fields_, &line_);
  setg(line_.data(), line_.data(), line_.data() + line_.size());
  return traits_type::to_int_type(*gptr());
}

}  // namespace geofind
