#include <cstdint>
#include <lua.hpp>
#include <new>
#include <optional>

#include "engine/core/bytes/data_buffer.h"
#include "engine/core/bytes/data_buffer_aligned.h"
#include "engine/core/bytes/data_buffer_heap_aligned.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_argument.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

constinit paLuaClassRecord s_bufferRecord;
constinit paLuaClassRecord s_alignedRecord;
constinit paLuaClassRecord s_vramRecord;

// Sizes that scripts ask for: the buffers count bytes in 32 bits and print
// them signed, so a size is at most INT32_MAX.
using Size = paLuaIntegerIn<0, INT32_MAX>;
// The aligned buffer takes any 32-bit size; one that is not positive makes
// an empty buffer.
using AnySize = paLuaIntegerIn<INT32_MIN, INT32_MAX>;

// An alignment the heap accepts: 0 or a power of two.
struct Alignment {
  uint32_t m_value;
  operator uint32_t() const { return m_value; }
};

}  // namespace

template <>
struct paLuaStack<Alignment> {
  static Alignment Get(lua_State* state, int index) {
    const auto alignment = static_cast<uint32_t>(paLua::CheckIntegerIn(state, index, 0, UINT32_MAX));
    if (!paDataBufferHeapAligned::IsValidAlignment(alignment)) {
      luaL_argerror(state, index, "alignment must be 0 or a power of two");
    }
    return {alignment};
  }
};

namespace {

// "DB - ptr:0x%p, Len:%d", for every kind, through a borrowed view of the
// bytes.
template <typename Buffer>
paString ToText(Buffer& buffer) {
  return paDataBuffer::Wrap(buffer.GetData(), buffer.GetSize()).ToString();
}

// The first byte, or nil for a buffer without bytes.
std::optional<uint8_t> GetFirstByte(const paDataBuffer& buffer) {
  if (buffer.IsEmpty()) return std::nullopt;
  return buffer.GetData()[0];
}

// Taking a buffer's block from itself would free the block it then holds.
void StealBuffer(paDataBuffer& buffer, paDataBuffer& other) {
  if (&other != &buffer) buffer.TakeOwnership(other);
}

void CopyBuffer(paDataBuffer& buffer, const paDataBuffer& other) { buffer.Assign(other.GetData(), other.GetSize()); }

constexpr const char* kNoMemoryText = "not enough memory for a buffer of %u bytes";

// Sizes and alignments come from the script, so the block is a try
// allocation: the buffer is built empty first, and a block the heap cannot
// serve is a Lua error that leaves an empty buffer to collect.
void ConstructBuffer(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  const uint32_t size = static_cast<uint32_t>(paLuaStack<Size>::Get(state, first).m_value);
  auto* buffer = ::new (storage) paDataBuffer();
  if (!buffer->TryAllocate(size)) luaL_error(state, kNoMemoryText, size);
}

void ConstructAligned(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  const int32_t size = static_cast<int32_t>(paLuaStack<AnySize>::Get(state, first).m_value);
  const uint32_t alignment = paLuaStack<Alignment>::Get(state, first + 1);
  auto* buffer = ::new (storage) paDataBufferHeapAligned();
  if (!buffer->TryAllocate(size, alignment)) {
    luaL_error(state, "not enough memory for a buffer of %d bytes aligned to %u", size, alignment);
  }
}

paLuaBinder s_dataBufferBinder(&paLua::RegisterDataBuffers);

}  // namespace

namespace paLua {

paLuaClassRecord* GetDataBufferRecord() { return &s_bufferRecord; }
paLuaClassRecord* GetDataBufferAlignedRecord() { return &s_alignedRecord; }
paLuaClassRecord* GetDataBufferVramRecord() { return &s_vramRecord; }

paDataBuffer* ToOptionalDataBuffer(lua_State* state, int index) {
  return static_cast<paDataBuffer*>(ToOptionalObject(state, &s_bufferRecord, index));
}

// Arguments are checked before an object exists, so that an argument error
// never leaves a Lua object whose storage was not built.
void RegisterDataBuffers(lua_State* state) {
  OwnedClass<paDataBuffer>(state, &s_bufferRecord, "CDataBuffer")
      .Construct(&ConstructBuffer, 1)
      .Property<&paDataBuffer::GetSize>("size")
      .Method("dispose", DisposeFunction<paDataBuffer>)
      .Metamethod<&ToText<paDataBuffer>>("__tostring")
      .Method<&GetFirstByte>("getBuffer")
      .Method<&StealBuffer>("stealBuffer")
      .Method<&CopyBuffer>("copyBuffer")
      .End();

  OwnedClass<paDataBufferHeapAligned>(state, &s_alignedRecord, "CDataBufferAligned")
      .Construct(&ConstructAligned, 2)
      .Property<&paDataBufferHeapAligned::GetSize>("size")
      .Method("dispose", DisposeFunction<paDataBufferHeapAligned>)
      .Metamethod<&ToText<paDataBufferHeapAligned>>("__tostring")
      .End();

  OwnedClass<paDataBufferAligned>(state, &s_vramRecord, "CDataBufferVram")
      .Constructor<Size>()
      .Property<&paDataBufferAligned::GetSize>("size")
      .Method("dispose", DisposeFunction<paDataBufferAligned>)
      .Metamethod<&ToText<paDataBufferAligned>>("__tostring")
      .End();

  // The arguments are read before the storage exists, as Constructor does.
  s_bufferRecord.m_ctorSize = &detail::CheckConstructorArguments<paDataBuffer, Size>;
  s_alignedRecord.m_ctorSize = &detail::CheckConstructorArguments<paDataBufferHeapAligned, AnySize, Alignment>;
}

}  // namespace paLua
