#pragma once

#include <cstddef>
#include <cstdint>

// A strict check of JSON text against the JSON grammar (RFC 8259), run before
// the text reaches the JSON reader.
//
// JsonCpp, even in its strict mode, reads some texts the grammar forbids (a
// lone "-", leading zeros, raw control characters inside strings, a low
// surrogate escape on its own or after a high one that is not followed by a
// low one) and throws a C++ exception, rather than answering false, when
// nesting passes its stack limit. This pass refuses all of those, so the reader
// only ever sees text it reads correctly and never meets its own limit.
//
// Accepted: one value of any kind (not only arrays and objects) between
// optional white space (space, tab, line feed, carriage return); repeated
// object keys (the reader keeps the last). Refused besides what the grammar
// forbids: a byte order mark, comments, malformed UTF-8 (overlong forms,
// encoded surrogates, values above U+10FFFF, truncated or stray bytes), and
// more than `maxDepth` arrays and objects nested inside one another.
bool paIsStrictJson(const char* text, size_t length, int32_t maxDepth);
