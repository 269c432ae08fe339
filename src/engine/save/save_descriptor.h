#pragma once

#include <cstdint>

#include "engine/assets/time/utc_time.h"
#include "engine/core/containers/fixed_vector.h"
#include "engine/core/text/string.h"

// Saved games.
//
// A script (or engine code) describes one saved game with a CSaveDescriptor
// and hands it, with the bytes to keep, to the saved-game service; the
// service queues a job that keeps its own copy of the descriptor, and the
// caller polls the task it gets back. A listing fills a CSaveListResults
// (save_list_results.h) with one item per save found.
//
//   local d = CSaveDescriptor()
//   d.mountName = "Career"            -- the save's folder under the game's root
//   d.fileName = "Career"             -- the file is fileName .. ".SAV" in it
//   d.title, d.utc = "Week 12", UTCTime.now()
//   d.version = 5
//   d:addAcceptableVersion(4)         -- loads also take version 4 files
//   d:addAcceptableExtension("_pro")  -- listings also take "Career_pro..."
//
//   // Engine code: a job keeps its own copy for its whole life.
//   CSaveDescriptor copy(descriptor);
//   if (!copy.AcceptsVersion(headerVersion)) ...
//
// The descriptor is a plain value: it checks no names. Its fileName,
// mountName and extensions become folder and file names only in the file
// layer, which refuses unsafe ones where it builds the paths.
class CSaveDescriptor {
 public:
  static constexpr int32_t kMaxAcceptableVersions = 16;
  static constexpr int32_t kMaxAcceptableExtensions = 4;
  static constexpr int32_t kMaxAcceptableFolderExtensions = 1;

  // Every string empty, every number and flag zero, no acceptable versions
  // or folder extensions, and one acceptable extension: the empty string (so
  // that a listing takes the folder named exactly mountName, or mountName
  // and three digits).
  CSaveDescriptor();
  CSaveDescriptor(const CSaveDescriptor& other) = default;
  // Assignment (the Lua "set"): every field, the lists replaced.
  CSaveDescriptor& operator=(const CSaveDescriptor& other) = default;
  ~CSaveDescriptor() = default;

  // Builds a full copy of `source` in the raw storage `target` (each string
  // gains one reference). Answers the new descriptor.
  static CSaveDescriptor* CopyConstruct(void* target, const CSaveDescriptor& source);
  // Lets go of what the descriptor holds: its six strings become empty and
  // the three lists are emptied (their strings released). Numbers, flags and
  // the time stamp stay.
  void Clear();

  // Whether a file of version `version` may be loaded: it equals version or
  // one of the acceptable versions.
  bool AcceptsVersion(uint32_t version) const;

  // Appends to a list; false, nothing changed, when the list is full.
  [[nodiscard]] bool AddAcceptableVersion(uint32_t version);
  [[nodiscard]] bool AddAcceptableExtension(const paString& extension);
  [[nodiscard]] bool AddAcceptableFolderExtension(const paString& extension);

  paString m_fileName;
  paString m_title;
  paString m_subTitle;
  paString m_description;
  paString m_privateData;
  paUtcTime m_utc;
  uint32_t m_version = 0;
  int32_t m_maxSaves = 0;
  int32_t m_saveMountSize = 0;
  int32_t m_maxSaveSize = 0;
  bool m_writesMetadata = false;
  bool m_ignoreChecks = false;
  bool m_isFailContinuable = false;
  paString m_mountName;
  paFixedVector<uint32_t, kMaxAcceptableVersions> m_acceptableVersions;
  paFixedVector<paString, kMaxAcceptableExtensions> m_acceptableExtensions;
  paFixedVector<paString, kMaxAcceptableFolderExtensions> m_acceptableFolderExtensions;
};
