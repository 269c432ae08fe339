#pragma once

#include <cstdint>

// Conversions between the engine's UTF-8 and the UTF-16 wide text of the
// platform's file and window interfaces. Characters above U+FFFF become
// surrogate pairs, which no conversion ever splits.

// Converts as many whole characters as fit in size - 1 units and
// zero-terminates (when size > 0). Malformed UTF-8 becomes U+FFFD as
// paUtf8::DecodeScalar reads it, so no unit before the end is 0 and nothing
// after a malformed sequence is lost. Returns the units written.
int32_t paUtf8ToWide(char16_t* buffer, int32_t size, const char* text);
// The units paUtf8ToWide writes for the whole text, the terminator not
// counted.
int32_t paUtf8WideLength(const char* text);
// The whole text converted on the "Global" heap; free with paHeap::Free.
char16_t* paUtf8ToWideAlloc(const char* text);

// For names of files and folders: the whole name, or nothing. False (and an
// empty buffer, when size > 0) for a name that is not well-formed UTF-8 or
// whose units and terminator do not fit in `size`. A name is never replaced
// in part or cut, since two different names must never reach the system as
// one: "a\xFF" and "a\xFE" would both become "a\uFFFD", the name of a third
// file, and two long names would meet in their common start.
bool paUtf8ToWideName(char16_t* buffer, int32_t size, const char* name);

// Encodes character by character: a surrogate pair as one four-byte
// character, a lone surrogate as U+FFFD. Output stops when one byte of room
// is left, even inside a character. Zero-terminates (when size > 0). Returns
// the bytes written.
int32_t paWideToUtf8(char* buffer, int32_t size, const char16_t* wide);
// The whole text converted into room for three bytes per unit plus the
// terminator on the "Global" heap; free with paHeap::Free.
char* paWideToUtf8Alloc(const char16_t* wide);

// The number of units before the terminating zero.
int32_t paWideLength(const char16_t* wide);
