#pragma once

#include <cstdint>

#include "engine/core/runtime/time.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_stack.h"
#include "engine/panet/wire/message.h"

struct lua_State;
class paBitSerialiser;
class CRequestList;
struct paMarshalTypeDescriptor;

// One machine's requests for one moment of the shared simulation, as the
// package manager sends it to every peer (registered message type
// "paSimulationPackage"). The package owns its request list.
//
// The sequence number is 16 bits: the machine index in the top 2 and a 14-bit
// counter below; the package id ("packageGuid") is machine index | 0x400 |
// sequence number << 18.
//
// Wire form: the time against the serialiser's time channel (pushed there
// for the requests inside, with a 16-byte record of the package on
// kRecordChannel), the machine index below 4, the sequence number as 16 bits,
// the wipe sequence number below 2^14, "isEphemeral", then the request list
// in its own form. Apply count and tentative flag stay on the machine.
class CPackage : public CMessage {
 public:
  // The history channel of the package record: word 0 the time, word 1 the
  // machine index | sequence number << 8 | wipe sequence number << 32.
  static constexpr uint64_t kRecordChannel = 0x7061636B;  // "pack"
  static constexpr uint64_t kMachineIndexRange = 4;
  static constexpr uint64_t kWipeSequenceRange = 1u << 14;

  // Takes ownership of `requests` (may be null).
  CPackage(CRequestList* requests, paTime time, int32_t machineIndex, bool tentative);
  // Reading's default: no requests, every field zero, the 64-bit id -1.
  CPackage();
  ~CPackage() override;

  PA_SERIALISABLE_TYPE_ID;
  // "paSimulationPackage".
  paString GetTypeName() const override;
  paLuaClassRecord* PushClassTable(lua_State* state) override;
  void Destroy() override { delete this; }

  // machine index | 0x400 | sequence number << 18.
  uint64_t GetPackageGuid() const;
  CRequestList* GetRequestList() const { return m_requestList; }
  // True when the list holds at least one entry (the final request counts).
  bool HasRequests() const;

  // The package's own wire form (see above).
  void Serialise(paBitSerialiser& serialiser);

  // The callbacks of the message type "paSimulationPackage".
  static void SerialiseObject(paMarshalContext* context, const paMarshalTypeDescriptor* type,
                              paSerialisable** object);

  uint64_t m_creationStamp = 0;
  paTime m_time;
  int32_t m_machineIndex = 0;
  int32_t m_sequenceNumber = 0;
  int32_t m_wipeSequenceNumber = 0;
  int32_t m_applyCount = 0;
  int64_t m_id = -1;
  uint8_t m_tentative = 0;
  bool m_isEphemeral = false;

 private:
  CRequestList* m_requestList = nullptr;
};

namespace paLua {
paLuaClassRecord* GetPackageRecord();
}  // namespace paLua

template <>
struct paLuaClassOf<CPackage> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetPackageRecord(); }
};
