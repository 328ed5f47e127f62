// Distance units and their size in metres.
#include "host/DistanceUnits.h"

namespace {

struct UnitRecord {
  int code;
  double metres;
  const char* name;
};

// FindUnit scans from the top, so a code listed twice would give its first row.
const UnitRecord kUnits[] = {
    {eUnitInch, 0.0254, "in"},
    {eUnitFoot, 0.3048, "ft"},
    {eUnitYard, 0.9144, "yd"},
    {eUnitMile, 1609.344, "mi"},
    {eUnitMillimetre, 0.001, "mm"},
    {eUnitCentimetre, 0.01, "cm"},
    {eUnitMetre, 1.0, "m"},
    {eUnitKilometre, 1000.0, "km"},
    {eUnitNauticalMile, 1852.0, "nmi"},
    {eUnitSurveyFoot, 1200.0 / 3937.0, "ft_us"},
};

const UnitRecord* FindUnit(int code) {
  for (const UnitRecord& unit : kUnits) {
    if (unit.code == code) return &unit;
  }
  return nullptr;
}

}  // namespace

// An unknown code counts as metres: the factor 1.0 leaves a length unchanged, so ask IsKnownUnit
// to tell it from eUnitMetre.
double UnitToMetres(int code) {
  const UnitRecord* unit = FindUnit(code);
  return unit != nullptr ? unit->metres : 1.0;
}

bool IsKnownUnit(int code) { return FindUnit(code) != nullptr; }

// Null for an unknown code; otherwise a string literal, which the caller must not free.
const char* UnitName(int code) {
  const UnitRecord* unit = FindUnit(code);
  return unit != nullptr ? unit->name : nullptr;
}
