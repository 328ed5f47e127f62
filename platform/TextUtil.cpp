// Text helpers. Every byte is read as unsigned char, so bytes of UTF-8
// sequences (128..255, negative as plain char) are never passed to <cctype>
// and never change under the ASCII case rules.
#include "host/TextUtil.h"

#include <cstring>

namespace {

inline unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

inline int UpperByte(char c) { return vnToUpper(Byte(c)); }

// White space of the C locale.
inline bool IsSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Blanks of a name: spaces and tabs.
inline bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }

// Reads a name in its normalised form: upper case, no leading or trailing
// blanks, each inner run of blanks one space. Next() gives 0 at the end.
class NormalizedReader {
 public:
  explicit NormalizedReader(const char* text) : at_(text != nullptr ? text : "") {
    while (IsBlank(Byte(*at_))) ++at_;
  }

  int Next() {
    if (*at_ == '\0') return 0;
    if (IsBlank(Byte(*at_))) {
      while (IsBlank(Byte(*at_))) ++at_;
      return *at_ == '\0' ? 0 : ' ';  // trailing blanks count for nothing
    }
    return UpperByte(*at_++);
  }

 private:
  const char* at_;
};

}  // namespace

char* strcpyn(char* target, const char* source, std::size_t size) {
  if (target == nullptr || size == 0) return target;
  std::size_t length = 0;
  if (source != nullptr) {
    // memchr reads no further than the NUL it finds (or size - 1 bytes).
    const void* end = std::memchr(source, '\0', size - 1);
    length = end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - source)
                            : size - 1;
    std::memmove(target, source, length);
  }
  target[length] = '\0';
  return target;
}

bool strniequ(const char* a, const char* b, std::size_t count) {
  if (a == nullptr || b == nullptr) return a == b;
  for (std::size_t i = 0; i < count; ++i) {
    if (UpperByte(a[i]) != UpperByte(b[i])) return false;
    if (a[i] == '\0') return true;  // both end here
  }
  return true;
}

int strcmp_normalized(const char* a, const char* b) {
  NormalizedReader left(a);
  NormalizedReader right(b);
  for (;;) {
    int l = left.Next();
    int r = right.Next();
    if (l != r) return l - r;
    if (l == 0) return 0;
  }
}

char* ltrim(char* text) {
  if (text == nullptr) return text;
  std::size_t skip = 0;
  while (IsSpace(Byte(text[skip]))) ++skip;
  if (skip > 0) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
  return text;
}

char* rtrim(char* text) {
  if (text == nullptr) return text;
  std::size_t length = std::strlen(text);
  while (length > 0 && IsSpace(Byte(text[length - 1]))) --length;
  text[length] = '\0';
  return text;
}

char* vnStrUpr(char* text) {
  if (text == nullptr) return text;
  for (char* at = text; *at != '\0'; ++at) {
    if (vnIsLower(Byte(*at))) *at = static_cast<char>(*at - 'a' + 'A');
  }
  return text;
}

char* vnStrLwr(char* text) {
  if (text == nullptr) return text;
  for (char* at = text; *at != '\0'; ++at) {
    if (vnIsUpper(Byte(*at))) *at = static_cast<char>(*at - 'A' + 'a');
  }
  return text;
}

int vnToUpper(int c) { return vnIsLower(c) ? c - 'a' + 'A' : c; }

bool vnIsUpper(int c) { return c >= 'A' && c <= 'Z'; }

bool vnIsLower(int c) { return c >= 'a' && c <= 'z'; }

bool vnIsAlpha(int c) { return vnIsUpper(c) || vnIsLower(c); }

bool vnIsAlphaNum(int c) { return vnIsAlpha(c) || (c >= '0' && c <= '9'); }
