#pragma once

#include "engine/core/runtime/lua_instance_ref.h"

// One native holder of an object shared with Lua: a pointer that holds the
// object while it is set. Copying adds a holder, destruction removes one. The
// containers move handles byte for byte, which keeps the count right: a moved
// handle is the same holder in a new place.
class paLuaInstanceHandle {
 public:
  constexpr paLuaInstanceHandle() = default;
  explicit paLuaInstanceHandle(paLuaInstanceRef* object) : m_object(object) {
    if (m_object) m_object->AddHolder();
  }
  paLuaInstanceHandle(const paLuaInstanceHandle& other) : paLuaInstanceHandle(other.m_object) {}
  paLuaInstanceHandle(paLuaInstanceHandle&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
  ~paLuaInstanceHandle() { Reset(); }

  // The new object gains its holder before the old one loses its own, so
  // assigning a handle its own object never lets the object go.
  paLuaInstanceHandle& operator=(const paLuaInstanceHandle& other) {
    if (other.m_object) other.m_object->AddHolder();
    Drop(other.m_object);
    return *this;
  }
  paLuaInstanceHandle& operator=(paLuaInstanceHandle&& other) noexcept {
    if (this != &other) {
      Drop(other.m_object);
      other.m_object = nullptr;
    }
    return *this;
  }

  // Lets go of the object (which may be destroyed) and holds nothing.
  void Reset() { Drop(nullptr); }

  paLuaInstanceRef* Get() const { return m_object; }
  // The holding object, for classes whose interface lies inside them.
  template <typename Object>
  Object* GetAs() const {
    return static_cast<Object*>(m_object);
  }
  explicit operator bool() const { return m_object != nullptr; }

 private:
  // Holds `next` (whose holder the caller has already added) in place of the
  // current object, whose holder goes last: its Destroy may reach this handle.
  void Drop(paLuaInstanceRef* next) {
    paLuaInstanceRef* previous = m_object;
    m_object = next;
    if (previous) previous->RemoveHolder();
  }

  paLuaInstanceRef* m_object = nullptr;
};

static_assert(sizeof(paLuaInstanceHandle) == 8, "a holder is one pointer");
