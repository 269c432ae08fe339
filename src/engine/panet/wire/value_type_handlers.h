#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_object.h"
#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/serialisable.h"

struct lua_State;

// The shapes every value type's marshalValue callback shares, as templates
// that the owner of a value type instantiates beside its class:
//
//   // A value class: the value is copied out of its Lua object, coded, and a
//   // new Lua object holding the decoded value is pushed.
//   void CodeVec2(paBitSerialiser& serialiser, paVec2& value) { ... }
//   static const paSerialisableBinder s_vec2(paSerialisableFamily::Value, "vec2",
//       {.m_marshalValue = &paMarshalValueObject<paVec2, &paLua::GetVec2Record, &CodeVec2>});
//
//   // An enum coded below its value count (3 values), as u8 or as s32.
//   {.m_marshalValue = &paMarshalEnumBelow<&GetHandRecord, 3>}
//   {.m_marshalValue = &paMarshalEnumU8<&GetSlotRecord>}
//   {.m_marshalValue = &paMarshalEnumS32<&GetCollectTagRecord>}
//
//   // An owned object: reading makes a new Lua-owned object at its defaults,
//   // then the record is coded into it.
//   {.m_marshalValue = &paMarshalOwnedObject<CBallHistory, &GetBallHistoryRecord, &CodeBallHistory>}
//
// Every handler reads the value at the stack top when writing and leaves the
// stack as it was; when reading it pushes exactly one value. A value of the
// wrong class is the Lua type error naming the class (the class record's
// checked get-self).

namespace paValueTypeDetail {

// The record of a class, or the Lua error saying the class is not bound.
paLuaClassRecord* CheckBoundRecord(lua_State* state, paLuaClassRecord* record);
// The 32-bit value of the enum object at the stack top (the type error
// naming the enum otherwise).
int32_t CheckEnumAtTop(lua_State* state, paLuaClassRecord* record);
// The Lua error for an enum value outside [0, count): a value the coded
// range cannot carry would break the stream for every reader after it.
[[noreturn]] void RaiseEnumOutOfRange(lua_State* state, paLuaClassRecord* record, int32_t value, uint64_t count);
// Pushes the enum entry holding `value` (nil when no entry has it).
void PushEnum(lua_State* state, paLuaClassRecord* record, int32_t value);
// The absolute index of the stack top.
int TopIndex(lua_State* state);

}  // namespace paValueTypeDetail

// How a value is coded, both directions.
template <typename Value>
using paValueCodeFn = void (*)(paBitSerialiser& serialiser, Value& value);

// Builds an object's default record in zeroed storage (placement new).
template <typename Object>
using paObjectConstructFn = void (*)(void* storage);

// The default constructor hook: `Object()` built in place.
template <typename Object>
void paConstructDefault(void* storage) {
  ::new (storage) Object();
}

// Value objects: writing copies the value out of the object at the stack top
// through the class's get-self; reading pushes a new value object holding the
// decoded value, which starts at the class default (Value{}).
template <typename Value, paLuaClassRecord* (*GetRecord)(), paValueCodeFn<Value> Code>
void paMarshalValueObject(paMarshalContext* context) {
  lua_State* state = context->m_luaState;
  paLuaClassRecord* record = paValueTypeDetail::CheckBoundRecord(state, GetRecord());
  Value value{};
  if (context->IsWriting()) record->m_getSelf(state, record, paValueTypeDetail::TopIndex(state), &value);
  Code(*context->m_serialiser, value);
  if (!context->IsWriting()) record->m_push(state, record, &value);
}

// Enums coded below their value count: the size of the enum's Lua table,
// given at registration. An enum of one value travels at no cost.
template <paLuaClassRecord* (*GetRecord)(), uint64_t Count>
void paMarshalEnumBelow(paMarshalContext* context) {
  static_assert(Count >= 1, "an enum has at least one value");
  lua_State* state = context->m_luaState;
  paLuaClassRecord* record = paValueTypeDetail::CheckBoundRecord(state, GetRecord());
  int32_t value = 0;
  if (context->IsWriting()) {
    value = paValueTypeDetail::CheckEnumAtTop(state, record);
    if (value < 0 || static_cast<uint64_t>(value) >= Count)
      paValueTypeDetail::RaiseEnumOutOfRange(state, record, value, Count);
  }
  context->m_serialiser->SerialiseRanged(value, Count);
  if (!context->IsWriting()) paValueTypeDetail::PushEnum(state, record, value);
}

// Enums coded as u8: any value of that width (the low 8 bits travel).
template <paLuaClassRecord* (*GetRecord)()>
void paMarshalEnumU8(paMarshalContext* context) {
  lua_State* state = context->m_luaState;
  paLuaClassRecord* record = paValueTypeDetail::CheckBoundRecord(state, GetRecord());
  uint8_t value = 0;
  if (context->IsWriting()) value = static_cast<uint8_t>(paValueTypeDetail::CheckEnumAtTop(state, record));
  context->m_serialiser->SerialiseU8(value);
  if (!context->IsWriting()) paValueTypeDetail::PushEnum(state, record, value);
}

// Enums coded as s32: any 32-bit value, negative ones included.
template <paLuaClassRecord* (*GetRecord)()>
void paMarshalEnumS32(paMarshalContext* context) {
  lua_State* state = context->m_luaState;
  paLuaClassRecord* record = paValueTypeDetail::CheckBoundRecord(state, GetRecord());
  int32_t value = 0;
  if (context->IsWriting()) value = paValueTypeDetail::CheckEnumAtTop(state, record);
  context->m_serialiser->SerialiseS32(value);
  if (!context->IsWriting()) paValueTypeDetail::PushEnum(state, record, value);
}

// Owned objects: writing takes the object at the stack top through the
// class's get-self; reading creates a new Lua-owned object of the class (left
// on the stack as the decoded value), zeroes it and builds its default record
// through `Construct`. Both directions then code the record. Should the read
// fail part way, the object is still whole (at its defaults plus what was
// read), so the caller may simply drop it.
template <typename Object, paLuaClassRecord* (*GetRecord)(), paValueCodeFn<Object> Code,
          paObjectConstructFn<Object> Construct = &paConstructDefault<Object>>
void paMarshalOwnedObject(paMarshalContext* context) {
  lua_State* state = context->m_luaState;
  paLuaClassRecord* record = paValueTypeDetail::CheckBoundRecord(state, GetRecord());
  Object* object;
  if (context->IsWriting()) {
    object = static_cast<Object*>(record->m_getSelf(state, record, paValueTypeDetail::TopIndex(state), nullptr));
  } else {
    void* storage = paLua::NewOwnedObject(state, record, static_cast<int>(sizeof(Object)), 0);
    memset(storage, 0, sizeof(Object));
    Construct(storage);
    object = static_cast<Object*>(storage);
  }
  Code(*context->m_serialiser, *object);
}

// Records coded as bytes(n): the record's whole memory image, so both ends
// need the same layout.
template <typename Record>
void paSerialiseRawRecord(paBitSerialiser& serialiser, Record& record) {
  static_assert(std::is_trivially_copyable_v<Record>, "a raw record is its memory image");
  serialiser.SerialiseBytes(&record, static_cast<uint32_t>(sizeof(Record)));
}

// Records sent only after a change: the "modified" flag as a bool, then the
// record only when it is set. Writing clears the writer's flag, so a record
// travels once after each change; a reader that gets false keeps its default
// record with the flag false.
template <typename Record, paValueCodeFn<Record> Code>
void paSerialiseModifiedRecord(paBitSerialiser& serialiser, bool& modified, Record& record) {
  serialiser.SerialiseBool(modified);
  if (modified) Code(serialiser, record);
  if (serialiser.IsWriting()) modified = false;
}

// A 64-bit id: the high 32 bits as u32, then the low 32 bits below 2^32, or
// below 2^32 - 1 when the high half is all ones; so every id except all ones
// can travel. (The serialiser's u64 form is exactly this code.)
inline void paSerialiseId64(paBitSerialiser& serialiser, uint64_t& id) { serialiser.SerialiseU64(id); }
