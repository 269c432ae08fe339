#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <lua.hpp>
#include <string>

#include "core_objects_fixture.h"
#include "engine/core/bytes/data_buffer.h"
#include "engine/core/bytes/data_buffer_aligned.h"

namespace {

using DataBufferTest = CoreObjectsTest;

TEST_F(DataBufferTest, ScriptBuffersHaveTheirSizeAndZeroBytes) {
  ExpectTexts({
      {"return CDataBuffer(8).size", "8"},
      {"return CDataBuffer(8):getBuffer()", "0"},
      {"return CDataBuffer(0).size", "0"},
      {"return CDataBuffer(0):getBuffer()", "nil"},
      {"return tostring(CDataBuffer(0))", "DB - ptr:0x(nil), Len:0"},
      {"return CDataBufferAligned(100, 64).size", "100"},
      {"return CDataBufferAligned(-5, 64).size", "0"},
      {"return CDataBufferAligned(3, 0).size", "3"},
      {"return CDataBufferVram(24).size", "24"},
      {"return CDataBufferVram(0).size", "0"},
      {"return tostring(CDataBufferVram(5)):match('Len:%d+$')", "Len:5"},
      {"return tostring(CDataBufferAligned(7, 32)):match('^DB %- ptr:0x') ~= nil", "true"},
      {"local b = CDataBuffer(4) b:dispose() return b.size", "4"},  // Lua's own: dispose leaves it
  });
}

TEST_F(DataBufferTest, StealAndCopyMoveBytesBetweenBuffers) {
  paDataBuffer source(4);
  const uint8_t bytes[4] = {7, 2, 3, 4};
  source.WriteAt(0, bytes, 4);
  SetGlobalObject("src", *paLua::GetDataBufferRecord(), &source);
  ExpectTexts({
      {"local b = CDataBuffer(2) b:copyBuffer(src) return b.size .. ',' .. b:getBuffer() .. ',' .. src.size",
       "4,7,4"},
      {"local b = CDataBuffer(2) b:copyBuffer(b) return b.size", "2"},
      {"local b = CDataBuffer(2) b:stealBuffer(b) return b.size .. ',' .. b:getBuffer()", "2,0"},
      {"local b = CDataBuffer(2) b:stealBuffer(src) return b.size .. ',' .. b:getBuffer() .. ',' .. src.size",
       "4,7,0"},
      {"return src:getBuffer()", "nil"},
  });
  EXPECT_EQ(source.GetData(), nullptr);
  EXPECT_EQ(source.GetCapacity(), 0u);
  EXPECT_FALSE(source.IsOwned());
}

TEST_F(DataBufferTest, DisposeFreesEngineBuffersOnce) {
  auto* buffer = new paDataBuffer(16);
  auto* vram = new paDataBufferAligned();
  ASSERT_TRUE(vram->Resize(32, 0));
  SetGlobalObject("b", *paLua::GetDataBufferRecord(), buffer);
  SetGlobalObject("v", *paLua::GetDataBufferVramRecord(), vram);
  EXPECT_EQ(Eval("return b.size + v.size"), "48");
  EXPECT_TRUE(Runs("b:dispose() b:dispose() v:dispose()"));
  // A disposed buffer is gone: using it is a type error, not a stale read.
  EXPECT_TRUE(Fails("return b.size", "CDataBuffer"));
  EXPECT_TRUE(Fails("return b:getBuffer()", "CDataBuffer"));
  Run("b = nil v = nil");
  FullGc();
  // The same address pushed again is a new, live object.
  paDataBuffer kept(3);
  SetGlobalObject("k", *paLua::GetDataBufferRecord(), &kept);
  EXPECT_EQ(Eval("return k.size"), "3");
}

TEST_F(DataBufferTest, BadArgumentsRaise) {
  ExpectErrors({
      {"CDataBuffer(-1)", "expected an integer"},
      {"CDataBuffer(1.5)", "expected an integer"},
      {"CDataBuffer(3e9)", "expected an integer"},
      {"CDataBuffer('x')", "number expected"},
      {"CDataBuffer()", "number expected"},
      {"CDataBufferVram(-4)", "expected an integer"},
      {"CDataBufferAligned(8, 3)", "power of two"},
      {"CDataBufferAligned(8)", "number expected"},
      {"CDataBufferAligned(8, -16)", "expected an integer"},
      {"CDataBuffer(2):stealBuffer(CDataBufferVram(2))", "CDataBuffer"},
      {"CDataBuffer(2):copyBuffer(nil)", "CDataBuffer"},
      {"CDataBuffer.getBuffer(CDataBufferAligned(2, 16))", "CDataBuffer"},
  });
}

// Sizes and alignments the heap cannot serve are Lua errors; the state and
// the heap go on.
TEST_F(DataBufferTest, SizesBeyondTheHeapAreLuaErrors) {
  for (const char* chunk : {"CDataBuffer(2147483647)", "CDataBufferAligned(2147483647, 16)",
                            "CDataBufferAligned(16, 2147483648)"}) {
    EXPECT_TRUE(Fails(chunk, "not enough memory")) << chunk;
  }
  EXPECT_EQ(Eval("collectgarbage() return CDataBuffer(16).size"), "16");
}

// The optional buffer argument: absent, nil, a buffer, or a type error.
int DescribeOptionalBuffer(lua_State* state) {
  const paDataBuffer* buffer = paLua::ToOptionalDataBuffer(state, 1);
  if (buffer) {
    lua_pushinteger(state, static_cast<lua_Integer>(buffer->GetSize()));
  } else {
    lua_pushstring(state, "absent");
  }
  return 1;
}

TEST_F(DataBufferTest, OptionalBufferArguments) {
  lua_register(L, "describe", DescribeOptionalBuffer);
  paDataBuffer engineBuffer(6);
  SetGlobalObject("engineBuffer", *paLua::GetDataBufferRecord(), &engineBuffer);
  ExpectTexts({
      {"describe()", "absent"},
      {"describe(nil)", "absent"},
      {"describe(CDataBuffer(3))", "3"},
      {"describe(engineBuffer)", "6"},
  });
  ExpectErrors({
      {"describe(5)", "CDataBuffer expected, got number"},
      {"describe(false)", "CDataBuffer expected"},
      {"describe(CDataBufferVram(2))", "CDataBuffer expected"},
  });
}

}  // namespace
