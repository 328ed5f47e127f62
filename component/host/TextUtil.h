// Text helpers of the platform. Texts are NUL-terminated UTF-8 bytes; case
// rules and character classes act on ASCII letters only, other bytes pass
// through unchanged.
#pragma once

#include <cstddef>

// Copies at most size - 1 bytes of `source` and a terminator into `target`
// (nothing when size is 0). Returns target.
char* strcpyn(char* target, const char* source, std::size_t size);

// True when the first `count` bytes of a and b are equal ignoring ASCII case
// (a shorter text is equal only if both end at the same place).
bool strniequ(const char* a, const char* b, std::size_t count);

// Compares two names ignoring ASCII case, leading and trailing blanks, and
// with each run of blanks taken as one space. 0 when equal, < 0 or > 0 in
// byte order of the upper-case forms otherwise.
int strcmp_normalized(const char* a, const char* b);

// Remove leading / trailing white space (isspace of the C locale) in place.
// Both return text.
char* ltrim(char* text);
char* rtrim(char* text);

// ASCII case conversion in place; return text.
char* vnStrUpr(char* text);
char* vnStrLwr(char* text);

// ASCII character tests and conversion on a byte value (0..255 or EOF-free).
int vnToUpper(int c);
bool vnIsUpper(int c);
bool vnIsLower(int c);
bool vnIsAlpha(int c);
bool vnIsAlphaNum(int c);
