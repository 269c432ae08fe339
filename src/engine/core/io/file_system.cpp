#include "engine/core/io/file_system.h"

#include <cstddef>
#include <cstring>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsDriveAbsolute(const char* path) { return path[0] != 0 && path[1] == ':'; }

// What the parts of a path do, with '/' and '\' both separating parts (the
// platform turns either into its own): whether a ".." part climbs above
// where the path began, and whether there is a ".." part at all. Empty and
// "." parts go nowhere.
struct PathClimb {
  bool leavesStart = false;
  bool hasParentPart = false;
};

PathClimb ClimbOf(const char* path) {
  PathClimb climb;
  int32_t depth = 0;
  for (const char* part = path; *part;) {
    const char* end = part;
    while (*end && !IsSeparator(*end)) ++end;
    const ptrdiff_t length = end - part;
    if (length == 2 && part[0] == '.' && part[1] == '.') {
      climb.hasParentPart = true;
      if (--depth < 0) climb.leavesStart = true;
    } else if (length > 1 || (length == 1 && part[0] != '.')) {
      ++depth;
    }
    part = *end ? end + 1 : end;
  }
  return climb;
}

}  // namespace

bool paPathClimbsOut(const char* path) { return path && ClimbOf(path).leavesStart; }

bool paIsPlainRelativePath(const char* path) {
  if (!path) return false;
  return !IsSeparator(path[0]) && !IsDriveAbsolute(path) && !ClimbOf(path).hasParentPart;
}

int32_t CFile::Read(void* buffer, int32_t bytes) {
  const int32_t read = m_owner->Read(this, buffer, bytes);
  if (m_position >= 0) m_position += read;
  return read;
}

int32_t CFile::Write(const void* buffer, int32_t bytes) {
  const int32_t written = m_owner->Write(this, buffer, bytes);
  if (m_position >= 0) m_position += written;
  return written;
}

bool CFile::Seek(uint8_t origin, int64_t offset) {
  int64_t expected = -1;
  if (origin == kSeekBegin) {
    if (m_position >= 0 && m_position == offset) return true;
    expected = offset;
  } else if (origin == kSeekCurrent) {
    if (offset == 0) return true;
    if (m_position >= 0 && __builtin_add_overflow(m_position, offset, &expected)) expected = -1;
  }
  const bool moved = m_owner->Seek(this, origin, offset);
  // A failed seek leaves the system's position unknown to us.
  m_position = moved && expected >= 0 ? expected : -1;
  return moved;
}

bool CFile::Close() {
  if (!m_owner) return true;
  return m_owner->Close(this);
}
