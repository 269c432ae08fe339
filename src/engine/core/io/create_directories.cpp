#include "engine/core/io/create_directories.h"

#include <cstring>

#include "engine/core/text/wide_text.h"
#include "platform/windows/files.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The folder `path` exists afterwards (made now, or by someone else in the
// meantime).
bool IsFolder(const char* path) {
  const uint32_t attributes = platform::GetFileAttributes(path);
  return attributes != platform::kInvalidFileAttributes && (attributes & platform::kFileAttributeDirectory) != 0;
}

bool EnsureFolder(const char* path) {
  if (platform::GetFileAttributes(path) != platform::kInvalidFileAttributes) return IsFolder(path);
  char16_t wide[platform::kMaxPath + 1];
  if (!paUtf8ToWideName(wide, platform::kMaxPath + 1, path)) return false;
  if (platform::CreateDirectory(wide)) return true;
  return platform::GetLastError() == platform::kErrorAlreadyExists && IsFolder(path);
}

}  // namespace

bool paCreateDirectories(const char* path) {
  if (!path || !*path) return false;
  const size_t length = strlen(path);
  // A path the platform could take whole (in bytes it may be longer than
  // kMaxPath units; the platform's own check decides on the rest).
  char prefix[platform::kMaxPath * 4];
  if (length >= sizeof(prefix)) return false;
  memcpy(prefix, path, length + 1);
  // Each separator ends a folder that must exist before the next one is made:
  // cut the text there, make sure of the folder, and put the separator back.
  for (size_t i = 1; i < length; ++i) {
    if (!IsSeparator(prefix[i]) || IsSeparator(prefix[i - 1])) continue;
    const char separator = prefix[i];
    prefix[i] = 0;
    const bool isDrive = i == 2 && prefix[1] == ':';  // "C:" is no folder to make
    const bool made = isDrive || EnsureFolder(prefix);
    prefix[i] = separator;
    if (!made) return false;
  }
  if (IsSeparator(prefix[length - 1])) return true;
  return EnsureFolder(prefix);
}
