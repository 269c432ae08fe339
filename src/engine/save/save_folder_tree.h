#pragma once

// Walking and removing the folders of the saved games: the delete jobs and
// the listing search folders with wildcard patterns and take apart whole
// mount folders.
//
//   paSaveFolderSearch search;
//   paErrorInfo error;
//   if (!search.Begin("root\\Career*", error)) ...     // the folder cannot be read
//   while (search.Next()) {
//     if (search.IsFolder()) ...                        // a real folder, never a link
//   }
//
//   if (!paSaveRemoveTree("root\\Career001", error)) ... // what failed first
//
// Names a listing gives come from the disk and may be anything the file
// system allows; they are joined only when they name one entry of the folder
// (paSaveJoinListedName), so that no name can lead a walk outside the folder
// it was found in. Symbolic links are entries like files: removed as links,
// never followed.

#include <cstdint>

#include "engine/core/runtime/error_info.h"
#include "engine/core/text/fixed_string.h"
#include "platform/windows/files.h"

// `folder`, '\', `name`: false, `out` unchanged, for an empty name, "." or
// "..", a name holding '\' or '/', or a path longer than the platform takes.
// Unlike paSaveJoinName it takes wildcards, colons and control characters,
// which a name found on the disk may hold and which mean nothing in a path
// that is not a search pattern.
[[nodiscard]] bool paSaveJoinListedName(const char* folder, const char* name, paFixedStringBase& out);

// One search of a folder, its entries one at a time without "." and "..".
// Small enough for the jobs' 64 KiB thread stacks.
class paSaveFolderSearch {
 public:
  paSaveFolderSearch() = default;
  paSaveFolderSearch(const paSaveFolderSearch&) = delete;
  paSaveFolderSearch& operator=(const paSaveFolderSearch&) = delete;
  ~paSaveFolderSearch() { End(); }

  // Searches the folder of `pattern` for the names its last part matches
  // ('*', '?', letters without case). A pattern that matches nothing is an
  // empty search; a folder that is missing or cannot be read, or a pattern
  // the platform refuses, fails with the mapped system error.
  [[nodiscard]] bool Begin(const char* pattern, paErrorInfo& error);
  // Moves to the next entry; false at the end.
  [[nodiscard]] bool Next();
  void End();

  // The current entry, in UTF-8.
  const char* GetName() const { return m_name; }
  // A folder that is not a symbolic link: the one kind of entry to descend
  // into.
  bool IsFolder() const;
  bool IsLink() const { return (m_data.attributes & platform::kFileAttributeReparsePoint) != 0; }
  uint64_t GetSize() const { return m_data.size; }

 private:
  platform::FindHandle m_find = nullptr;
  // The first entry is read by Begin and handed out by the first Next.
  bool m_pending = false;
  platform::FindData m_data;
  char m_name[platform::kMaxPath * 3 + 1] = {};
};

// Removes `path` with everything under it: every file (and every symbolic
// link, as a link) first, then the folders from the deepest up, `path`
// last. A path that is itself a file or a link is deleted as one. Nothing
// outside `path` is touched. A missing path succeeds (nothing to remove).
// Goes on past failures, removing what it can; false with the first
// failure's mapped system error (API_CALL_INVALID for an entry whose name
// cannot be joined into a path, NO_MEMORY when the walk's lists cannot
// grow).
[[nodiscard]] bool paSaveRemoveTree(const char* path, paErrorInfo& error);
