#pragma once

#include <cstdint>

// The interface through which native holders share an object with Lua. It is
// embedded in the shared object, and the count of native holders follows it.
// While an object has holders its Lua value is kept alive; when the last holder
// goes, the object dies at once if Lua never had a value for it, or lives on as
// long as Lua reaches it.
class paLuaInstanceRef {
 public:
  paLuaInstanceRef() = default;
  // A copy is a new object: nobody holds it yet.
  paLuaInstanceRef(const paLuaInstanceRef&) : m_holderCount(0) {}
  paLuaInstanceRef& operator=(const paLuaInstanceRef&) { return *this; }
  virtual ~paLuaInstanceRef() = default;

  // The first native holder arrived.
  virtual void Retain() = 0;
  // The last native holder left. Answers true when the object has no Lua
  // value left, in which case Destroy follows.
  virtual bool Release() = 0;
  // Deletes the object; nothing may touch it afterwards.
  virtual void Destroy() = 0;

  void AddHolder() {
    if (m_holderCount == 0) Retain();
    ++m_holderCount;
  }

  // The object may be gone when this returns.
  void RemoveHolder() {
    if (--m_holderCount != 0) return;
    if (Release()) Destroy();
  }

  int32_t GetHolderCount() const { return m_holderCount; }

 private:
  int32_t m_holderCount = 0;
};
