// The platform's concrete value, for hosts that fill values directly.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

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
  // Keeps its own copy of the text.
  void SetText(const char* text, std::size_t length);
  // Only points at the text (`length` bytes at `text`, not null), as
  // eOwnBorrow does for a geometry: the lender keeps the bytes unchanged and
  // alive for as long as the value, or a copy of it, holds them (Assign and
  // CreateAllType lend a lent text on, as they do a borrowed geometry).
  // Inline where the value already holds text: a cursor step writes a
  // table's text into its row value this way.
  void LendText(const char* text, std::size_t length) {
    if (type_ != ALLTYPE_STRING) {
      SetEmpty();
      type_ = ALLTYPE_STRING;
    }
    text_ = text;
    length_ = length;
  }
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
    return type_ == ALLTYPE_STRING && length_ == length &&
           (text_ == text || length == 0 || std::memcmp(text_, text, length) == 0);
  }

  ALLTYPE_TYPE type() const { return type_; }
  // The text's bytes; valid until the value changes (and, when lent, while
  // the lender keeps them).
  std::string_view text() const { return std::string_view(text_, length_); }
  bool LendsText() const { return type_ == ALLTYPE_STRING && text_ != owned_; }
  int64_t integer() const { return integer_; }
  double real() const { return real_; }
  const GeoObject* geometry() const { return geometry_; }

 private:
  // Assign from another library's value, or from null.
  void AssignForeign(const AllType* other);

  ALLTYPE_TYPE type_ = ALLTYPE_NONE;
  int64_t integer_ = 0;
  double real_ = 0.0;
  // Room for a text of the value's own: in the value itself up to
  // kInlineText bytes with the NUL (most names: no allocation for a copy
  // of a street's name), else a malloc block kept for the next text.
  static constexpr std::size_t kInlineText = 48;
  // A text value's bytes: owned_'s, or lent (LendText). Empty ("") otherwise.
  const char* text_ = "";
  std::size_t length_ = 0;
  char* owned_ = inline_;
  std::size_t ownedRoom_ = kInlineText;
  char inline_[kInlineText];
  const GeoObject* geometry_ = nullptr;
  bool ownsGeometry_ = false;
};

// Three-way comparison of two texts on their ASCII upper-case forms, byte by
// byte: < 0, 0, > 0. The key order of text columns.
int CompareTextNoCase(const char* a, std::size_t aLength, const char* b, std::size_t bLength);
