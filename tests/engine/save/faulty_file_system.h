#pragma once

#include <cstdint>

#include "engine/core/io/file_system.h"
#include "platform/windows/files.h"

// A file system over another that fails one chosen step of the ones that
// change files: opens for writing, writes, flushes, closes, renames and
// deletes, counted from 1 in the order they happen. Reads pass through. A
// failed step sets the system's last error as the real one would: a plain
// failure gives kErrorGeneralFailure; a full disk makes a write put half its
// bytes and fail with kErrorDiskFull, and any other step fail with it too.
// Files opened here answer to this object, so their reads and writes come
// through it.
class paFaultyFileSystem final : public CFileSystem {
 public:
  enum class Fault { kFailure, kDiskFull };

  explicit paFaultyFileSystem(CFileSystem& inner) : m_inner(inner) {}

  // Fails step `step` (0: none) from now on, counting from the next step.
  void FailStep(int32_t step, Fault fault = Fault::kFailure) {
    m_failAt = step;
    m_fault = fault;
    m_steps = 0;
  }
  // The changing steps since the last FailStep.
  int32_t Steps() const { return m_steps; }
  bool Failed() const { return m_failed; }

  CFile* Open(const char* path, bool create, uint8_t mode) override {
    if ((create || mode != kFileModeRead) && Fails()) return nullptr;
    CFile* file = m_inner.Open(path, create, mode);
    if (file) file->SetOwner(this);
    return file;
  }
  bool Exists(const char* path) override { return m_inner.Exists(path); }
  bool Delete(const char* path) override { return !Fails() && m_inner.Delete(path); }
  int64_t GetFreeSpace() override { return m_inner.GetFreeSpace(); }
  CFileSystem* GetFileSystem() override { return this; }
  bool Close(CFile* file) override {
    // A failed close still lets the handle go, as systems do.
    const bool fails = Fails();
    const bool closed = m_inner.Close(file);
    if (fails) platform::SetLastError(ErrorCode());
    return closed && !fails;
  }
  int32_t Read(CFile* file, void* buffer, int32_t bytes) override { return m_inner.Read(file, buffer, bytes); }
  int32_t Write(CFile* file, const void* buffer, int32_t bytes) override {
    if (!Fails()) return m_inner.Write(file, buffer, bytes);
    const int32_t partial = m_fault == Fault::kDiskFull ? m_inner.Write(file, buffer, bytes / 2) : 0;
    platform::SetLastError(ErrorCode());
    return partial;
  }
  bool Seek(CFile* file, uint8_t origin, int64_t offset) override { return m_inner.Seek(file, origin, offset); }
  int64_t Tell(CFile* file) override { return m_inner.Tell(file); }
  bool IsEndOfFile(CFile* file) override { return m_inner.IsEndOfFile(file); }
  int64_t GetSize(CFile* file) override { return m_inner.GetSize(file); }
  bool Flush(CFile* file) override { return !Fails() && m_inner.Flush(file); }
  bool Rename(const char* from, const char* to, bool replace) override {
    return !Fails() && m_inner.Rename(from, to, replace);
  }

 private:
  uint32_t ErrorCode() const {
    return m_fault == Fault::kDiskFull ? platform::kErrorDiskFull : platform::kErrorGeneralFailure;
  }
  // Counts a step; true (with the last error set) when it is the one to fail.
  bool Fails() {
    if (++m_steps != m_failAt) return false;
    m_failed = true;
    platform::SetLastError(ErrorCode());
    return true;
  }

  CFileSystem& m_inner;
  int32_t m_failAt = 0;
  int32_t m_steps = 0;
  Fault m_fault = Fault::kFailure;
  bool m_failed = false;
};
