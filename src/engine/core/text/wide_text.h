#pragma once

#include <cstdint>

// Conversions between the engine's UTF-8 and the 16-bit wide text of the
// platform's file and window interfaces. Each character is one 16-bit unit:
// values above U+FFFF lose their high bits, and surrogate units are encoded
// as their own values.

// Converts at most size - 1 characters and zero-terminates (when size > 0);
// a character whose value is 0 ends the text. Returns the units written.
int32_t paUtf8ToWide(char16_t* buffer, int32_t size, const char* text);
// The whole text converted into (characters + 1) units on the "Global" heap;
// free with paHeap::Free.
char16_t* paUtf8ToWideAlloc(const char* text);

// Encodes unit by unit; output stops when one byte of room is left, even
// inside a character. Zero-terminates (when size > 0). Returns the bytes
// written.
int32_t paWideToUtf8(char* buffer, int32_t size, const char16_t* wide);
// The whole text converted into room for three bytes per unit plus the
// terminator on the "Global" heap; free with paHeap::Free.
char* paWideToUtf8Alloc(const char16_t* wide);

// The number of units before the terminating zero.
int32_t paWideLength(const char16_t* wide);
