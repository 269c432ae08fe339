#include "engine/panet/wire/deferred_request.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/lua_instance_class.h"
#include "engine/panet/wire/object_callbacks.h"
#include "engine/panet/wire/serialisable_registry.h"

namespace {

constinit paLuaClassRecord s_deferredRequestRecord;

}  // namespace

CDeferredRequest::~CDeferredRequest() {
  Unbind();
  SetInnerRequest(nullptr);
}

paString CDeferredRequest::GetTypeName() const { return paString::FromCString("paDeferredRequest"); }

paLuaClassRecord* CDeferredRequest::PushClassTable(lua_State* state) {
  paLua::PushClassTable(&s_deferredRequestRecord, state);
  return &s_deferredRequestRecord;
}

void CDeferredRequest::SetInnerRequest(CRequest* request) {
  if (request) request->AddHolder();
  CRequest* old = m_innerRequest;
  m_innerRequest = request;
  if (old) old->RemoveHolder();
}

void CDeferredRequest::SerialiseObject(paMarshalContext* context, const paMarshalTypeDescriptor*,
                                       paSerialisable** object) {
  paBitSerialiser& serialiser = *context->m_serialiser;
  if (serialiser.IsWriting()) {
    CRequest* inner = static_cast<CDeferredRequest*>(*object)->m_innerRequest;
    serialiser.SerialisePolymorphic(inner);
    return;
  }
  CDeferredRequest* deferred = new CDeferredRequest;
  *object = deferred;
  // Whatever was read (possibly a partial chain) hangs off the new request,
  // so the caller's one destroy frees it all when the read failed.
  CRequest* inner = nullptr;
  serialiser.SerialisePolymorphic(inner);
  deferred->SetInnerRequest(inner);
}

void CDeferredRequest::PushToLua(lua_State* state, paSerialisable* object) {
  paWireObject::PushToLua<CDeferredRequest>(state, object);
}

void CDeferredRequest::MarshalValue(paMarshalContext* context) {
  (void)paWireObject::MarshalValue<CDeferredRequest>(context);
}

paLuaClassRecord* paLua::GetDeferredRequestRecord() { return &s_deferredRequestRecord; }

// ---------------------------------------------------------------------------
// Registration and script face

namespace {

const paSerialisableBinder s_deferredRequestType(paSerialisableFamily::Object, "CDeferredRequest",
                                                 {&CDeferredRequest::SerialiseObject, &CDeferredRequest::SetTypeId,
                                                  &CDeferredRequest::PushToLua, &CDeferredRequest::MarshalValue,
                                                  nullptr});

CRequest* InnerRequest(const CDeferredRequest& request) { return request.GetInnerRequest(); }

void RegisterDeferredRequest(lua_State* state) {
  paLua::RegisterRequestFirst(state);
  auto deferred = paLua::ReferenceClass<CDeferredRequest>(state, &s_deferredRequestRecord, "CDeferredRequest",
                                                          paLua::GetRequestRecord());
  paLua::MakeInstanceClass<CDeferredRequest>(state, &s_deferredRequestRecord);
  deferred.Property<&InnerRequest>("request").End();
}

paLuaBinder s_deferredRequestBinder(&RegisterDeferredRequest);

}  // namespace
