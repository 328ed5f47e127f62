// A GIS layer given to geofind batch as --input, read as the CSV the batch
// takes: a header line of the layer's field names, then one record per
// feature, each made when the batch reads it, so that memory stays flat
// over a layer of any size.
#pragma once

#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "geofind/gis/LayerRows.h"

namespace geofind {

class LayerCsvInput : public std::streambuf {
 public:
  // Throws geocoder::Error naming the file (or its layers). `withPoint`:
  // the feature's point as two more columns (gis::LayerRows).
  LayerCsvInput(const std::string& path, const std::string& layer, bool withPoint = false);

  const gis::LayerRows& rows() const { return *rows_; }

 protected:
  int_type underflow() override;

 private:
  std::unique_ptr<gis::LayerRows> rows_;
  std::vector<std::string> fields_;
  std::string line_;
  bool atEnd_ = false;
};

}  // namespace geofind
