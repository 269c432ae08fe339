#include "engine/luabind/core/lua_id_list.h"

#include <lua.hpp>
#include <new>

#include "engine/core/containers/id_manager.h"
#include "engine/core/containers/id_set.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

constinit paLuaClassRecord s_listRecord;
constinit paLuaClassRecord s_setRecord;
constinit paLuaClassRecord s_managerRecord;

}  // namespace

template <>
struct paLuaClassOf<CIdList> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_listRecord; }
};
template <>
struct paLuaClassOf<CIdSet> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_setRecord; }
};
template <>
struct paLuaClassOf<CIdManager> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_managerRecord; }
};

namespace {

// A new object owned by its Lua value, left pushed.
template <typename T>
T* PushNewOwned(lua_State* state, const T& value) {
  paLuaClassRecord* record = paLuaClassOf<T>::Record();
  return ::new (paLua::NewOwnedObject(state, record, static_cast<int>(sizeof(T)), 0)) T(value);
}

// ---------------------------------------------------------------------------
// CIdList

int32_t ListFetchSize(const CIdList&) { return CIdList::kFetchSize; }
int32_t ListCount(const CIdList& list) { return list.GetCount(); }

// A full list refuses: a 129th identifier has no slot.
void ListInsert(lua_State* state, CIdList& list, paLuaId id) {
  if (list.InsertSorted(id.m_value) < 0) luaL_error(state, "the identifier list is full (%d identifiers)", CIdList::kCapacity);
}

void ListInsertFrom(lua_State* state, CIdList& list, const CIdList& other) {
  if (!list.InsertFrom(other)) luaL_error(state, "the identifier list is full (%d identifiers)", CIdList::kCapacity);
}

// No identifier is ignored, even where a 128 is stored.
void ListRemove(CIdList& list, paLuaId id) {
  if (id.m_value != kIdNone) list.Remove(id.m_value);
}
bool ListContains(const CIdList& list, paLuaId id) {
  return id.m_value != kIdNone && paIdList::Contains(list, id.m_value);
}

int ListAtFunction(lua_State* state) {
  const CIdList& list = paLuaStack<CIdList&>::Get(state, 1);
  if (list.GetCount() < 1) return luaL_error(state, "the identifier list is empty");
  const int64_t position = paLua::CheckIntegerIn(state, 2, 1, list.GetCount());
  paLua::PushId(state, list.GetAt(static_cast<int32_t>(position - 1)));
  return 1;
}

int32_t ListIndexOf(const CIdList& list, paLuaId id) { return list.IndexOf(id.m_value) + 1; }
void ListClear(CIdList& list) { list.Clear(); }

// The step of "iter" (list, previous position): the next position from 0 and
// its identifier, nil after the last.
int ListStepFunction(lua_State* state) {
  const CIdList& list = paLuaStack<CIdList&>::Get(state, 1);
  const lua_Number previous = luaL_checknumber(state, 2);
  if (!(previous >= -1) || previous + 1 >= list.GetCount()) {
    lua_pushnil(state);
    return 1;
  }
  const int32_t position = static_cast<int32_t>(previous) + 1;
  lua_pushinteger(state, position);
  paLua::PushId(state, list.GetAt(position));
  return 2;
}

int ListIterFunction(lua_State* state) {
  paLuaStack<CIdList&>::Get(state, 1);
  lua_pushcfunction(state, ListStepFunction);
  lua_pushvalue(state, 1);
  lua_pushinteger(state, -1);
  return 3;
}

int ListCloneFunction(lua_State* state) {
  PushNewOwned(state, paLuaStack<CIdList&>::Get(state, 1));
  return 1;
}
void ListCopy(CIdList& list, const CIdList& other) { list.CopyFrom(other); }
int ListGetIdSetFunction(lua_State* state) {
  PushNewOwned(state, paLuaStack<CIdList&>::Get(state, 1).GetIdSet());
  return 1;
}

paString ListText(const CIdList& list) { return list.ToString(); }
int ListWatchFunction(lua_State* state) {
  const CIdList& list = paLuaStack<CIdList&>::Get(state, 1);
  if (list.GetCount() == 0) {
    lua_pushliteral(state, "[]");
  } else {
    paLua::PushText(state, list.ToString());
  }
  return 1;
}

// ---------------------------------------------------------------------------
// CIdSet

int32_t SetFetchSize(const CIdSet&) { return CIdSet::kFetchSize; }
void SetAll(CIdSet& set) { set.SetAll(); }
void SetClear(CIdSet& set) { set.Clear(); }
void SetInsert(CIdSet& set, paLuaId id) { set.Insert(id.m_value); }
void SetRemove(CIdSet& set, paLuaId id) { set.Remove(id.m_value); }
bool SetContains(const CIdSet& set, paLuaId id) { return set.Contains(id.m_value); }
int32_t SetCount(const CIdSet& set) { return set.GetCount(); }
bool SetIsEmpty(const CIdSet& set) { return set.IsEmpty(); }

// The step of "iter" (set, previous identifier): the next set identifier
// above it, twice; nil after 127.
int SetStepFunction(lua_State* state) {
  const CIdSet& set = paLuaStack<CIdSet&>::Get(state, 1);
  const lua_Number previous = luaL_checknumber(state, 2);
  const uint8_t id = previous >= kIdCount - 1 ? kIdNone : set.FindFrom(previous < 0 ? 0 : static_cast<int32_t>(previous) + 1);
  if (id == kIdNone) {
    lua_pushnil(state);
    return 1;
  }
  lua_pushinteger(state, id);
  lua_pushinteger(state, id);
  return 2;
}

int SetIterFunction(lua_State* state) {
  paLuaStack<CIdSet&>::Get(state, 1);
  lua_pushcfunction(state, SetStepFunction);
  lua_pushvalue(state, 1);
  lua_pushinteger(state, -1);
  return 3;
}

// set:setFromValues(t): every value of t, walked by its "__pairs" when its
// metatable has one, as "pairs" of later Lua versions does.
int SetFromValuesFunction(lua_State* state) {
  CIdSet& set = paLuaStack<CIdSet&>::Get(state, 1);
  luaL_checktype(state, 2, LUA_TTABLE);
  lua_settop(state, 2);
  if (luaL_getmetafield(state, 2, "__pairs")) {
    lua_pushvalue(state, 2);
    lua_call(state, 1, 3);
    // iterator, state, control at 3, 4, 5
    for (;;) {
      lua_pushvalue(state, 3);
      lua_pushvalue(state, 4);
      lua_pushvalue(state, 5);
      lua_call(state, 2, 2);
      if (lua_isnil(state, -2)) break;
      set.Insert(paLua::ToId(state, lua_gettop(state)));
      lua_pop(state, 1);
      lua_replace(state, 5);
    }
    return 0;
  }
  lua_pushnil(state);
  while (lua_next(state, 2) != 0) {
    set.Insert(paLua::ToId(state, -1));
    lua_pop(state, 1);
  }
  return 0;
}

int SetGetIdsFunction(lua_State* state) {
  const CIdSet& set = paLuaStack<CIdSet&>::Get(state, 1);
  lua_createtable(state, set.GetCount(), 0);
  int n = 0;
  for (uint8_t id = set.FindFrom(0); id != kIdNone; id = set.FindFrom(id + 1)) {
    lua_pushinteger(state, id);
    lua_rawseti(state, -2, ++n);
  }
  return 1;
}

int SetCloneFunction(lua_State* state) {
  PushNewOwned(state, paLuaStack<CIdSet&>::Get(state, 1));
  return 1;
}
void SetCopy(CIdSet& set, const CIdSet& other) { set = other; }
void SetPrintIds(const CIdSet&) {}
paString SetText(const CIdSet& set) { return set.ToString(); }

// ---------------------------------------------------------------------------
// CIdManager

paLuaId ManagerAllocateId(CIdManager& manager) { return {manager.AllocateId()}; }

paLuaBinder s_listBinder(&paLua::RegisterIdList);
paLuaBinder s_setBinder(&paLua::RegisterIdSet);
paLuaBinder s_managerBinder(&paLua::RegisterIdManager);

}  // namespace

namespace paLua {

uint8_t ToId(lua_State* state, int index) {
  if (lua_isnoneornil(state, index)) return kIdNone;
  const lua_Number value = luaL_checknumber(state, index);
  // NaN, negative numbers and numbers too large to have low bits left are no
  // identifier.
  if (!(value >= 0) || value >= 9007199254740992.0) return kIdNone;
  const auto low = static_cast<uint8_t>(static_cast<int64_t>(value) & 0xFF);
  return low < kIdCount ? low : kIdNone;
}

void PushId(lua_State* state, uint8_t id) {
  if (id >= kIdCount) {
    lua_pushnil(state);
  } else {
    lua_pushinteger(state, id);
  }
}

paLuaClassRecord* GetIdListRecord() { return &s_listRecord; }
paLuaClassRecord* GetIdSetRecord() { return &s_setRecord; }
paLuaClassRecord* GetIdManagerRecord() { return &s_managerRecord; }

void RegisterIdList(lua_State* state) {
  OwnedClass<CIdList>(state, &s_listRecord, "CIdList")
      .Method<&ListFetchSize>("getFetchSize")
      .Method<&ListInsert>("insert")
      .Method<&ListInsert>("activateId")
      .Method<&ListInsert>("registerId")
      .Method<&ListInsertFrom>("insertFrom")
      .Method<&ListRemove>("remove")
      .Method<&ListRemove>("deactivateId")
      .Method<&ListContains>("contains")
      .Method("at", ListAtFunction)
      .Method<&ListIndexOf>("indexOf")
      .Method<&ListClear>("clear")
      .Property<&ListCount>("count")
      .Method("iter", ListIterFunction)
      .Method("clone", ListCloneFunction)
      .Method<&ListCopy>("copy")
      .Method("getIdSet", ListGetIdSetFunction)
      .Metamethod<&ListText>("__tostring")
      .Metamethod("__towatch", ListWatchFunction)
      .End();
}

void RegisterIdSet(lua_State* state) {
  OwnedClass<CIdSet>(state, &s_setRecord, "CIdSet")
      .Method<&SetFetchSize>("getFetchSize")
      .Method<&SetAll>("setAll")
      .Method<&SetClear>("clear")
      .Method<&SetInsert>("insert")
      .Method<&SetInsert>("activateId")
      .Method<&SetInsert>("registerId")
      .Method<&SetRemove>("remove")
      .Method<&SetRemove>("deactivateId")
      .Method<&SetContains>("contains")
      .Method<&SetCount>("count")
      .Method<&SetIsEmpty>("isEmpty")
      .Method("iter", SetIterFunction)
      .Method("setFromValues", SetFromValuesFunction)
      .Method("getIds", SetGetIdsFunction)
      .Method("clone", SetCloneFunction)
      .Method<&SetCopy>("copy")
      .Method<&SetPrintIds>("printIds")
      .Metamethod<&SetText>("__tostring")
      .Metamethod<&SetText>("__towatch")
      .End();
}

void RegisterIdManager(lua_State* state) {
  OwnedClass<CIdManager>(state, &s_managerRecord, "CIdManager")
      .Method<&ManagerAllocateId>("allocateId")
      .End();
}

}  // namespace paLua
