#include "tools/qrsync/sync_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr uint64_t kSendPieceBytes = 512;

}  // namespace

bool paSyncSocket::Connect(const char* host, uint16_t port) {
  Close();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  if (!host || inet_pton(AF_INET, host, &address.sin_addr) != 1) return false;
  const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return false;
  int result;
  do {
    result = connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    close(descriptor);
    return false;
  }
  // A failure here only costs latency.
  const int on = 1;
  (void)setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
  m_descriptor = descriptor;
  m_broken.store(false, std::memory_order_release);
  return true;
}

bool paSyncSocket::SendAll(const void* bytes, uint64_t count) {
  const auto* next = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    if (!IsOpen()) return false;
    const size_t piece = count < kSendPieceBytes ? static_cast<size_t>(count) : kSendPieceBytes;
    // No SIGPIPE for a peer that has gone: the send fails instead.
    const ssize_t sent = send(m_descriptor, next, piece, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) {
      Break();
      return false;
    }
    next += sent;
    count -= static_cast<uint64_t>(sent);
  }
  return true;
}

int64_t paSyncSocket::Receive(void* out, uint32_t count) {
  if (!IsOpen()) return -1;
  if (count == 0) return 0;
  ssize_t received;
  do {
    received = recv(m_descriptor, out, count, 0);
  } while (received < 0 && errno == EINTR);
  if (received <= 0) Break();
  return received;
}

void paSyncSocket::Break() {
  m_broken.store(true, std::memory_order_release);
  shutdown(m_descriptor, SHUT_RDWR);
}

void paSyncSocket::Close() {
  if (m_descriptor < 0) return;
  shutdown(m_descriptor, SHUT_RDWR);
  close(m_descriptor);
  m_descriptor = -1;
}
