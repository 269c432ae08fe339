#include <cstdint>
#include <lua.hpp>
#include <new>

#include "engine/core/containers/ring_buffer.h"
#include "engine/luabind/core/runtime_value_bindings.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

constinit paLuaClassRecord s_ringBufferRecord;

// A ring buffer holds at least one byte; its counters are 32-bit.
using Size = paLuaIntegerIn<1, INT32_MAX>;

// The buffer is built without storage first, so that a size the heap cannot
// serve is a Lua error that leaves an empty buffer to collect.
void ConstructRingBuffer(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  const auto size = static_cast<int32_t>(paLuaStack<Size>::Get(state, first).m_value);
  auto* buffer = ::new (storage) CRingBuffer();
  if (!buffer->Create(size)) luaL_error(state, "not enough memory for a ring buffer of %d bytes", size);
}

paLuaBinder s_ringBufferBinder(&paLua::RegisterRingBuffer);

}  // namespace

template <>
struct paLuaClassOf<CRingBuffer> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_ringBufferRecord; }
};

namespace paLua {

paLuaClassRecord* GetRingBufferRecord() { return &s_ringBufferRecord; }

// "dispose" frees the storage now; collection frees it when still there.
void RegisterRingBuffer(lua_State* state) {
  OwnedClass<CRingBuffer>(state, &s_ringBufferRecord, "CRingBuffer")
      .Construct(&ConstructRingBuffer, 1)
      .Method<&CRingBuffer::Dispose>("dispose")
      .End();
  // The size is read before the storage exists, as Constructor does.
  s_ringBufferRecord.m_ctorSize = &detail::CheckConstructorArguments<CRingBuffer, Size>;
}

}  // namespace paLua
