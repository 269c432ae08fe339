#pragma once

#include <cstdarg>
#include <cstdint>

// Number parsing and formatting on zero-terminated text. Parsing is strict
// and cheap: no spaces, no plus sign and no overflow check (values wrap).

// An optional '-' as the first byte, then decimal digits up to the first
// other byte; no digits give 0.
int32_t paParseInt(const char* text);
int64_t paParseInt64(const char* text);
// Skips a leading "0x" (lower-case x only), then takes at most 16
// characters: 0-9, a-f and A-F add their value, any other character adds
// nothing but still shifts the result by four bits.
uint64_t paParseHex64(const char* text);

// The decimal text of a value, the minus sign first when there is room, then
// as many digits as size - 1 bytes allow; zero-terminated (when size > 0).
// Returns the bytes written.
int32_t paFormatInt(int32_t value, char* buffer, int32_t size);

// printf-style formatting of at most size - 1 bytes, zero-terminated (when
// size > 0). Returns the bytes written, or 0 when the output had to be cut
// or size is 0 or less.
int32_t paFormatToBuffer(char* buffer, int32_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int32_t paFormatToBufferV(char* buffer, int32_t size, const char* format, va_list arguments)
    __attribute__((format(printf, 3, 0)));
