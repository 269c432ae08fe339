#pragma once

// The serving side of the file-serving messages over a folder, on loopback:
// enough of a sync server for the client's tests. It serves one connection
// at a time on its own thread, and can be told to misbehave on a message:
// answer raw bytes in place of the reply, or close the connection once the
// request has arrived.

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class paLoopbackFileHost {
 public:
  explicit paLoopbackFileHost(std::string folder) : m_folder(std::move(folder)) {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listener, 4) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Run(); });
  }

  ~paLoopbackFileHost() {
    m_stopping = true;
    if (m_listener >= 0) shutdown(m_listener, SHUT_RDWR);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_connection >= 0) shutdown(m_connection, SHUT_RDWR);
    }
    if (m_thread.joinable()) m_thread.join();
    if (m_listener >= 0) close(m_listener);
    for (auto& [handle, descriptor] : m_files) close(descriptor);
  }

  paLoopbackFileHost(const paLoopbackFileHost&) = delete;
  paLoopbackFileHost& operator=(const paLoopbackFileHost&) = delete;

  uint16_t Port() const { return m_port; }

  // The next request with this message id is answered with `raw` (header
  // and body as they are) instead of its reply; with `closeAfter` the host
  // then closes the connection.
  void AnswerNext(uint16_t messageId, std::vector<uint8_t> raw, bool closeAfter = false) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults[messageId] = Fault{std::move(raw), closeAfter};
  }
  // The next request with this message id is read, then the connection is
  // closed without a reply.
  void CloseOnNext(uint16_t messageId) { AnswerNext(messageId, {}, true); }

  // Every frame received so far, whole (frame size first).
  std::vector<std::vector<uint8_t>> Frames() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
  }

  // The frames once at least `count` have arrived (one-way messages get no
  // reply to wait for), or what arrived within five seconds.
  std::vector<std::vector<uint8_t>> WaitForFrames(size_t count) {
    for (int i = 0; i < 500; ++i) {
      std::vector<std::vector<uint8_t>> frames = Frames();
      if (frames.size() >= count) return frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Frames();
  }

  // A reply frame as the host sends it: header, then a body that starts
  // with the skipped u32.
  static std::vector<uint8_t> ReplyFrame(uint16_t messageId, const std::vector<uint8_t>& fields,
                                         uint32_t bodyLength = UINT32_MAX) {
    std::vector<uint8_t> body = {0, 0, 0, 0};
    body.insert(body.end(), fields.begin(), fields.end());
    std::vector<uint8_t> frame;
    Put(frame, messageId, 2);
    Put(frame, 0x1001, 2);
    frame.push_back(0);
    Put(frame, bodyLength == UINT32_MAX ? body.size() : bodyLength, 4);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
  }

  static void Put(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }

 private:
  struct Fault {
    std::vector<uint8_t> raw;
    bool closeAfter = false;
  };

  struct Entry {
    std::string name;
    bool isFolder;
    uint64_t time;
  };

  struct Request {
    uint16_t id = 0;
    const uint8_t* body = nullptr;
    uint32_t length = 0;
    uint32_t at = 0;

    uint64_t Take(int bytes) {
      uint64_t value = 0;
      for (int i = 0; i < bytes && at < length; ++i) value |= static_cast<uint64_t>(body[at++]) << (8 * i);
      return value;
    }
    std::string Text() {
      const uint32_t count = static_cast<uint32_t>(Take(2));
      std::string text(reinterpret_cast<const char*>(body + at), std::min(count, length - at));
      at += static_cast<uint32_t>(text.size());
      return text;
    }
  };

  void Run() {
    while (!m_stopping) {
      const int connection = accept(m_listener, nullptr, nullptr);
      if (connection < 0) return;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connection = connection;
      }
      Serve(connection);
      std::lock_guard<std::mutex> lock(m_mutex);
      m_connection = -1;
      close(connection);
    }
  }

  static bool ReceiveAll(int connection, void* out, size_t count) {
    auto* bytes = static_cast<uint8_t*>(out);
    while (count > 0) {
      const ssize_t got = recv(connection, bytes, count, 0);
      if (got <= 0) return false;
      bytes += got;
      count -= static_cast<size_t>(got);
    }
    return true;
  }

  static bool SendAll(int connection, const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  void Serve(int connection) {
    for (;;) {
      uint8_t sizeBytes[4];
      if (!ReceiveAll(connection, sizeBytes, 4)) return;
      const uint32_t size = sizeBytes[0] | (sizeBytes[1] << 8) | (sizeBytes[2] << 16) | (uint32_t(sizeBytes[3]) << 24);
      std::vector<uint8_t> frame(sizeBytes, sizeBytes + 4);
      frame.resize(4 + size);
      if (size < 9 || !ReceiveAll(connection, frame.data() + 4, size)) return;
      Request request;
      request.id = static_cast<uint16_t>(frame[4] | (frame[5] << 8));
      const bool waits = frame[8] != 0;
      request.body = frame.data() + 13;
      request.length = size - 9;
      if (waits) request.Take(4);  // the sequence number
      Fault fault;
      bool faulty = false;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.push_back(frame);
        auto found = m_faults.find(request.id);
        if (found != m_faults.end()) {
          fault = std::move(found->second);
          faulty = true;
          m_faults.erase(found);
        }
      }
      if (faulty) {
        if (!fault.raw.empty() && !SendAll(connection, fault.raw)) return;
        if (fault.closeAfter) return;
        continue;
      }
      std::vector<uint8_t> fields;
      if (!Answer(request, fields)) continue;  // a one-way message
      if (!SendAll(connection, ReplyFrame(request.id, fields))) return;
    }
  }

  std::string Full(const std::string& path) const { return m_folder + "/" + path; }

  static uint64_t TimeOf(const struct stat& info) { return static_cast<uint64_t>(info.st_mtime); }

  void PutEntry(std::vector<uint8_t>& fields, const Entry& entry) {
    fields.push_back(entry.isFolder ? 1 : 0);
    Put(fields, entry.time, 8);
    Put(fields, entry.name.size(), 2);
    fields.insert(fields.end(), entry.name.begin(), entry.name.end());
  }

  // The reply's fields after the skipped u32; false for a one-way message.
  bool Answer(Request& request, std::vector<uint8_t>& fields) {
    switch (request.id) {
      case 15: {  // FileOpen
        const std::string path = request.Text();
        const uint8_t disposition = static_cast<uint8_t>(request.Take(1));
        const uint8_t access = static_cast<uint8_t>(request.Take(1));
        int flags = access == 1 ? O_RDONLY : (access == 2 ? O_WRONLY : O_RDWR);
        if (disposition == 4 || disposition == 2) flags |= O_CREAT | O_TRUNC;
        const int descriptor = open(Full(path).c_str(), flags | O_CLOEXEC, 0644);
        uint32_t handle = 0;
        if (descriptor >= 0) {
          handle = ++m_lastHandle;
          m_files[handle] = descriptor;
        }
        Put(fields, handle, 4);
        return true;
      }
      case 16: {  // FileClose
        auto found = m_files.find(static_cast<uint32_t>(request.Take(4)));
        if (found != m_files.end()) {
          close(found->second);
          m_files.erase(found);
        }
        return false;
      }
      case 17: {  // FileRead
        const int descriptor = Descriptor(request.Take(4));
        std::vector<uint8_t> data(request.Take(4));
        const ssize_t got = descriptor >= 0 ? read(descriptor, data.data(), data.size()) : 0;
        data.resize(got > 0 ? static_cast<size_t>(got) : 0);
        fields = data;
        return true;
      }
      case 18: {  // FileWrite
        const int descriptor = Descriptor(request.Take(4));
        const ssize_t put =
            descriptor >= 0 ? write(descriptor, request.body + request.at, request.length - request.at) : 0;
        Put(fields, put > 0 ? static_cast<uint64_t>(put) : 0, 4);
        return true;
      }
      case 19: {  // FileSeek: offset, then origin
        const int descriptor = Descriptor(request.Take(4));
        const int64_t offset = static_cast<int64_t>(request.Take(8));
        const int origin = static_cast<int>(request.Take(1));
        const int whence = origin == 0 ? SEEK_SET : (origin == 1 ? SEEK_CUR : SEEK_END);
        fields.push_back(descriptor >= 0 && lseek(descriptor, offset, whence) >= 0 ? 1 : 0);
        return true;
      }
      case 20:    // FileTell
      case 21: {  // FileSize
        const int descriptor = Descriptor(request.Take(4));
        struct stat info {};
        uint64_t value = UINT64_MAX;
        if (descriptor >= 0 && request.id == 20) value = static_cast<uint64_t>(lseek(descriptor, 0, SEEK_CUR));
        if (descriptor >= 0 && request.id == 21 && fstat(descriptor, &info) == 0) value = info.st_size;
        Put(fields, value, 8);
        return true;
      }
      case 22:    // FileExists
      case 23: {  // FileTime
        struct stat info {};
        const bool found = stat(Full(request.Text()).c_str(), &info) == 0;
        if (request.id == 22) {
          fields.push_back(found ? 1 : 0);
        } else {
          Put(fields, found ? TimeOf(info) : 0, 8);
        }
        return true;
      }
      case 24: {  // FindFirst
        const std::string pattern = request.Text();
        const size_t slash = pattern.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : pattern.substr(0, slash);
        const std::string match = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
        std::vector<Entry> entries;
        if (DIR* dir = opendir(Full(folder).c_str())) {
          while (dirent* item = readdir(dir)) {
            if (fnmatch(match.c_str(), item->d_name, 0) != 0) continue;
            struct stat info {};
            stat((Full(folder) + "/" + item->d_name).c_str(), &info);
            entries.push_back({item->d_name, S_ISDIR(info.st_mode), TimeOf(info)});
          }
          closedir(dir);
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
        fields.push_back(entries.empty() ? 0 : 1);
        if (!entries.empty()) {
          const uint32_t search = ++m_lastHandle;
          Put(fields, search, 4);
          PutEntry(fields, entries[0]);
          entries.erase(entries.begin());
          m_searches[search] = entries;
        }
        return true;
      }
      case 25: {  // FindNext
        auto found = m_searches.find(static_cast<uint32_t>(request.Take(4)));
        if (found == m_searches.end() || found->second.empty()) {
          fields.push_back(0);
        } else {
          fields.push_back(1);
          PutEntry(fields, found->second.front());
          found->second.erase(found->second.begin());
        }
        return true;
      }
      case 26:  // FindClose
        m_searches.erase(static_cast<uint32_t>(request.Take(4)));
        return false;
      default:
        return true;  // an empty reply
    }
  }

  int Descriptor(uint64_t handle) const {
    auto found = m_files.find(static_cast<uint32_t>(handle));
    return found == m_files.end() ? -1 : found->second;
  }

  std::string m_folder;
  int m_listener = -1;
  int m_connection = -1;
  uint16_t m_port = 0;
  std::atomic<bool> m_stopping{false};
  std::thread m_thread;
  std::mutex m_mutex;
  std::map<uint16_t, Fault> m_faults;
  std::vector<std::vector<uint8_t>> m_frames;
  // Touched by the host's thread alone.
  std::map<uint32_t, int> m_files;
  std::map<uint32_t, std::vector<Entry>> m_searches;
  uint32_t m_lastHandle = 0;
};
