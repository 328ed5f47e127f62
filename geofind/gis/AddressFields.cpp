/*
 * Chooses the field names to read each part of an address from: a name set in AddressFields is
 * used alone, and an empty one falls back to the built-in defaults.
 */
#include "geofind/gis/AddressFields.h"

namespace gis {

namespace {

std::vector<std::string> GivenOr(const std::string& given, std::vector<std::string> defaults) {
  if (!given.empty()) return {given};
  return defaults;
}

}  // namespace

std::vector<std::string> NumberFieldNames(const AddressFields& fields) {
  return GivenOr(fields.number, {kNumberField});
}

std::vector<std::string> StreetFieldNames(const AddressFields& fields) {
  return GivenOr(fields.street, {kStreetField});
}

std::vector<std::string> PlaceFieldNames(const AddressFields& fields) {
  return GivenOr(fields.place, {kPlaceField, kCityField});
}

std::vector<std::string> PostcodeFieldNames(const AddressFields& fields) {
  return GivenOr(fields.postcode, {kPostcodeField});
}

// Taking the first is valid because the list holds the given name or one default.
std::string NumberFieldName(const AddressFields& fields) { return NumberFieldNames(fields)[0]; }

std::string StreetFieldName(const AddressFields& fields) { return StreetFieldNames(fields)[0]; }

}  // namespace gis
