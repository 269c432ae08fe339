#include "engine/luabind/lua_class_builder.h"

#include <cstring>
#include <lua.hpp>

#include "engine/core/runtime/lua_ref.h"
#include "engine/core/text/string.h"
#include "engine/core/text/string_heap.h"
#include "engine/core/runtime/time.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_table.h"
#include "engine/luabind/lua_stack.h"
#include "engine/luabind/lua_time_argument.h"

namespace {

constexpr size_t kName128Size = 128;

template <typename Value>
struct Optional {
  Value m_value;
  bool m_present;
};

// Numbers.

int GetFloat(lua_State* state, void* field) {
  lua_pushnumber(state, *static_cast<float*>(field));
  return 1;
}
void SetFloat(lua_State* state, int index, void* field) {
  *static_cast<float*>(field) = static_cast<float>(luaL_checknumber(state, index));
}

int GetDouble(lua_State* state, void* field) {
  lua_pushnumber(state, *static_cast<double*>(field));
  return 1;
}

int GetInt(lua_State* state, void* field) {
  lua_pushinteger(state, *static_cast<int32_t*>(field));
  return 1;
}
// The integer cut to 32 bits; the same bits serve the unsigned fields.
void SetInt(lua_State* state, int index, void* field) {
  *static_cast<uint32_t*>(field) = static_cast<uint32_t>(luaL_checkinteger(state, index));
}

int GetUInt(lua_State* state, void* field) {
  lua_pushnumber(state, static_cast<lua_Number>(*static_cast<uint32_t*>(field)));
  return 1;
}

int GetUInt16(lua_State* state, void* field) {
  lua_pushinteger(state, *static_cast<uint16_t*>(field));
  return 1;
}
void SetUInt16(lua_State* state, int index, void* field) {
  *static_cast<uint16_t*>(field) = static_cast<uint16_t>(luaL_checkinteger(state, index));
}

int GetInt8(lua_State* state, void* field) {
  lua_pushinteger(state, *static_cast<uint8_t*>(field));
  return 1;
}
void SetInt8(lua_State* state, int index, void* field) {
  *static_cast<uint8_t*>(field) = static_cast<uint8_t>(luaL_checkinteger(state, index));
}

int GetBool(lua_State* state, void* field) {
  lua_pushboolean(state, *static_cast<bool*>(field));
  return 1;
}
void SetBool(lua_State* state, int index, void* field) { *static_cast<bool*>(field) = lua_toboolean(state, index) != 0; }

// Strings.

int GetString(lua_State* state, void* field) {
  const paString* string = static_cast<const paString*>(field);
  lua_pushlstring(state, string->GetText(), static_cast<size_t>(string->GetLength()));
  return 1;
}
void SetString(lua_State* state, int index, void* field) {
  size_t length = 0;
  const char* text = luaL_checklstring(state, index, &length);
  *static_cast<paString*>(field) = paString::FromText(text, length);
}

int GetNullableString(lua_State* state, void* field) {
  if (static_cast<const paString*>(field)->IsNull()) {
    lua_pushnil(state);
    return 1;
  }
  return GetString(state, field);
}

void SetPinnedString(lua_State* state, int index, void* field) {
  if (lua_isnil(state, index)) {
    new (field) paString(nullptr);
    return;
  }
  size_t length = 0;
  const char* text = luaL_checklstring(state, index, &length);
  new (field) paString(paString::AdoptRecord(paStringHeap::Get().Intern(text, length, true)));
}

int GetName128(lua_State* state, void* field) {
  const char* text = static_cast<const char*>(field);
  lua_pushlstring(state, text, strnlen(text, kName128Size));
  return 1;
}
void SetName128(lua_State* state, int index, void* field) {
  size_t length = 0;
  const char* text = luaL_checklstring(state, index, &length);
  if (length >= kName128Size) luaL_argerror(state, index, "name longer than 127 bytes");
  char* name = static_cast<char*>(field);
  memcpy(name, text, length);
  memset(name + length, 0, kName128Size - length);
}

// Times.

int PushTime(lua_State* state, const paTime& time) { return paLua::PushTimeObject(state, time); }

int GetTime(lua_State* state, void* field) { return PushTime(state, *static_cast<paTime*>(field)); }
void SetTime(lua_State* state, int index, void* field) {
  paTime time;
  paLua::ToTime(state, index, time);
  *static_cast<paTime*>(field) = time;
}

int GetOptionalTime(lua_State* state, void* field) {
  const auto* optional = static_cast<const Optional<paTime>*>(field);
  if (!optional->m_present) {
    lua_pushnil(state);
    return 1;
  }
  return PushTime(state, optional->m_value);
}
void SetOptionalTime(lua_State* state, int index, void* field) {
  auto* optional = static_cast<Optional<paTime>*>(field);
  if (lua_isnil(state, index)) {
    *optional = {paTime(), false};
    return;
  }
  paTime time;
  paLua::ToTime(state, index, time);
  *optional = {time, true};
}

// Optional numbers.

int GetOptionalFloat(lua_State* state, void* field) {
  const auto* optional = static_cast<const Optional<float>*>(field);
  if (optional->m_present) {
    lua_pushnumber(state, optional->m_value);
  } else {
    lua_pushnil(state);
  }
  return 1;
}
void SetOptionalFloat(lua_State* state, int index, void* field) {
  auto* optional = static_cast<Optional<float>*>(field);
  if (lua_isnil(state, index)) {
    *optional = {0.0f, false};
    return;
  }
  *optional = {static_cast<float>(luaL_checknumber(state, index)), true};
}

int GetOptionalInt(lua_State* state, void* field) {
  const auto* optional = static_cast<const Optional<int32_t>*>(field);
  if (optional->m_present) {
    lua_pushinteger(state, optional->m_value);
  } else {
    lua_pushnil(state);
  }
  return 1;
}
void SetOptionalInt(lua_State* state, int index, void* field) {
  auto* optional = static_cast<Optional<int32_t>*>(field);
  if (lua_isnil(state, index)) {
    *optional = {0, false};
    return;
  }
  *optional = {static_cast<int32_t>(luaL_checkinteger(state, index)), true};
}

int GetOptionalBool(lua_State* state, void* field) {
  const auto* optional = static_cast<const Optional<bool>*>(field);
  if (optional->m_present) {
    lua_pushboolean(state, optional->m_value);
  } else {
    lua_pushnil(state);
  }
  return 1;
}
void SetOptionalBool(lua_State* state, int index, void* field) {
  auto* optional = static_cast<Optional<bool>*>(field);
  if (lua_isnil(state, index)) {
    *optional = {false, false};
    return;
  }
  *optional = {lua_toboolean(state, index) != 0, true};
}

// Engine indexes count from 0, Lua positions from 1.
int GetOptionalIndex(lua_State* state, void* field) {
  const auto* optional = static_cast<const Optional<int32_t>*>(field);
  if (optional->m_present) {
    lua_pushinteger(state, static_cast<lua_Integer>(optional->m_value) + 1);
  } else {
    lua_pushnil(state);
  }
  return 1;
}
void SetOptionalIndex(lua_State* state, int index, void* field) {
  auto* optional = static_cast<Optional<int32_t>*>(field);
  if (lua_isnil(state, index)) {
    *optional = {-1, false};
    return;
  }
  *optional = {static_cast<int32_t>(luaL_checkinteger(state, index) - 1), true};
}

constexpr uint8_t kNoId8 = 128;

int GetOptionalId8(lua_State* state, void* field) {
  const uint8_t id = *static_cast<uint8_t*>(field);
  if (id == kNoId8) {
    lua_pushnil(state);
  } else {
    lua_pushinteger(state, id);
  }
  return 1;
}
void SetOptionalId8(lua_State* state, int index, void* field) {
  uint8_t* id = static_cast<uint8_t*>(field);
  if (lua_isnil(state, index)) {
    *id = kNoId8;
    return;
  }
  const lua_Integer value = luaL_checkinteger(state, index);
  *id = value < 0 ? kNoId8 : static_cast<uint8_t>(value);
}

// Registry references.

int GetLuaRef(lua_State* state, void* field) {
  paLua::PushReference(state, static_cast<paLuaRef*>(field)->Get());
  return 1;
}
void SetLuaRef(lua_State* state, int index, void* field) {
  paLua::SetFromStack(*static_cast<paLuaRef*>(field), state, index);
}

// Vector classes.

int VectorSize(lua_State*, paLuaClassRecord*, int, int) { return 24; }
void VectorFinish(lua_State*, paLuaClassRecord*, void*) {}

}  // namespace

paLuaClassBuilder::paLuaClassBuilder(lua_State* state, paLuaClassRecord* record, paLuaClassRecord* base)
    : m_state(state), m_record(record), m_base(base) {
  if (!base) return;
  base->m_properties.ForEach([record](const paLuaPropertyEntry& entry) {
    *record->m_properties.GetOrAdd(static_cast<uint32_t>(entry.m_key)) = entry.m_info;
  });
}

paLuaClassBuilder& paLuaClassBuilder::AddProperty(int32_t offset, const char* name, paLuaPropertyGetter getter,
                                                  paLuaPropertySetter setter) {
  paLuaPropertyInfo* info = m_record->m_properties.GetOrAdd(name);
  info->m_offset = offset;
  info->m_getter = getter;
  info->m_setter = setter;
  return *this;
}

int paLuaClassBuilder::PushReference(lua_State* state, paLuaClassRecord* record, void* object) {
  return paLua::PushObject(state, record, object);
}

#define PA_READ_WRITE(Adder, Getter, Setter)                                           \
  paLuaClassBuilder& paLuaClassBuilder::Adder(int32_t offset, const char* name) {      \
    return AddProperty(offset, name, Getter, Setter);                                  \
  }
#define PA_READ_ONLY(Adder, Getter)                                                    \
  paLuaClassBuilder& paLuaClassBuilder::Adder(int32_t offset, const char* name) {      \
    return AddProperty(offset, name, Getter, nullptr);                                 \
  }

PA_READ_WRITE(AddFloat, GetFloat, SetFloat)
PA_READ_ONLY(AddFloatReadOnly, GetFloat)
PA_READ_ONLY(AddDoubleReadOnly, GetDouble)
PA_READ_WRITE(AddInt, GetInt, SetInt)
PA_READ_ONLY(AddIntReadOnly, GetInt)
PA_READ_WRITE(AddUInt, GetUInt, SetInt)
PA_READ_ONLY(AddUIntReadOnly, GetUInt)
PA_READ_WRITE(AddUInt16, GetUInt16, SetUInt16)
PA_READ_ONLY(AddUInt16ReadOnly, GetUInt16)
PA_READ_WRITE(AddInt8, GetInt8, SetInt8)
PA_READ_ONLY(AddInt8ReadOnly, GetInt8)
PA_READ_WRITE(AddBool, GetBool, SetBool)
PA_READ_ONLY(AddBoolReadOnly, GetBool)
PA_READ_WRITE(AddString, GetString, SetString)
PA_READ_ONLY(AddStringReadOnly, GetString)
PA_READ_ONLY(AddNullableStringReadOnly, GetNullableString)
PA_READ_WRITE(AddPinnedString, GetNullableString, SetPinnedString)
PA_READ_WRITE(AddName128, GetName128, SetName128)
PA_READ_ONLY(AddName128ReadOnly, GetName128)
PA_READ_WRITE(AddTime, GetTime, SetTime)
PA_READ_ONLY(AddTimeReadOnly, GetTime)
PA_READ_WRITE(AddOptionalTime, GetOptionalTime, SetOptionalTime)
PA_READ_WRITE(AddOptionalFloat, GetOptionalFloat, SetOptionalFloat)
PA_READ_ONLY(AddOptionalFloatReadOnly, GetOptionalFloat)
PA_READ_WRITE(AddOptionalInt, GetOptionalInt, SetOptionalInt)
PA_READ_WRITE(AddOptionalBool, GetOptionalBool, SetOptionalBool)
PA_READ_WRITE(AddOptionalIndex, GetOptionalIndex, SetOptionalIndex)
PA_READ_WRITE(AddOptionalId8, GetOptionalId8, SetOptionalId8)
PA_READ_ONLY(AddOptionalId8ReadOnly, GetOptionalId8)
PA_READ_WRITE(AddLuaRef, GetLuaRef, SetLuaRef)

#undef PA_READ_WRITE
#undef PA_READ_ONLY

namespace paLua {

void SetVectorClassLifecycle(paLuaClassBuilder& builder, paLuaCtorConstructFunction construct,
                             paLuaDestroyFunction destroy) {
  paLuaClassRecord* record = builder.GetRecord();
  record->m_ctorSize = VectorSize;
  record->m_ctorAllocate = paLua::NewOwnedObject;
  record->m_ctorConstruct = construct;
  record->m_ctorFinish = VectorFinish;
  record->m_destroy = destroy;
  record->m_ctorArgCount = 0;
  lua_State* state = builder.GetState();
  paLua::SetGcHandler(state, paLuaClassRecord::gc, record);
  paLua::SetConstructor(state, record);
}

}  // namespace paLua
