#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <lua.hpp>
#include <string>
#include <vector>

#include "engine/luabind/lua_test_fixture.h"
#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/serialisable.h"
#include "engine/panet/wire/serialisable_registry.h"
#include "plain_test_stream.h"

// Runs marshalValue callbacks over a PlainTestStream the way the marshaller
// does, inside a protected call so that a script's type error comes back as
// its text. No marshaller is needed: value types carry no type ids.
class MarshalValueTest : public LuaTest {
 protected:
  // The handler registered for a value type, or null.
  static paMarshalValueFn ValueHandler(const char* typeName) {
    paSerialisableFamily family{};
    const paSerialisableCallbacks* callbacks = paSerialisableRegistry::FindType(typeName, &family);
    if (!callbacks || family != paSerialisableFamily::Value) return nullptr;
    return callbacks->m_marshalValue;
  }

  // Writes the value on the stack top (left there) through `handler`;
  // answers "" or the error text.
  std::string WriteTop(paMarshalValueFn handler, std::vector<uint8_t>& bytes) {
    PlainTestStream stream;
    paBitSerialiser serialiser(&stream, nullptr, paBitSerialiser::kWriting);
    const std::string error = Call(handler, &serialiser, paMarshalContext::kWriting, true);
    bytes = stream.GetBytes();
    return error;
  }

  // Writes the value of a Lua expression; answers "" or the error text.
  std::string WriteExpression(paMarshalValueFn handler, const std::string& expression, std::vector<uint8_t>& bytes) {
    const int top = lua_gettop(L);
    if (luaL_dostring(L, ("return " + expression).c_str()) != 0) {
      std::string error = lua_tostring(L, -1);
      lua_settop(L, top);
      return error;
    }
    lua_settop(L, top + 1);
    const std::string error = WriteTop(handler, bytes);
    lua_settop(L, top);
    return error;
  }

  // Reads `bytes` through `handler`, leaving the decoded value pushed;
  // answers "" or the error text (nothing pushed then). `good` tells
  // whether the stream was whole.
  std::string ReadPush(paMarshalValueFn handler, const std::vector<uint8_t>& bytes, bool* good = nullptr) {
    PlainTestStream stream(bytes);
    paBitSerialiser serialiser(&stream, nullptr, paBitSerialiser::kReading);
    const std::string error = Call(handler, &serialiser, paMarshalContext::kReading, false);
    if (good) *good = serialiser.IsGood() && stream.GetPosition() == bytes.size();
    return error;
  }

  // Reads into Lua global `global`.
  std::string ReadGlobal(paMarshalValueFn handler, const std::vector<uint8_t>& bytes, const char* global,
                         bool* good = nullptr) {
    const std::string error = ReadPush(handler, bytes, good);
    if (error.empty()) lua_setglobal(L, global);
    return error;
  }

 private:
  struct PendingCall {
    paMarshalValueFn m_handler;
    paMarshalContext* m_context;
  };

  // Argument 1: the call; argument 2 (writing): the value.
  static int Trampoline(lua_State* state) {
    PendingCall* call = static_cast<PendingCall*>(lua_touserdata(state, 1));
    lua_remove(state, 1);
    const int before = lua_gettop(state);
    call->m_handler(call->m_context);
    const int pushed = lua_gettop(state) - before;
    // Writing leaves the stack as it was; reading pushes exactly one value.
    if (pushed != (call->m_context->IsWriting() ? 0 : 1)) return luaL_error(state, "stack moved by %d", pushed);
    return pushed;
  }

  std::string Call(paMarshalValueFn handler, paBitSerialiser* serialiser, int32_t direction, bool passTop) {
    paMarshalContext context;
    context.m_luaState = L;
    context.m_serialiser = serialiser;
    context.m_direction = direction;
    PendingCall call{handler, &context};
    const int top = lua_gettop(L);
    lua_pushcfunction(L, &Trampoline);
    lua_pushlightuserdata(L, &call);
    if (passTop) lua_pushvalue(L, top);
    if (lua_pcall(L, passTop ? 2 : 1, passTop ? 0 : 1, 0) != 0) {
      std::string error = lua_tostring(L, -1);
      lua_settop(L, top);
      return error;
    }
    return "";
  }
};
