#include "engine/luabind/types/string_list.h"

#include <lua.hpp>
#include <memory>
#include <new>

#include "engine/luabind/types/lua_containers.h"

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

void Destroy(paLuaClassRecord*, void* object) { std::destroy_at(static_cast<paStringList*>(object)); }

int ReserveFunction(lua_State* state) {
  paStringList* list = Self(state);
  const int32_t n = CheckCapacity(state, 2);
  if (n < list->GetCount()) luaL_argerror(state, 2, "capacity below the member count");
  if (!list->Reserve(n)) luaL_error(state, "not enough memory");
  return 0;
}

int ClearFunction(lua_State* state) {
  Self(state)->Clear();
  return 0;
}

int ContainsFunction(lua_State* state) {
  paStringList* list = Self(state);
  const paLuaStringElement::Arg arg = paLuaStringElement::Read(state, 2);
  bool contains = false;
  {
    const paString s = paLuaStringElement::Intern(arg);
    contains = list->Contains(s);
  }
  lua_pushboolean(state, contains);
  return 1;
}

int AddFunction(lua_State* state) {
  paStringList* list = Self(state);
  const paLuaStringElement::Arg arg = paLuaStringElement::Read(state, 2);
  bool added = false;
  {
    const paString s = paLuaStringElement::Intern(arg);
    added = list->Add(s);
  }
  if (!added) luaL_error(state, "the string list is full (capacity %d)", list->GetCapacity());
  return 0;
}

int RemoveFunction(lua_State* state) {
  paStringList* list = Self(state);
  const paLuaStringElement::Arg arg = paLuaStringElement::Read(state, 2);
  const paString s = paLuaStringElement::Intern(arg);
  list->Remove(s);
  return 0;
}

int DebugDictFunction(lua_State* state) {
  paStringList* list = Self(state);
  lua_createtable(state, list->GetCount(), 0);
  int position = 0;
  list->GetMap().ForEach([state, &position](const paNameByteEntry& entry) {
    paLuaStringElement::Push(state, entry.key);
    lua_rawseti(state, -2, ++position);
  });
  return 1;
}

void SetFunction(lua_State* state, int table, const char* name, lua_CFunction function) {
  lua_pushstring(state, name);
  lua_pushcfunction(state, function);
  lua_rawset(state, table);
}

paLuaBinder s_stringListBinder(&paLua::RegisterStringList);

}  // namespace

paLuaClassRecord* paLua::GetStringListRecord() { return &s_stringListRecord; }

void paLua::RegisterStringList(lua_State* state) {
  paLuaClassRecord* record = &s_stringListRecord;
  if (!paLuaContainerDetail::BeginClass(state, record, "CStringList", static_cast<int32_t>(sizeof(paStringList)),
                                        static_cast<int32_t>(alignof(paStringList)), 1, Construct, Destroy)) {
    return;
  }
  record->m_ctorSize = ConstructorSize;
  const int table = lua_gettop(state);
  SetFunction(state, table, "reserve", ReserveFunction);
  SetFunction(state, table, "clear", ClearFunction);
  SetFunction(state, table, "contains", ContainsFunction);
  SetFunction(state, table, "add", AddFunction);
  SetFunction(state, table, "remove", RemoveFunction);
  lua_pushliteral(state, "__propget");
  lua_rawget(state, table);
  SetFunction(state, lua_gettop(state), "debugDict", DebugDictFunction);
  lua_pop(state, 1);
  paLuaContainerDetail::EndClass(state, "CStringList");
}
