#include "platform/windows/named_mutex.h"

#include <errno.h>
#include <stddef.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace platform {

struct NamedMutex {
  std::string name;
  int socket = -1;  // bound while owned
};

namespace {

constexpr char kNamespacePrefix[] = "decider.mutex.";

// The abstract address of a name: a zero, the prefix and the name, or the
// name's 64-bit FNV-1a hash when the name does not fit.
socklen_t AddressOf(const std::string& name, sockaddr_un* address) {
  memset(address, 0, sizeof(*address));
  address->sun_family = AF_UNIX;
  std::string text = kNamespacePrefix + name;
  if (text.size() + 1 > sizeof(address->sun_path)) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : name) hash = (hash ^ c) * 0x100000001b3ull;
    char digits[17];
    snprintf(digits, sizeof(digits), "%016llx", static_cast<unsigned long long>(hash));
    text = std::string(kNamespacePrefix) + "#" + digits;
  }
  memcpy(address->sun_path + 1, text.data(), text.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + text.size());
}

}  // namespace

NamedMutexHandle CreateNamedMutex(const char* name) {
  if (!name || !*name) return nullptr;
  auto* mutex = new NamedMutex();
  mutex->name = name;
  return mutex;
}

uint32_t WaitNamedMutex(NamedMutexHandle mutex) {
  if (!mutex) return kWaitFailed;
  if (mutex->socket >= 0) return kWaitObject0;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return kWaitFailed;
  sockaddr_un address;
  const socklen_t length = AddressOf(mutex->name, &address);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    const int error = errno;
    close(fd);
    return error == EADDRINUSE ? kWaitTimeout : kWaitFailed;
  }
  mutex->socket = fd;
  return kWaitObject0;
}

bool ReleaseNamedMutex(NamedMutexHandle mutex) {
  if (!mutex || mutex->socket < 0) return false;
  close(mutex->socket);
  mutex->socket = -1;
  return true;
}

void CloseNamedMutex(NamedMutexHandle mutex) {
  if (!mutex) return;
  ReleaseNamedMutex(mutex);
  delete mutex;
}

}  // namespace platform
