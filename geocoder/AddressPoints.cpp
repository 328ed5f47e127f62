#include "geocoder/AddressPoints.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "geocoder/Locator.h"
#include "geocoder/frontend/CanonicalName.h"

namespace geocoder {

namespace {

std::string NumberKey(std::string_view text) {
  std::string key;
  for (const char c : text) {
    if (c == ' ' || c == '\t') continue;
    key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return key;
}

// The leading digits of a number key ("18" of "18a").
std::string LeadingNumber(const std::string& key) {
  std::size_t end = 0;
  while (end < key.size() && key[end] >= '0' && key[end] <= '9') ++end;
  return key.substr(0, end);
}

std::string Key(std::string_view street, const std::string& number) {
  return CanonicalName(street) + '\n' + number;
}

GDALDatasetUniquePtr OpenVector(const std::string& source) {
  GDALAllRegister();
  CPLPushErrorHandler(CPLQuietErrorHandler);
  GDALDatasetUniquePtr dataset(
      GDALDataset::Open(source.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr));
  CPLPopErrorHandler();
  return dataset;
}

}  // namespace

bool AddressPoints::HasLayer(const std::string& source, const std::string& name) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(source, error)) return false;
  GDALDatasetUniquePtr dataset = OpenVector(source);
  return dataset && dataset->GetLayerByName(name.c_str()) != nullptr;
}

std::unique_ptr<AddressPoints> AddressPoints::Load(const std::string& source,
                                                   const std::string& layerName,
                                                   const AddressPointFields& fields,
                                                   const std::string& crsWkt) {
  std::error_code error;
  if (!std::filesystem::exists(source, error)) {
    throw Error(Error::Kind::kFileNotFound, source + ": no such file");
  }
  GDALDatasetUniquePtr dataset = OpenVector(source);
  if (!dataset || dataset->GetLayerCount() == 0) {
    throw Error(Error::Kind::kInput, source + ": cannot be read as a layer of address points");
  }
  OGRLayer* layer = nullptr;
  if (!layerName.empty()) {
    layer = dataset->GetLayerByName(layerName.c_str());
    if (layer == nullptr) throw Error(Error::Kind::kInput, source + ": no layer " + layerName);
  } else {
    layer = dataset->GetLayerByName("addresses");
    if (layer == nullptr) layer = dataset->GetLayer(0);
  }
  const std::string label = source + " (layer " + layer->GetName() + ")";
  OGRFeatureDefn* defn = layer->GetLayerDefn();
  auto field = [&](const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      const int index = defn->GetFieldIndex(name.c_str());
      if (index >= 0) return index;
    }
    return -1;
  };
  const int number = field({fields.number});
  const int street = field({fields.street});
  const int place = field({fields.place, "CITY"});
  const int postcode = field({fields.postcode});
  const int segment = field({"SEGMENT_FID"});
  if (number < 0 || street < 0) {
    throw Error(Error::Kind::kInput, label + ": no field " +
                                         (number < 0 ? fields.number : fields.street) +
                                         " for the address points");
  }
  std::unique_ptr<OGRCoordinateTransformation> transform;
  if (!crsWkt.empty() && layer->GetSpatialRef() != nullptr) {
    OGRSpatialReference target, from(*layer->GetSpatialRef());
    target.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    from.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (target.importFromWkt(crsWkt.c_str()) == OGRERR_NONE && !from.IsSame(&target)) {
      transform.reset(OGRCreateCoordinateTransformation(&from, &target));
    }
  }
  auto text = [](OGRFeature& f, int index) {
    return index >= 0 && f.IsFieldSetAndNotNull(index) ? std::string(f.GetFieldAsString(index))
                                                       : std::string();
  };
  std::vector<AddressPointRecord> points;
  for (auto& feature : *layer) {
    OGRGeometry* geometry = feature->GetGeometryRef();
    if (geometry == nullptr || wkbFlatten(geometry->getGeometryType()) != wkbPoint ||
        geometry->IsEmpty()) {
      continue;
    }
    if (transform && geometry->transform(transform.get()) != OGRERR_NONE) continue;
    AddressPointRecord record;
    record.number = text(*feature, number);
    record.street = text(*feature, street);
    record.place = text(*feature, place);
    record.postcode = text(*feature, postcode);
    record.x = geometry->toPoint()->getX();
    record.y = geometry->toPoint()->getY();
    record.fid = feature->GetFID();
    record.segmentFid = segment >= 0 ? feature->GetFieldAsInteger64(segment) : 0;
    points.push_back(std::move(record));
  }
  return std::make_unique<AddressPoints>(std::move(points));
}

AddressPoints::AddressPoints(std::vector<AddressPointRecord> points) : points_(std::move(points)) {
  for (uint32_t i = 0; i < points_.size(); ++i) {
    const AddressPointRecord& p = points_[i];
    const std::string number = NumberKey(p.number);
    if (number.empty() || p.street.empty()) continue;
    byKey_[Key(p.street, number)].push_back(i);
  }
}

AddressPoints::Match AddressPoints::Find(
    std::string_view street, std::string_view number, int64_t segmentFid, double x, double y,
    double maxDistance, const std::function<bool(const AddressPointRecord&)>& accept) const {
  const std::string written = NumberKey(number);
  const std::string plain = LeadingNumber(written);
  for (const std::string& key : {written, plain}) {
    if (key.empty()) continue;
    const auto found = byKey_.find(Key(street, key));
    if (found == byKey_.end()) continue;
    Match match;
    match.close = key != written;
    if (std::isnan(x) || std::isnan(y)) {
      // No place to be near: only a point that is the one of its kind.
      for (const uint32_t index : found->second) {
        const AddressPointRecord& p = points_[index];
        if (accept && !accept(p)) continue;
        if (match.point == nullptr) {
          match.point = &p;
        } else if (std::hypot(p.x - match.point->x, p.y - match.point->y) > maxDistance / 5) {
          return {};
        }
      }
      if (match.point != nullptr) return match;
      continue;
    }
    double best = std::numeric_limits<double>::infinity();
    for (const uint32_t index : found->second) {
      const AddressPointRecord& p = points_[index];
      if (segmentFid != 0 && p.segmentFid == segmentFid) {
        match.point = &p;
        return match;
      }
      if (accept && !accept(p)) continue;
      const double distance = std::hypot(p.x - x, p.y - y);
      if (distance <= maxDistance && distance < best) {
        best = distance;
        match.point = &p;
      }
    }
    if (match.point != nullptr) return match;
  }
  return {};
}

std::optional<std::string> HouseNumberOfText(std::string_view text, bool numberAfterName) {
  if (text.find("&&") != std::string_view::npos) return std::nullopt;
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == ',')) ++at;
    const std::size_t start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != ',') ++at;
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  if (words.size() < 2) return std::nullopt;
  auto isNumber = [](std::string_view w) { return !w.empty() && w[0] >= '0' && w[0] <= '9'; };
  auto isLetter = [](std::string_view w) {
    return w.size() == 1 && ((w[0] >= 'a' && w[0] <= 'z') || (w[0] >= 'A' && w[0] <= 'Z'));
  };
  if (numberAfterName) {
    const std::size_t n = words.size();
    if (isNumber(words[n - 1])) return std::string(words[n - 1]);
    if (n >= 3 && isLetter(words[n - 1]) && isNumber(words[n - 2])) {
      return std::string(words[n - 2]) + std::string(words[n - 1]);
    }
    return std::nullopt;
  }
  if (isNumber(words[0])) return std::string(words[0]);
  return std::nullopt;
}

}  // namespace geocoder
