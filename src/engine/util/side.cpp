#include "engine/util/side.h"

#include <lua.hpp>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_stack.h"
#include "engine/luabind/types/enum_binder.h"

namespace {

constinit paLuaClassRecord s_esideRecord;
constinit paLuaClassRecord s_csideRecord;

}  // namespace

template <>
struct paLuaClassOf<CSide> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_csideRecord; }
};

namespace {

void RegisterESide(lua_State* state) {
  // Stored in one byte (CSide), so the enum's fields are one byte wide.
  paLua::EnumClass(state, &s_esideRecord, "ESide", static_cast<int32_t>(sizeof(ESide)))
      .Add(ESide::None, "None")
      .Add(ESide::Home, "Home")
      .Add(ESide::Away, "Away")
      .End(ESide::Count);
}

void RegisterCSide(lua_State* state) {
  // "side" is the byte itself, read as an integer and set to the low 8 bits
  // of one.
  paLua::ReferenceClass<CSide>(state, &s_csideRecord, "CSide")
      .NativeProperty(0, "side", &paLuaField<uint8_t>::Get, &paLuaField<uint8_t>::Set)
      .Method<&CSide::GetFetchSize>("getFetchSize")
      .End();
}

paLuaBinder s_esideBinder(&RegisterESide);
paLuaBinder s_csideBinder(&RegisterCSide);

}  // namespace

namespace paLua {

paLuaClassRecord* GetESideRecord() { return &s_esideRecord; }
paLuaClassRecord* GetCSideRecord() { return &s_csideRecord; }

}  // namespace paLua
