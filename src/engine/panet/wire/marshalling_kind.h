#pragma once

#include <cstdint>

#include "engine/core/text/string.h"
#include "engine/panet/wire/serialisable.h"

// How a member of a script-defined type travels: the number a member
// declaration gives in "__marshalling_type".
enum class paMarshallingKind : uint8_t {
  Number = 0,          // the double's bits as two u32, high half first
  Integer = 1,         // s32
  String = 2,          // length below 256, then the bytes; interned on reading
  CategoryString = 3,  // the stream's string operation with "string_category"
  Optional = 4,        // bool "not nil", then the "encapsulated_type" member
  RegisteredType = 5,  // a registered type, or any script instance by its own id
  ValueType = 6,       // a registered value (or object) type
  Boolean = 7,         // below 2
  Array = 8,           // bool flat table; its position, or a count below 65536 and elements 1..n
  Map = 9,             // bool flat table; its position, or a key count (s32) and sorted string keys
  None = 10,           // not marshalled
};

inline constexpr int32_t kMarshallingKindCount = 11;

// One member declaration, resolved at build time. Encapsulated members
// (kinds 4, 8 and 9) own the declaration of their element.
struct paMarshalFieldDescriptor {
  paMarshallingKind m_kind = paMarshallingKind::None;
  paString m_name{nullptr};          // the member's name (none for an element)
  paString m_instanceType{nullptr};  // kinds 5 and 6
  uint32_t m_stringCategory = 0;     // kind 3
  // Kinds 5 and 6: the registered type's marshalValue, or the generic
  // script-instance handler.
  paMarshalValueFn m_marshalValue = nullptr;
  paMarshalFieldDescriptor* m_encapsulated = nullptr;

  paMarshalFieldDescriptor() = default;
  paMarshalFieldDescriptor(const paMarshalFieldDescriptor&) = delete;
  paMarshalFieldDescriptor& operator=(const paMarshalFieldDescriptor&) = delete;
  ~paMarshalFieldDescriptor() { delete m_encapsulated; }
};

// The member handlers. Every handler keeps one convention: writing takes the
// value on the Lua stack top and leaves the stack as it found it; reading
// pushes exactly one value (nil once the read failed). A value that does not
// fit its kind fails the serialiser, in either direction.
namespace paMarshalling {

// Marshals one value of the member's kind.
void MarshalMember(paMarshalContext* context, const paMarshalFieldDescriptor* field);

// A registered type's marshalValue under the convention above, whatever the
// callback itself leaves on the stack.
void CallValueHandler(paMarshalContext* context, paMarshalValueFn handler);

// The generic script-instance handler (a kind 5 member whose type is no
// native type): the instance's own "__type_id" below the type count, then
// the instance through that type's table handler. Reading refuses an id
// that names no script type and nesting deeper than
// paBitSerialiser::kMaxObjectDepth.
void MarshalScriptInstance(paMarshalContext* context);

// The table handler of a script type without a native base: its members
// into (or from) a plain Lua table given its class on reading.
void MarshalPlainTable(paMarshalContext* context, const paMarshalTypeDescriptor* type);

}  // namespace paMarshalling
