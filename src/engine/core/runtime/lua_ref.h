#pragma once

#include <cstdint>

// Gives a reference back to the registry of the global Lua state. The Lua
// bridge installs it once that state exists.
using paLuaRefReleaser = void (*)(int32_t reference);

// A reference into the Lua registry, held as the registry's int32 index; -1
// means none. Core records keep these before the Lua bridge is up, so letting
// one go goes through the releaser the bridge installs. A reference has one
// owner: it moves but is never copied.
class paLuaRef {
 public:
  static constexpr int32_t kNone = -1;

  constexpr paLuaRef() = default;
  constexpr explicit paLuaRef(int32_t reference) : m_reference(reference) {}
  paLuaRef(const paLuaRef&) = delete;
  paLuaRef& operator=(const paLuaRef&) = delete;
  paLuaRef(paLuaRef&& other) noexcept : m_reference(other.m_reference) { other.m_reference = kNone; }
  paLuaRef& operator=(paLuaRef&& other) noexcept {
    if (this != &other) {
      Release();
      m_reference = other.m_reference;
      other.m_reference = kNone;
    }
    return *this;
  }
  ~paLuaRef() { Release(); }

  // Gives the reference back (when one is held and a releaser is installed)
  // and holds none.
  void Release();

  bool IsSet() const { return m_reference != kNone; }
  int32_t Get() const { return m_reference; }
  // Takes over a reference the caller obtained; the old one is released.
  void Adopt(int32_t reference) {
    Release();
    m_reference = reference;
  }

  static void InstallReleaser(paLuaRefReleaser releaser) { s_releaser = releaser; }
  static paLuaRefReleaser GetReleaser() { return s_releaser; }

 private:
  static inline constinit paLuaRefReleaser s_releaser = nullptr;

  int32_t m_reference = kNone;
};

static_assert(sizeof(paLuaRef) == 4, "a registry reference is one int32");
