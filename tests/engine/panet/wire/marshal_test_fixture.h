#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <lua.hpp>
#include <string>
#include <vector>

#include "engine/luabind/flatdata/flat_data.h"
#include "engine/luabind/lua_test_fixture.h"
#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/marshaller.h"
#include "engine/panet/wire/marshalling_registrar.h"
#include "engine/panet/wire/message.h"
#include "engine/panet/wire/serialisable_registry.h"
#include "plain_test_stream.h"

// A plain stream that also records the category of each string it codes.
class CategoryTestStream : public PlainTestStream {
 public:
  using PlainTestStream::PlainTestStream;
  void SerialiseString(paString& text, uint32_t category) override {
    categories.push_back(category);
    PlainTestStream::SerialiseString(text, category);
  }
  std::vector<uint32_t> categories;
};

// A Lua state with every bound class, a registrar ("registrar") and a
// marshaller ("marshaller"), and the Lua helpers the marshalling tests use:
//   declare(name, ctype, members)  a class in _CLASSES, bound to the registrar
//   new(class, fields)             a plain instance of a declared class
//   newMessage(class, fields)      an instance bound to a new native CMessage
//   encode(name, value)            the bytes of the value as that type, or nil
//   decode(name, bytes)            the value and true, or nil and false; the
//                                  stack must come back balanced either way
// Call Build() once the script types are declared.
class MarshalTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    paLua::PushMarshallingRegistrar(L, &m_registrar);
    lua_setglobal(L, "registrar");
    paLua::PushMarshaller(L, &m_marshaller);
    lua_setglobal(L, "marshaller");
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &Encode, 1);
    lua_setglobal(L, "encode");
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &Decode, 1);
    lua_setglobal(L, "decode");
    lua_pushcfunction(L, &NewMessage);
    lua_setglobal(L, "newMessage");
    ASSERT_TRUE(Runs(R"(
      _CLASSES = {}
      function declare(name, ctype, members)
        local class = { __type = name, __ctype = ctype, Members = { ByIndex = members } }
        class.__index = class
        _CLASSES[name] = class
        registrar:bind(name, class)
        return class
      end
      function new(class, fields) return setmetatable(fields, class) end
    )"));
  }

  void TearDown() override {
    m_registrar.Clear();
    m_marshaller.Clear();
    paFlatData::Shutdown();
    LuaTest::TearDown();
  }

  void Build() { CMarshaller::Build(&m_holder, L, &m_marshaller); }

  // Enters the program's own "CMessage" hook alone (other hooks a test
  // program records are no business of these tests).
  void RegisterMessageBase() {
    paSerialisableFamily family = paSerialisableFamily::Value;
    const paSerialisableCallbacks* callbacks = paSerialisableRegistry::FindType("CMessage", &family);
    ASSERT_NE(callbacks, nullptr);
    const paRegisteredSerialisableType hook{"CMessage", family, *callbacks};
    CMarshallingRegistrar::RegisterNativeTypes(&m_holder, &hook, 1);
  }

  static MarshalTest* Self(lua_State* state) {
    return static_cast<MarshalTest*>(lua_touserdata(state, lua_upvalueindex(1)));
  }

  const paMarshalTypeDescriptor* TypeArgument(lua_State* state) {
    const paMarshalTypeDescriptor* type = m_marshaller.GetType(m_marshaller.GetTypeForName(luaL_checkstring(state, 1)));
    if (!type || !type->m_tableHandler) luaL_error(state, "no script type %s", lua_tostring(state, 1));
    return type;
  }

  static int Encode(lua_State* state) {
    MarshalTest* self = Self(state);
    const paMarshalTypeDescriptor* type = self->TypeArgument(state);
    lua_settop(state, 2);
    CategoryTestStream stream;
    paBitSerialiser serialiser(&stream, &self->m_marshaller, paBitSerialiser::kWriting);
    paMarshalContext context{state, &self->m_marshaller, &serialiser, paMarshalContext::kWriting};
    type->m_tableHandler(&context, type);
    if (lua_gettop(state) != 2) return luaL_error(state, "writing left %d values", lua_gettop(state));
    self->m_categories = stream.categories;
    if (!serialiser.IsGood()) {
      lua_pushnil(state);
      return 1;
    }
    const std::vector<uint8_t>& bytes = stream.GetBytes();
    lua_pushlstring(state, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return 1;
  }

  static int Decode(lua_State* state) {
    MarshalTest* self = Self(state);
    const paMarshalTypeDescriptor* type = self->TypeArgument(state);
    size_t length = 0;
    const char* text = luaL_checklstring(state, 2, &length);
    const int top = lua_gettop(state);
    CategoryTestStream stream(std::vector<uint8_t>(text, text + length));
    paBitSerialiser serialiser(&stream, &self->m_marshaller, paBitSerialiser::kReading);
    paMarshalContext context{state, &self->m_marshaller, &serialiser, paMarshalContext::kReading};
    type->m_tableHandler(&context, type);
    if (lua_gettop(state) != top + 1) return luaL_error(state, "reading left %d values", lua_gettop(state) - top);
    const bool accepted = serialiser.IsGood() && stream.GetPosition() == length;
    if (!serialiser.IsGood() && !lua_isnil(state, -1)) return luaL_error(state, "a refused read gave a value");
    lua_pushboolean(state, accepted);
    return 2;
  }

  // newMessage(class, fields): fields bound to a new native CMessage.
  static int NewMessage(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    luaL_checktype(state, 2, LUA_TTABLE);
    lua_settop(state, 2);
    lua_pushvalue(state, 1);
    lua_setmetatable(state, 2);
    auto* message = new CMessage;
    message->BindWithCInstance(state, 2, paLua::GetMessageRecord());
    return 1;
  }

  CMarshallingRegistrar m_registrar;
  paMarshallingRegistrarHolder m_holder{&m_registrar};
  CMarshaller m_marshaller;
  std::vector<uint32_t> m_categories;
};
