#include "engine/luabind/types/string_list.h"

#include <cstdint>
#include <lua.hpp>
#include <new>

#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_stack.h"

bool paStringList::Add(const paString& s) {
  if (Contains(s)) return true;
  if (m_map.GetCount() >= m_map.GetMaxCount()) return false;
  m_map.FindOrAdd(s)->value = 1;
  return true;
}

void paStringList::Remove(const paString& s) {
  m_map.Remove(s);
}

namespace {

constinit paLuaClassRecord s_stringListRecord;

}  // namespace

template <>
struct paLuaClassOf<paStringList> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_stringListRecord; }
};

namespace {

paStringList* Self(lua_State* state) {
  return static_cast<paStringList*>(paLua::CheckObject(state, &s_stringListRecord, 1));
}

// A capacity argument: an integer from 0 to the int32 range. Negative
// capacities would leave a list that can take no member while looking set.
int32_t CheckCapacity(lua_State* state, int index) {
  const lua_Integer n = luaL_checkinteger(state, index);
  if (n < 0 || n > INT32_MAX) luaL_argerror(state, index, "capacity out of range");
  return static_cast<int32_t>(n);
}

// The size step checks the argument, so that a bad capacity raises its error
// before the owned object exists (a half-built list would later be destroyed).
int ConstructorSize(lua_State* state, paLuaClassRecord* record, int, int firstArgument) {
  CheckCapacity(state, firstArgument);
  return record->m_size;
}

void Construct(lua_State* state, paLuaClassRecord*, void* storage, int, int firstArgument) {
  const int32_t n = static_cast<int32_t>(lua_tointeger(state, firstArgument));
  paStringList* list = ::new (storage) paStringList();
  if (!list->Reserve(n)) luaL_error(state, "not enough memory");
}

// l:reserve(n): its argument errors name the position of n.
int ReserveFunction(lua_State* state) {
  paStringList* list = Self(state);
  const int32_t n = CheckCapacity(state, 2);
  if (n < list->GetCount()) luaL_argerror(state, 2, "capacity below the member count");
  if (!list->Reserve(n)) luaL_error(state, "not enough memory");
  return 0;
}

// l:add(s): a new member for a full list is a Lua error.
void AddMember(lua_State* state, paStringList& list, const paString& s) {
  if (!list.Add(s)) luaL_error(state, "the string list is full (capacity %d)", list.GetCapacity());
}

// The read-only property "debugDict": the members as an array, in slot order.
int DebugDictFunction(lua_State* state) {
  paStringList* list = Self(state);
  lua_createtable(state, list->GetCount(), 0);
  int position = 0;
  list->GetMap().ForEach([state, &position](const paNameByteEntry& entry) {
    paLua::PushText(state, entry.key);
    lua_rawseti(state, -2, ++position);
  });
  return 1;
}

paLuaBinder s_stringListBinder(&paLua::RegisterStringList);

}  // namespace

paLuaClassRecord* paLua::GetStringListRecord() { return &s_stringListRecord; }

void paLua::RegisterStringList(lua_State* state) {
  if (AliasRegisteredClass(state, &s_stringListRecord, "CStringList")) return;
  OwnedClass<paStringList>(state, &s_stringListRecord, "CStringList")
      .Construct(Construct, 1)
      .Method("reserve", ReserveFunction)
      .Method<&paStringList::Clear>("clear")
      .Method<&paStringList::Contains>("contains")
      .Method<&AddMember>("add")
      .Method<&paStringList::Remove>("remove")
      .Property("debugDict", DebugDictFunction)
      .End();
  s_stringListRecord.m_ctorSize = ConstructorSize;
}
