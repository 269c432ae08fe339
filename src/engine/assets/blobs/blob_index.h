#pragma once

// Blobs are read-only game data found by logical name. In the shipped
// (hashed) layout each blob's stored file is named after the 64-bit hash of
// its name, and the index, loaded from blob sets, maps hashes to location
// records; in the plain layout each name has its own stored file
// "<name>.pc" that carries its location in a 20-byte header.
//
//   paBlobIndex index(&blobFiles, /*hashedNames=*/true);
//   if (!index.AddEntries(hashes, locations, count)) ...   // a hash of 0 cannot be stored
//   if (index.Contains("textures/court.tex")) {
//     paBlobLocation location;
//     CFile* file = index.Open("textures/court.tex", &location);   // missing is fatal
//   }

#include <cstdint>
#include <mutex>

#include "engine/assets/blobs/blob_location.h"

class CFile;
class CFileSystem;

// One slot of the index table; hash 0 marks an empty slot.
struct paBlobIndexEntry {
  uint64_t hash;
  paBlobLocation location;
};

static_assert(sizeof(paBlobIndexEntry) == 24, "a hash and a location record");

class paBlobIndex {
 public:
  paBlobIndex(CFileSystem* files, bool hashedNames);
  ~paBlobIndex();
  paBlobIndex(const paBlobIndex&) = delete;
  paBlobIndex& operator=(const paBlobIndex&) = delete;

  // The location of a shipped blob: hashed, the index entry; plain, the
  // header of its stored file. A name that is not there stops the program.
  paBlobLocation Find(const char* name);
  // Opens the blob's stored file for reading and gives its location; parts
  // start at GetPartsOffset(). A missing name, a stored file that cannot be
  // opened or a plain file without a whole header and magic stops the
  // program: only shipped data is asked for.
  CFile* Open(const char* name, paBlobLocation* location);
  // Whether the blob is there; never fatal. The test for optional data.
  bool Contains(const char* name);
  // Find, then the two loaded sizes.
  void GetSizes(const char* name, uint32_t* size1, uint32_t* size2);

  // Adds `count` entries under the lock: a new hash takes a slot, a hash
  // already present takes the new location (later blob sets override
  // earlier ones). A hash of 0, which marks empty slots, cannot be stored:
  // then nothing is added and the answer is false.
  [[nodiscard]] bool AddEntries(const uint64_t* hashes, const paBlobLocation* locations, uint32_t count);
  // The entry of a hash, copied out under the lock; false when absent.
  [[nodiscard]] bool Lookup(uint64_t hash, paBlobLocation* location);

  // Where part 1 starts in a stored file.
  int32_t GetPartsOffset() const { return m_hashedNames ? 0 : kPlainBlobHeaderBytes; }
  bool HasHashedNames() const { return m_hashedNames; }
  CFileSystem* GetFileSystem() const { return m_files; }
  int32_t GetCount();
  int32_t GetSlotCount();

 private:
  // The slot holding `hash`, or the empty slot where it would go, or -1
  // when every slot has been visited. Under the lock.
  int64_t Probe(uint64_t hash) const;
  // Room for `count` entries: the limit becomes `count`, the slot count
  // max(count + 1, count * 100 / 75), and the entries are placed again.
  void Reserve(int64_t count);
  void Insert(uint64_t hash, const paBlobLocation& location);
  // Plain layout: opens "<name>.pc" and reads its header; null when the
  // file cannot be opened or its header is short or wrong.
  CFile* OpenPlain(const char* name, paBlobLocation* location);

  CFileSystem* m_files;
  bool m_hashedNames;
  std::mutex m_mutex;
  paBlobIndexEntry* m_entries = nullptr;
  int64_t m_slotCount = 0;
  int64_t m_limit = 0;
  int64_t m_count = 0;
};

// Stops the program for a blob that shipped data cannot do without, naming
// it on standard error first.
[[noreturn]] void paBlobFatal(const char* what, const char* name);
