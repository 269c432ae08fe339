#pragma once

#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <new>
#include <type_traits>

#include "engine/core/containers/vector.h"
#include "engine/luabind/lua_class_record.h"

struct lua_State;

// The registration context a registrar opens on its class record. The
// property adders enter one native property each (a field at a byte offset of
// the object, converted by the getter and setter of its type) and return the
// builder, so a registrar chains them:
//
//   paLuaClassBuilder(state, &s_record, nullptr)
//       .AddFloat(offsetof(CBall, m_speed), "speed")
//       .AddIntReadOnly(offsetof(CBall, m_bounces), "bounces");
//
// Registering a name again replaces the property entirely: a read-only adder
// after a read-write one leaves it read-only. Two classes using the same adder
// share its getter and setter.
//
// The adders of fields whose type is itself a bound class (value copies,
// enums, object pointers, embedded objects) are templates over that class's
// static record, so that their getters and setters, which see only the
// field, know the class.
class paLuaClassBuilder {
 public:
  // With a base, the record starts with copies of all the base's properties
  // at the same offsets.
  paLuaClassBuilder(lua_State* state, paLuaClassRecord* record, paLuaClassRecord* base);

  lua_State* GetState() const { return m_state; }
  paLuaClassRecord* GetRecord() const { return m_record; }
  paLuaClassRecord* GetBase() const { return m_base; }

  // Enters a property with the given accessors (no setter: read-only).
  paLuaClassBuilder& AddProperty(int32_t offset, const char* name, paLuaPropertyGetter getter,
                                 paLuaPropertySetter setter);

  // float: a number; set with luaL_checknumber.
  paLuaClassBuilder& AddFloat(int32_t offset, const char* name);
  paLuaClassBuilder& AddFloatReadOnly(int32_t offset, const char* name);
  // double, read-only.
  paLuaClassBuilder& AddDoubleReadOnly(int32_t offset, const char* name);
  // int32_t: set with luaL_checkinteger.
  paLuaClassBuilder& AddInt(int32_t offset, const char* name);
  paLuaClassBuilder& AddIntReadOnly(int32_t offset, const char* name);
  // uint32_t: reads 0 to 4294967295; set to the low 32 bits of the integer.
  paLuaClassBuilder& AddUInt(int32_t offset, const char* name);
  paLuaClassBuilder& AddUIntReadOnly(int32_t offset, const char* name);
  // uint16_t: set to the low 16 bits.
  paLuaClassBuilder& AddUInt16(int32_t offset, const char* name);
  paLuaClassBuilder& AddUInt16ReadOnly(int32_t offset, const char* name);
  // uint8_t: reads 0 to 255; set to the low 8 bits.
  paLuaClassBuilder& AddInt8(int32_t offset, const char* name);
  paLuaClassBuilder& AddInt8ReadOnly(int32_t offset, const char* name);
  // bool: set to the truth of the value.
  paLuaClassBuilder& AddBool(int32_t offset, const char* name);
  paLuaClassBuilder& AddBoolReadOnly(int32_t offset, const char* name);
  // paString: set with luaL_checklstring, interned; the old string released.
  paLuaClassBuilder& AddString(int32_t offset, const char* name);
  paLuaClassBuilder& AddStringReadOnly(int32_t offset, const char* name);
  // paString that may be null (nil), read-only.
  paLuaClassBuilder& AddNullableStringReadOnly(int32_t offset, const char* name);
  // paString holding null or a permanent string: nil stores null, anything
  // else a permanent interned string. Permanent strings are never counted, so
  // the old value is overwritten without a release.
  paLuaClassBuilder& AddPinnedString(int32_t offset, const char* name);
  // char[128], zero-padded: the text must be shorter than 128 bytes (a Lua
  // argument error otherwise, the field unchanged).
  paLuaClassBuilder& AddName128(int32_t offset, const char* name);
  paLuaClassBuilder& AddName128ReadOnly(int32_t offset, const char* name);
  // paTime: reads as a new "Time" value object; set from a number of seconds
  // or a "Time" object.
  paLuaClassBuilder& AddTime(int32_t offset, const char* name);
  paLuaClassBuilder& AddTimeReadOnly(int32_t offset, const char* name);
  // Optional fields {value; 1-byte present flag} (paLuaOptional): nil reads
  // and stores absent.
  paLuaClassBuilder& AddOptionalTime(int32_t offset, const char* name);
  paLuaClassBuilder& AddOptionalFloat(int32_t offset, const char* name);
  paLuaClassBuilder& AddOptionalFloatReadOnly(int32_t offset, const char* name);
  paLuaClassBuilder& AddOptionalInt(int32_t offset, const char* name);
  paLuaClassBuilder& AddOptionalBool(int32_t offset, const char* name);
  // {0-based int32 index; flag}, seen from Lua as a 1-based position; absent
  // stores -1.
  paLuaClassBuilder& AddOptionalIndex(int32_t offset, const char* name);
  // uint8_t identifier with 128 for none: nil reads and stores 128; a
  // negative value stores 128, any other its low 8 bits.
  paLuaClassBuilder& AddOptionalId8(int32_t offset, const char* name);
  paLuaClassBuilder& AddOptionalId8ReadOnly(int32_t offset, const char* name);
  // paLuaRef: reads the referenced value; set takes a new registry reference
  // (nil: none) after releasing the old one.
  paLuaClassBuilder& AddLuaRef(int32_t offset, const char* name);

  // Fields of a bound value class (Record's get-self answers the object, its
  // push makes a new value object holding a copy): read as a copy, set from a
  // copy of the assigned object (the type error naming the class otherwise).
  template <paLuaClassRecord* Record, typename Value>
  paLuaClassBuilder& AddValue(int32_t offset, const char* name) {
    return AddProperty(offset, name, &GetValue<Record>, &SetValue<Record, Value>);
  }
  template <paLuaClassRecord* Record, typename Value>
  paLuaClassBuilder& AddValueReadOnly(int32_t offset, const char* name) {
    return AddProperty(offset, name, &GetValue<Record>, nullptr);
  }
  // {Value; 1-byte present flag}: nil when absent; nil stores {Value(), absent}.
  template <paLuaClassRecord* Record, typename Value>
  paLuaClassBuilder& AddOptionalValue(int32_t offset, const char* name) {
    return AddProperty(offset, name, &GetOptionalValue<Record, Value>, &SetOptionalValue<Record, Value>);
  }
  template <paLuaClassRecord* Record, typename Value>
  paLuaClassBuilder& AddOptionalValueReadOnly(int32_t offset, const char* name) {
    return AddProperty(offset, name, &GetOptionalValue<Record, Value>, nullptr);
  }
  // A value that reads as nil while all its bytes are zero, read-only.
  template <paLuaClassRecord* Record, typename Value>
  paLuaClassBuilder& AddNonZeroValueReadOnly(int32_t offset, const char* name) {
    return AddProperty(offset, name, &GetNonZeroValue<Record, Value>, nullptr);
  }
  // A 32-bit enum field: reads as the enum's shared value object; set from an
  // object of the enum (its get-self copies the value into the field).
  template <paLuaClassRecord* Record>
  paLuaClassBuilder& AddEnum(int32_t offset, const char* name) {
    return AddProperty(offset, name, &GetValue<Record>, &SetEnum<Record>);
  }
  // A pointer to an object of the class, not owned: reads as a reference
  // object (nil for null); set to the assigned object's pointer.
  template <paLuaClassRecord* Record>
  paLuaClassBuilder& AddObjectPointer(int32_t offset, const char* name) {
    return AddProperty(offset, name, &GetObjectPointer<Record>, &SetObjectPointer<Record>);
  }
  // An object of the class embedded in the owner: reads as a reference
  // object to it (no copy). Assigning checks the value's class and changes
  // nothing: the embedded object's identity belongs to its owner.
  template <paLuaClassRecord* Record>
  paLuaClassBuilder& AddEmbeddedObject(int32_t offset, const char* name) {
    return AddProperty(offset, name, &GetEmbeddedObject<Record>, &CheckEmbeddedObject<Record>);
  }

 private:
  template <paLuaClassRecord* Record>
  static int GetValue(lua_State* state, void* field) {
    return Record->m_push(state, Record, field);
  }
  template <paLuaClassRecord* Record, typename Value>
  static void SetValue(lua_State* state, int index, void* field) {
    const void* source = Record->m_getSelf(state, Record, index, nullptr);
    memcpy(field, source, sizeof(Value));
  }
  template <paLuaClassRecord* Record, typename Value>
  static int GetOptionalValue(lua_State* state, void* field) {
    auto* optional = static_cast<OptionalField<Value>*>(field);
    if (!optional->m_present) {
      lua_pushnil(state);
      return 1;
    }
    return Record->m_push(state, Record, &optional->m_value);
  }
  template <paLuaClassRecord* Record, typename Value>
  static void SetOptionalValue(lua_State* state, int index, void* field) {
    auto* optional = static_cast<OptionalField<Value>*>(field);
    if (lua_isnil(state, index)) {
      optional->m_value = Value();
      optional->m_present = false;
      return;
    }
    const void* source = Record->m_getSelf(state, Record, index, nullptr);
    memcpy(static_cast<void*>(&optional->m_value), source, sizeof(Value));
    optional->m_present = true;
  }
  template <paLuaClassRecord* Record, typename Value>
  static int GetNonZeroValue(lua_State* state, void* field) {
    static constexpr unsigned char kZero[sizeof(Value)] = {};
    if (memcmp(field, kZero, sizeof(Value)) == 0) {
      lua_pushnil(state);
      return 1;
    }
    return Record->m_push(state, Record, field);
  }
  template <paLuaClassRecord* Record>
  static void SetEnum(lua_State* state, int index, void* field) {
    Record->m_getSelf(state, Record, index, field);
  }
  template <paLuaClassRecord* Record>
  static int GetObjectPointer(lua_State* state, void* field) {
    return paLuaClassBuilder::PushReference(state, Record, *static_cast<void**>(field));
  }
  template <paLuaClassRecord* Record>
  static void SetObjectPointer(lua_State* state, int index, void* field) {
    *static_cast<void**>(field) = Record->m_getSelf(state, Record, index, nullptr);
  }
  template <paLuaClassRecord* Record>
  static int GetEmbeddedObject(lua_State* state, void* field) {
    return paLuaClassBuilder::PushReference(state, Record, field);
  }
  template <paLuaClassRecord* Record>
  static void CheckEmbeddedObject(lua_State* state, int index, void*) {
    Record->m_getSelf(state, Record, index, nullptr);
  }

  // The layout of optional fields: {value; 1-byte present flag}.
  template <typename Value>
  struct OptionalField {
    Value m_value;
    bool m_present;
  };

  static int PushReference(lua_State* state, paLuaClassRecord* record, void* object);

  lua_State* m_state;
  paLuaClassRecord* m_record;
  paLuaClassRecord* m_base;
};

namespace paLua {

// The lifecycle of a bound paVector<Element> class (24 bytes): objects made by
// calling the class table are owned, start empty (growing by doubling) and
// are released by "__gc", elements and storage. Sets the record's constructor
// steps (no arguments), "__gc" of the class table on the stack top and its
// "__call". Answers the builder, for the vector's methods.
template <typename Element>
paLuaClassBuilder& SetVectorClassLifecycle(paLuaClassBuilder& builder);

// The parts that do not depend on the element type.
void SetVectorClassLifecycle(paLuaClassBuilder& builder, paLuaCtorConstructFunction construct,
                             paLuaDestroyFunction destroy);

template <typename Element>
paLuaClassBuilder& SetVectorClassLifecycle(paLuaClassBuilder& builder) {
  static_assert(sizeof(paVector<Element>) == 24, "a bound vector is 24 bytes");
  SetVectorClassLifecycle(
      builder,
      [](lua_State*, paLuaClassRecord*, void* storage, int, int) { new (storage) paVector<Element>(); },
      [](paLuaClassRecord*, void* object) { static_cast<paVector<Element>*>(object)->Release(); });
  return builder;
}

}  // namespace paLua
