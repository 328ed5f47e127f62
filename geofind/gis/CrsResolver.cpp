/*
 * Builds the GisCrs record of a coordinate system from a GDAL handle, a user's definition or a
 * layer. LayerCrs picks the source: an override goes through SrsFromUserInput, otherwise the
 * layer's own system is used and its axis order examined. Both ways end in CrsFromSrs, which sets
 * kind, units, ellipsoid, EPSG code, WKT and hash, or throws for a system it cannot express.
 */
#include "geofind/gis/CrsResolver.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <stdexcept>

#include <cpl_conv.h>
#include <cpl_error.h>

namespace gis {

namespace {

// The EPSG code of `srs`: its own authority code, or one GDAL recognises
// (a Shapefile's .prj carries no codes). 0 when none is certain.
uint32_t EpsgOf(OGRSpatialReferenceH srs) {
  const char* authority = OSRGetAuthorityName(srs, nullptr);
  const char* code = OSRGetAuthorityCode(srs, nullptr);
  if (authority != nullptr && code != nullptr && EQUAL(authority, "EPSG")) {
    return static_cast<uint32_t>(std::strtoul(code, nullptr, 10));
  }
  uint32_t found = 0;
  int count = 0;
  int* confidence = nullptr;
  CPLPushErrorHandler(CPLQuietErrorHandler);
  OGRSpatialReferenceH* matches = OSRFindMatches(srs, nullptr, &count, &confidence);
  CPLPopErrorHandler();
  // GDAL sorts the matches by falling confidence, so the first is the best; below 90 of 100 the
  // code stays 0 rather than being a guess.
  if (matches != nullptr && count >= 1 && confidence != nullptr && confidence[0] >= 90) {
    const char* matchAuthority = OSRGetAuthorityName(matches[0], nullptr);
    const char* matchCode = OSRGetAuthorityCode(matches[0], nullptr);
    if (matchAuthority != nullptr && matchCode != nullptr && EQUAL(matchAuthority, "EPSG")) {
      found = static_cast<uint32_t>(std::strtoul(matchCode, nullptr, 10));
    }
  }
  // Freed last, because matchAuthority and matchCode point into the matched systems.
  OSRFreeSRSArray(matches);
  CPLFree(confidence);
  return found;
}

// The system as WKT2 on one line, or empty when GDAL cannot export it, which CrsFromSrs turns into
// an error.
std::string WktOf(OGRSpatialReferenceH srs) {
  char* wkt = nullptr;
  const char* const options[] = {"FORMAT=WKT2_2019", "MULTILINE=NO", nullptr};
  std::string text;
  if (OSRExportToWktEx(srs, &wkt, options) == OGRERR_NONE && wkt != nullptr) text = wkt;
  CPLFree(wkt);
  return text;
}

}  // namespace

GisCrs CrsFromSrs(OGRSpatialReferenceH srs) {
  GisCrs crs;
  if (srs == nullptr || OSRIsLocal(srs)) return crs;
  const char* name = OSRGetName(srs);
  std::string label = name != nullptr ? name : "";
  // A GeoPackage layer written without a system gets srs_id 0 ("Undefined
  // geographic SRS") or -1 ("Undefined Cartesian SRS"): both mean none.
  if (label == "Undefined geographic SRS" || label == "Undefined Cartesian SRS") return crs;
  if (OSRIsProjected(srs)) {
    crs.kind = eCoordKindProjected;
    crs.metresPerUnit = OSRGetLinearUnits(srs, nullptr);
  } else if (OSRIsGeographic(srs)) {
    crs.kind = eCoordKindGeographic;
    // GDAL gives radians per unit: a degree (0.0174533) becomes 1, a grad (0.0157080) becomes 0.9.
    crs.degreesPerUnit = OSRGetAngularUnits(srs, nullptr) * 180.0 / M_PI;
  } else {
    // Some engineering systems are neither local nor projected to GDAL.
    const char* type = OSRIsGeocentric(srs) ? "geocentric" : "unsupported";
    throw std::runtime_error("coordinate system '" + label + "' is " + type +
                             "; only projected, geographic and local systems can be used");
  }
  // Written as negations so that NaN fails too. Both units are tested whatever the kind, so the
  // one not set above has to keep a positive default.
  if (!(crs.metresPerUnit > 0.0) || !(crs.degreesPerUnit > 0.0)) {
    throw std::runtime_error("coordinate system '" + label + "' has no usable unit");
  }
  OGRErr error = OGRERR_NONE;
  crs.semiMajor = OSRGetSemiMajor(srs, &error);
  double inverse = OSRGetInvFlattening(srs, &error);
  // GDAL gives 0 as the inverse flattening of a sphere, which must not be divided by; 298.257
  // gives about 0.00335.
  crs.flattening = inverse != 0.0 ? 1.0 / inverse : 0.0;
  if (!(crs.semiMajor > 0.0)) crs.semiMajor = 6378137.0;
  crs.name = label;
  crs.epsg = EpsgOf(srs);
  crs.definition = WktOf(srs);
  if (crs.definition.empty()) {
    throw std::runtime_error("coordinate system '" + label + "' cannot be written as WKT");
  }
  // Taken over the WKT, so the definition has to be complete first.
  crs.hash = CrsHash(crs.definition);
  return crs;
}

OGRSpatialReferenceH SrsFromUserInput(const std::string& definition) {
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  CPLPushErrorHandler(CPLQuietErrorHandler);
  CPLErrorReset();
  OGRErr error = OSRSetFromUserInput(srs, definition.c_str());
  // Copied at once, since GDAL's message buffer changes with later errors.
  std::string message = CPLGetLastErrorMsg();
  CPLPopErrorHandler();
  // The caller owns the handle only on return, so it is destroyed here before the throw.
  if (error != OGRERR_NONE || definition.empty()) {
    OSRDestroySpatialReference(srs);
    throw std::runtime_error("bad coordinate system '" + definition + "'" +
                             (message.empty() ? std::string() : ": " + message));
  }
  // Without this, EPSG:4326 would take latitude as x, the order its authority defines.
  OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

namespace {

struct SrsDeleter {
  void operator()(OGRSpatialReferenceH srs) const { OSRDestroySpatialReference(srs); }
};

}  // namespace

GisCrs LayerCrs(OGRLayerH layer, const std::string& override, bool* swapAxes) {
  *swapAxes = false;
  if (!override.empty()) {
    // Owned here so that it is released even when CrsFromSrs throws.
    std::unique_ptr<std::remove_pointer_t<OGRSpatialReferenceH>, SrsDeleter> srs(
        SrsFromUserInput(override));
    return CrsFromSrs(srs.get());
  }
  // This handle belongs to the layer and must not be destroyed here.
  OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(layer);
  if (srs == nullptr) return GisCrs();
  int count = 0;
  const int* mapping = OSRGetDataAxisToSRSAxisMapping(srs, &count);
  // mapping[0] is the system's axis, from 1, that the data's x holds; a minus sign means reversed,
  // hence abs. For EPSG:4326 (latitude, longitude), a mapping of 2,1 asks for axis index 1, east,
  // so no swap; 1,2 asks for index 0, north, so x and y swap.
  if (mapping != nullptr && count >= 1 && mapping[0] != 0) {
    OGRAxisOrientation orientation = OAO_Other;
    OSRGetAxis(srs, OSRIsProjected(srs) ? "PROJCS" : "GEOGCS", std::abs(mapping[0]) - 1,
               &orientation);
    *swapAxes = orientation == OAO_North || orientation == OAO_South;
  }
  return CrsFromSrs(srs);
}

}  // namespace gis
