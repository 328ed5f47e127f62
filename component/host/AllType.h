// The value library: a value of any column type.
#pragma once

#include <cstdint>

#include "host/PlatformTypes.h"

class GeoObject;

// Column and value type codes.
enum ALLTYPE_TYPE : int32_t {
  ALLTYPE_NONE = 0,     // empty value; equals nothing
  ALLTYPE_STRING = 1,   // text
  ALLTYPE_SHORT = 2,    // signed 16-bit integer
  ALLTYPE_USHORT = 3,   // unsigned 16-bit integer
  ALLTYPE_LONG = 4,     // signed 32-bit integer
  ALLTYPE_DOUBLE = 5,   // double
  ALLTYPE_FLOAT = 6,    // float
  ALLTYPE_DATE = 7,     // date as text yyyy-mm-dd
  ALLTYPE_INT64 = 8,    // signed 64-bit integer
  ALLTYPE_BOOL = 9,     // boolean
  ALLTYPE_GEOMETRY = 13 // a geometry
};

// Result of comparing two values. Only eCmpEqual is relied on.
enum ALLTYPE_CMP : int32_t {
  eCmpNone = 0,     // not comparable (an empty value, different kinds)
  eCmpLess = 1,
  eCmpEqual = 2,
  eCmpGreater = 3
};

// What a value does with a geometry handed to it.
enum ALLTYPE_OWNERSHIP : int32_t {
  eOwnTakeOver = 0,  // the value takes the geometry over and deletes it
  eOwnCopy = 1,      // the value keeps its own copy
  eOwnBorrow = 2     // the value only points at it; the caller keeps it alive
};

// Text compares ignoring ASCII case; integers of any integer type compare by
// value; an empty value is equal to nothing.
class AllType {
 public:
  virtual ~AllType() = default;

  // Takes a copy of `other` (its type and content).
  virtual void Assign(const AllType* other) = 0;

  // Parses `text` as a value of `type`; false (value unchanged) when it is no
  // such value. An empty text is no value of any type.
  virtual bool SetFromString(const char* text, ALLTYPE_TYPE type, int length, bool strict) = 0;

  // Writes the value as NUL-terminated text into `buffer` of `size` bytes,
  // cut to fit. Returns buffer.
  virtual char* ToString(char* buffer, int size, int length, bool quoted) const = 0;

  // The value as a signed 32-bit integer (saturated; text is parsed, an
  // empty value gives 0). False when the value is not a number.
  virtual bool GetLong(int32_t* out, bool strict) const = 0;

  // The geometry held by the value; it stays the value's. False (and null)
  // when the value holds none.
  virtual bool GetGeoObject(const GeoObject** out, bool copy) const = 0;

  // Compares this value with `other`.
  virtual ALLTYPE_CMP Compare(const AllType* other) const = 0;
};

// Each returns a new value owned by the caller, or null on failure. When
// the geometry overload returns null it has taken nothing over: the
// geometry is still the caller's, whatever the ownership code.
AllType* CreateAllType();
AllType* CreateAllType(const AllType* other);
AllType* CreateAllType(const GeoObject* geometry, const CSYS* csys, ALLTYPE_OWNERSHIP ownership);
AllType* StringToAlltype(const char* text, ALLTYPE_TYPE type, int length, bool strict);

// Compares two values; eCmpEqual (2) when equal.
ALLTYPE_CMP CmpAllType(const AllType* a, const AllType* b, bool strict);
