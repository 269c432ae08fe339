#pragma once

#include <cstdint>

#include "engine/core/runtime/error_code.h"
#include "engine/core/runtime/time.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_stack.h"
#include "engine/panet/wire/package_list.h"

class CNetwork;
class CPackage;
class CRequestList;

// Makes a package of the game's own class for (request list, owned by the
// package; time; machine index; tentative flag). The sequence number is the
// manager's to set.
using paPackageFactory = CPackage* (*)(CRequestList* requests, paTime time, int32_t machineIndex, bool tentative);

// The package manager: numbers this machine's packages, decides which ones
// travel, sends them to the peers, takes the peers' packages in, and hands
// the packages to apply out in one order every machine shares: by time, then
// machine index, then sequence number.
//
//   CPackage* package = manager.MakePackage(time, network);  // one holder: ours
//   paRequestList::Add(package->GetRequestList(), request);
//   manager.QueueOutgoingPackage(package, network);
//   package->RemoveHolder();
//   paPackageSend(&manager, time, &network);                   // frames to the peers
//   paPackageReceive(&manager, &network);                      // the peers' frames in
//   manager.AdvanceSolidState(time, solid);                    // what every machine has
//
// A package is solid once its time is reached and every peer has sent a
// package at least as late (peers send one at least every second), so no
// package before it can still arrive. Alone, a machine's packages are solid
// as soon as their time is reached.
//
// Errors: a full package list records kErrorListFull ("hasError",
// "getLastError"); once an error is recorded nothing more is sent.
class CPackageManager {
 public:
  static constexpr uint32_t kNoError = 0;
  // A full list is the engine's "no memory" code.
  static constexpr uint32_t kErrorListFull = static_cast<uint32_t>(EErrorCode::NO_MEMORY);
  // A package that could not be encoded (a request without a wire form):
  // sending it would leave the peers out of step.
  static constexpr uint32_t kErrorEncoding = static_cast<uint32_t>(EErrorCode::INTERNAL_ERROR);
  static constexpr int32_t kCounterMask = 0x3FFF;
  // The largest frame one package may take.
  static constexpr uint32_t kMaxFrameBytes = 0x10000;

  // Makes plain CPackage objects.
  static CPackage* MakeDefaultPackage(CRequestList* requests, paTime time, int32_t machineIndex, bool tentative);

  explicit CPackageManager(paPackageFactory factory = &MakeDefaultPackage);
  ~CPackageManager() = default;
  CPackageManager(const CPackageManager&) = delete;
  CPackageManager& operator=(const CPackageManager&) = delete;

  // A new package at `time` from this machine, with a new request list, its
  // tentative flag clear and sequence number ((machine index & 3) << 14) |
  // ((package count + 1) & 0x3FFF); the count is not changed. The caller
  // gets the one holder.
  CPackage* MakePackage(paTime time, const CNetwork& network);
  // Queues a finished package of this machine: when it holds requests or
  // comes a second or more after the last queued package; otherwise, in
  // ephemeral mode, with a mode switch pending, or when more than 0.06 s
  // passed while the manager asks for a package, a fresh empty package of the
  // same time goes instead; otherwise nothing. The queued package is stamped
  // with the ephemeral flag and the wipe sequence number, takes the next
  // sequence number, and joins the packages to apply and, when there are
  // peers, the packages to send. The caller keeps its own holder.
  void QueueOutgoingPackage(CPackage* package, const CNetwork& network);
  // Appends a tentative package of this machine (a predicted twin): stamped
  // with the wipe sequence number; kErrorListFull when the list is full.
  void AddTentativePackage(CPackage* package);

  // Fills `list` (emptied first) with the packages that are solid at `time`,
  // in order, and drops them from the manager, with this machine's tentative
  // packages they supersede. Answers the time up to which the state is solid.
  paTime AdvanceSolidState(paTime time, CPackageList& list);
  // Fills `list` (emptied first) with the packages not yet solid whose time
  // is not after `time`: the received and queued ones and this machine's
  // tentative ones, merged in order.
  void AdvanceTentativeState(paTime time, CPackageList& list);

  // Encodes each package to send into a frame for the peers (nothing after
  // an error) and empties the send list.
  void SendOutgoingPackages(paTime time, CNetwork& network);
  // Decodes the peers' frames into the packages to apply. A frame that does
  // not decode whole, or names a machine that is not a peer, is dropped.
  void ReceivePackages(CNetwork& network);

  bool HasError() const { return m_errorCode != kNoError; }
  uint32_t GetLastError() const { return m_errorCode; }

  int32_t GetPackageCount() const { return m_packageCount; }
  int32_t GetWipeSequenceNumber() const { return m_wipeSequenceNumber; }
  void SetWipeSequenceNumber(int32_t number) { m_wipeSequenceNumber = number & kCounterMask; }
  bool IsEphemeralMode() const { return m_ephemeralMode; }
  void SetEphemeralMode(bool ephemeral) { m_ephemeralMode = ephemeral; }
  paTime GetLastQueuedTime() const { return m_lastQueuedTime; }
  paTime GetLastTentativeTime() const { return m_lastTentativeTime; }
  int32_t GetPendingCount() const { return m_pending.GetCount(); }
  int32_t GetOutgoingCount() const { return m_outgoing.GetCount(); }

 private:
  // Inserts by (time, machine index, sequence number), after equal keys.
  [[nodiscard]] static bool InsertOrdered(CPackageList& list, CPackage* package);
  void AddPending(CPackage* package);

  paPackageFactory m_factory;
  // Packages to apply, in order: this machine's queued ones and the received.
  CPackageList m_pending;
  // This machine's queued packages still to send.
  CPackageList m_outgoing;
  CPackageList m_tentativePackages;
  // The latest package time heard from each machine.
  paTime m_lastReceivedTime[4];
  paTime m_lastQueuedTime = paTime::LargeNegative();
  paTime m_lastTentativeTime = paTime::LargeNegative();
  int32_t m_packageCount = 0;
  int32_t m_wipeSequenceNumber = 0;
  uint32_t m_errorCode = kNoError;
  // Machines of the session other than this one (bit per machine index).
  uint32_t m_peerMask = 0;
  bool m_ephemeralMode = false;
  // A session mode switch waiting for its package, and the manager asking
  // for a package every 0.06 s: a session transport drives both; alone and
  // over the local frames they stay false.
  bool m_modeSwitchPending = false;
  bool m_wantsPackage = false;
};

// The bodies of the manager's Lua "sendOutgoingPackages" and "receivePackages".
void paPackageSend(CPackageManager* manager, paTime time, CNetwork* network);
void paPackageReceive(CPackageManager* manager, CNetwork* network);

namespace paLua {
paLuaClassRecord* GetPackageManagerRecord();
}  // namespace paLua

template <>
struct paLuaClassOf<CPackageManager> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetPackageManagerRecord(); }
};
