#pragma once

#include <cstdint>

// Base64 text (RFC 4648) for bytes that travel as text: sharing codes, online
// records, tokens from outside services.
//
//   char text[64];
//   if (paBase64Encode(bytes, size, text, sizeof(text))) ...   // "-_" and '.'
//   uint8_t bytes[48];
//   const int32_t size = paBase64Decode(text, bytes, sizeof(bytes));
//   if (size < 0) ...                                          // did not fit
//
// The engine's own encoder writes the URL- and file-name-safe alphabet
// (section 5) padded with '.', which survives URLs and file names unquoted;
// the standard encoder writes "+/" padded with '='. The one decoder reads
// both alphabets and both paddings and skips every other character (line
// breaks, spaces), so it takes the text of either encoder and of outside
// services alike.

// The text of n bytes takes 4 * ceil(n / 3) characters and a terminating
// zero. Both encoders answer false and write nothing when the capacity (in
// bytes, the zero included) is smaller, or when the source length is
// negative.
[[nodiscard]] bool paBase64Encode(const void* source, int32_t length, char* out, int32_t capacity);
[[nodiscard]] bool paBase64EncodeStandard(const void* source, int32_t length, char* out, int32_t capacity);

// Decodes a zero-terminated text group by group of four characters, until a
// group stands for fewer than three bytes (padding, the end of the text, or
// a malformed group, which stands for none). Answers the bytes written, or -1
// when a group's bytes did not fit in what is left of the capacity; the
// groups before it stay written. Nothing is written past the capacity, and
// the output is not zero-terminated.
[[nodiscard]] int32_t paBase64Decode(const char* text, void* out, int32_t capacity);

// The bytes (0 to 3) that four characters stand for, written to `out` most
// significant first. Trailing padding ('.' or '=') lowers the count; a group
// holding any other character that is not of the alphabets, or padding
// before a character that is, stands for nothing.
int32_t paBase64DecodeQuad(const char quad[4], uint8_t out[3]);
