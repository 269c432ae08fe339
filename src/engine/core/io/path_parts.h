#pragma once

#include "engine/core/text/fixed_string.h"

// Path texts taken apart and put together, in fixed strings (a result too
// long for its string is cut). '/' and '\' both separate folders.

// `a` joined with `b` by the file systems' join rule: one trailing separator
// of `a` and one leading separator of `b` dropped, '/' between them unless
// `a` is then empty; an empty `b` leaves `a` as it is.
void paJoinPath(const char* a, const char* b, paFixedStringBase& out);

// Split at the last '.' anywhere in the text (a folder's dot counts too), the
// dot dropped; without a dot the stem is empty and the extension the whole
// text.
void paSplitPathExtension(const char* path, paFixedStringBase& stem, paFixedStringBase& extension);

// Split at the first separator, which is dropped; without one the head is the
// whole text and the tail empty.
void paSplitPathFirst(const char* path, paFixedStringBase& head, paFixedStringBase& tail);

// The same at the last separator.
void paSplitPathLast(const char* path, paFixedStringBase& head, paFixedStringBase& tail);
