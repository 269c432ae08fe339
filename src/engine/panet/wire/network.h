#pragma once

#include <cstdint>

#include "engine/core/containers/vector.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_stack.h"

class CMarshaller;

// One encoded package on its way between two machines' package managers.
struct paNetworkFrame {
  uint8_t* m_bytes = nullptr;
  uint32_t m_size = 0;
};

// The network object of one machine: its machine index, participant id and
// the session master's id, the number of machines in the session, and the
// marshaller whose type table codes the packages.
//
// Without a transport the session is this machine alone: machine index 0,
// participant 0, master 0, one machine, so this machine is the master. The
// frames a package manager sends gather in the outbox; frames put in the
// inbox are what it receives. Two network objects whose outboxes feed each
// other's inboxes make a session of two machines without sockets:
//
//   CNetwork host(0), client(1);
//   host.AddLocalPeer();
//   client.AddLocalPeer();
//   paPackageSend(&hostManager, time, &host);
//   client.TakeFramesFrom(host);   // host's outbox -> client's inbox
//   paPackageReceive(&clientManager, &client);
class CNetwork {
 public:
  static constexpr int32_t kMaxMachines = 4;

  // The participant id is the machine index; the master is machine 0.
  explicit CNetwork(int32_t machineIndex = 0, CMarshaller* marshaller = nullptr);
  ~CNetwork();
  CNetwork(const CNetwork&) = delete;
  CNetwork& operator=(const CNetwork&) = delete;

  int32_t GetMachineIndex() const { return m_machineIndex; }
  int32_t GetLocalParticipantId() const { return m_machineIndex; }
  int32_t GetSessionMasterId() const { return 0; }
  // 1 plus the number of peer machines.
  int32_t GetMachineCount() const { return 1 + m_peerCount; }
  // True when this machine is the master or the session is this machine alone.
  bool IsMaster() const { return GetLocalParticipantId() == GetSessionMasterId() || GetMachineCount() == 1; }

  CMarshaller* GetMarshaller() const { return m_marshaller; }
  void SetMarshaller(CMarshaller* marshaller) { m_marshaller = marshaller; }

  // One more peer machine, reached through the outbox and inbox; false when
  // the session is full.
  [[nodiscard]] bool AddLocalPeer();

  // Copies a frame into the outbox.
  void PostFrame(const uint8_t* bytes, uint32_t size);
  // Copies a frame into the inbox.
  void DeliverFrame(const uint8_t* bytes, uint32_t size);
  // Moves every frame of `sender`'s outbox to this inbox.
  void TakeFramesFrom(CNetwork& sender);
  int32_t GetOutboxCount() const { return m_outbox.GetCount(); }
  const paNetworkFrame& GetOutboxFrame(int32_t index) const { return m_outbox[index]; }
  int32_t GetInboxCount() const { return m_inbox.GetCount(); }
  const paNetworkFrame& GetInboxFrame(int32_t index) const { return m_inbox[index]; }
  // Frees every frame of the inbox (the receiver read them) or the outbox.
  void ClearInbox();
  void ClearOutbox();

 private:
  static void AddFrame(paVector<paNetworkFrame>& frames, const uint8_t* bytes, uint32_t size);
  static void FreeFrames(paVector<paNetworkFrame>& frames);

  paVector<paNetworkFrame> m_outbox;
  paVector<paNetworkFrame> m_inbox;
  CMarshaller* m_marshaller;
  int32_t m_machineIndex;
  int32_t m_peerCount = 0;
};

namespace paLua {
paLuaClassRecord* GetNetworkRecord();
}  // namespace paLua

template <>
struct paLuaClassOf<CNetwork> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetNetworkRecord(); }
};
