// The platform's concrete value, for hosts that fill values directly.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "host/AllType.h"
#include "host/Memory.h"

class VnValue final : public AllType, public FallocObject {
 public:
  VnValue() = default;
  ~VnValue() override;
  VnValue(const VnValue&) = delete;
  VnValue& operator=(const VnValue&) = delete;

  void Assign(const AllType* other) override;
  bool SetFromString(const char* text, ALLTYPE_TYPE type, int length, bool strict) override;
  char* ToString(char* buffer, int size, int length, bool quoted) const override;
  bool GetLong(int32_t* out, bool strict) const override;
  bool GetGeoObject(const GeoObject** out, bool copy) const override;
  ALLTYPE_CMP Compare(const AllType* other) const override;

  // Direct setters for hosts. Each drops what the value held before.
  void SetEmpty();
  void SetText(const char* text, std::size_t length);
  void SetInteger(ALLTYPE_TYPE type, int64_t value);  // an integer type code
  void SetDouble(double value);
  // ownership as for CreateAllType(geometry, csys, ownership).
  void SetGeometry(const GeoObject* geometry, ALLTYPE_OWNERSHIP ownership);

  // SetInteger and SetGeometry(geometry, eOwnBorrow), inline where the value
  // already holds an integer of `type` or a borrowed geometry: the same
  // result, for the cursor steps that overwrite their row values with cells
  // of the same kind again and again. REQUIRES: `type` is an integer type
  // code; `geometry` is not null.
  void ReplaceInteger(ALLTYPE_TYPE type, int64_t value) {
    if (type_ == type && type_ != ALLTYPE_NONE) {
      integer_ = value;  // empty text, no geometry, zero real: as SetInteger leaves them
      return;
    }
    SetInteger(type, value);
  }
  void ReplaceBorrowedGeometry(const GeoObject* geometry) {
    if (type_ == ALLTYPE_GEOMETRY && !ownsGeometry_) {
      geometry_ = geometry;
      return;
    }
    SetGeometry(geometry, eOwnBorrow);
  }

  // True when the value is the text `text` of `length` bytes, so that
  // SetText with it would change nothing.
  bool HoldsText(const char* text, std::size_t length) const {
    return type_ == ALLTYPE_STRING && text_.size() == length &&
           (length == 0 || std::memcmp(text_.data(), text, length) == 0);
  }

  ALLTYPE_TYPE type() const { return type_; }
  const std::string& text() const { return text_; }
  int64_t integer() const { return integer_; }
  double real() const { return real_; }
  const GeoObject* geometry() const { return geometry_; }

 private:
  ALLTYPE_TYPE type_ = ALLTYPE_NONE;
  int64_t integer_ = 0;
  double real_ = 0.0;
  std::string text_;
  const GeoObject* geometry_ = nullptr;
  bool ownsGeometry_ = false;
};

// Three-way comparison of two texts on their ASCII upper-case forms, byte by
// byte: < 0, 0, > 0. The key order of text columns.
int CompareTextNoCase(const char* a, std::size_t aLength, const char* b, std::size_t bLength);
