#include "engine/panet/wire/package_manager.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/network.h"
#include "engine/panet/wire/package.h"
#include "engine/panet/wire/range_coder_stream.h"
#include "engine/panet/wire/request_list.h"

namespace {

constinit paLuaClassRecord s_packageManagerRecord;

constexpr int64_t kHeartbeatMicroseconds = 1'000'000;
constexpr int64_t kRequestedPackageMicroseconds = 60'000;

// The order every machine applies packages in.
bool ComesBefore(const CPackage& a, const CPackage& b) {
  if (a.m_time.GetMicroseconds() != b.m_time.GetMicroseconds()) {
    return a.m_time.GetMicroseconds() < b.m_time.GetMicroseconds();
  }
  if (a.m_machineIndex != b.m_machineIndex) return a.m_machineIndex < b.m_machineIndex;
  return a.m_sequenceNumber < b.m_sequenceNumber;
}

// Every machine of the session but this one: the peers take the lowest
// indices other than this machine's.
uint32_t PeerMask(const CNetwork& network) {
  uint32_t mask = 0;
  int32_t peers = network.GetMachineCount() - 1;
  for (int32_t machine = 0; machine < CNetwork::kMaxMachines && peers > 0; ++machine) {
    if (machine == network.GetMachineIndex()) continue;
    mask |= 1u << machine;
    --peers;
  }
  return mask;
}

}  // namespace

CPackage* CPackageManager::MakeDefaultPackage(CRequestList* requests, paTime time, int32_t machineIndex,
                                              bool tentative) {
  return new CPackage(requests, time, machineIndex, tentative);
}

CPackageManager::CPackageManager(paPackageFactory factory) : m_factory(factory ? factory : &MakeDefaultPackage) {
  for (paTime& received : m_lastReceivedTime) received = paTime::LargeNegative();
}

CPackage* CPackageManager::MakePackage(paTime time, const CNetwork& network) {
  CPackage* package = m_factory(new CRequestList, time, network.GetMachineIndex(), false);
  package->m_sequenceNumber = ((network.GetMachineIndex() & 3) << 14) | ((m_packageCount + 1) & kCounterMask);
  package->AddHolder();
  return package;
}

bool CPackageManager::InsertOrdered(CPackageList& list, CPackage* package) {
  int32_t index = list.GetCount();
  while (index > 0 && ComesBefore(*package, *list.Get(index - 1))) --index;
  return list.InsertAt(package, index);
}

void CPackageManager::AddPending(CPackage* package) {
  if (!InsertOrdered(m_pending, package)) m_errorCode = kErrorListFull;
}

void CPackageManager::QueueOutgoingPackage(CPackage* package, const CNetwork& network) {
  if (!package) return;
  m_peerMask = PeerMask(network);
  const int64_t sinceLast = package->m_time.GetMicroseconds() - m_lastQueuedTime.GetMicroseconds();
  CPackage* queued = nullptr;
  if (package->HasRequests() || sinceLast >= kHeartbeatMicroseconds) {
    queued = package;
    queued->AddHolder();
  } else if (m_ephemeralMode || m_modeSwitchPending || (m_wantsPackage && sinceLast > kRequestedPackageMicroseconds)) {
    queued = m_factory(new CRequestList, package->m_time, network.GetMachineIndex(), false);
    queued->AddHolder();
  } else {
    return;
  }

  queued->m_isEphemeral = m_ephemeralMode;
  queued->m_wipeSequenceNumber = m_wipeSequenceNumber;
  m_packageCount = m_packageCount >= kCounterMask ? 0 : m_packageCount + 1;
  queued->m_sequenceNumber = ((network.GetMachineIndex() & 3) << 14) | (m_packageCount & kCounterMask);
  m_lastQueuedTime = queued->m_time;
  m_modeSwitchPending = false;

  AddPending(queued);
  if (m_peerMask != 0 && !m_outgoing.Append(queued)) m_errorCode = kErrorListFull;
  queued->RemoveHolder();
}

void CPackageManager::AddTentativePackage(CPackage* package) {
  if (!package) return;
  package->m_wipeSequenceNumber = m_wipeSequenceNumber;
  if (!InsertOrdered(m_tentativePackages, package)) {
    m_errorCode = kErrorListFull;
    return;
  }
  m_lastTentativeTime = package->m_time;
}

paTime CPackageManager::AdvanceSolidState(paTime time, CPackageList& list) {
  list.Clear();
  paTime horizon = time;
  for (int32_t machine = 0; machine < CNetwork::kMaxMachines; ++machine) {
    if (m_peerMask & (1u << machine)) horizon = paTime::Min(horizon, m_lastReceivedTime[machine]);
  }
  while (m_pending.GetCount() > 0 && m_pending.Get(0)->m_time <= horizon) {
    if (!list.Append(m_pending.Get(0))) {
      // The rest stays for the next call.
      m_errorCode = kErrorListFull;
      break;
    }
    m_pending.RemoveAt(0);
  }
  while (m_tentativePackages.GetCount() > 0 && m_tentativePackages.Get(0)->m_time <= horizon) {
    m_tentativePackages.RemoveAt(0);
  }
  return horizon;
}

void CPackageManager::AdvanceTentativeState(paTime time, CPackageList& list) {
  list.Clear();
  int32_t pending = 0;
  int32_t tentative = 0;
  for (;;) {
    CPackage* next = m_pending.Get(pending);
    CPackage* predicted = m_tentativePackages.Get(tentative);
    if (next && next->m_time > time) next = nullptr;
    if (predicted && predicted->m_time > time) predicted = nullptr;
    if (!next && !predicted) return;
    const bool takePredicted = predicted && (!next || ComesBefore(*predicted, *next));
    if (!list.Append(takePredicted ? predicted : next)) {
      m_errorCode = kErrorListFull;
      return;
    }
    (takePredicted ? tentative : pending) += 1;
  }
}

void CPackageManager::SendOutgoingPackages(paTime /*time*/, CNetwork& network) {
  m_peerMask = PeerMask(network);
  if (HasError()) return;
  if (m_outgoing.GetCount() == 0) return;
  if (!network.GetMarshaller()) {
    m_errorCode = kErrorEncoding;
    return;
  }
  uint8_t* buffer = new uint8_t[kMaxFrameBytes];
  for (int32_t i = 0; i < m_outgoing.GetCount(); ++i) {
    CPackage* package = m_outgoing.Get(i);
    paRangeCoderStream stream;
    stream.BeginWriting(buffer, kMaxFrameBytes);
    bool encoded = false;
    {
      paBitSerialiser serialiser(&stream, network.GetMarshaller(), paBitSerialiser::kWriting);
      serialiser.SerialisePolymorphic(package);
      encoded = serialiser.IsGood();
    }
    stream.FinishWriting();
    if (!encoded || !stream.IsGood()) {
      // The peers must see every package or none after it: stop here.
      m_errorCode = kErrorEncoding;
      break;
    }
    network.PostFrame(buffer, stream.GetByteSize());
  }
  delete[] buffer;
  m_outgoing.Clear();
}

void CPackageManager::ReceivePackages(CNetwork& network) {
  m_peerMask = PeerMask(network);
  for (int32_t i = 0; i < network.GetInboxCount(); ++i) {
    const paNetworkFrame& frame = network.GetInboxFrame(i);
    paRangeCoderStream stream;
    stream.BeginReading(frame.m_bytes, frame.m_size);
    CPackage* package = nullptr;
    bool whole = false;
    {
      paBitSerialiser serialiser(&stream, network.GetMarshaller(), paBitSerialiser::kReading);
      if (network.GetMarshaller()) serialiser.SerialisePolymorphic(package);
      whole = serialiser.IsGood() && stream.IsFullyRead();
    }
    // Only a whole package from a peer joins: a package naming this machine
    // or one outside the session would put the machines' orders out of step.
    const bool accepted = package && whole && package->m_machineIndex >= 0 &&
                          package->m_machineIndex < CNetwork::kMaxMachines &&
                          (m_peerMask & (1u << package->m_machineIndex)) != 0;
    if (!accepted) {
      delete package;
      continue;
    }
    package->m_tentative = 0;
    paTime& lastReceived = m_lastReceivedTime[package->m_machineIndex];
    lastReceived = paTime::Max(lastReceived, package->m_time);
    package->AddHolder();
    AddPending(package);
    package->RemoveHolder();
  }
  network.ClearInbox();
}

void paPackageSend(CPackageManager* manager, paTime time, CNetwork* network) {
  manager->SendOutgoingPackages(time, *network);
}

void paPackageReceive(CPackageManager* manager, CNetwork* network) { manager->ReceivePackages(*network); }

paLuaClassRecord* paLua::GetPackageManagerRecord() { return &s_packageManagerRecord; }

// ---------------------------------------------------------------------------
// Script face

namespace {

bool HasError(const CPackageManager& manager) { return manager.HasError(); }
uint32_t GetLastError(const CPackageManager& manager) { return manager.GetLastError(); }
paTime AdvanceSolidState(CPackageManager& manager, paTime time, CPackageList& list) {
  return manager.AdvanceSolidState(time, list);
}
void AdvanceTentativeState(CPackageManager& manager, paTime time, CPackageList& list) {
  manager.AdvanceTentativeState(time, list);
}
void ReceivePackages(CPackageManager& manager, CNetwork& network) { paPackageReceive(&manager, &network); }
void SendOutgoingPackages(CPackageManager& manager, paTime time, CNetwork& network) {
  paPackageSend(&manager, time, &network);
}

void RegisterPackageManager(lua_State* state) {
  paLua::ReferenceClass<CPackageManager>(state, &s_packageManagerRecord, "CPackageManager")
      .Method<&HasError>("hasError")
      .Method<&GetLastError>("getLastError")
      .Method<&AdvanceSolidState>("advanceSolidState")
      .Method<&AdvanceTentativeState>("advanceTentativeState")
      .Method<&ReceivePackages>("receivePackages")
      .Method<&SendOutgoingPackages>("sendOutgoingPackages")
      .End();
}

paLuaBinder s_packageManagerBinder(&RegisterPackageManager);

}  // namespace
