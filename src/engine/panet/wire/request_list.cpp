#include "engine/panet/wire/request_list.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/lua_instance_class.h"
#include "engine/panet/wire/object_callbacks.h"
#include "engine/panet/wire/request.h"
#include "engine/panet/wire/serialisable_registry.h"

namespace {

constinit paLuaClassRecord s_requestListRecord;

void HoldRequest(CRequest* request) {
  if (request) request->AddHolder();
}

void ReleaseRequest(CRequest* request) {
  if (request) request->RemoveHolder();
}

}  // namespace

CRequestList::CRequestList(uint8_t tableIndex)
    : paLuaInstance(static_cast<CRequestList*>(this), tableIndex), m_requests(kGrowStep) {
  m_requests.SetGrowStep(kGrowStep);
}

CRequestList::~CRequestList() {
  // The Lua value goes first, so no script reaches a list being emptied.
  Unbind();
  for (CRequest* request : m_requests) ReleaseRequest(request);
  ReleaseRequest(m_finalRequest);
}

paString CRequestList::GetTypeName() const { return paString::FromCString("paRequestList"); }

paLuaClassRecord* CRequestList::PushClassTable(lua_State* state) {
  paLua::PushClassTable(&s_requestListRecord, state);
  return &s_requestListRecord;
}

void CRequestList::Add(CRequest* request) {
  m_requests.PushBackOrStop(request);
  HoldRequest(request);
}

void CRequestList::SetFinalRequest(CRequest* request) {
  // Hold the new one first: it may be the old one.
  HoldRequest(request);
  ReleaseRequest(m_finalRequest);
  m_finalRequest = request;
}

CRequest* CRequestList::GetRequest(int32_t index) const {
  if (index < 0) return nullptr;
  if (index < m_requests.GetCount()) return m_requests[index];
  return index == m_requests.GetCount() ? m_finalRequest : nullptr;
}

void CRequestList::Serialise(paBitSerialiser& serialiser) {
  uint64_t count = serialiser.IsWriting() ? static_cast<uint64_t>(m_requests.GetCount()) : 0;
  if (serialiser.IsWriting() && count >= kMaxWireRequests) {
    serialiser.Fail();
    return;
  }
  serialiser.Serialise(count, kMaxWireRequests);
  for (uint64_t i = 0; i < count && serialiser.IsGood(); ++i) {
    CRequest* request = serialiser.IsWriting() ? m_requests[static_cast<int32_t>(i)] : nullptr;
    bool present = request != nullptr;
    serialiser.SerialiseBool(present);
    if (present) serialiser.SerialisePolymorphic(request);
    if (!serialiser.IsWriting()) Add(request);
  }
  if (!serialiser.IsGood()) return;

  CRequest* finalRequest = serialiser.IsWriting() ? m_finalRequest : nullptr;
  bool present = finalRequest != nullptr;
  serialiser.SerialiseBool(present);
  if (!present) return;
  serialiser.SerialisePolymorphic(finalRequest);
  if (!serialiser.IsWriting()) SetFinalRequest(finalRequest);
}

void CRequestList::SerialiseObject(paMarshalContext* context, const paMarshalTypeDescriptor*,
                                   paSerialisable** object) {
  if (!context->IsWriting()) *object = new CRequestList(1);
  static_cast<CRequestList*>(*object)->Serialise(*context->m_serialiser);
}

void CRequestList::PushToLua(lua_State* state, paSerialisable* object) {
  paWireObject::PushToLua<CRequestList>(state, object);
}

void CRequestList::MarshalValue(paMarshalContext* context) {
  paSerialisable* object = paWireObject::MarshalValue<CRequestList>(context);
  // A list decoded as a Lua value has no native owner: Lua owns it, so its
  // value moves to the weak table and the list dies when it is collected.
  if (!context->IsWriting()) {
    if (CRequestList* list = dynamic_cast<CRequestList*>(object)) list->MoveToTable(0);
  }
}

paLuaClassRecord* paLua::GetRequestListRecord() { return &s_requestListRecord; }

// ---------------------------------------------------------------------------
// Registration and script face

namespace {

const paSerialisableBinder s_requestListType(paSerialisableFamily::Object, "paRequestList",
                                             {&CRequestList::SerialiseObject, &CRequestList::SetTypeId,
                                              &CRequestList::PushToLua, &CRequestList::MarshalValue, nullptr});

int32_t Count(const CRequestList& list) { return list.GetCount(); }

bool IsPredicted(const CRequestList& list) { return list.IsPredicted(); }
void SetPredicted(CRequestList& list, bool predicted) { list.SetPredicted(predicted); }

// list:add(request or nil).
int Add(lua_State* state) {
  CRequestList* list = paLuaStack<CRequestList*>::Get(state, 1);
  CRequest* request = lua_isnoneornil(state, 2) ? nullptr : paLuaStack<CRequest*>::Get(state, 2);
  paRequestList::Add(list, request);
  return 0;
}

// list:get(i): the request at 1-based i (the final request at count), nil
// for an empty entry or an index outside 1..count.
int Get(lua_State* state) {
  const CRequestList* list = paLuaStack<CRequestList*>::Get(state, 1);
  const lua_Integer index = luaL_checkinteger(state, 2);
  CRequest* request = index >= 1 && index <= list->GetCount() ? list->GetRequest(static_cast<int32_t>(index - 1))
                                                               : nullptr;
  return paLuaStack<CRequest*>::Push(state, request);
}

void RegisterRequestList(lua_State* state) {
  auto list = paLua::ReferenceClass<CRequestList>(state, &s_requestListRecord, "CRequestList");
  paLua::MakeInstanceClass<CRequestList>(state, &s_requestListRecord);
  list.Property<&Count>("count")
      .Property<&IsPredicted, &SetPredicted>("isPredicted")
      .Method("add", Add)
      .Method("get", Get)
      .Method("at", Get)
      .End();
}

paLuaBinder s_requestListBinder(&RegisterRequestList);

}  // namespace
