#include "engine/core/text/text_compare.h"

#include <cstring>

#include "engine/core/text/name_hash.h"

namespace {

uint8_t Folded(char byte) { return static_cast<uint8_t>(paFoldAsciiUpper(byte)); }

// Whether `pattern` matches folded at the start of `text`.
bool MatchesFoldedAt(const char* text, const char* pattern) {
  for (; *pattern; ++text, ++pattern) {
    if (Folded(*text) != Folded(*pattern)) return false;
  }
  return true;
}

// The number of leading bytes of `search` that match at `text`.
int32_t MatchedPrefix(const char* text, const char* search) {
  int32_t matched = 0;
  while (search[matched] && text[matched] == search[matched]) ++matched;
  return matched;
}

// Appends `count` bytes while room is left (one byte is kept for the zero).
void AppendBounded(char* buffer, int32_t size, int32_t& written, const char* bytes, int32_t count) {
  for (int32_t i = 0; i < count && written < size - 1; ++i) buffer[written++] = bytes[i];
}

}  // namespace

bool paStrEqual(const char* a, const char* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return strcmp(a, b) == 0;
}

bool paStrEqualNoCase(const char* a, const char* b) {
  if (!a && !b) return true;
  if (!a || !b) return false;
  return paStrICmp(a, b) == 0;
}

bool paStrNEqualNoCase(const char* a, const char* b, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (Folded(a[i]) != Folded(b[i])) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

int32_t paStrICmp(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int32_t difference = static_cast<int32_t>(Folded(*a)) - static_cast<int32_t>(Folded(*b));
    if (difference != 0 || *a == 0) return difference;
  }
}

const char* paStrIStr(const char* text, const char* pattern) {
  if (!text || !pattern || !*text || !*pattern) return nullptr;
  const size_t patternLength = strlen(pattern);
  for (size_t remaining = strlen(text); remaining >= patternLength; ++text, --remaining) {
    if (MatchesFoldedAt(text, pattern)) return text;
  }
  return nullptr;
}

bool paStrContainsNoCase(const char* text, const char* pattern) {
  if (!text || !*text) return false;
  if (!pattern || !*pattern) return true;
  return paStrIStr(text, pattern) != nullptr;
}

bool paStrEndsWithNoCase(const char* text, const char* suffix) {
  if (!text && !suffix) return true;
  if (!text || !suffix) return false;
  const size_t textLength = strlen(text);
  const size_t suffixLength = strlen(suffix);
  return suffixLength <= textLength && MatchesFoldedAt(text + textLength - suffixLength, suffix);
}

int32_t paStrReplace(const char* source, char* buffer, int32_t size, const char* search,
                     const char* replacement) {
  if (size <= 0) return 0;
  const int32_t searchLength = static_cast<int32_t>(strlen(search));
  const int32_t replacementLength = static_cast<int32_t>(strlen(replacement));
  int32_t written = 0;
  while (*source && written < size - 1) {
    const int32_t matched = searchLength > 0 ? MatchedPrefix(source, search) : 0;
    if (matched == searchLength && matched > 0) {
      AppendBounded(buffer, size, written, replacement, replacementLength);
      source += matched;
    } else {
      const int32_t copied = matched > 0 ? matched : 1;
      AppendBounded(buffer, size, written, source, copied);
      source += copied;
    }
  }
  buffer[written] = 0;
  return written;
}
