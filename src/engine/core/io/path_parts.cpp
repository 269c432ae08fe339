#include "engine/core/io/path_parts.h"

#include <cstring>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The text is first taken into a fixed string (cut there when too long), then
// split around the byte at `at` (dropped). Without a split byte, the whole
// text goes to the head or to the tail as `wholeToHead` says.
void SplitAt(const paFixedStringBase& text, int32_t at, paFixedStringBase& head, paFixedStringBase& tail,
             bool wholeToHead) {
  if (at < 0) {
    if (wholeToHead) {
      head.CopyFrom(text);
      tail.Clear();
    } else {
      head.Clear();
      tail.CopyFrom(text);
    }
    return;
  }
  char before[kFixedStringCapacity + 1];
  memcpy(before, text.GetText(), static_cast<size_t>(at));
  before[at] = 0;
  tail.Assign(text.GetText() + at + 1);
  head.Assign(before);
}

int32_t FindFirst(const paFixedStringBase& text, bool (*matches)(char)) {
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    if (matches(text.GetText()[i])) return i;
  }
  return -1;
}

int32_t FindLast(const paFixedStringBase& text, bool (*matches)(char)) {
  for (int32_t i = text.GetLength() - 1; i >= 0; --i) {
    if (matches(text.GetText()[i])) return i;
  }
  return -1;
}

bool IsDot(char c) { return c == '.'; }

}  // namespace

void paJoinPath(const char* a, const char* b, paFixedStringBase& out) {
  paFixedString joined(a ? a : "");
  joined.AppendPath(b, '/');
  out.CopyFrom(joined);
}

void paSplitPathExtension(const char* path, paFixedStringBase& stem, paFixedStringBase& extension) {
  const paFixedString text(path ? path : "");
  SplitAt(text, FindLast(text, IsDot), stem, extension, false);
}

void paSplitPathFirst(const char* path, paFixedStringBase& head, paFixedStringBase& tail) {
  const paFixedString text(path ? path : "");
  SplitAt(text, FindFirst(text, IsSeparator), head, tail, true);
}

void paSplitPathLast(const char* path, paFixedStringBase& head, paFixedStringBase& tail) {
  const paFixedString text(path ? path : "");
  SplitAt(text, FindLast(text, IsSeparator), head, tail, true);
}
