#include "engine/util/side_pair.h"

#include <cstdio>
#include <cstring>
#include <lua.hpp>

#include "engine/core/text/string_heap.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_stack.h"

namespace {

constinit paLuaClassRecord s_pairBaseRecord;

}  // namespace

// Every pair class derives from "CSidePairBase", whose record reads any pair.
template <>
struct paLuaClassOf<paSidePair> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_pairBaseRecord; }
};

namespace {

// The registry key (its address) of the state's pair map table: element
// record -> pair record, element record with bit 0 set -> pair class table.
// The same table is referenced by paLua::g_pairClassRegistryRef for the
// binding's own lookups.
constinit char s_pairMapKey = 0;

constexpr int32_t kMaxPairNameLength = 260;

void* TaggedKey(paLuaClassRecord* element) {
  return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(element) | 1u);
}

// Pushes the state's pair map table, making it on first use.
void PushPairMap(lua_State* state) {
  lua_pushlightuserdata(state, &s_pairMapKey);
  lua_rawget(state, LUA_REGISTRYINDEX);
  if (!lua_istable(state, -1)) {
    lua_pop(state, 1);
    lua_newtable(state);
    lua_pushlightuserdata(state, &s_pairMapKey);
    lua_pushvalue(state, -2);
    lua_rawset(state, LUA_REGISTRYINDEX);
  }
  // A reference made for an earlier state names some other value here.
  bool referenced = false;
  if (paLua::g_pairClassRegistryRef >= 0) {
    lua_rawgeti(state, LUA_REGISTRYINDEX, paLua::g_pairClassRegistryRef);
    referenced = lua_rawequal(state, -1, -2) != 0;
    lua_pop(state, 1);
  }
  if (!referenced) {
    lua_pushvalue(state, -1);
    paLua::g_pairClassRegistryRef = luaL_ref(state, LUA_REGISTRYINDEX);
  }
}

paLuaClassRecord* FindPairRecord(lua_State* state, paLuaClassRecord* element) {
  lua_pushlightuserdata(state, &s_pairMapKey);
  lua_rawget(state, LUA_REGISTRYINDEX);
  paLuaClassRecord* pair = nullptr;
  if (lua_istable(state, -1)) {
    lua_pushlightuserdata(state, element);
    lua_rawget(state, -2);
    pair = static_cast<paLuaClassRecord*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
  }
  lua_pop(state, 1);
  return pair;
}

paSidePair* CheckAnyPair(lua_State* state, int index) {
  return static_cast<paSidePair*>(paLua::CheckObject(state, &s_pairBaseRecord, index));
}

// ---------------------------------------------------------------------------
// Construction and destruction of pairs

int ElementSizeFor(lua_State* state, paLuaClassRecord* element, int argumentCount, int firstArgument) {
  if (!element->m_initDefault && element->m_ctorSize) {
    return element->m_ctorSize(state, element, argumentCount, firstArgument);
  }
  return element->m_size;
}

int PairCtorSize(lua_State* state, paLuaClassRecord* record, int argumentCount, int firstArgument) {
  paLuaClassRecord* element = record->m_elementClass;
  const int elementSize = ElementSizeFor(state, element, argumentCount, firstArgument);
  return paSidePair::GetByteSize(element->m_alignment, elementSize);
}

// Both elements from the same arguments.
void PairCtorConstruct(lua_State* state, paLuaClassRecord* record, void* storage, int argumentCount,
                       int firstArgument) {
  paLuaClassRecord* element = record->m_elementClass;
  auto* pair = static_cast<paSidePair*>(storage);
  pair->m_alignment = element->m_alignment;
  pair->m_elementSize = ElementSizeFor(state, element, argumentCount, firstArgument);
  for (int32_t i = 0; i < 2; ++i) {
    void* target = pair->GetElement(i);
    if (element->m_initDefault) {
      element->m_initDefault(element, target);
    } else if (element->m_ctorConstruct) {
      element->m_ctorConstruct(state, element, target, argumentCount, firstArgument);
    } else {
      // No way to build one: the element starts as zero bytes.
      memset(target, 0, static_cast<size_t>(pair->m_elementSize));
    }
  }
}

void PairDestroy(paLuaClassRecord* record, void* object) {
  paLuaClassRecord* element = record->m_elementClass;
  if (!element || !element->m_destroy) return;
  auto* pair = static_cast<paSidePair*>(object);
  element->m_destroy(element, pair->GetElement(0));
  element->m_destroy(element, pair->GetElement(1));
}

// ---------------------------------------------------------------------------
// Lua functions

void PushElement(lua_State* state, paLuaClassRecord* element, paSidePair* pair, int32_t index) {
  void* object = pair->GetElement(index);
  if (element->m_push) {
    element->m_push(state, element, object);
  } else {
    paLua::PushObject(state, element, object);
  }
}

paLuaClassRecord* UpvalueElement(lua_State* state) {
  return static_cast<paLuaClassRecord*>(lua_touserdata(state, lua_upvalueindex(1)));
}

// p:get(side), side 1 (Home) or 2 (Away). Upvalue: the element record.
int PairGet(lua_State* state) {
  paLuaClassRecord* element = UpvalueElement(state);
  auto* pair = static_cast<paSidePair*>(paSidePair::CheckPairArg(state, 1, element));
  const lua_Integer side = luaL_checkinteger(state, 2);
  if (side != 1 && side != 2) return luaL_argerror(state, 2, "side must be 1 (Home) or 2 (Away)");
  PushElement(state, element, pair, static_cast<int32_t>(side - 1));
  return 1;
}

// The step of "iter" (p, control): 0 gives (1, home), 1 gives (2, away), 2
// the end. Upvalue: the element record.
int PairStep(lua_State* state) {
  paLuaClassRecord* element = UpvalueElement(state);
  auto* pair = static_cast<paSidePair*>(paSidePair::CheckPairArg(state, 1, element));
  const lua_Integer control = luaL_checkinteger(state, 2);
  if (control == 2) {
    lua_pushnil(state);
    return 1;
  }
  if (control != 0 && control != 1) return luaL_argerror(state, 2, "control must be 0, 1 or 2");
  lua_pushinteger(state, control + 1);
  PushElement(state, element, pair, static_cast<int32_t>(control));
  return 2;
}

// for side, e in p:iter() do. Upvalue: the element record.
int PairIter(lua_State* state) {
  paLuaClassRecord* element = UpvalueElement(state);
  paSidePair::CheckPairArg(state, 1, element);
  lua_pushlightuserdata(state, element);
  lua_pushcclosure(state, PairStep, 1);
  lua_pushvalue(state, 1);
  lua_pushinteger(state, 0);
  return 3;
}

// a:copy(b): b's bytes over a's, header included. Pairs of different element
// classes or sizes would reach outside a.
int PairCopy(lua_State* state) {
  paSidePair* target = CheckAnyPair(state, 1);
  paSidePair* source = CheckAnyPair(state, 2);
  const paLuaClassRecord* targetRecord = paLua::ToObjectHeader(state, 1)->GetRecord();
  const paLuaClassRecord* sourceRecord = paLua::ToObjectHeader(state, 2)->GetRecord();
  if (targetRecord != sourceRecord || target->m_alignment != source->m_alignment ||
      target->m_elementSize != source->m_elementSize) {
    return luaL_argerror(state, 2, "pair of a different element class or size");
  }
  memmove(target, source, static_cast<size_t>(target->GetFetchSize()));
  return 0;
}

// The read-only property "debugTable": {home, away}.
int PairDebugTable(lua_State* state) {
  paSidePair* pair = CheckAnyPair(state, 1);
  paLuaClassRecord* element = paLua::ToObjectHeader(state, 1)->GetRecord()->m_elementClass;
  lua_createtable(state, 2, 0);
  if (!element) return 1;
  for (int32_t i = 0; i < 2; ++i) {
    PushElement(state, element, pair, i);
    lua_rawseti(state, -2, i + 1);
  }
  return 1;
}

// "__index" of "CSidePair" (t, k): the pair class table of the element class
// table k, nil when it has none.
int SidePairIndex(lua_State* state) {
  if (!paLua::IsBoundClassTable(state, 2)) return luaL_error(state, "Type not bound");
  paLuaClassRecord* element = paLua::GetClassRecord(state, 2);
  lua_pushlightuserdata(state, &s_pairMapKey);
  lua_rawget(state, LUA_REGISTRYINDEX);
  if (!element || !lua_istable(state, -1)) {
    lua_pushnil(state);
    return 1;
  }
  lua_pushlightuserdata(state, TaggedKey(element));
  lua_rawget(state, -2);
  return 1;
}

// With the pair map at `mapIndex`. A pair class is reached through the map
// (CSidePair[element class]), not by a name of its own.
void RegisterPairClass(lua_State* state, int mapIndex, paLuaClassRecord* element, paLuaClassRecord* pair) {
  lua_pushlightuserdata(state, element);
  lua_rawget(state, mapIndex);
  const bool registered = !lua_isnil(state, -1);
  lua_pop(state, 1);
  if (registered || !pair) return;

  // The element class must be bound in this state: its class table is the
  // pair class's "__subproto".
  paLua::PushClassTable(element, state);
  const int elementTable = lua_gettop(state);
  if (lua_isnil(state, elementTable) || !element->m_name) {
    lua_pop(state, 1);
    return;
  }

  char name[kMaxPairNameLength + 1];
  snprintf(name, sizeof(name), "%sPair", element->m_name);
  // Kept for the program's life: the record names its class by this text.
  const char* internedName = paStringHeap::Get().Intern(name, strlen(name), true)->m_text;

  auto pairClass = paLua::OwnedClass<paSidePair>(state, pair, internedName, &s_pairBaseRecord);
  // The header and two elements: the layout, building and freeing follow
  // the element's record.
  pair->m_elementClass = element;
  pair->m_alignment = element->m_alignment;
  pair->m_size = paSidePair::GetByteSize(element->m_alignment, element->m_size);
  pairClass.Construct(PairCtorConstruct, 0);
  pair->m_ctorSize = PairCtorSize;
  pair->m_destroy = PairDestroy;
  const int classTable = pairClass.GetTableIndex();
  lua_pushliteral(state, "__subproto");
  lua_pushvalue(state, elementTable);
  lua_rawset(state, classTable);
  lua_pushlightuserdata(state, element);
  pairClass.Closure("get", PairGet, 1);
  lua_pushlightuserdata(state, element);
  pairClass.Closure("iter", PairIter, 1);

  lua_pushlightuserdata(state, element);
  lua_pushlightuserdata(state, pair);
  lua_rawset(state, mapIndex);
  lua_pushlightuserdata(state, TaggedKey(element));
  lua_pushvalue(state, classTable);
  lua_rawset(state, mapIndex);
  pairClass.EndUnnamed();
  lua_pop(state, 1);  // the element class table
}

}  // namespace

paSidePair::TypeMap& paSidePair::GetTypeRegistry() {
  static TypeMap s_registry;
  return s_registry;
}

void paSidePair::RegisterElement(paLuaClassRecord* element, paLuaClassRecord* pair) {
  if (!element) paFatalStop();
  TypeMap& registry = GetTypeRegistry();
  registry.FindOrAdd(element)->m_pair = pair;
}

void* paSidePair::CheckPairArg(lua_State* state, int index, paLuaClassRecord* element) {
  paLuaClassRecord* pair = FindPairRecord(state, element);
  if (!pair) {
    luaL_error(state, "%s has no side pair class", element && element->m_name ? element->m_name : "?");
    return nullptr;
  }
  return paLua::CheckObject(state, pair, index);
}

void paSidePair::RegisterLuaClasses(lua_State* state) {
  const int namespaceIndex = lua_gettop(state);

  lua_newtable(state);
  lua_createtable(state, 0, 1);
  lua_pushcfunction(state, SidePairIndex);
  lua_setfield(state, -2, "__index");
  lua_setmetatable(state, -2);
  lua_setfield(state, namespaceIndex, "CSidePair");

  // A getter without a setter: "debugTable" reads, and writing it is an error.
  paLua::ReferenceClass<paSidePair>(state, &s_pairBaseRecord, "CSidePairBase")
      .Method("copy", PairCopy)
      .Method<&paSidePair::GetFetchSize>("getFetchSize")
      .Property("debugTable", PairDebugTable)
      .End();

  PushPairMap(state);
  const int mapIndex = lua_gettop(state);
  TypeMap& registry = GetTypeRegistry();
  registry.ForEach([state, mapIndex](const TypeMap::Entry& entry) {
    RegisterPairClass(state, mapIndex, entry.m_element, entry.m_pair);
  });
  lua_settop(state, namespaceIndex);
}
