#include "engine/assets/files/remote_file_system.h"

#include <cstdint>

#include "engine/assets/files/file_service.h"

namespace {

// The store's handle rides in the file record's native handle.
uint32_t RemoteHandleOf(const CFile* file) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(file->GetNativeHandle()));
}

// What the caller hands in to be taken under the root: nothing that climbs
// out of it or stands alone (a leading separator, a drive letter), so that
// the store is never asked for a file outside the folder it serves.
bool StaysInStore(const char* path) { return paIsPlainRelativePath(path); }

}  // namespace

uint8_t paRemoteFileSystem::DispositionFor(bool create) {
  return create ? paFileService::kOpenOrCreate : paFileService::kOpenExisting;
}

uint8_t paRemoteFileSystem::AccessFor(uint8_t mode) {
  return mode == kFileModeRead ? paFileService::kAccessRead : paFileService::kAccessReadWrite;
}

CFile* paRemoteFileSystem::Open(const char* path, bool create, uint8_t mode) {
  if (!StaysInStore(path)) return nullptr;
  return paRootedFileSystem::Open(path, create, mode);
}

bool paRemoteFileSystem::Exists(const char* path) {
  // Null asks about the root itself, as the base has it.
  if (path && !StaysInStore(path)) return false;
  return paRootedFileSystem::Exists(path);
}

bool paRemoteFileSystem::Delete(const char* path) {
  if (!StaysInStore(path)) return false;
  return paRootedFileSystem::Delete(path);
}

uint64_t paRemoteFileSystem::GetModifiedTime(const char* path) {
  if (path && !StaysInStore(path)) return 0;
  return paRootedFileSystem::GetModifiedTime(path);
}

int64_t paRemoteFileSystem::GetFreeSpace() { return m_syncClient->GetFreeSpace(); }

bool paRemoteFileSystem::Close(CFile* file) {
  if (!file) return false;
  m_syncClient->Close(RemoteHandleOf(file));
  delete file;
  return true;
}

int32_t paRemoteFileSystem::Read(CFile* file, void* buffer, int32_t bytes) {
  if (bytes < 0) return 0;
  const uint32_t read = m_syncClient->Read(RemoteHandleOf(file), buffer, static_cast<uint32_t>(bytes));
  // The service never answers more than was asked for.
  return read <= static_cast<uint32_t>(bytes) ? static_cast<int32_t>(read) : 0;
}

int32_t paRemoteFileSystem::Write(CFile* file, const void* buffer, int32_t bytes) {
  if (bytes < 0) return 0;
  const uint32_t written = m_syncClient->Write(RemoteHandleOf(file), buffer, static_cast<uint32_t>(bytes));
  // A store that claims more than it was given wrote nothing we can trust.
  return written <= static_cast<uint32_t>(bytes) ? static_cast<int32_t>(written) : 0;
}

bool paRemoteFileSystem::Seek(CFile* file, uint8_t origin, int64_t offset) {
  if (origin > kSeekEnd) return false;
  // Backward distances travel as their two's-complement bits.
  return m_syncClient->Seek(RemoteHandleOf(file), origin, static_cast<uint64_t>(offset));
}

int64_t paRemoteFileSystem::Tell(CFile* file) { return m_syncClient->Tell(RemoteHandleOf(file)); }

int64_t paRemoteFileSystem::GetSize(CFile* file) { return m_syncClient->GetSize(RemoteHandleOf(file)); }

bool paRemoteFileSystem::FindFirst(const char* pattern, paFileFindData* entry, void** handle) {
  return m_syncClient->FindFirst(pattern, entry, handle);
}

bool paRemoteFileSystem::FindNext(paFileFindData* entry, void* handle) {
  return handle && m_syncClient->FindNext(entry, handle);
}

void paRemoteFileSystem::FindClose(void* handle) {
  if (handle) m_syncClient->FindClose(handle);
}

int32_t paRemoteFileSystem::CompareTimes(uint64_t a, uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

bool paRemoteFileSystem::CreateDirectory(const char*) { return false; }

uint64_t paRemoteFileSystem::GetModifiedTime(CFile*) { return 0; }

CFile* paRemoteFileSystem::OpenRaw(const char* fullPath, bool create, uint8_t mode) {
  const uint32_t handle = m_syncClient->Open(fullPath, DispositionFor(create), AccessFor(mode));
  if (handle == 0) return nullptr;
  return new CFile(reinterpret_cast<void*>(static_cast<uintptr_t>(handle)));
}

bool paRemoteFileSystem::DeleteRaw(const char*) { return false; }

bool paRemoteFileSystem::ExistsRaw(const char* fullPath) { return m_syncClient->Exists(fullPath); }

uint64_t paRemoteFileSystem::GetModifiedTimeRaw(const char* fullPath) { return m_syncClient->GetModifiedTime(fullPath); }

void paRemoteFileSystem::NormalisePath(paFixedStringBase&) {}

bool paRemoteFileSystem::Flush(CFile* file) { return file != nullptr; }
