// The fields of address points, by name (ASCII case ignored): the layer
// `addresses` of a table `geofind prepare` wrote, other point layers the
// session loads, and the address sources prepare reads. One definition for
// all of them, one order for the place.
//
// The place: PLACE, else CITY. PLACE is what prepare writes, the place a
// point names (addr:place, else addr:city, as prepare reads an extract);
// CITY is OpenAddresses' field and the city of the point. A layer with both
// gives its points their PLACE, as an extract's point with both tags gives
// its addr:place; a layer with one of them gives that one.
#pragma once

#include <string>
#include <vector>

namespace gis {

inline constexpr const char* kNumberField = "NUMBER";
inline constexpr const char* kStreetField = "STREET";
inline constexpr const char* kPlaceField = "PLACE";
inline constexpr const char* kCityField = "CITY";
inline constexpr const char* kPostcodeField = "POSTCODE";

// Names given for the fields; an empty name takes the default.
struct AddressFields {
  std::string number, street, place, postcode;
};

// The field names to look for, in order: the given name, or the default
// (for the place: PLACE, then CITY).
std::vector<std::string> NumberFieldNames(const AddressFields& fields);
std::vector<std::string> StreetFieldNames(const AddressFields& fields);
std::vector<std::string> PlaceFieldNames(const AddressFields& fields);
std::vector<std::string> PostcodeFieldNames(const AddressFields& fields);

// The given name, or the default, as errors name a field.
std::string NumberFieldName(const AddressFields& fields);
std::string StreetFieldName(const AddressFields& fields);

}  // namespace gis
