#include "engine/assets/files/persistent_storage_file_system.h"

#include "engine/core/io/save_backup.h"
#include "engine/core/text/fixed_string.h"
#include "engine/luabind/core/file_system_bindings.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_vtable_map.h"

namespace {

constinit paLuaClassRecord s_persistentStorageRecord;

// An open that may serve a file of the game data: reading only, nothing
// created.
bool IsPlainRead(bool create, uint8_t mode) { return !create && mode == kFileModeRead; }

}  // namespace

template <>
struct paLuaClassOf<CPersistentStorageFileSystem> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_persistentStorageRecord; }
};

CPersistentStorageFileSystem::CPersistentStorageFileSystem(paRootedFileSystem* fallback, const paString& productName,
                                                           const paString& subFolder)
    : m_fallback(fallback) {
  paFixedString folder;
  m_hasSaveFolder = paMakeSaveFolder(productName.GetText(), subFolder.GetText(), folder);
  if (m_hasSaveFolder) {
    folder.AppendPath("", '\\');
    m_saves.SetRoot(folder.GetText());
  }
  // Engine code pushes this object to scripts as its own class.
  paLuaVtableMap::Set(paLuaGetVtable(this), &s_persistentStorageRecord);
}

CFile* CPersistentStorageFileSystem::Open(const char* path, bool create, uint8_t mode) {
  CFile* file = m_hasSaveFolder ? m_saves.Open(path, create, mode) : nullptr;
  if (!file && IsPlainRead(create, mode) && m_fallback) file = m_fallback->Open(path, create, mode);
  return file;
}

bool CPersistentStorageFileSystem::Exists(const char* path) {
  if (m_hasSaveFolder && m_saves.Exists(path)) return true;
  return m_fallback && m_fallback->Exists(path);
}

bool CPersistentStorageFileSystem::Delete(const char* path) { return m_hasSaveFolder && m_saves.Delete(path); }

int64_t CPersistentStorageFileSystem::GetFreeSpace() {
  const int64_t saves = m_hasSaveFolder ? m_saves.GetFreeSpace() : -1;
  if (saves >= 0 || !m_fallback) return saves;
  return m_fallback->GetFreeSpace();
}

bool CPersistentStorageFileSystem::Close(CFile* file) {
  if (!file || !file->GetOwner()) return true;
  return file->GetOwner()->Close(file);
}

int32_t CPersistentStorageFileSystem::Read(CFile* file, void* buffer, int32_t bytes) {
  if (!file || !file->GetOwner()) return 0;
  const int32_t read = file->GetOwner()->Read(file, buffer, bytes);
  // An unknown position (-1) stays unknown: adding to it would make up one.
  if (file->GetPosition() >= 0) file->SetPosition(file->GetPosition() + read);
  return read;
}

int32_t CPersistentStorageFileSystem::Write(CFile* file, const void* buffer, int32_t bytes) {
  if (!file || !file->GetOwner()) return 0;
  const int32_t written = file->GetOwner()->Write(file, buffer, bytes);
  if (file->GetPosition() >= 0) file->SetPosition(file->GetPosition() + written);
  return written;
}

// The cached position decides whether the store is asked at all: a seek from
// the start to where the file is, or by 0 from the current position, is
// answered here. A seek from the end leaves the position unknown, and so
// does a seek the store refuses.
bool CPersistentStorageFileSystem::Seek(CFile* file, uint8_t origin, int64_t offset) {
  if (!file || !file->GetOwner()) return false;
  const int64_t position = file->GetPosition();
  if (origin == kSeekBegin) {
    file->SetPosition(offset);
    if (position >= 0 && position == offset) return true;
  } else if (origin == kSeekCurrent) {
    if (position >= 0) {
      int64_t moved = -1;
      file->SetPosition(__builtin_add_overflow(position, offset, &moved) ? -1 : moved);
    }
    if (offset == 0) return true;
  } else {
    file->SetPosition(-1);
  }
  const bool moved = file->GetOwner()->Seek(file, origin, offset);
  if (!moved) file->SetPosition(-1);
  return moved;
}

int64_t CPersistentStorageFileSystem::Tell(CFile* file) {
  if (!file) return -1;
  if (file->GetPosition() >= 0) return file->GetPosition();
  return file->GetOwner() ? file->GetOwner()->Tell(file) : -1;
}

bool CPersistentStorageFileSystem::IsEndOfFile(CFile* file) {
  return file && file->GetOwner() && file->GetOwner()->IsEndOfFile(file);
}

int64_t CPersistentStorageFileSystem::GetSize(CFile* file) {
  return file && file->GetOwner() ? file->GetOwner()->GetSize(file) : -1;
}

bool CPersistentStorageFileSystem::Flush(CFile* file) {
  return file && file->GetOwner() && file->GetOwner()->Flush(file);
}

bool CPersistentStorageFileSystem::Rename(const char* from, const char* to, bool replace) {
  return m_hasSaveFolder && m_saves.Rename(from, to, replace);
}

// Each store is asked only about its own files: a file record of one store
// means nothing to the other.
uint64_t CPersistentStorageFileSystem::GetModifiedTime(CFile* file) {
  if (!file) return 0;
  if (file->GetOwner() == &m_saves) return m_saves.GetModifiedTime(file);
  if (m_fallback && file->GetOwner() == m_fallback) return m_fallback->GetModifiedTime(file);
  return 0;
}

uint64_t CPersistentStorageFileSystem::GetModifiedTime(const char* path) {
  const uint64_t saves = m_hasSaveFolder ? m_saves.GetModifiedTime(path) : 0;
  if (saves != 0 || !m_fallback) return saves;
  return m_fallback->GetModifiedTime(path);
}

// ---------------------------------------------------------------------------
// Script face: "CPersistentStorageFileSystem", a "CFileSystem" with the
// saved-games folder as its working directory.

void paLua::RegisterPersistentStorageFileSystem(lua_State* state) {
  paLua::RegisterFileSystemFirst(state);
  paLua::ReferenceClass<CPersistentStorageFileSystem>(state, &s_persistentStorageRecord,
                                                      "CPersistentStorageFileSystem", paLua::GetFileSystemRecord())
      .Method<&CPersistentStorageFileSystem::GetWorkingDirectory>("getWorkingDirectory")
      .End();
}

namespace {

paLuaBinder s_persistentStorageBinder(&paLua::RegisterPersistentStorageFileSystem);

}  // namespace
