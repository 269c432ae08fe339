#pragma once

#include <atomic>
#include <cstdint>

#include "tools/qrsync/sync_frame.h"

// One TCP connection of the sync link over the system's sockets (IPv4). The
// owner serialises its use: sends under one lock, receives under another,
// and Connect and Close under both. A send or receive that fails shuts the
// connection down for good (which also wakes a receive waiting on another
// thread) but leaves the descriptor to the owner's Close, so that no thread
// ever uses a descriptor number another has given back.
class paSyncSocket : public paSyncByteSource {
 public:
  paSyncSocket() = default;
  ~paSyncSocket() override { Close(); }
  paSyncSocket(const paSyncSocket&) = delete;
  paSyncSocket& operator=(const paSyncSocket&) = delete;

  // Connects to `host` (dotted IPv4 text) at `port`, with Nagle's algorithm
  // off so that small requests leave at once. False when the text is not an
  // IPv4 address or nothing answers there; a connection already open is
  // closed first.
  [[nodiscard]] bool Connect(const char* host, uint16_t port);
  // Sends every byte, in pieces of at most 512 bytes; false, with the
  // connection shut down, when a piece cannot be sent.
  [[nodiscard]] bool SendAll(const void* bytes, uint64_t count);
  // What arrived, up to `count` bytes; 0 or less once the peer has closed or
  // the connection failed, which shuts it down.
  int64_t Receive(void* out, uint32_t count) override;
  void Close();
  // Connected, and no send or receive has failed since.
  bool IsOpen() const { return m_descriptor >= 0 && !m_broken.load(std::memory_order_acquire); }

 private:
  void Break();

  std::atomic<int> m_descriptor{-1};
  std::atomic<bool> m_broken{false};
};
