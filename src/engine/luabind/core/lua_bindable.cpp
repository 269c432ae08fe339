#include <cstdint>
#include <lua.hpp>
#include <new>
#include <utility>

#include "engine/luabind/core/bindable.h"
#include "engine/luabind/core/runtime_value_bindings.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

constinit paLuaClassRecord s_stringRecord;
constinit paLuaClassRecord s_intRecord;
constinit paLuaClassRecord s_floatRecord;
constinit paLuaClassRecord s_boolRecord;
constinit paLuaClassRecord s_tableRecord;

}  // namespace

template <>
struct paLuaClassOf<paBindable<paString>> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_stringRecord; }
};
template <>
struct paLuaClassOf<paBindable<int32_t>> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_intRecord; }
};
template <>
struct paLuaClassOf<paBindable<float>> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_floatRecord; }
};
template <>
struct paLuaClassOf<paBindable<bool>> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_boolRecord; }
};
template <>
struct paLuaClassOf<paBindable<paLuaRef>> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_tableRecord; }
};

namespace {

// The functions every kind shares. Notifications run on the calling state,
// the main state's own thread whenever scripts run on it: an observer's
// error then unwinds the caller's own protected call.

template <typename T>
int GetFunction(lua_State* state) {
  paBindable<T>& bindable = paLuaStack<paBindable<T>&>::Get(state, 1);
  paBindableValue<T>::Push(state, bindable.Get());
  return 1;
}

template <typename T>
void DoCallbacks(lua_State* state, paBindable<T>& bindable) {
  bindable.Notify(state);
}

template <typename T>
void Set(lua_State* state, paBindable<T>& bindable, T value) {
  bindable.Set(std::move(value), state);
}

// "create" (v): the type's zero value, then "set" (v), which notifies no one
// as the new object has no observers yet. The argument is read before the
// object exists.
template <typename T>
int CreateFunction(lua_State* state) {
  T value = paLuaStack<T>::Get(state, 1);
  paLuaClassRecord* record = paLuaClassOf<paBindable<T>>::Record();
  void* storage = paLua::NewOwnedObject(state, record, static_cast<int>(sizeof(paBindable<T>)), 0);
  auto* bindable = ::new (storage) paBindable<T>(paBindableValue<T>::Zero());
  bindable->Set(std::move(value), state);
  return 1;
}

// "bind" (f): any value is kept (a non-function fails when notified).
template <typename T>
int BindFunction(lua_State* state) {
  paBindable<T>& bindable = paLuaStack<paBindable<T>&>::Get(state, 1);
  lua_settop(state, 2);
  const int32_t id = bindable.AddLuaObserver(luaL_ref(state, LUA_REGISTRYINDEX));
  if (id < 0) return luaL_error(state, "not enough memory for another observer");
  lua_pushinteger(state, id);
  return 1;
}

template <typename T>
void Unbind(paBindable<T>& bindable, int32_t id) {
  bindable.RemoveLuaObserver(id);
}

// The members of every kind; `create` and `set` are added by the kinds that
// have them.
template <typename T>
paLuaClassRegistration<paBindable<T>>& AddCommonMembers(paLuaClassRegistration<paBindable<T>>& bindable) {
  return bindable.Method("get", &GetFunction<T>)
      .Method("modify", &GetFunction<T>)
      .Property("value", &GetFunction<T>)
      .template Method<&DoCallbacks<T>>("doCallbacks")
      .Method("bind", &BindFunction<T>)
      .template Method<&Unbind<T>>("unbindLua");
}

template <typename T>
void RegisterScalar(lua_State* state, paLuaClassRecord* record, const char* name) {
  auto bindable = paLua::OwnedClass<paBindable<T>>(state, record, name);
  bindable.template Constructor<T>()
      .Function("create", &CreateFunction<T>)
      .template Method<&Set<T>>("set");
  AddCommonMembers<T>(bindable).End();
}

// BindableTable keeps a registry reference to its argument (meant to be a
// table; nil holds none).
void ConstructTable(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  lua_pushvalue(state, first);
  ::new (storage) paBindable<paLuaRef>(paLuaRef(luaL_ref(state, LUA_REGISTRYINDEX)));
}

paLuaBinder s_bindableBinder(&paLua::RegisterBindables);

}  // namespace

namespace paLua {

paLuaClassRecord* GetBindableStringRecord() { return &s_stringRecord; }
paLuaClassRecord* GetBindableIntRecord() { return &s_intRecord; }
paLuaClassRecord* GetBindableFloatRecord() { return &s_floatRecord; }
paLuaClassRecord* GetBindableBoolRecord() { return &s_boolRecord; }
paLuaClassRecord* GetBindableTableRecord() { return &s_tableRecord; }

void RegisterBindables(lua_State* state) {
  RegisterScalar<paString>(state, &s_stringRecord, "BindableString");
  RegisterScalar<int32_t>(state, &s_intRecord, "BindableInt");
  RegisterScalar<float>(state, &s_floatRecord, "BindableFloat");
  RegisterScalar<bool>(state, &s_boolRecord, "BindableBool");
  auto table = OwnedClass<paBindable<paLuaRef>>(state, &s_tableRecord, "BindableTable");
  table.Construct(&ConstructTable, 1);
  AddCommonMembers<paLuaRef>(table).End();
}

}  // namespace paLua
