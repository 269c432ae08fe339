#include "engine/core/io/file_line_reader.h"

#include "engine/core/io/file_system.h"

namespace {

// Gives back the byte just read, for the next line to begin with. A file
// that cannot seek back loses it; the local disk and the memory packs can.
void Unread(CFile& file) { (void)file.Seek(kSeekCurrent, -1); }

}  // namespace

int32_t paReadFileLine(CFile& file, char* line, int32_t capacity) {
  int32_t length = 0;
  for (;;) {
    char byte = 0;
    if (file.Read(&byte, 1) != 1) return length > 0 ? length : -1;
    if (byte == '\n') return length;
    if (byte == '\r') {
      char next = 0;
      if (file.Read(&next, 1) == 1 && next != '\n') Unread(file);
      return length;
    }
    if (length >= capacity) {
      Unread(file);
      return length;
    }
    line[length++] = byte;
  }
}
