#pragma once

#include <cstdint>

class CFile;

// The longest line the scripts' line reader hands out, in bytes.
inline constexpr int32_t kFileLineCapacity = 255;

// Reads the next line of `file` into `line` (not zero-terminated) and
// answers its length in bytes, or -1 at the end of the file when not one
// byte, terminator included, was left.
//
// A line ends at "\n", "\r\n" or a bare "\r" (the terminator is dropped), or
// at the end of the file, so a last line without a terminator is still a
// line. A byte read to look for the "\n" of a "\r\n" that turns out to begin
// the next line is given back by seeking one byte back.
//
// A line longer than `capacity` bytes is handed out in chunks: the first
// `capacity` bytes now, the rest as the next line (nothing is skipped). A
// terminator straight after a full chunk still ends that chunk, so a line of
// exactly `capacity` bytes reads as one line.
int32_t paReadFileLine(CFile& file, char* line, int32_t capacity);
