// Scanning functions for taking a search text apart. Blanks here are tab,
// line feed, form feed, carriage return and space; vertical tab is not a
// blank. A token is a run of characters that are neither blanks nor '-', or
// a single '-'. "None" is a null pointer.
#pragma once

// True for the five blank characters.
bool IsBlank(char c);

// The first character at or after `text` that is not a blank; null when that
// character is the terminator.
const char* SkipBlanks(const char* text);

// Skips blanks, then letters and digits, then blanks again; the position
// reached, or null when it is the terminator.
const char* SkipWordAndBlanks(const char* text);

// The start of the token that ends before `position`, blanks between them
// skipped; null when only blanks (or nothing) stand between `start` and
// `position`. REQUIRES: start <= position, both in one text.
const char* PreviousToken(const char* start, const char* position);
