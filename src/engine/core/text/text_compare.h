#pragma once

#include <cstdint>

// Byte-wise comparisons of zero-terminated text with ASCII case folding:
// A to Z compare as a to z, every other byte as it is (so names differing only
// in accented letters stay distinct).

// The same pointer: true; one null: false; else byte-wise equality.
bool paStrEqual(const char* a, const char* b);
// Both null: true; one null: false; else folded equality.
bool paStrEqualNoCase(const char* a, const char* b);
// True when the first `count` bytes match folded, or both texts end together
// before that; a count of 0 is always true.
bool paStrNEqualNoCase(const char* a, const char* b, int32_t count);
// The difference of the first unequal folded bytes (as unsigned), 0 when the
// texts end together.
int32_t paStrICmp(const char* a, const char* b);
// The first folded occurrence of `pattern`; null when either is null or empty.
const char* paStrIStr(const char* text, const char* pattern);
// An empty (or null) text: false; an empty (or null) pattern: true; else
// whether a folded occurrence exists.
bool paStrContainsNoCase(const char* text, const char* pattern);
// Both null: true; one null: false; else whether the text's tail matches the
// suffix folded.
bool paStrEndsWithNoCase(const char* text, const char* suffix);

// Copies `source` into the buffer, replacing each occurrence of `search` by
// `replacement`, left to right. A partial match is copied as it is and the
// scan goes on after it. At most size - 1 bytes, zero-terminated (when
// size > 0). Returns the bytes written.
int32_t paStrReplace(const char* source, char* buffer, int32_t size, const char* search,
                     const char* replacement);
