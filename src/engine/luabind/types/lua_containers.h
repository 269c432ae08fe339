#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <memory>
#include <new>
#include <type_traits>

#include "engine/core/containers/dict.h"
#include "engine/core/containers/fixed_vector.h"
#include "engine/core/containers/name_hash_map.h"
#include "engine/core/text/string.h"
#include "engine/core/containers/string_dict.h"
#include "engine/core/containers/vector.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_stack.h"

// Engine containers in Lua.
//
// A vector or dictionary class lets scripts read and change an engine
// container in place: one the engine owns and pushes by reference, or one a
// script creates by calling the class (CVector_int()) and Lua owns.
//
// Vectors: "count" and "asTable" (read-only), "get"/"at"(i), "iter",
// "add"(x), "set"(i, x), "insertAt"(x, i), "clear". Positions count from 1.
// Dictionaries: "count", "asTable", "get"(k) (nil when absent), "at"(k) (no
// result when absent), "iter", "insert"(k, x), "clear".
//
// Scripts cannot reach outside a container: a position outside the elements
// (outside 1 to count + 1 for "insertAt") raises an argument error, as does
// the free-slot key of the integer dictionaries (-1). A full vector of fixed
// capacity answers false to "add" and raises an error from "insertAt"; a full
// dictionary of fixed capacity answers false to "insert" of a new key.
//
// The families are templates over an element's Lua face (the Element types
// below) and the container, so that containers of other element types bind
// the same way:
//
//   paLuaVectorClass<paVector<int32_t>, paLuaIntElement>::Register(state, &record, "CVector_int");
//   paLuaDictClass<paLuaIntDictTraits<paLuaIntElement, 8>>::Register(state, &record, "CDict_intint");
//
// Register expects the namespace table on the stack top and leaves the stack
// as it found it. A record registered already under the same name is left
// alone; one registered under another name is also stored under this name.

// What an element type needs: Read checks the argument and answers a value
// that needs no destruction (a Lua error may follow it), Construct and Assign
// store it in a raw or live element, Push gives it to Lua.
// Integers outside the 32-bit range (and numbers with a fraction) raise the
// argument error rather than wrapping into another key or element.
struct paLuaIntElement {
  using Type = int32_t;
  using Arg = int32_t;
  static Arg Read(lua_State* state, int index) {
    return static_cast<int32_t>(paLua::CheckIntegerIn(state, index, INT32_MIN, INT32_MAX));
  }
  static void Construct(void* slot, Arg value) { memcpy(slot, &value, sizeof(value)); }
  static void Assign(Type& element, Arg value) { element = value; }
  static void Push(lua_State* state, const Type& element) { lua_pushinteger(state, element); }
};

// Numbers are kept as singles.
struct paLuaFloatElement {
  using Type = float;
  using Arg = float;
  static Arg Read(lua_State* state, int index) { return static_cast<float>(luaL_checknumber(state, index)); }
  static void Construct(void* slot, Arg value) { memcpy(slot, &value, sizeof(value)); }
  static void Assign(Type& element, Arg value) { element = value; }
  static void Push(lua_State* state, const Type& element) { lua_pushnumber(state, static_cast<lua_Number>(element)); }
};

// Strings go in interned (the element holds a reference) and come out with
// their recorded length. The argument is the Lua string's bytes, valid while
// it stays on the stack.
struct paLuaStringElement {
  using Type = paString;
  struct Arg {
    const char* text;
    size_t length;
  };
  static Arg Read(lua_State* state, int index) {
    Arg arg{nullptr, 0};
    arg.text = luaL_checklstring(state, index, &arg.length);
    return arg;
  }
  static paString Intern(const Arg& arg) { return paString::FromText(arg.text, arg.length); }
  static void Construct(void* slot, const Arg& arg) { ::new (slot) paString(Intern(arg)); }
  static void Assign(Type& element, const Arg& arg) { element = Intern(arg); }
  // By copy: the copy keeps the text alive while Lua copies it, even if a
  // collection step inside the push frees the container that held it.
  static void Push(lua_State* state, Type element) {
    lua_pushlstring(state, element.GetText(), static_cast<size_t>(element.GetLength()));
  }
};

namespace paLua::detail {

// The record of a closure (upvalue 1) and the container of argument 1.
inline paLuaClassRecord* UpvalueRecord(lua_State* state) {
  return static_cast<paLuaClassRecord*>(lua_touserdata(state, lua_upvalueindex(1)));
}

template <typename Container>
Container* CheckSelf(lua_State* state) {
  return static_cast<Container*>(paLua::CheckObject(state, UpvalueRecord(state), 1));
}

// A position argument as a 0-based index in [0, limit); anything else raises
// the argument error.
int32_t CheckPosition(lua_State* state, int index, int32_t limit);

// Arguments of the families' native functions: the container at a position,
// checked against the closure's record (upvalue 1), and an element read
// through its Lua face.
template <typename Container>
struct RecordSelf {
  Container* m_object;
  Container* operator->() const { return m_object; }
};
template <typename Element>
struct ElementArgument {
  typename Element::Arg m_value;
};

// A method of the class being registered as a closure over its record
// (upvalue 1), and a read-only property the same way: the functions of the
// generic families learn their class from it.
template <typename Container>
void RecordMethod(paLuaClassRegistration<Container>& registration, const char* name, lua_CFunction function) {
  lua_pushlightuserdata(registration.GetState(), registration.GetRecord());
  registration.Closure(name, function, 1);
}
template <typename Container>
void RecordProperty(paLuaClassRegistration<Container>& registration, const char* name, lua_CFunction getter) {
  lua_pushlightuserdata(registration.GetState(), registration.GetRecord());
  registration.PropertyClosure(name, getter, 1);
}

}  // namespace paLua::detail

template <typename Container>
struct paLuaStack<paLua::detail::RecordSelf<Container>> {
  static paLua::detail::RecordSelf<Container> Get(lua_State* state, int index) {
    return {static_cast<Container*>(paLua::CheckObject(state, paLua::detail::UpvalueRecord(state), index))};
  }
};

template <typename Element>
struct paLuaStack<paLua::detail::ElementArgument<Element>> {
  static paLua::detail::ElementArgument<Element> Get(lua_State* state, int index) {
    return {Element::Read(state, index)};
  }
};

template <typename Container, typename Element>
class paLuaVectorClass {
 public:
  using Type = typename Element::Type;

  static void Register(lua_State* state, paLuaClassRecord* record, const char* name) {
    if (paLua::AliasRegisteredClass(state, record, name)) return;
    auto vector = paLua::OwnedClass<Container>(state, record, name);
    paLua::detail::RecordProperty(vector, "count", &paLua::Bind<&Count>);
    paLua::detail::RecordProperty(vector, "asTable", AsTableFunction);
    paLua::detail::RecordMethod(vector, "get", GetFunction);
    paLua::detail::RecordMethod(vector, "at", GetFunction);
    paLua::detail::RecordMethod(vector, "add", &paLua::Bind<&Add>);
    paLua::detail::RecordMethod(vector, "set", SetAtFunction);
    paLua::detail::RecordMethod(vector, "insertAt", InsertAtFunction);
    paLua::detail::RecordMethod(vector, "clear", &paLua::Bind<&Clear>);
    // "iter" hands out one shared iterator (its upvalue 2).
    lua_pushlightuserdata(state, record);
    lua_pushlightuserdata(state, record);
    lua_pushcclosure(state, NextFunction, 1);
    vector.Closure("iter", IterFunction, 2).End();
  }

  // The functions bound from their signatures. (Public: GCC checks access to
  // them again where the adaptor calls them.)
  using SelfArgument = paLua::detail::RecordSelf<Container>;
  static int32_t Count(SelfArgument vector) { return vector->GetCount(); }
  static void Clear(SelfArgument vector) { vector->Clear(); }
  // False when a vector of fixed capacity is full.
  static bool Add(SelfArgument vector, paLua::detail::ElementArgument<Element> value) {
    Type* slot = vector->InsertAt(vector->GetCount());
    if (slot) Element::Construct(slot, value.m_value);
    return slot != nullptr;
  }

 private:
  static Container* Self(lua_State* state) { return paLua::detail::CheckSelf<Container>(state); }

  // The container is checked again at each step: a finaliser run by a
  // collection step inside the loop may have freed it.
  static int AsTableFunction(lua_State* state) {
    lua_createtable(state, 0, 10);
    for (int32_t i = 0; i < Self(state)->GetCount(); ++i) {
      lua_pushinteger(state, i + 1);
      Element::Push(state, Self(state)->GetData()[i]);
      lua_settable(state, -3);
    }
    return 1;
  }

  static int GetFunction(lua_State* state) {
    Container* vector = Self(state);
    const int32_t i = paLua::detail::CheckPosition(state, 2, vector->GetCount());
    Element::Push(state, vector->GetData()[i]);
    return 1;
  }

  static int SetAtFunction(lua_State* state) {
    Container* vector = Self(state);
    const int32_t i = paLua::detail::CheckPosition(state, 2, vector->GetCount());
    const typename Element::Arg value = Element::Read(state, 3);
    Element::Assign(vector->GetData()[i], value);
    return 0;
  }

  static int InsertAtFunction(lua_State* state) {
    Container* vector = Self(state);
    const typename Element::Arg value = Element::Read(state, 2);
    const int32_t i = paLua::detail::CheckPosition(state, 3, vector->GetCount() + 1);
    Type* slot = vector->InsertAt(i);
    if (!slot) luaL_error(state, "the vector is full");
    Element::Construct(slot, value);
    return 0;
  }

  // (v, i) -> i + 1, element i + 1; nil past the end. The vector is checked
  // at every step, so one freed during the loop is a Lua error.
  static int NextFunction(lua_State* state) {
    Container* vector = Self(state);
    const lua_Integer i = luaL_checkinteger(state, 2);
    if (i < 0 || i >= vector->GetCount()) {
      lua_pushnil(state);
      return 1;
    }
    lua_pushinteger(state, i + 1);
    Element::Push(state, vector->GetData()[i]);
    return 2;
  }

  static int IterFunction(lua_State* state) {
    Self(state);
    lua_pushvalue(state, lua_upvalueindex(2));
    lua_pushvalue(state, 1);
    lua_pushinteger(state, 0);
    return 3;
  }
};

// The dictionaries stay on the maps' slot-level API: a script container is a
// plain paDict, paNameHashMap or paStringDict that native code may own and
// hand over, so the binder reads its slots with the value type of the
// registration rather than through a typed face the object was not made as.
//
// Dictionary traits. A traits type names the Container, its Key and Value
// element types and the KeyHandle a key argument becomes, and supplies
// Construct, Destroy, Clear, MakeKey (after every argument is read), Find,
// StoreKey (into a new slot), PushKey and IsUsable (false for a key that
// cannot be stored).

// paDict with integer keys; -1 marks free slots.
template <typename ValueElement, int32_t SlotSize>
struct paLuaIntDictTraits {
  using Container = paDict;
  using Key = paLuaIntElement;
  using Value = ValueElement;
  using KeyHandle = int32_t;
  static constexpr int32_t kEmptyKey = -1;

  static void Construct(void* storage) { ::new (storage) paDict(kEmptyKey, paDict::kDouble, SlotSize); }
  static void ReleaseValues(paDict* dict) {
    if constexpr (!std::is_trivially_destructible_v<typename Value::Type>) {
      for (paDict::Iterator it = dict->Iterate(); it.Next();) {
        std::destroy_at(dict->GetValue<typename Value::Type>(it.GetSlot()));
      }
    }
  }
  static void Destroy(paDict* dict) {
    ReleaseValues(dict);
    std::destroy_at(dict);
  }
  // The slots stay: every used slot goes back to the free key.
  static void Clear(paDict* dict) {
    ReleaseValues(dict);
    for (int32_t slot = 0; slot < dict->GetCapacity(); ++slot) {
      while (!dict->IsEmptySlot(slot)) dict->RemoveAt(slot);
    }
  }
  static bool IsUsable(const paDict& dict, Key::Arg key) { return key != dict.GetEmptyKey(); }
  static KeyHandle MakeKey(Key::Arg key) { return key; }
  static int32_t Find(const paDict& dict, KeyHandle key) { return dict.Find(key); }
  static int32_t FindOrInsert(paDict& dict, KeyHandle key, bool& found) { return dict.FindOrInsert(key, found); }
  static void StoreKey(paDict& dict, int32_t slot, KeyHandle key) { dict.SetKey(slot, key); }
  static void PushKey(lua_State* state, paDict& dict, int32_t slot) { lua_pushinteger(state, dict.GetKey(slot)); }
};

// Maps keyed by interned strings (paNameHashMap and paStringDict).
template <typename Map, typename ValueElement>
struct paLuaNameDictTraits {
  using Container = Map;
  using Key = paLuaStringElement;
  using Value = ValueElement;
  using KeyHandle = paString;

  // The map's own empty state: no table, growing by doubling.
  static void Construct(void* storage) { ::new (storage) Map(); }
  static void Destroy(Map* map) { std::destroy_at(map); }
  static void Clear(Map* map) { map->Clear(); }
  static bool IsUsable(const Map&, const Key::Arg&) { return true; }
  static KeyHandle MakeKey(const Key::Arg& key) { return Key::Intern(key); }
  // The slot-level lookup of the untyped map (paStringDict's typed face hides it).
  static int32_t Find(const Map& map, const KeyHandle& key) { return map.paNameHashMap::Find(key); }
  static int32_t FindOrInsert(Map& map, const KeyHandle& key, bool& found) { return map.FindOrInsert(key, found); }
  static void StoreKey(Map& map, int32_t slot, const KeyHandle& key) { map.StoreKey(slot, key); }
  static void PushKey(lua_State* state, Map& map, int32_t slot) { paLuaStringElement::Push(state, map.GetKeyString(slot)); }
};

template <typename Traits>
class paLuaDictClass {
 public:
  using Container = typename Traits::Container;
  using Value = typename Traits::Value;
  using ValueType = typename Value::Type;

  static void Register(lua_State* state, paLuaClassRecord* record, const char* name) {
    if (paLua::AliasRegisteredClass(state, record, name)) return;
    auto dict = paLua::OwnedClass<Container>(state, record, name);
    // The traits make and free the map (the values first).
    dict.Construct(Construct, 0);
    record->m_destroy = Destroy;
    paLua::detail::RecordProperty(dict, "count", &paLua::Bind<&Count>);
    paLua::detail::RecordProperty(dict, "asTable", AsTableFunction);
    paLua::detail::RecordMethod(dict, "get", GetFunction);
    paLua::detail::RecordMethod(dict, "at", AtFunction);
    paLua::detail::RecordMethod(dict, "insert", InsertFunction);
    paLua::detail::RecordMethod(dict, "clear", &paLua::Bind<&Clear>);
    // The iteration states carry a private metatable (upvalue 3 of "iter",
    // 1 of the iterator) by which the iterator knows them; the iterator's
    // upvalue 2 is the record, to check the container at every step.
    lua_pushlightuserdata(state, record);
    lua_newtable(state);
    lua_pushvalue(state, -1);
    lua_pushlightuserdata(state, record);
    lua_pushcclosure(state, NextFunction, 2);
    lua_insert(state, -2);
    dict.Closure("iter", IterFunction, 3).End();
  }

  // The functions bound from their signatures (public, as above).
  using SelfArgument = paLua::detail::RecordSelf<Container>;
  static int32_t Count(SelfArgument dict) { return dict->GetCount(); }
  static void Clear(SelfArgument dict) { Traits::Clear(dict.m_object); }

 private:
  // The state of one iteration: the next slot to look at. Its environment
  // table holds the container's Lua value, which keeps it alive while the
  // loop runs and through which each step finds the container again (never
  // a pointer kept from the start: a script may free the container inside
  // the loop by calling its "__gc").
  struct IterState {
    int32_t slot;
  };

  static Container* Self(lua_State* state) { return paLua::detail::CheckSelf<Container>(state); }

  static void Construct(lua_State*, paLuaClassRecord*, void* storage, int, int) { Traits::Construct(storage); }
  static void Destroy(paLuaClassRecord*, void* object) { Traits::Destroy(static_cast<Container*>(object)); }

  static int32_t NextUsed(const Container& dict, int32_t slot) {
    while (slot < dict.GetCapacity() && dict.IsEmptySlot(slot)) ++slot;
    return slot;
  }

  // Slot by slot, the container checked again at each step (a finaliser run
  // by a collection step inside the loop may have freed it).
  static int AsTableFunction(lua_State* state) {
    Self(state);
    lua_createtable(state, 0, 10);
    for (int32_t slot = NextUsed(*Self(state), 0); slot < Self(state)->GetCapacity();
         slot = NextUsed(*Self(state), slot + 1)) {
      Traits::PushKey(state, *Self(state), slot);
      Value::Push(state, *Self(state)->template GetValue<ValueType>(slot));
      lua_settable(state, -3);
    }
    return 1;
  }

  // Pushes the value under argument 2; answers false (nothing pushed) when
  // absent.
  static bool PushFound(lua_State* state) {
    Container* dict = Self(state);
    const typename Traits::Key::Arg arg = Traits::Key::Read(state, 2);
    int32_t slot = 0;
    {
      const typename Traits::KeyHandle key = Traits::MakeKey(arg);
      slot = Traits::Find(*dict, key);
    }
    if (slot < 0 || slot >= dict->GetCapacity()) return false;
    Value::Push(state, *dict->template GetValue<ValueType>(slot));
    return true;
  }

  static int GetFunction(lua_State* state) {
    if (!PushFound(state)) lua_pushnil(state);
    return 1;
  }

  static int AtFunction(lua_State* state) { return PushFound(state) ? 1 : 0; }

  static int InsertFunction(lua_State* state) {
    Container* dict = Self(state);
    const typename Traits::Key::Arg keyArg = Traits::Key::Read(state, 2);
    const typename Value::Arg value = Value::Read(state, 3);
    if (!Traits::IsUsable(*dict, keyArg)) luaL_argerror(state, 2, "the free-slot key cannot be stored");
    bool stored = true;
    {
      const typename Traits::KeyHandle key = Traits::MakeKey(keyArg);
      const bool present = Traits::Find(*dict, key) < dict->GetCapacity();
      // A map of fixed capacity that is full has no slot for a new key.
      if (!present && dict->GetGrowStep() == Container::kFixed && dict->GetCount() >= dict->GetMaxCount()) {
        stored = false;
      } else {
        bool found = false;
        const int32_t slot = Traits::FindOrInsert(*dict, key, found);
        ValueType* element = dict->template GetValue<ValueType>(slot);
        if (found) {
          Value::Assign(*element, value);
        } else {
          Traits::StoreKey(*dict, slot, key);
          Value::Construct(element, value);
        }
      }
    }
    lua_pushboolean(state, stored);
    return 1;
  }

  // (state) -> key, value of the next used slot; nil at the end.
  static int NextFunction(lua_State* state) {
    IterState* iter = static_cast<IterState*>(lua_touserdata(state, 1));
    bool known = false;
    if (iter && lua_getmetatable(state, 1)) {
      known = lua_rawequal(state, -1, lua_upvalueindex(1)) != 0;
      lua_pop(state, 1);
    }
    if (!known) luaL_typerror(state, 1, "dictionary iteration");
    lua_getfenv(state, 1);
    lua_rawgeti(state, -1, 1);
    auto* record = static_cast<paLuaClassRecord*>(lua_touserdata(state, lua_upvalueindex(2)));
    const paLuaObjectHeader* header = paLua::ToObjectHeader(state, -1);
    if (!header || !header->m_object) luaL_error(state, "%s freed during its iteration", record->m_name);
    Container* dict = static_cast<Container*>(paLua::CheckObject(state, record, -1));
    lua_pop(state, 2);
    const int32_t slot = NextUsed(*dict, iter->slot);
    if (slot >= dict->GetCapacity()) {
      iter->slot = slot;
      lua_pushnil(state);
      return 1;
    }
    iter->slot = slot + 1;
    Traits::PushKey(state, *dict, slot);
    Value::Push(state, *dict->template GetValue<ValueType>(slot));
    return 2;
  }

  static int IterFunction(lua_State* state) {
    Self(state);
    lua_pushvalue(state, lua_upvalueindex(2));
    IterState* iter = static_cast<IterState*>(lua_newuserdata(state, sizeof(IterState)));
    iter->slot = 0;
    lua_createtable(state, 1, 0);
    lua_pushvalue(state, 1);
    lua_rawseti(state, -2, 1);
    lua_setfenv(state, -2);
    lua_pushvalue(state, lua_upvalueindex(3));
    lua_setmetatable(state, -2);
    lua_pushinteger(state, 0);
    return 3;
  }
};

// The eight container classes bound by this library.
using paLuaVectorIntClass = paLuaVectorClass<paVector<int32_t>, paLuaIntElement>;
using paLuaVectorFloatClass = paLuaVectorClass<paVector<float>, paLuaFloatElement>;
using paLuaVectorStringClass = paLuaVectorClass<paVector<paString>, paLuaStringElement>;
using paLuaFixedVectorFloat9Class = paLuaVectorClass<paFixedVector<float, 9>, paLuaFloatElement>;
using paLuaDictIntIntClass = paLuaDictClass<paLuaIntDictTraits<paLuaIntElement, 8>>;
using paLuaDictIntStringClass = paLuaDictClass<paLuaIntDictTraits<paLuaStringElement, 16>>;
using paLuaDictStringIntClass = paLuaDictClass<paLuaNameDictTraits<paNameHashMap, paLuaIntElement>>;
using paLuaDictStringStringClass = paLuaDictClass<paLuaNameDictTraits<paStringDict, paLuaStringElement>>;

namespace paLua {

// Their class records, for engine code that pushes its own containers.
paLuaClassRecord* GetVectorIntRecord();
paLuaClassRecord* GetVectorFloatRecord();
paLuaClassRecord* GetVectorStringRecord();
paLuaClassRecord* GetFixedVectorFloat9Record();
paLuaClassRecord* GetDictIntIntRecord();
paLuaClassRecord* GetDictIntStringRecord();
paLuaClassRecord* GetDictStringIntRecord();
paLuaClassRecord* GetDictStringStringRecord();

// Registers the eight classes (the binding list runs it at start) in the
// namespace table on the stack top.
void RegisterContainers(lua_State* state);

}  // namespace paLua
