#include <cstdint>
#include <lua.hpp>
#include <memory>
#include <new>

#include "engine/core/bytes/data_buffer.h"
#include "engine/core/bytes/data_buffer_aligned.h"
#include "engine/core/bytes/data_buffer_heap_aligned.h"
#include "engine/luabind/core/core_binding_detail.h"
#include "engine/luabind/core/core_object_bindings.h"
#include "engine/luabind/core/core_object_detail.h"
#include "engine/luabind/lua_class_record.h"

using paLuaCoreObjectDetail::CheckIntegerIn;

namespace {

constinit paLuaClassRecord s_bufferRecord;
constinit paLuaClassRecord s_alignedRecord;
constinit paLuaClassRecord s_vramRecord;

// Sizes that scripts ask for: the buffers count bytes in 32 bits and print
// them signed, so a size is at most INT32_MAX.
constexpr int64_t kMaxScriptSize = INT32_MAX;

paDataBuffer* SelfBuffer(lua_State* state, int index = 1) {
  return static_cast<paDataBuffer*>(paLua::CheckObject(state, &s_bufferRecord, index));
}

// "DB - ptr:0x%p, Len:%d", for every kind, through a borrowed view of the
// bytes.
int PushBufferText(lua_State* state, uint8_t* data, uint32_t size) {
  {
    const paDataBuffer view = paDataBuffer::Wrap(data, size);
    const paString text = view.ToString();
    paLuaCoreObjectDetail::PushText(state, text);
  }
  return 1;
}

void* AllocateOwned(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex) {
  return paLua::NewOwnedObject(state, record, size, metatableIndex);
}

void ConstructFinish(lua_State*, paLuaClassRecord*, void*) {}

// Arguments are checked before the object exists, so that an argument error
// never leaves a Lua object whose storage was not built.

// CDataBuffer(size).
int BufferSize(lua_State* state, paLuaClassRecord*, int, int first) {
  CheckIntegerIn(state, first, 0, kMaxScriptSize);
  return sizeof(paDataBuffer);
}

void BufferConstruct(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  auto* buffer = ::new (storage) paDataBuffer();
  buffer->Allocate(static_cast<uint32_t>(lua_tonumber(state, first)));
}

void BufferDestroy(paLuaClassRecord*, void* object) { std::destroy_at(static_cast<paDataBuffer*>(object)); }

// CDataBufferAligned(size, alignment): a size that is not positive makes an
// empty buffer.
int AlignedSize(lua_State* state, paLuaClassRecord*, int, int first) {
  CheckIntegerIn(state, first, INT32_MIN, kMaxScriptSize);
  const int64_t alignment = CheckIntegerIn(state, first + 1, 0, UINT32_MAX);
  if (!paDataBufferHeapAligned::IsValidAlignment(static_cast<uint32_t>(alignment))) {
    luaL_argerror(state, first + 1, "alignment must be 0 or a power of two");
  }
  return sizeof(paDataBufferHeapAligned);
}

void AlignedConstruct(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  auto* buffer = ::new (storage) paDataBufferHeapAligned();
  // AlignedSize has refused an alignment the heap does not accept.
  static_cast<void>(buffer->Allocate(static_cast<int32_t>(lua_tonumber(state, first)),
                   static_cast<uint32_t>(lua_tonumber(state, first + 1))));
}

void AlignedDestroy(paLuaClassRecord*, void* object) {
  std::destroy_at(static_cast<paDataBufferHeapAligned*>(object));
}

// CDataBufferVram(size).
int VramSize(lua_State* state, paLuaClassRecord*, int, int first) {
  CheckIntegerIn(state, first, 0, kMaxScriptSize);
  return sizeof(paDataBufferAligned);
}

void VramConstruct(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  auto* buffer = ::new (storage) paDataBufferAligned();
  // Alignment 0 (the default) is always accepted.
  static_cast<void>(buffer->Resize(static_cast<uint32_t>(lua_tonumber(state, first)), 0));
}

void VramDestroy(paLuaClassRecord*, void* object) { std::destroy_at(static_cast<paDataBufferAligned*>(object)); }

// The first byte, or nil for a buffer without bytes.
int GetBufferFunction(lua_State* state) {
  const paDataBuffer* buffer = SelfBuffer(state);
  if (buffer->IsEmpty()) {
    lua_pushnil(state);
  } else {
    lua_pushinteger(state, buffer->GetData()[0]);
  }
  return 1;
}

// Taking a buffer's block from itself would free the block it then holds.
int StealBufferFunction(lua_State* state) {
  paDataBuffer* buffer = SelfBuffer(state);
  paDataBuffer* other = SelfBuffer(state, 2);
  if (other != buffer) buffer->TakeOwnership(*other);
  return 0;
}

int CopyBufferFunction(lua_State* state) {
  paDataBuffer* buffer = SelfBuffer(state);
  const paDataBuffer* other = SelfBuffer(state, 2);
  buffer->Assign(other->GetData(), other->GetSize());
  return 0;
}

// "dispose": a buffer handed over by engine code is freed with its block; one
// that Lua owns is left to its collection. Disposing twice does nothing.
template <typename Buffer, paLuaClassRecord* Record>
int DisposeFunction(lua_State* state) {
  const paLuaObjectHeader* header = paLua::ToObjectHeader(state, 1);
  if (header && !header->m_object) return 0;
  auto* buffer = static_cast<Buffer*>(paLua::CheckObject(state, Record, 1));
  if (paLuaCoreObjectDetail::DetachReference(state)) delete buffer;
  return 0;
}

int BufferSizeGetter(lua_State* state) {
  lua_pushnumber(state, SelfBuffer(state)->GetSize());
  return 1;
}

int BufferToString(lua_State* state) {
  paDataBuffer* buffer = SelfBuffer(state);
  return PushBufferText(state, buffer->GetData(), buffer->GetSize());
}

int AlignedSizeGetter(lua_State* state) {
  lua_pushnumber(state,
                 static_cast<paDataBufferHeapAligned*>(paLua::CheckObject(state, &s_alignedRecord, 1))->GetSize());
  return 1;
}

int AlignedToString(lua_State* state) {
  auto* buffer = static_cast<paDataBufferHeapAligned*>(paLua::CheckObject(state, &s_alignedRecord, 1));
  return PushBufferText(state, buffer->GetData(), buffer->GetSize());
}

int VramSizeGetter(lua_State* state) {
  lua_pushnumber(state, static_cast<paDataBufferAligned*>(paLua::CheckObject(state, &s_vramRecord, 1))->GetSize());
  return 1;
}

int VramToString(lua_State* state) {
  auto* buffer = static_cast<paDataBufferAligned*>(paLua::CheckObject(state, &s_vramRecord, 1));
  return PushBufferText(state, buffer->GetData(), buffer->GetSize());
}

void RegisterBufferClass(lua_State* state, paLuaClassRecord* record, const char* name, int32_t size,
                         int32_t alignment, int32_t ctorArgCount, paLuaCtorSizeFunction ctorSize,
                         paLuaCtorConstructFunction construct, paLuaDestroyFunction destroy, lua_CFunction dispose,
                         lua_CFunction sizeGetter, lua_CFunction toString) {
  paLuaCoreDetail::BeginReferenceClass(state, record, name, size, alignment);
  record->m_ctorArgCount = ctorArgCount;
  record->m_ctorSize = ctorSize;
  record->m_ctorAllocate = AllocateOwned;
  record->m_ctorConstruct = construct;
  record->m_ctorFinish = ConstructFinish;
  record->m_destroy = destroy;
  paLua::SetConstructor(state, record);
  paLuaCoreDetail::SetFunction(state, "dispose", dispose);
  paLuaCoreDetail::SetFunction(state, "__tostring", toString);
  paLuaCoreObjectDetail::SetPropertyGetter(state, "size", sizeGetter);
}

paLuaBinder s_dataBufferBinder(&paLua::RegisterDataBuffers);

}  // namespace

namespace paLua {

paLuaClassRecord* GetDataBufferRecord() { return &s_bufferRecord; }
paLuaClassRecord* GetDataBufferAlignedRecord() { return &s_alignedRecord; }
paLuaClassRecord* GetDataBufferVramRecord() { return &s_vramRecord; }

void RegisterDataBuffers(lua_State* state) {
  RegisterBufferClass(state, &s_bufferRecord, "CDataBuffer", sizeof(paDataBuffer), alignof(paDataBuffer), 1,
                      BufferSize, BufferConstruct, BufferDestroy, DisposeFunction<paDataBuffer, &s_bufferRecord>,
                      BufferSizeGetter, BufferToString);
  paLuaCoreDetail::SetFunction(state, "getBuffer", GetBufferFunction);
  paLuaCoreDetail::SetFunction(state, "stealBuffer", StealBufferFunction);
  paLuaCoreDetail::SetFunction(state, "copyBuffer", CopyBufferFunction);
  paLuaCoreDetail::EndClass(state, "CDataBuffer");

  RegisterBufferClass(state, &s_alignedRecord, "CDataBufferAligned", sizeof(paDataBufferHeapAligned),
                      alignof(paDataBufferHeapAligned), 2, AlignedSize, AlignedConstruct, AlignedDestroy,
                      DisposeFunction<paDataBufferHeapAligned, &s_alignedRecord>, AlignedSizeGetter,
                      AlignedToString);
  paLuaCoreDetail::EndClass(state, "CDataBufferAligned");

  RegisterBufferClass(state, &s_vramRecord, "CDataBufferVram", sizeof(paDataBufferAligned),
                      alignof(paDataBufferAligned), 1, VramSize, VramConstruct, VramDestroy,
                      DisposeFunction<paDataBufferAligned, &s_vramRecord>, VramSizeGetter, VramToString);
  paLuaCoreDetail::EndClass(state, "CDataBufferVram");
}

}  // namespace paLua
