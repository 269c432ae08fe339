#pragma once

#include <cstdint>

#include "engine/core/text/string.h"

struct lua_State;
class CMarshaller;
class paBitSerialiser;
struct paMarshalTypeDescriptor;

// The interface every registered native object type embeds. The marshaller
// handles objects through a pointer to it: the type id it answers is what
// travels on the wire before the object's fields. In the request and command
// classes it follows the Lua instance headers; in messages and plain records
// it is the object's first interface. Deleting through it frees the object.
class paSerialisable {
 public:
  virtual ~paSerialisable() = default;
  // The id the marshaller gave the type at start-up (the class's static id);
  // -1 when the type has no serialised form.
  virtual int32_t GetTypeId() const = 0;
  // The class's interned type name, such as "paRallyEntityEndRequest".
  virtual paString GetTypeName() const = 0;
};

// What every callback is given: the Lua state, the marshaller, the bit
// serialiser of the stream and the direction.
struct paMarshalContext {
  static constexpr int32_t kReading = 0;
  static constexpr int32_t kWriting = 1;

  lua_State* m_luaState = nullptr;
  CMarshaller* m_marshaller = nullptr;
  paBitSerialiser* m_serialiser = nullptr;
  int32_t m_direction = kReading;

  bool IsWriting() const { return m_direction == kWriting; }
};

// The callbacks a registered type supplies, all plain functions.
//
// Writes the object that `*object` designates, or, when reading, creates a
// new default object of the type, stores its interface through `object` and
// reads its fields into it. A reader whose stream breaks still leaves a whole
// object (at its defaults) behind, which the caller destroys.
using paSerialiseObjectFn = void (*)(paMarshalContext* context, const paMarshalTypeDescriptor* type,
                                     paSerialisable** object);
// Stores the type's id in the class's static id.
using paSetTypeIdFn = void (*)(int32_t typeId);
// Pushes the object as an instance of its Lua class (null pushes nil).
using paPushToLuaFn = void (*)(lua_State* state, paSerialisable* object);
// Marshals the Lua value on the stack top: writing takes it from the top,
// reading pushes the decoded value.
using paMarshalValueFn = void (*)(paMarshalContext* context);
// Marshals a script-defined object derived from a native base, member by
// member: writing takes it from the stack top, reading pushes it.
using paMarshalScriptTableFn = void (*)(paMarshalContext* context, const paMarshalTypeDescriptor* type);

// Defines a class's static id and the setTypeId callback that fills it.
//   class paFoo : public paSerialisable {
//     PA_SERIALISABLE_TYPE_ID;  // static s_typeId, SetTypeId, GetTypeId
//   };
#define PA_SERIALISABLE_TYPE_ID                              \
  static inline int32_t s_typeId = -1;                       \
  static void SetTypeId(int32_t typeId) { s_typeId = typeId; } \
  int32_t GetTypeId() const override { return s_typeId; }
