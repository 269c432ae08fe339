#pragma once

#include <cstdint>
#include <lua.hpp>
#include <type_traits>
#include <utility>

#include "engine/core/containers/vector.h"
#include "engine/core/runtime/lua_ref.h"
#include "engine/core/text/string.h"
#include "engine/luabind/lua_stack.h"
#include "engine/luabind/lua_state.h"
#include "engine/luabind/lua_table.h"

// A bindable value: one value that other code observes. Observers bind to it
// and are called with the value whenever it changes through Set, or whenever
// its owner says so with Notify after changing it in place.
//
//   paBindable<int32_t> score(0);
//   (void)score.AddNativeObserver(&OnScore, this);  // engine code, called first
//   score.Set(15);                                   // OnScore(this, &score), then the Lua observers
//
// Scripts reach the five kinds as "BindableString" (paString), "BindableInt"
// (int32_t), "BindableFloat" (float), "BindableBool" (bool) and
// "BindableTable" (a registry reference to a table, paLuaRef), made and owned
// by their Lua objects (lua_bindable.cpp).
//
// A notification calls the native observers in order, then the Lua observers
// in binding order with the value as their one argument. An error raised by a
// Lua observer propagates to the caller as a Lua error.
//
// Observers may bind, unbind and set during a notification. Native observers
// are walked by index, the count read again after each call and each entry
// copied out before its call, so the walk never reads storage that a call
// reallocated. The Lua observers are snapshotted on the Lua stack first (the
// id and the function of each), so the walk never depends on the vector
// either: an observer bound during a notification is first called by the
// next one, an observer unbound during it is skipped when its turn comes
// (its id is checked again), and a Set from an observer runs a notification
// of its own before the outer one goes on with its own value. The bindable
// must outlive its notification: a Lua method call keeps it on the stack.

// Binding ids: one process-wide counter shared by every kind, from 100, never
// reused.
class paBindingIds {
 public:
  static constexpr int32_t kFirst = 100;
  static int32_t Next() { return s_next++; }
  // Tests only: the next id is kFirst again.
  static void ResetForTesting() { s_next = kFirst; }

 private:
  static inline constinit int32_t s_next = kFirst;
};

// How each kind of value is compared and pushed.
template <typename T>
struct paBindableValue;

template <>
struct paBindableValue<paString> {
  static paString Zero() { return paString::FromCString(""); }
  // Interned texts: equal texts share one handle.
  static bool Same(const paString& a, const paString& b) { return a == b; }
  static void Push(lua_State* state, const paString& value) { paLua::PushText(state, value); }
};
template <>
struct paBindableValue<int32_t> {
  static int32_t Zero() { return 0; }
  static bool Same(int32_t a, int32_t b) { return a == b; }
  static void Push(lua_State* state, int32_t value) { lua_pushinteger(state, value); }
};
template <>
struct paBindableValue<float> {
  static float Zero() { return 0.0f; }
  static bool Same(float a, float b) { return a == b; }
  static void Push(lua_State* state, float value) { lua_pushnumber(state, value); }
};
template <>
struct paBindableValue<bool> {
  static bool Zero() { return false; }
  static bool Same(bool a, bool b) { return a == b; }
  static void Push(lua_State* state, bool value) { lua_pushboolean(state, value); }
};
template <>
struct paBindableValue<paLuaRef> {
  static void Push(lua_State* state, const paLuaRef& value) { paLua::PushReference(state, value.Get()); }
};

template <typename T>
class paBindable {
 public:
  using Value = paBindableValue<T>;
  using NativeCallback = void (*)(void* user, paBindable* bindable);

  explicit paBindable(T value) : m_value(std::move(value)) {
    (void)m_nativeObservers.Reserve(1);
    (void)m_luaObservers.Reserve(1);
  }
  paBindable(const paBindable&) = delete;
  paBindable& operator=(const paBindable&) = delete;
  // Releases the Lua observers' references (the last first), then the
  // vectors, then the value.
  ~paBindable() {
    for (int32_t i = m_luaObservers.GetCount() - 1; i >= 0; --i) {
      paLua::ReleaseRegistryReference(m_luaObservers[i].m_reference);
    }
    m_luaObservers.Release();
    m_nativeObservers.Release();
  }

  const T& Get() const { return m_value; }
  // For a change in place: nothing is notified until Notify.
  T& Modify() { return m_value; }

  // Stores the value and notifies when it differs from the one held;
  // otherwise does nothing. Lua observers run on `state` (the main state when
  // null).
  void Set(T value, lua_State* state = nullptr) {
    if (Value::Same(m_value, value)) return;
    m_value = std::move(value);
    Notify(state);
  }

  // Calls every observer, whether or not the value changed.
  void Notify(lua_State* state = nullptr);

  // Native observers, called first. False when no slot can be had.
  [[nodiscard]] bool AddNativeObserver(NativeCallback callback, void* user) {
    return m_nativeObservers.PushBack({callback, user});
  }
  // Removes the first observer with this callback and user value.
  void RemoveNativeObserver(NativeCallback callback, void* user) {
    for (int32_t i = 0; i < m_nativeObservers.GetCount(); ++i) {
      if (m_nativeObservers[i].m_callback == callback && m_nativeObservers[i].m_user == user) {
        RemoveAt(m_nativeObservers, i);
        return;
      }
    }
  }

  // Lua observers: takes over the registry reference (any value; a value
  // that is not a function raises the type error when notified) and answers
  // the new binding id, or -1 (the reference released) when no slot can be
  // had.
  [[nodiscard]] int32_t AddLuaObserver(int32_t reference) {
    const int32_t id = paBindingIds::Next();
    if (!m_luaObservers.PushBack({id, reference})) {
      paLua::ReleaseRegistryReference(reference);
      return -1;
    }
    return id;
  }
  // Removes every Lua observer with this id (from the last), releasing its
  // reference; an unknown id changes nothing.
  void RemoveLuaObserver(int32_t id) {
    for (int32_t i = m_luaObservers.GetCount() - 1; i >= 0; --i) {
      if (m_luaObservers[i].m_id != id) continue;
      const int32_t reference = m_luaObservers[i].m_reference;
      RemoveAt(m_luaObservers, i);
      paLua::ReleaseRegistryReference(reference);
    }
  }
  bool HasLuaObserver(int32_t id) const {
    for (const LuaObserver& observer : m_luaObservers) {
      if (observer.m_id == id) return true;
    }
    return false;
  }
  int32_t GetLuaObserverCount() const { return m_luaObservers.GetCount(); }
  int32_t GetNativeObserverCount() const { return m_nativeObservers.GetCount(); }

 private:
  struct NativeObserver {
    NativeCallback m_callback;
    void* m_user;
  };
  struct LuaObserver {
    int32_t m_id;
    int32_t m_reference;
  };

  // The observers are plain records: removal shifts the tail down and drops
  // the last slot.
  template <typename E>
  static void RemoveAt(paVector<E>& observers, int32_t index) {
    const int32_t last = observers.GetCount() - 1;
    for (int32_t i = index; i < last; ++i) observers[i] = observers[i + 1];
    (void)observers.Resize(last);
  }

  T m_value;
  paVector<NativeObserver> m_nativeObservers;
  paVector<LuaObserver> m_luaObservers;
};

template <typename T>
void paBindable<T>::Notify(lua_State* state) {
  for (int32_t i = 0; i < m_nativeObservers.GetCount(); ++i) {
    const NativeObserver observer = m_nativeObservers[i];
    observer.m_callback(observer.m_user, this);
  }
  const int32_t count = m_luaObservers.GetCount();
  if (count == 0) return;
  if (!state) state = paLua::GetMainState();
  if (!state) return;

  luaL_checkstack(state, 2 * count + 3, "too many observers");
  const int base = lua_gettop(state);
  const int valueIndex = base + 1;
  Value::Push(state, m_value);
  for (const LuaObserver& observer : m_luaObservers) {
    lua_pushinteger(state, observer.m_id);
    lua_rawgeti(state, LUA_REGISTRYINDEX, observer.m_reference);
  }
  for (int32_t k = 0; k < count; ++k) {
    const int idIndex = valueIndex + 1 + 2 * k;
    if (!HasLuaObserver(static_cast<int32_t>(lua_tointeger(state, idIndex)))) continue;
    luaL_checktype(state, idIndex + 1, LUA_TFUNCTION);
    lua_pushvalue(state, idIndex + 1);
    lua_pushvalue(state, valueIndex);
    lua_call(state, 1, 0);
  }
  lua_settop(state, base);
}
