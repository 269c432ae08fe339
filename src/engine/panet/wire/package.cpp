#include "engine/panet/wire/package.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/lua_instance_class.h"
#include "engine/panet/wire/request_list.h"
#include "engine/panet/wire/serialisable_registry.h"
#include "platform/windows/performance_counter.h"

namespace {

constinit paLuaClassRecord s_packageRecord;

}  // namespace

CPackage::CPackage(CRequestList* requests, paTime time, int32_t machineIndex, bool tentative)
    : m_creationStamp(static_cast<uint64_t>(platform::QueryPerformanceCounter())),
      m_time(time),
      m_machineIndex(machineIndex),
      m_sequenceNumber(-1),
      m_tentative(tentative ? 1 : 0),
      m_requestList(requests) {}

CPackage::CPackage() = default;

CPackage::~CPackage() {
  Unbind();
  delete m_requestList;
}

paString CPackage::GetTypeName() const { return paString::FromCString("paSimulationPackage"); }

paLuaClassRecord* CPackage::PushClassTable(lua_State* state) {
  paLua::PushClassTable(&s_packageRecord, state);
  return &s_packageRecord;
}

uint64_t CPackage::GetPackageGuid() const {
  return static_cast<uint64_t>(static_cast<uint32_t>(m_machineIndex)) | 0x400u |
         (static_cast<uint64_t>(static_cast<uint32_t>(m_sequenceNumber) & 0xFFFFu) << 18);
}

bool CPackage::HasRequests() const { return m_requestList && m_requestList->GetCount() > 0; }

void CPackage::Serialise(paBitSerialiser& serialiser) {
  serialiser.PushTime(paBitSerialiser::kTimeChannel, m_time);
  serialiser.SerialiseRanged(m_machineIndex, kMachineIndexRange);
  uint16_t sequence = static_cast<uint16_t>(m_sequenceNumber);
  serialiser.SerialiseU16(sequence);
  serialiser.SerialiseRanged(m_wipeSequenceNumber, kWipeSequenceRange);
  serialiser.SerialiseBool(m_isEphemeral);
  if (!serialiser.IsWriting()) m_sequenceNumber = sequence;

  // The record is not coded: both sides push the same one, so requests can
  // read their package's identity from the history.
  const uint64_t record[2] = {static_cast<uint64_t>(m_time.GetMicroseconds()),
                              static_cast<uint64_t>(static_cast<uint32_t>(m_machineIndex)) |
                                  (static_cast<uint64_t>(sequence) << 8) |
                                  (static_cast<uint64_t>(static_cast<uint32_t>(m_wipeSequenceNumber)) << 32)};
  serialiser.PushRecord(kRecordChannel, record);
  if (!m_requestList) m_requestList = new CRequestList;
  m_requestList->Serialise(serialiser);
  serialiser.Pop(kRecordChannel);
  serialiser.Pop(paBitSerialiser::kTimeChannel);
}

void CPackage::SerialiseObject(paMarshalContext* context, const paMarshalTypeDescriptor*, paSerialisable** object) {
  if (!context->IsWriting()) *object = new CPackage;
  static_cast<CPackage*>(*object)->Serialise(*context->m_serialiser);
}

paLuaClassRecord* paLua::GetPackageRecord() { return &s_packageRecord; }

// ---------------------------------------------------------------------------
// Registration and script face

namespace {

const paSerialisableBinder s_packageType(paSerialisableFamily::Message, "paSimulationPackage",
                                         {&CPackage::SerialiseObject, &CPackage::SetTypeId, nullptr, nullptr, nullptr});

double PackageGuid(const CPackage& package) { return static_cast<double>(package.GetPackageGuid()); }
paTime Time(const CPackage& package) { return package.m_time; }
CRequestList* RequestList(const CPackage& package) { return package.GetRequestList(); }

void RegisterPackage(lua_State* state) {
  auto package = paLua::ReferenceClass<CPackage>(state, &s_packageRecord, "CPackage");
  paLua::MakeInstanceClass<CPackage>(state, &s_packageRecord);
  package.Property<&PackageGuid>("packageGuid")
      .Property<&Time>("time")
      .Property<&RequestList>("requestList")
      .Field<&CPackage::m_applyCount>("applyCount")
      .FieldReadOnly<&CPackage::m_isEphemeral>("isEphemeral")
      .End();
}

paLuaBinder s_packageBinder(&RegisterPackage);

}  // namespace
