#pragma once

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_stack.h"
#include "engine/panet/wire/request.h"

struct paMarshalTypeDescriptor;

// A request that carries another request to be applied later. It holds its
// inner request (none by default) as one of its holders. Applying it is the
// simulation's business; the wire only carries it.
//
// Wire form (registered object type "CDeferredRequest"): the inner request,
// polymorphic. A deferred request without an inner request has no wire form
// (writing it fails the write).
class CDeferredRequest : public CRequest {
 public:
  CDeferredRequest() = default;
  ~CDeferredRequest() override;

  PA_SERIALISABLE_TYPE_ID;
  // "paDeferredRequest".
  paString GetTypeName() const override;
  paLuaClassRecord* PushClassTable(lua_State* state) override;
  void Destroy() override { delete this; }

  CRequest* GetInnerRequest() const { return m_innerRequest; }
  // Holds the new inner request and lets go of the old one.
  void SetInnerRequest(CRequest* request);

  // The callbacks of the object type "CDeferredRequest".
  static void SerialiseObject(paMarshalContext* context, const paMarshalTypeDescriptor* type,
                              paSerialisable** object);
  static void PushToLua(lua_State* state, paSerialisable* object);
  static void MarshalValue(paMarshalContext* context);

 private:
  CRequest* m_innerRequest = nullptr;
};

namespace paLua {
paLuaClassRecord* GetDeferredRequestRecord();
}  // namespace paLua

template <>
struct paLuaClassOf<CDeferredRequest> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetDeferredRequestRecord(); }
};
