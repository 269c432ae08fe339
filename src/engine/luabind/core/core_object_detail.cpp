#include "engine/luabind/core/core_object_detail.h"

#include <cmath>
#include <cstring>

#include "engine/luabind/lua_class_record.h"

namespace {

void* GetValueCopy(lua_State* state, paLuaClassRecord* record, int index, void* copyTo) {
  void* object = paLua::CheckObject(state, record, index);
  if (copyTo) memcpy(copyTo, object, static_cast<size_t>(record->m_size));
  return object;
}

int PushValue(lua_State* state, paLuaClassRecord* record, void* object) {
  if (!object) {
    lua_pushnil(state);
    return 1;
  }
  paLuaCoreObjectDetail::PushValueCopy(state, record, object);
  return 1;
}

}  // namespace

namespace paLuaCoreObjectDetail {

void BeginValueClass(lua_State* state, paLuaClassRecord* record, const char* name, int32_t size, int32_t alignment) {
  record->m_size = size;
  record->m_alignment = alignment;
  record->m_ctorArgCount = 0;
  lua_pushlightuserdata(state, record);
  paLua::RegisterClass(state, name, false);
  record->m_kind = kLuaKindValue;
  record->m_getSelf = GetValueCopy;
  record->m_push = PushValue;
}

void PushValueCopy(lua_State* state, paLuaClassRecord* record, const void* value) {
  memcpy(paLua::NewValueObject(state, record, record->m_size, 0), value, static_cast<size_t>(record->m_size));
}

void SetPropertyGetter(lua_State* state, const char* name, lua_CFunction getter) {
  lua_pushliteral(state, "__propget");
  lua_rawget(state, -2);
  lua_pushstring(state, name);
  lua_pushcfunction(state, getter);
  lua_rawset(state, -3);
  lua_pop(state, 1);
}

void PushText(lua_State* state, const paString& text) {
  lua_pushlstring(state, text.GetText(), static_cast<size_t>(text.GetLength()));
}

void* DetachReference(lua_State* state) {
  paLuaObjectHeader* header = paLua::ToObjectHeader(state, 1);
  if (!header || header->IsOwned() || !header->m_object) return nullptr;
  void* object = header->m_object;
  // The collector's own step forgets the live reference (it destroys nothing
  // that Lua does not own); the cleared pointer then leaves nothing for the
  // later collection, and a later push of the same address makes a new
  // userdata.
  lua_settop(state, 1);
  paLuaClassRecord::gc(state);
  header->m_object = nullptr;
  return object;
}

int64_t CheckIntegerIn(lua_State* state, int index, int64_t low, int64_t high) {
  const double value = luaL_checknumber(state, index);
  if (!(value >= static_cast<double>(low) && value <= static_cast<double>(high)) || value != std::floor(value)) {
    luaL_argerror(state, index,
                  lua_pushfstring(state, "expected an integer from %f to %f", static_cast<double>(low),
                                  static_cast<double>(high)));
  }
  return static_cast<int64_t>(value);
}

}  // namespace paLuaCoreObjectDetail
