#include "engine/input/input_action_properties.h"

#include <cmath>
#include <cstring>
#include <lua.hpp>

#include "engine/input/input_action_types.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/lua_table.h"

namespace {

using Record = paInputActionProperties::Record;

constinit Record s_records[paInputActionProperties::kActionCount] = {};

// The integer of an enum value object (of any enum), when the value at
// `index` is one.
bool ToEnumValue(lua_State* state, int index, int64_t& value) {
  if (lua_type(state, index) != LUA_TUSERDATA) return false;
  const paLuaObjectHeader* header = paLua::ToObjectHeader(state, index);
  if (!header || !header->m_object || header->GetRecord()->m_kind != kLuaKindEnum) return false;
  int32_t payload = 0;
  memcpy(&payload, header->m_object, sizeof(payload));
  value = payload;
  return true;
}

// An integral number, or an enum value object; false for anything else.
bool ToWholeNumber(lua_State* state, int index, int64_t& value) {
  if (lua_type(state, index) == LUA_TNUMBER) {
    const lua_Number number = lua_tonumber(state, index);
    // The range test keeps the conversion defined; the floor test refuses
    // fractions (and NaN, which fails both).
    if (!(number >= -2147483648.0 && number <= 2147483647.0) || std::floor(number) != number) return false;
    value = static_cast<int64_t>(number);
    return true;
  }
  return ToEnumValue(state, index, value);
}

int32_t ReadActionId(lua_State* state, int keyIndex) {
  int64_t id = 0;
  if (!ToWholeNumber(state, keyIndex, id) || id < 0 || id >= paInputActionProperties::kActionCount) {
    lua_pushvalue(state, keyIndex);
    const char* shown = lua_type(state, -1) == LUA_TNUMBER ? lua_tostring(state, -1) : luaL_typename(state, keyIndex);
    luaL_error(state, "action properties: action id must be an integer from 0 to %d, got %s",
               paInputActionProperties::kActionCount - 1, shown);
  }
  return static_cast<int32_t>(id);
}

// Pushes entry[name]; true when it is not nil (it stays on the stack
// either way).
bool PushField(lua_State* state, int entryIndex, const char* name) {
  lua_getfield(state, entryIndex, name);
  return !lua_isnil(state, -1);
}

// An enumeration field: its enum's value object, an entry name or an
// integer within the enum's entries.
void ReadEnumField(lua_State* state, int entryIndex, int32_t id, const char* name, paLuaClassRecord* record,
                   int32_t count, int32_t& field) {
  if (PushField(state, entryIndex, name)) {
    int32_t value = 0;
    if (!paLua::ReadInputEnum(state, record, -1, count, value)) {
      luaL_error(state, "action properties: action %d: '%s' must be an %s (an entry, its name or an integer from 0 to %d), got %s",
                 id, name, paLua::GetInputEnumName(record), count - 1,
                 lua_type(state, -1) == LUA_TNUMBER || lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1)
                                                                                         : luaL_typename(state, -1));
    }
    field = value;
  }
  lua_pop(state, 1);
}

void ReadNumberField(lua_State* state, int entryIndex, int32_t id, const char* name, float& field) {
  if (PushField(state, entryIndex, name)) {
    // What the bridge's number reader accepts: numbers and numeric strings.
    if (!lua_isnumber(state, -1)) {
      luaL_error(state, "action properties: action %d: '%s': number expected, got %s", id, name,
                 luaL_typename(state, -1));
    }
    field = static_cast<float>(lua_tonumber(state, -1));
  }
  lua_pop(state, 1);
}

void ReadFlagField(lua_State* state, int entryIndex, const char* name, bool& field) {
  if (PushField(state, entryIndex, name)) field = lua_toboolean(state, -1) != 0;
  lua_pop(state, 1);
}

// One pair of the walk: the key at `keyIndex`, the entry at `entryIndex`.
// The record is built aside and stored only once every field has been read.
void ReadEntry(lua_State* state, int keyIndex, int entryIndex) {
  const int32_t id = ReadActionId(state, keyIndex);
  if (!lua_istable(state, entryIndex)) {
    luaL_error(state, "action properties: action %d: table expected, got %s", id, luaL_typename(state, entryIndex));
  }
  Record record = {};
  record.deadzone = paInputActionProperties::kDefaultDeadzone;
  ReadEnumField(state, entryIndex, id, "trigger", paLua::GetTriggerTypeRecord(),
                static_cast<int32_t>(ETriggerType::Count), record.trigger);
  ReadNumberField(state, entryIndex, id, "timeout", record.timeout);
  ReadNumberField(state, entryIndex, id, "deadzone", record.deadzone);
  ReadEnumField(state, entryIndex, id, "stickPattern", paLua::GetStickPatternRecord(),
                static_cast<int32_t>(EStickPattern::Count), record.stickPattern);
  ReadEnumField(state, entryIndex, id, "touchGesture", paLua::GetTouchGestureTypeRecord(),
                static_cast<int32_t>(ETouchGestureType::Count), record.touchGesture);
  ReadEnumField(state, entryIndex, id, "flingGesture", paLua::GetFlingGestureRecord(),
                static_cast<int32_t>(EFlingGesture::Count), record.flingGesture);
  ReadFlagField(state, entryIndex, "userRebindable", record.userRebindable);
  ReadFlagField(state, entryIndex, "hidden", record.hidden);
  record.defined = true;
  s_records[id] = record;
}

}  // namespace

void paInputActionProperties::ReadTable(lua_State* state, int index) {
  const paLuaTable table(state, index);
  luaL_checkstack(state, 8, "action properties");
  // A table without a "__pairs" metamethod must be a plain table.
  if (luaL_getmetafield(state, table.GetIndex(), "__pairs")) {
    lua_pop(state, 1);
  } else {
    luaL_checktype(state, table.GetIndex(), LUA_TTABLE);
  }
  table.ForEachPair(
      [](lua_State* pairState, void*) {
        const int top = lua_gettop(pairState);
        ReadEntry(pairState, top - 1, top);
      },
      nullptr);
}

int paInputActionProperties::ReadTableFunction(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  ReadTable(state, 1);
  return 0;
}

const paInputActionProperties::Record* paInputActionProperties::Get(int32_t actionId) {
  if (actionId < 0 || actionId >= kActionCount) return nullptr;
  return &s_records[actionId];
}

void paInputActionProperties::Clear() {
  for (Record& record : s_records) record = {};
}
