// The platform value. Kinds: empty; text (type 1, at text_: owned_'s bytes
// or lent ones); integer (any
// integer code or bool, in integer_); real (type 5, in real_); geometry
// (geometry_, deleted by the value when ownsGeometry_). Dates parse into
// text and floats into doubles, so those two codes never stand in type_.
#include "platform/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>

#include "host/NumberUtil.h"
#include "host/TextUtil.h"
#include "platform/ExactCast.h"
#include "platform/FaultInjection.h"
#include "platform/Geometry.h"

namespace {

enum Kind { eKindEmpty, eKindText, eKindInteger, eKindReal, eKindGeometry };

Kind KindOf(ALLTYPE_TYPE type) {
  switch (type) {
    case ALLTYPE_STRING:
    case ALLTYPE_DATE:
      return eKindText;
    case ALLTYPE_SHORT:
    case ALLTYPE_USHORT:
    case ALLTYPE_LONG:
    case ALLTYPE_INT64:
    case ALLTYPE_BOOL:
      return eKindInteger;
    case ALLTYPE_DOUBLE:
    case ALLTYPE_FLOAT:
      return eKindReal;
    case ALLTYPE_GEOMETRY:
      return eKindGeometry;
    default:
      return eKindEmpty;
  }
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int32_t Saturate32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Reads an optionally signed decimal integer at `at`, saturating at the
// int64 range. Returns the end of the digits, or null when there are none.
const char* ReadInteger(const char* at, const char* end, int64_t* value, bool* overflow) {
  bool negative = false;
  if (at < end && (*at == '+' || *at == '-')) negative = *at++ == '-';
  const char* digits = at;
  // Accumulate towards the sign so INT64_MIN needs no special case.
  int64_t result = 0;
  *overflow = false;
  for (; at < end && *at >= '0' && *at <= '9'; ++at) {
    int digit = *at - '0';
    if (!negative) {
      if (result > (INT64_MAX - digit) / 10) *overflow = true;
      result = *overflow ? INT64_MAX : result * 10 + digit;
    } else {
      if (result < (INT64_MIN + digit) / 10) *overflow = true;
      result = *overflow ? INT64_MIN : result * 10 - digit;
    }
  }
  if (at == digits) return nullptr;
  *value = result;
  return at;
}

const char* SkipSpace(const char* at, const char* end) {
  while (at < end && IsSpace(*at)) ++at;
  return at;
}

// Integer with optional sign and surrounding blanks, nothing else.
bool ParseWholeInteger(const char* at, const char* end, int64_t* value) {
  bool overflow = false;
  at = ReadInteger(SkipSpace(at, end), end, value, &overflow);
  return at != nullptr && !overflow && SkipSpace(at, end) == end;
}

// A finite decimal number with optional sign and surrounding blanks.
bool ParseWholeReal(const char* at, const char* end, double* value) {
  at = SkipSpace(at, end);
  bool negative = false;
  if (at < end && (*at == '+' || *at == '-')) negative = *at++ == '-';
  if (at == end || *at == '+' || *at == '-') return false;
  double result = 0.0;
  std::from_chars_result read = std::from_chars(at, end, result, std::chars_format::general);
  if (read.ec != std::errc() || !std::isfinite(result)) return false;
  if (SkipSpace(read.ptr, end) != end) return false;
  *value = negative ? -result : result;
  return true;
}

bool IsDate(const char* at, const char* end) {
  // yyyy-mm-dd
  if (end - at != 10) return false;
  for (int i = 0; i < 10; ++i) {
    bool dash = i == 4 || i == 7;
    if (dash ? at[i] != '-' : (at[i] < '0' || at[i] > '9')) return false;
  }
  return true;
}

bool ParseBool(const char* at, const char* end, int64_t* value) {
  at = SkipSpace(at, end);
  while (end > at && IsSpace(end[-1])) --end;
  std::size_t length = static_cast<std::size_t>(end - at);
  static const char* const kTrue[] = {"1", "T", "TRUE", "Y", "YES"};
  static const char* const kFalse[] = {"0", "F", "FALSE", "N", "NO"};
  for (const char* word : kTrue) {
    if (std::strlen(word) == length && strniequ(at, word, length)) return *value = 1, true;
  }
  for (const char* word : kFalse) {
    if (std::strlen(word) == length && strniequ(at, word, length)) return *value = 0, true;
  }
  return false;
}

// Writes `text` (of `length` bytes) into the buffer, cut to fit without
// splitting a UTF-8 sequence.
void WriteCut(char* buffer, int size, const char* text, std::size_t length) {
  std::size_t room = static_cast<std::size_t>(size) - 1;
  if (length > room) {
    length = room;
    // Back off over continuation bytes (10xxxxxx) to the start of the cut
    // sequence, and drop that start too.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

// Three-way comparison of an integer and a double, exact for all int64.
int CompareIntegerReal(int64_t i, double d) {
  if (d >= 9223372036854775808.0) return -1;
  if (d < -9223372036854775808.0) return 1;
  double whole = std::trunc(d);
  int64_t w = static_cast<int64_t>(whole);
  if (i != w) return i < w ? -1 : 1;
  double fraction = d - whole;
  return fraction > 0 ? -1 : (fraction < 0 ? 1 : 0);
}

ALLTYPE_CMP FromThreeWay(int order) {
  return order < 0 ? eCmpLess : (order > 0 ? eCmpGreater : eCmpEqual);
}

// A copy of a geometry of this library, or null (another library's object,
// or no memory).
GeoObject* CopyGeometry(const GeoObject* geometry) {
  const VnGeometry* own = ExactCast<const VnGeometry>(geometry);
  return own != nullptr ? own->Copy() : nullptr;
}

// Parses `text` into `value` as `type`; false leaves the value unchanged.
// `length` < 0 takes the text up to its NUL, else at most `length` bytes.
bool ParseInto(VnValue* value, const char* text, ALLTYPE_TYPE type, int length) {
  if (text == nullptr) return false;
  std::size_t size = 0;
  if (length < 0) {
    size = std::strlen(text);
  } else {
    while (size < static_cast<std::size_t>(length) && text[size] != '\0') ++size;
  }
  if (size == 0) return false;
  const char* end = text + size;
  int64_t integer = 0;
  double real = 0.0;
  switch (type) {
    case ALLTYPE_STRING:
      value->SetText(text, size);
      return value->type() == ALLTYPE_STRING;
    case ALLTYPE_DATE:
      // Kept as its text, which sorts like the date.
      if (!IsDate(text, end)) return false;
      value->SetText(text, size);
      return value->type() == ALLTYPE_STRING;
    case ALLTYPE_SHORT:
      if (!ParseWholeInteger(text, end, &integer) || integer < INT16_MIN || integer > INT16_MAX) return false;
      break;
    case ALLTYPE_USHORT:
      if (!ParseWholeInteger(text, end, &integer) || integer < 0 || integer > UINT16_MAX) return false;
      break;
    case ALLTYPE_LONG:
      if (!ParseWholeInteger(text, end, &integer) || integer < INT32_MIN || integer > INT32_MAX) return false;
      break;
    case ALLTYPE_INT64:
      if (!ParseWholeInteger(text, end, &integer)) return false;
      break;
    case ALLTYPE_BOOL:
      if (!ParseBool(text, end, &integer)) return false;
      break;
    case ALLTYPE_DOUBLE:
      if (!ParseWholeReal(text, end, &real)) return false;
      value->SetDouble(real);
      return true;
    case ALLTYPE_FLOAT:
      if (!ParseWholeReal(text, end, &real) || std::fabs(real) > std::numeric_limits<float>::max()) {
        return false;
      }
      // Held as a double of float precision.
      value->SetDouble(static_cast<float>(real));
      return true;
    default:
      return false;  // empty and geometry values have no text form
  }
  value->SetInteger(type, integer);
  return true;
}

}  // namespace

VnValue::~VnValue() {
  SetEmpty();
  if (owned_ != inline_) std::free(owned_);
}

void VnValue::SetEmpty() {
  if (ownsGeometry_) delete geometry_;
  geometry_ = nullptr;
  ownsGeometry_ = false;
  type_ = ALLTYPE_NONE;
  integer_ = 0;
  real_ = 0.0;
  text_ = "";
  length_ = 0;
}

void VnValue::SetText(const char* text, std::size_t length) {
  // Already text: no geometry, zero numbers; only the bytes change.
  if (type_ != ALLTYPE_STRING) SetEmpty();
  if (text == nullptr) length = 0;
  if (length >= ownedRoom_) {
    // A larger block; `text` may lie in the old one, so that goes last.
    char* larger = length < SIZE_MAX ? static_cast<char*>(std::malloc(length + 1)) : nullptr;
    if (larger == nullptr) {
      SetEmpty();  // no memory for the text: the value stays empty
      return;
    }
    std::memcpy(larger, text, length);
    if (owned_ != inline_) std::free(owned_);
    owned_ = larger;
    ownedRoom_ = length + 1;
  } else if (length > 0) {
    std::memmove(owned_, text, length);  // `text` may be the value's own bytes
  }
  owned_[length] = '\0';
  type_ = ALLTYPE_STRING;
  text_ = owned_;
  length_ = length;
}

void VnValue::SetInteger(ALLTYPE_TYPE type, int64_t value) {
  SetEmpty();
  type_ = KindOf(type) == eKindInteger ? type : ALLTYPE_INT64;
  integer_ = value;
}

void VnValue::SetDouble(double value) {
  SetEmpty();
  type_ = ALLTYPE_DOUBLE;
  real_ = value;
}

void VnValue::SetGeometry(const GeoObject* geometry, ALLTYPE_OWNERSHIP ownership) {
  if (geometry == nullptr) {
    SetEmpty();
    return;
  }
  if (geometry == geometry_) {
    // Handed what it already holds: keep the object, adopt the new terms.
    if (ownership == eOwnTakeOver) {
      ownsGeometry_ = true;
      return;
    }
    if (ownership == eOwnBorrow) {
      ownsGeometry_ = false;
      return;
    }
  }
  const GeoObject* held = geometry;
  bool owns = ownership == eOwnTakeOver;
  if (ownership != eOwnTakeOver && ownership != eOwnBorrow) {
    // A copy, also for an unknown code: neither a leak nor a dangling pointer.
    held = CopyGeometry(geometry);
    owns = true;
  }
  SetEmpty();
  if (held == nullptr) return;
  type_ = ALLTYPE_GEOMETRY;
  geometry_ = held;
  ownsGeometry_ = owns;
}

#if defined(__GNUC__)
__attribute__((noinline))
#endif
void VnValue::AssignForeign(const AllType* other) {
  if (other == nullptr) {
    SetEmpty();
    return;
  }
  // Another library's value: take its geometry, else its text form.
  const GeoObject* geometry = nullptr;
  if (other->GetGeoObject(&geometry, false) && geometry != nullptr) {
    SetGeometry(geometry, eOwnCopy);
    return;
  }
  char text[256];
  other->ToString(text, sizeof text, -1, false);
  if (text[0] == '\0') {
    SetEmpty();
  } else {
    SetText(text, std::strlen(text));
  }
}

void VnValue::Assign(const AllType* other) {
  // The slow cases out of line, so that the common copies of a row value
  // into a scratch value cost little more than the fields they copy.
  const VnValue* value = ExactCast<const VnValue>(other);
  if (value == nullptr) {
    AssignForeign(other);
    return;
  }
  if (value == this) return;
  switch (value->type_) {
    case ALLTYPE_STRING:
      // A lent text stays lent, as a borrowed geometry stays borrowed.
      if (value->LendsText()) {
        LendText(value->text_, value->length_);
      } else if (!HoldsText(value->text_, value->length_) || LendsText()) {
        SetText(value->text_, value->length_);
      }
      return;
    case ALLTYPE_NONE:
      SetEmpty();
      return;
    case ALLTYPE_DOUBLE:
      SetDouble(value->real_);
      return;
    case ALLTYPE_GEOMETRY:
      // A copy of an owned geometry is owned; a borrowed one stays borrowed.
      SetGeometry(value->geometry_, value->ownsGeometry_ ? eOwnCopy : eOwnBorrow);
      return;
    default:
      // Only integer codes remain: dates and floats never stand in type_.
      ReplaceInteger(value->type_, value->integer_);
      return;
  }
}

bool VnValue::SetFromString(const char* text, ALLTYPE_TYPE type, int length, bool /*strict*/) {
  if (fault::ShouldFail("SetFromString")) return false;
  return ParseInto(this, text, type, length);
}

char* VnValue::ToString(char* buffer, int size, int length, bool quoted) const {
  if (buffer == nullptr || size <= 0) return buffer;
  char number[64];
  switch (KindOf(type_)) {
    case eKindText: {
      std::size_t textLength = length_;
      if (length >= 0 && static_cast<std::size_t>(length) < textLength) textLength = length;
      if (!quoted) {
        WriteCut(buffer, size, text_, textLength);
        return buffer;
      }
      // "text" with inner quotes doubled; cut as a whole.
      std::string out;
      try {
        out.reserve(textLength + 2);
        out += '"';
        for (std::size_t i = 0; i < textLength; ++i) {
          if (text_[i] == '"') out += '"';
          out += text_[i];
        }
        out += '"';
      } catch (...) {
        buffer[0] = '\0';
        return buffer;
      }
      WriteCut(buffer, size, out.data(), out.size());
      return buffer;
    }
    case eKindInteger:
      std::snprintf(number, sizeof number, "%lld", static_cast<long long>(integer_));
      break;
    case eKindReal:
      std::snprintf(number, sizeof number, "%.15g", real_);
      break;
    case eKindGeometry:
      std::snprintf(number, sizeof number, "<geometry>");
      break;
    default:
      number[0] = '\0';
      break;
  }
  WriteCut(buffer, size, number, std::strlen(number));
  return buffer;
}

bool VnValue::GetLong(int32_t* out, bool strict) const {
  if (out == nullptr) return false;
  // A range cell, the common call, before the switch.
  if (type_ == ALLTYPE_LONG) {
    *out = Saturate32(integer_);
    return true;
  }
  *out = 0;
  switch (KindOf(type_)) {
    case eKindEmpty:
      return true;  // an empty field reads as 0
    case eKindInteger:
      *out = Saturate32(integer_);
      return true;
    case eKindReal:
      if (std::isnan(real_)) return false;
      *out = DoubleToLong(real_);
      return true;
    case eKindText: {
      // Strict: the whole text is an integer. Otherwise its leading integer
      // counts, as for "12A" or "12.5".
      const char* at = text_;
      const char* end = at + length_;
      int64_t value = 0;
      bool overflow = false;
      const char* stop = ReadInteger(SkipSpace(at, end), end, &value, &overflow);
      if (stop == nullptr) return false;
      if (strict && SkipSpace(stop, end) != end) return false;
      *out = Saturate32(value);
      return true;
    }
    default:
      return false;
  }
}

bool VnValue::GetGeoObject(const GeoObject** out, bool /*copy*/) const {
  // The geometry is always lent, whatever `copy` says: it stays the value's,
  // so no caller can be left owning (or wrongly deleting) it.
  if (out == nullptr) return false;
  *out = nullptr;
  if (type_ != ALLTYPE_GEOMETRY || geometry_ == nullptr) return false;
  *out = geometry_;
  return true;
}

ALLTYPE_CMP VnValue::Compare(const AllType* other) const {
  const VnValue* value = ExactCast<const VnValue>(other);
  if (value == nullptr) return eCmpNone;
  // Two texts, the common call (a key against a row's name), before the kinds.
  if (type_ == ALLTYPE_STRING && value->type_ == ALLTYPE_STRING) {
    if (length_ == value->length_ &&
        (text_ == value->text_ || std::memcmp(text_, value->text_, length_) == 0)) {
      return eCmpEqual;
    }
    return FromThreeWay(CompareTextNoCase(text_, length_, value->text_, value->length_));
  }
  // Dates never stand in type_, so no other text kind remains below.
  Kind mine = KindOf(type_);
  Kind theirs = KindOf(value->type_);
  if (mine == eKindInteger && theirs == eKindInteger) {
    return FromThreeWay(integer_ < value->integer_ ? -1 : (integer_ > value->integer_ ? 1 : 0));
  }
  if (mine == eKindReal && theirs == eKindReal) {
    if (std::isnan(real_) || std::isnan(value->real_)) return eCmpNone;
    return FromThreeWay(real_ < value->real_ ? -1 : (real_ > value->real_ ? 1 : 0));
  }
  if (mine == eKindInteger && theirs == eKindReal) {
    if (std::isnan(value->real_)) return eCmpNone;
    return FromThreeWay(CompareIntegerReal(integer_, value->real_));
  }
  if (mine == eKindReal && theirs == eKindInteger) {
    if (std::isnan(real_)) return eCmpNone;
    return FromThreeWay(-CompareIntegerReal(value->integer_, real_));
  }
  if (mine == eKindGeometry && theirs == eKindGeometry && geometry_ == value->geometry_) {
    return eCmpEqual;  // the same object; different geometries do not order
  }
  return eCmpNone;
}

int CompareTextNoCase(const char* a, std::size_t aLength, const char* b, std::size_t bLength) {
  // vnToUpper's ASCII rule, inline: this is the inner loop of every key
  // seek and sort.
  auto upper = [](char c) {
    const int byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte;
  };
  // Equal texts are the common case of a walk over the rows of one name.
  if (aLength == bLength && (aLength == 0 || std::memcmp(a, b, aLength) == 0)) return 0;
  std::size_t common = aLength < bLength ? aLength : bLength;
  for (std::size_t i = 0; i < common; ++i) {
    if (a[i] == b[i]) continue;
    int l = upper(a[i]);
    int r = upper(b[i]);
    if (l != r) return l < r ? -1 : 1;
  }
  if (aLength == bLength) return 0;
  return aLength < bLength ? -1 : 1;
}

AllType* CreateAllType() {
  if (fault::ShouldFail("CreateAllType")) return nullptr;
  try {
    return new VnValue();
  } catch (...) {
    return nullptr;
  }
}

AllType* CreateAllType(const AllType* other) {
  if (fault::ShouldFail("CreateAllType")) return nullptr;
  if (other == nullptr) return nullptr;
  VnValue* copy = nullptr;
  try {
    copy = new VnValue();
  } catch (...) {
    return nullptr;
  }
  copy->Assign(other);
  // Assign empties the value when memory for the text or geometry ran out.
  const VnValue* source = ExactCast<const VnValue>(other);
  if (source != nullptr && copy->type() != source->type()) {
    delete copy;
    return nullptr;
  }
  return copy;
}

AllType* CreateAllType(const GeoObject* geometry, const CSYS* /*csys*/, ALLTYPE_OWNERSHIP ownership) {
  // On failure nothing is taken over: the geometry stays the caller's.
  if (fault::ShouldFail("CreateAllType")) return nullptr;
  if (geometry == nullptr) return nullptr;
  VnValue* value = nullptr;
  try {
    value = new VnValue();
  } catch (...) {
    return nullptr;
  }
  value->SetGeometry(geometry, ownership);
  if (value->type() != ALLTYPE_GEOMETRY) {
    delete value;
    return nullptr;
  }
  return value;
}

AllType* StringToAlltype(const char* text, ALLTYPE_TYPE type, int length, bool /*strict*/) {
  if (fault::ShouldFail("StringToAlltype")) return nullptr;
  VnValue* value = nullptr;
  try {
    value = new VnValue();
  } catch (...) {
    return nullptr;
  }
  if (!ParseInto(value, text, type, length)) {
    delete value;
    return nullptr;
  }
  return value;
}

ALLTYPE_CMP CmpAllType(const AllType* a, const AllType* b, bool /*strict*/) {
  if (a == nullptr || b == nullptr) return eCmpNone;
  return a->Compare(b);
}
