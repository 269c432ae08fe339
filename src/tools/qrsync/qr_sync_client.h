#pragma once

// The development sync client: the link between a running game and a sync
// server on the developer's machine. Here it serves files: the server's
// files are opened, read, written, sought, sized, tested, timed and listed
// through the file-serving messages on a TCP connection of their own, and
// the remote file system (engine/assets/files/remote_file_system.h) reads
// through it. Typical use:
//
//   CQrSyncClient client;
//   if (!client.Connect("127.0.0.1", port)) ...   // no server there
//   paRemoteFileSystem remote(&client);
//   CFile* file = remote.Open("scripts/main.lua", false, kFileModeRead);
//
// Any thread may call it; one request at a time is under way, from its send
// to the end of its reply. What the server answers is outside data: a reply
// that is cut short, longer than its buffer or the bytes asked for, or short
// of the fields it must hold fails that operation; a connection that ends or
// fails, or a reply that leaves the link out of step, closes the link, and
// from then on every operation answers its failure value at once.

#include <cstdint>
#include <mutex>

#include "engine/assets/files/file_service.h"
#include "tools/qrsync/sync_socket.h"

class CQrSyncClient : public paFileService {
 public:
  // The file-serving messages: ids and versions (every one of kind 1).
  enum EMessage : uint16_t {
    kMessageFileOpen = 15,
    kMessageFileClose = 16,
    kMessageFileRead = 17,
    kMessageFileWrite = 18,
    kMessageFileSeek = 19,
    kMessageFileTell = 20,
    kMessageFileSize = 21,
    kMessageFileExists = 22,
    kMessageFileTime = 23,
    kMessageFindFirst = 24,
    kMessageFindNext = 25,
    kMessageFindClose = 26,
  };
  static constexpr uint16_t kMessageKind = 1;
  // Every reply body of the link but FileRead's is read into this many bytes.
  static constexpr uint32_t kReplyBufferBytes = 256;

  CQrSyncClient() = default;
  ~CQrSyncClient() override;

  // Connects the file-serving connection to `host` (dotted IPv4 text) at
  // `port`; false when nothing answers there.
  [[nodiscard]] bool Connect(const char* host, uint16_t port);
  bool IsConnected() const { return m_socket.IsOpen(); }
  void Disconnect();

  [[nodiscard]] uint32_t Open(const char* path, uint8_t disposition, uint8_t access) override;
  void Close(uint32_t handle) override;
  uint32_t Read(uint32_t handle, void* buffer, uint32_t count) override;
  uint32_t Write(uint32_t handle, const void* bytes, uint32_t count) override;
  [[nodiscard]] bool Seek(uint32_t handle, uint8_t origin, uint64_t offset) override;
  int64_t Tell(uint32_t handle) override;
  int64_t GetSize(uint32_t handle) override;
  [[nodiscard]] bool Exists(const char* path) override;
  // The server gives no figure: -1, without asking.
  int64_t GetFreeSpace() override { return -1; }
  [[nodiscard]] bool FindFirst(const char* pattern, paFileFindData* entry, void** search) override;
  [[nodiscard]] bool FindNext(paFileFindData* entry, void* search) override;
  void FindClose(void* search) override;
  uint64_t GetModifiedTime(const char* path) override;

 private:
  // Sends a built request (and `trailing` bytes after it) and reads the
  // reply's body into the reply buffer; false when there is no whole reply,
  // in which case the link is closed. The caller holds the call lock.
  [[nodiscard]] bool Exchange(paSyncFrameBuilder& frame, uint32_t* replyLength, const void* trailing = nullptr,
                              uint32_t trailingBytes = 0);
  // Sends a built frame under the send lock.
  [[nodiscard]] bool Send(paSyncFrameBuilder& frame, const void* trailing = nullptr, uint32_t trailingBytes = 0);
  // Closes the link after a failure; the caller holds the call lock.
  void Drop();
  // One request whose reply is a single u64 (FileTell, FileSize), -1 when
  // none came or it does not fit a signed position.
  int64_t AskPosition(EMessage message, uint32_t handle);

  paSyncSocket m_socket;
  // One request at a time, from its send to the end of its reply.
  std::mutex m_callLock;
  // One frame at a time on the connection (one-way messages take only this).
  std::mutex m_sendLock;
  uint8_t m_reply[kReplyBufferBytes] = {};
};
