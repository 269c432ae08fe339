#include "tools/qrsync/qr_sync_client.h"

#include <cstring>

#include "engine/core/io/file_system.h"

namespace {

// The first u32 of every file-serving reply body, which the client skips.
constexpr uint32_t kSkipBytes = 4;

// A frame of a file-serving message, with its version; requests wait for
// their reply, FileClose and FindClose do not.
struct FileFrame : paSyncFrameBuilder {
  FileFrame(CQrSyncClient::EMessage message, bool waitsForReply)
      : paSyncFrameBuilder(message, VersionOf(message), CQrSyncClient::kMessageKind, waitsForReply) {}

  static uint16_t VersionOf(CQrSyncClient::EMessage message) {
    return message == CQrSyncClient::kMessageFileRead || message == CQrSyncClient::kMessageFileWrite ? 2 : 1;
  }
};

uint32_t SearchHandleOf(void* search) { return *static_cast<uint32_t*>(search); }

}  // namespace

CQrSyncClient::~CQrSyncClient() { Disconnect(); }

bool CQrSyncClient::Connect(const char* host, uint16_t port) {
  std::lock_guard<std::mutex> call(m_callLock);
  std::lock_guard<std::mutex> send(m_sendLock);
  return m_socket.Connect(host, port);
}

void CQrSyncClient::Disconnect() {
  std::lock_guard<std::mutex> call(m_callLock);
  std::lock_guard<std::mutex> send(m_sendLock);
  m_socket.Close();
}

void CQrSyncClient::Drop() {
  std::lock_guard<std::mutex> send(m_sendLock);
  m_socket.Close();
}

bool CQrSyncClient::Send(paSyncFrameBuilder& frame, const void* trailing, uint32_t trailingBytes) {
  if (!frame.Finish(trailingBytes)) return false;
  std::lock_guard<std::mutex> send(m_sendLock);
  return m_socket.SendAll(frame.GetBytes(), frame.GetSize()) &&
         (trailingBytes == 0 || m_socket.SendAll(trailing, trailingBytes));
}

bool CQrSyncClient::Exchange(paSyncFrameBuilder& frame, uint32_t* replyLength, const void* trailing,
                             uint32_t trailingBytes) {
  // A message too large for its frame is refused before anything is sent.
  if (!m_socket.IsOpen() || !frame.Finish(trailingBytes)) return false;
  if (!Send(frame, trailing, trailingBytes)) {
    Drop();
    return false;
  }
  paSyncFrameHeader header;
  if (paSyncReceiveReply(m_socket, m_reply, sizeof(m_reply), &header) != paSyncReplyStatus::kOk) {
    // Lost, or a body too long for the buffer: the rest of the stream can
    // no longer be told apart from the next reply.
    Drop();
    return false;
  }
  *replyLength = header.bodyLength;
  return true;
}

uint32_t CQrSyncClient::Open(const char* path, uint8_t disposition, uint8_t access) {
  std::lock_guard<std::mutex> call(m_callLock);
  FileFrame frame(kMessageFileOpen, true);
  if (!frame.AppendText(path)) return 0;
  frame.AppendU8(disposition);
  frame.AppendU8(access);
  uint32_t length = 0;
  uint32_t handle = 0;
  if (!Exchange(frame, &length) || !paSyncFileReply::ReadU32(m_reply, length, &handle)) return 0;
  return handle;
}

void CQrSyncClient::Close(uint32_t handle) {
  // A send on a link that is gone fails at once.
  FileFrame frame(kMessageFileClose, false);
  frame.AppendU32(handle);
  (void)Send(frame);
}

uint32_t CQrSyncClient::Read(uint32_t handle, void* buffer, uint32_t count) {
  std::lock_guard<std::mutex> call(m_callLock);
  if (!m_socket.IsOpen()) return 0;
  FileFrame frame(kMessageFileRead, true);
  frame.AppendU32(handle);
  frame.AppendU32(count);
  if (!Send(frame)) {
    Drop();
    return 0;
  }
  // The file's bytes go straight to the caller: the header, the skipped
  // u32, then the rest of the body, which must fit what was asked for.
  uint8_t headerBytes[kSyncHeaderBytes];
  if (!paSyncReceiveExact(m_socket, headerBytes, sizeof(headerBytes))) {
    Drop();
    return 0;
  }
  const paSyncFrameHeader header = paSyncDecodeHeader(headerBytes);
  if (header.bodyLength < kSkipBytes) {
    // Too short to be a reply; read what it holds to stay in step.
    uint8_t rest[kSkipBytes];
    if (!paSyncReceiveExact(m_socket, rest, header.bodyLength)) Drop();
    return 0;
  }
  const uint32_t delivered = header.bodyLength - kSkipBytes;
  uint8_t skip[kSkipBytes];
  if (delivered > count || !paSyncReceiveExact(m_socket, skip, sizeof(skip)) ||
      !paSyncReceiveExact(m_socket, buffer, delivered)) {
    Drop();
    return 0;
  }
  return delivered;
}

uint32_t CQrSyncClient::Write(uint32_t handle, const void* bytes, uint32_t count) {
  std::lock_guard<std::mutex> call(m_callLock);
  FileFrame frame(kMessageFileWrite, true);
  frame.AppendU32(handle);
  uint32_t length = 0;
  uint32_t written = 0;
  if (!Exchange(frame, &length, bytes, count) || !paSyncFileReply::ReadU32(m_reply, length, &written)) return 0;
  // A server that claims more than it was given is not believed.
  return written <= count ? written : 0;
}

bool CQrSyncClient::Seek(uint32_t handle, uint8_t origin, uint64_t offset) {
  std::lock_guard<std::mutex> call(m_callLock);
  FileFrame frame(kMessageFileSeek, true);
  frame.AppendU32(handle);
  frame.AppendU64(offset);
  frame.AppendU8(origin);
  uint32_t length = 0;
  bool moved = false;
  return Exchange(frame, &length) && paSyncFileReply::ReadBool(m_reply, length, &moved) && moved;
}

int64_t CQrSyncClient::AskPosition(EMessage message, uint32_t handle) {
  std::lock_guard<std::mutex> call(m_callLock);
  FileFrame frame(message, true);
  frame.AppendU32(handle);
  uint32_t length = 0;
  uint64_t value = 0;
  if (!Exchange(frame, &length) || !paSyncFileReply::ReadU64(m_reply, length, &value)) return -1;
  return value <= static_cast<uint64_t>(INT64_MAX) ? static_cast<int64_t>(value) : -1;
}

int64_t CQrSyncClient::Tell(uint32_t handle) { return AskPosition(kMessageFileTell, handle); }

int64_t CQrSyncClient::GetSize(uint32_t handle) { return AskPosition(kMessageFileSize, handle); }

bool CQrSyncClient::Exists(const char* path) {
  std::lock_guard<std::mutex> call(m_callLock);
  FileFrame frame(kMessageFileExists, true);
  if (!frame.AppendText(path)) return false;
  uint32_t length = 0;
  bool exists = false;
  return Exchange(frame, &length) && paSyncFileReply::ReadBool(m_reply, length, &exists) && exists;
}

bool CQrSyncClient::FindFirst(const char* pattern, paFileFindData* entry, void** search) {
  std::lock_guard<std::mutex> call(m_callLock);
  *search = nullptr;
  FileFrame frame(kMessageFindFirst, true);
  if (!frame.AppendText(pattern)) return false;
  uint32_t length = 0;
  bool found = false;
  uint32_t handle = 0;
  if (!Exchange(frame, &length) || !paSyncFileReply::ReadFindFirst(m_reply, length, &found, &handle, entry) ||
      !found) {
    return false;
  }
  *search = new uint32_t(handle);
  return true;
}

bool CQrSyncClient::FindNext(paFileFindData* entry, void* search) {
  if (!search) return false;
  std::lock_guard<std::mutex> call(m_callLock);
  FileFrame frame(kMessageFindNext, true);
  frame.AppendU32(SearchHandleOf(search));
  uint32_t length = 0;
  bool found = false;
  return Exchange(frame, &length) && paSyncFileReply::ReadFindNext(m_reply, length, &found, entry) && found;
}

void CQrSyncClient::FindClose(void* search) {
  if (!search) return;
  FileFrame frame(kMessageFindClose, false);
  frame.AppendU32(SearchHandleOf(search));
  (void)Send(frame);
  delete static_cast<uint32_t*>(search);
}

uint64_t CQrSyncClient::GetModifiedTime(const char* path) {
  std::lock_guard<std::mutex> call(m_callLock);
  FileFrame frame(kMessageFileTime, true);
  if (!frame.AppendText(path)) return 0;
  uint32_t length = 0;
  uint64_t time = 0;
  if (!Exchange(frame, &length) || !paSyncFileReply::ReadU64(m_reply, length, &time)) return 0;
  return time;
}
