#include "engine/panet/common/net_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

// Reports through the message hook when one is installed.
#define PA_NET_REPORT(...)                                       \
  do {                                                           \
    if (m_messageHook) m_messageHook(__FILE__, __LINE__, __VA_ARGS__); \
  } while (false)

paNetSocket::~paNetSocket() { Close(); }

void paNetSocket::Assert(bool condition, int32_t line, const char* expression) const {
  if (!condition && m_assertHook) m_assertHook(__FILE__, line, 0, expression);
}

bool paNetSocket::Initialise(const paNetAddress& address) {
  Assert(!IsValid(), __LINE__, "!IsValid()");
  Close();  // a handle still open would otherwise be lost
  m_address = address;
  const int handle = socket(address.GetFamily(), SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (handle < 0) {
    PA_NET_REPORT("paNetSocket::Initialise: socket failed, err = %d\n", errno);
    return false;
  }
  if (bind(handle, address.GetSockAddr(), address.GetSockAddrLength()) != 0) {
    const int error = errno;
    PA_NET_REPORT("paNetSocket::Initialise: bind failed, err = 0x%08x", static_cast<uint32_t>(error));
    PA_NET_REPORT("bindAddress was %s", address.ToString().GetText());
    close(handle);
    return false;
  }
  m_handle = handle;
  m_isStreamSocket = true;
  PA_NET_REPORT("bind succeeded Address was %s, handle:0x%lld", address.ToString().GetText(),
                static_cast<long long>(handle));
  return true;
}

bool paNetSocket::Connect(const paNetAddress& address) {
  Assert(IsValid(), __LINE__, "IsValid()");
  int result;
  do {
    result = connect(m_handle, address.GetSockAddr(), address.GetSockAddrLength());
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    PA_NET_REPORT("paNetSocket::Connect to %s failed, err = 0x%08x\n", address.ToString().GetText(),
                  static_cast<uint32_t>(errno));
    return false;
  }
  return true;
}

bool paNetSocket::Listen(int32_t backlog) {
  Assert(IsValid(), __LINE__, "IsValid()");
  if (listen(m_handle, backlog) != 0) {
    PA_NET_REPORT("paNetSocket::Listen failed, err = 0x%08x\n", static_cast<uint32_t>(errno));
    return false;
  }
  return true;
}

bool paNetSocket::Accept(paNetSocket& connection, paNetAddress* peer) {
  Assert(IsValid(), __LINE__, "IsValid()");
  paNetAddress from;
  socklen_t length = paNetAddress::kStorageBytes;
  int handle;
  do {
    handle = accept4(m_handle, from.GetSockAddr(), &length, SOCK_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) {
    PA_NET_REPORT("paNetSocket::Accept failed, err = 0x%08x\n", static_cast<uint32_t>(errno));
    return false;
  }
  connection.Close();
  connection.m_handle = handle;
  connection.m_isStreamSocket = true;
  connection.m_address = from;
  if (peer) *peer = from;
  return true;
}

bool paNetSocket::SetNoDelay() {
  const int on = 1;
  if (setsockopt(m_handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)) != 0) {
    PA_NET_REPORT("PANetSocket::SetNoDelay: TCP_NODELAY failed, err = 0x%08x\n", static_cast<uint32_t>(errno));
    return false;
  }
  return true;
}

bool paNetSocket::SocketSelect() const {
  // poll rather than select: select's descriptor set cannot hold a handle
  // above its fixed size, and a process with many files open has such handles.
  pollfd entry{m_handle, POLLIN, 0};
  int result;
  do {
    result = poll(&entry, 1, 0);
  } while (result < 0 && errno == EINTR);
  if (result < 0 || (entry.revents & POLLNVAL)) {
    char text[128];
    snprintf(text, sizeof(text), "ERROR: SocketSelect failed with error 0x%08x",
             static_cast<uint32_t>(result < 0 ? errno : EBADF));
    PA_NET_REPORT("%s", text);
    return false;
  }
  return (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

int32_t paNetSocket::Send(const void* data, int32_t size) {
  Assert(size > 0, __LINE__, "dataSize > 0");
  Assert(m_isStreamSocket || size <= GetMaxPacketSize(), __LINE__, "m_isStreamSocket || dataSize <= GetMaxPacketSize()");
  Assert(IsValid(), __LINE__, "IsValid()");
  if (size <= 0) return 0;
  ssize_t result;
  do {
    // No SIGPIPE for a peer that has gone: the send fails instead.
    result = send(m_handle, data, static_cast<size_t>(size), MSG_NOSIGNAL);
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    PA_NET_REPORT("paNetSocket::Send %d bytes: failed, result = 0x%08x err = 0x%08x\n", size,
                  static_cast<uint32_t>(result), static_cast<uint32_t>(errno));
    return -1;
  }
  if (result > 0) {
    ++m_packetsSent;
    m_bytesSent += static_cast<uint32_t>(size);
  }
  return static_cast<int32_t>(result);
}

paNetRecvResult paNetSocket::Recv(void* data, uint32_t size) {
  Assert(size > 0, __LINE__, "destBuffer->GetSize() > 0");
  Assert(IsValid(), __LINE__, "IsValid()");
  // An empty buffer is the caller's mistake, not the end of the connection.
  if (size == 0) return {false, 0};
  ssize_t result;
  do {
    result = recv(m_handle, data, size, 0);
  } while (result < 0 && errno == EINTR);
  if (result > 0) {
    ++m_packetsReceived;
    m_bytesReceived += static_cast<uint32_t>(result);
    return {true, static_cast<uint32_t>(result)};
  }
  if (result == 0) {
    PA_NET_REPORT("Socket closed, shutting down.");
  } else {
    PA_NET_REPORT("paNetSocket::Recv: failed, res:0x%08x, lastErr:0x%08x, shutting down.",
                  static_cast<uint32_t>(result), static_cast<uint32_t>(errno));
  }
  ShutdownSend();
  Close();
  return {false, 0};
}

bool paNetSocket::GetBoundAddress(paNetAddress& address) const {
  socklen_t length = paNetAddress::kStorageBytes;
  return IsValid() && getsockname(m_handle, address.GetSockAddr(), &length) == 0;
}

void paNetSocket::ShutdownSend() {
  if (IsValid()) shutdown(m_handle, SHUT_WR);
}

void paNetSocket::Close() {
  if (!IsValid()) return;
  close(m_handle);
  m_handle = kInvalidHandle;
}
