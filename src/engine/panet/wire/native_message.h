#pragma once

#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/serialisable.h"

// The serialiseObject callback of the native message types and plain
// records whose fields one Serialise(paBitSerialiser&) member codes in wire
// order. Reading creates the object at its defaults (its default
// constructor) and hands it to the caller through `object`, then reads the
// fields into it; a broken stream still leaves a whole object, which the
// caller destroys. Writing codes the object `object` designates: the
// marshaller chose this callback by that object's own type id.
//
//   class paTimeMessage : public CMessage {
//    public:
//     PA_SERIALISABLE_TYPE_ID;
//     void Serialise(paBitSerialiser& serialiser);
//     ...
//   };
//   static const paSerialisableBinder s_binder(paSerialisableFamily::Message, "paTimeMessage",
//       {&paSerialiseNativeObject<paTimeMessage>, &paTimeMessage::SetTypeId});
template <typename Object>
void paSerialiseNativeObject(paMarshalContext* context, const paMarshalTypeDescriptor* /*type*/,
                             paSerialisable** object) {
  if (!context->IsWriting()) *object = new Object();
  static_cast<Object*>(*object)->Serialise(*context->m_serialiser);
}
