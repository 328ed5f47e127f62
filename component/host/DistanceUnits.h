// Distance-unit codes understood by converters and geometries.
#pragma once

enum eDistanceUnit : int {
  eUnitInch = 1,
  eUnitFoot = 2,
  eUnitYard = 3,
  eUnitMile = 4,
  eUnitMillimetre = 5,
  eUnitCentimetre = 6,
  eUnitMetre = 7,
  eUnitKilometre = 8,
  eUnitNauticalMile = 9,
  eUnitSurveyFoot = 10,
};

// Metres in one unit of `code`; an unknown code counts as metres.
double UnitToMetres(int code);

// True for the codes listed above; tools refuse any other.
bool IsKnownUnit(int code);

// Short name of a unit ("m", "km", "mi"...), or null for an unknown code.
const char* UnitName(int code);
