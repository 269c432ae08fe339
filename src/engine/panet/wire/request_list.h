#pragma once

#include <cstdint>

#include "engine/core/containers/vector.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_stack.h"
#include "engine/luabind/lua_instance.h"
#include "engine/panet/wire/serialisable.h"

struct lua_State;
class paBitSerialiser;
class CRequest;
struct paMarshalTypeDescriptor;

// The requests of one frame or one package, in the order they apply: the
// array of requests, then an optional final request applied after them. The
// list is one holder of each request it names (and of its final request)
// until it is destroyed, so a request made natively with no other holder is
// owned by the list. Entries may be null; whoever applies the list skips them.
//
//   CRequestList* list = new CRequestList;
//   paRequestList::Add(list, new paKickRequest);  // the list holds it
//   list->SetFinalRequest(endRequest);            // count is now 2
//   delete list;                                   // lets go of both
//
// Its wire form (registered object type "paRequestList"): the array count
// below kMaxWireRequests, each entry as a presence flag and the request
// polymorphic, then a presence flag and the final request polymorphic.
class CRequestList : public paLuaInstance, public paSerialisable {
 public:
  static constexpr int32_t kGrowStep = 1024;
  // The bound of the request count on the wire: a reader never makes more
  // entries than this, whatever the bytes say.
  static constexpr uint64_t kMaxWireRequests = 65536;

  // `tableIndex` 1 (the default) keeps the Lua value in the strong table:
  // the list's native owner (a package, a frame) decides when it dies; 0
  // hands the list to Lua, which destroys it when it collects its value.
  explicit CRequestList(uint8_t tableIndex = 1);
  ~CRequestList() override;
  CRequestList(const CRequestList&) = delete;
  CRequestList& operator=(const CRequestList&) = delete;

  PA_SERIALISABLE_TYPE_ID;
  // "paRequestList".
  paString GetTypeName() const override;
  paLuaClassRecord* PushClassTable(lua_State* state) override;
  void Destroy() override { delete this; }

  // Appends a request (null is kept as an empty entry) and becomes one of
  // its holders.
  void Add(CRequest* request);
  // Replaces the final request, holding the new one and letting go of the old.
  void SetFinalRequest(CRequest* request);
  CRequest* GetFinalRequest() const { return m_finalRequest; }

  int32_t GetArrayCount() const { return m_requests.GetCount(); }
  // The array count, plus one when a final request is set.
  int32_t GetCount() const { return m_requests.GetCount() + (m_finalRequest ? 1 : 0); }
  // The request at 0-based `index` below GetCount (the final request at the
  // array count), else null.
  CRequest* GetRequest(int32_t index) const;

  bool IsPredicted() const { return m_isPredicted; }
  void SetPredicted(bool predicted) { m_isPredicted = predicted; }

  // The list's own wire form (see above). Reading appends to this list.
  void Serialise(paBitSerialiser& serialiser);

  // The callbacks of the object type "paRequestList".
  static void SerialiseObject(paMarshalContext* context, const paMarshalTypeDescriptor* type,
                              paSerialisable** object);
  static void PushToLua(lua_State* state, paSerialisable* object);
  static void MarshalValue(paMarshalContext* context);

 private:
  paVector<CRequest*> m_requests;
  CRequest* m_finalRequest = nullptr;
  bool m_isPredicted = false;
};

// The request lists' operations as the detectors and the simulation call them.
struct paRequestList {
  // Appends `request` (which may be null) to `list`, which becomes one of its
  // holders.
  static void Add(CRequestList* list, CRequest* request) { list->Add(request); }
};

namespace paLua {
paLuaClassRecord* GetRequestListRecord();
}  // namespace paLua

template <>
struct paLuaClassOf<CRequestList> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetRequestListRecord(); }
};
