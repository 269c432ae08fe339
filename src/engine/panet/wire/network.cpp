#include "engine/panet/wire/network.h"

#include <lua.hpp>

#include <cstring>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

constinit paLuaClassRecord s_networkRecord;

}  // namespace

CNetwork::CNetwork(int32_t machineIndex, CMarshaller* marshaller)
    : m_marshaller(marshaller), m_machineIndex(machineIndex) {
  m_outbox.SetGrowStep(paVector<paNetworkFrame>::kDouble);
  m_inbox.SetGrowStep(paVector<paNetworkFrame>::kDouble);
}

CNetwork::~CNetwork() {
  FreeFrames(m_outbox);
  FreeFrames(m_inbox);
}

bool CNetwork::AddLocalPeer() {
  if (GetMachineCount() >= kMaxMachines) return false;
  ++m_peerCount;
  return true;
}

void CNetwork::AddFrame(paVector<paNetworkFrame>& frames, const uint8_t* bytes, uint32_t size) {
  paNetworkFrame frame;
  frame.m_bytes = new uint8_t[size ? size : 1];
  frame.m_size = size;
  if (size) memcpy(frame.m_bytes, bytes, size);
  frames.PushBackOrStop(frame);
}

void CNetwork::FreeFrames(paVector<paNetworkFrame>& frames) {
  for (paNetworkFrame& frame : frames) delete[] frame.m_bytes;
  frames.Clear();
}

void CNetwork::PostFrame(const uint8_t* bytes, uint32_t size) { AddFrame(m_outbox, bytes, size); }

void CNetwork::DeliverFrame(const uint8_t* bytes, uint32_t size) { AddFrame(m_inbox, bytes, size); }

void CNetwork::TakeFramesFrom(CNetwork& sender) {
  // The frames change owner as they are: their buffers move, nothing copies.
  for (const paNetworkFrame& frame : sender.m_outbox) m_inbox.PushBackOrStop(frame);
  sender.m_outbox.Clear();
}

void CNetwork::ClearInbox() { FreeFrames(m_inbox); }

void CNetwork::ClearOutbox() { FreeFrames(m_outbox); }

paLuaClassRecord* paLua::GetNetworkRecord() { return &s_networkRecord; }

// ---------------------------------------------------------------------------
// Script face

namespace {

// Scripts count participants from 1.
int32_t ParticipantId(const CNetwork& network) { return network.GetLocalParticipantId() + 1; }
int32_t SessionMasterId(const CNetwork& network) { return network.GetSessionMasterId() + 1; }
bool IsMaster(const CNetwork& network) { return network.IsMaster(); }
int32_t MachineCount(const CNetwork& network) { return network.GetMachineCount(); }

void RegisterNetwork(lua_State* state) {
  paLua::ReferenceClass<CNetwork>(state, &s_networkRecord, "CNetwork")
      .Property<&ParticipantId>("participantId")
      .Property<&SessionMasterId>("sessionMasterId")
      .Property<&IsMaster>("isMaster")
      .Property<&MachineCount>("machineCount")
      .End();
}

paLuaBinder s_networkBinder(&RegisterNetwork);

}  // namespace
