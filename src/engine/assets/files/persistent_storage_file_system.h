#pragma once

// The player's saved games layered over the game data: what is written goes
// to the user's saved-games folder; what is read comes from there when it is
// there, else from the game data.
//
//   CPersistentStorageFileSystem storage(&gameData, productName);
//   CFile* file = storage.Open("options.cfg", false, kFileModeRead);  // saves, else game data
//   CFile* save = storage.Open("career.sav", true, kFileModeWrite);   // saves only
//   storage.GetWorkingDirectory();  // ".../Decider\" (a '\' ends it)

#include <cstdint>

#include "engine/core/io/file_system.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/text/string.h"

struct lua_State;

// Slots 0 to 12 of the file-system interface and the modified times. A file
// opened here belongs to the file system that opened it (the saved games or
// the fallback); the reads, writes and seeks of this object keep the file's
// position themselves, so that a seek to where the file already is never
// reaches the store.
//
// Reads fall back, changes never do: an open for reading (create false,
// kFileModeRead), Exists, GetModifiedTime and GetFreeSpace ask the fallback
// when the saved games cannot answer; an open that creates or writes, a
// delete and a rename act on the saved games alone, so that nothing here
// ever writes into or removes a file of the game data.
class CPersistentStorageFileSystem final : public CFileSystem {
 public:
  // The saved-games folder is the platform's folder for saved data, then
  // `subFolder` when not empty, then `productName` (the game constants'
  // product name); every missing folder of it is made. `fallback` must
  // outlive this object. Without such a folder (the platform knows none, or
  // it cannot be made) the saved games hold nothing: reads go to the
  // fallback and changes fail.
  CPersistentStorageFileSystem(paRootedFileSystem* fallback, const paString& productName,
                               const paString& subFolder = paString());
  ~CPersistentStorageFileSystem() override = default;

  [[nodiscard]] CFile* Open(const char* path, bool create, uint8_t mode) override;
  [[nodiscard]] bool Exists(const char* path) override;
  [[nodiscard]] bool Delete(const char* path) override;
  int64_t GetFreeSpace() override;
  // The saved games.
  CFileSystem* GetFileSystem() override { return &m_saves; }
  // True for a null file or one without a file system.
  [[nodiscard]] bool Close(CFile* file) override;
  int32_t Read(CFile* file, void* buffer, int32_t bytes) override;
  int32_t Write(CFile* file, const void* buffer, int32_t bytes) override;
  [[nodiscard]] bool Seek(CFile* file, uint8_t origin, int64_t offset) override;
  int64_t Tell(CFile* file) override;
  bool IsEndOfFile(CFile* file) override;
  int64_t GetSize(CFile* file) override;
  [[nodiscard]] bool Flush(CFile* file) override;
  [[nodiscard]] bool Rename(const char* from, const char* to, bool replace) override;
  // Seconds since 1970-01-01 UTC; 0 when neither store can tell.
  virtual uint64_t GetModifiedTime(CFile* file);
  virtual uint64_t GetModifiedTime(const char* path);

  // The saved-games folder, ending in a separator; empty when there is none.
  paString GetWorkingDirectory() const { return m_saves.GetRoot(); }
  bool HasSaveFolder() const { return m_hasSaveFolder; }
  paRootedFileSystem* GetFallback() const { return m_fallback; }

 private:
  paRootedFileSystem* m_fallback;
  paLocalFileSystem m_saves;
  bool m_hasSaveFolder = false;
};

namespace paLua {

// Registers "CPersistentStorageFileSystem" ("CFileSystem" first, when it is
// not yet registered) with the namespace table on the stack top. The
// binding list runs it; tests may call it directly.
void RegisterPersistentStorageFileSystem(lua_State* state);

}  // namespace paLua
