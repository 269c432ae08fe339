#include "engine/render/skeleton.h"

#include <lua.hpp>
#include <new>

#include "engine/core/malloc/heap.h"
#include "engine/core/text/fixed_string.h"
#include "engine/core/text/name_hash.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_math_stack.h"
#include "engine/render/skeleton_lua.h"

paSkeleton* paSkeleton::Create(paStringView tag, int32_t jointCount, const char* const* names,
                               const int16_t* parents, const int16_t* channelCounts, bool withoutModelMatrices,
                               uint64_t creatorValue) {
  const int32_t modelMatrixCount = withoutModelMatrices ? 0 : jointCount;
  const size_t size = 64 + 87 * static_cast<size_t>(jointCount) + 64 * static_cast<size_t>(modelMatrixCount);
  void* block = paAllocAligned(size, 64);
  memset(block, 0, size);
  paSkeleton* skeleton = ::new (block) paSkeleton();
  if (paStringRecord* record = tag.GetRecord()) {
    paString::AddReference(record);
    skeleton->m_tag = paString::AdoptRecord(record);
  } else if (tag.GetLength() != 0) {
    skeleton->m_tag = paString::FromText(tag.GetText(), tag.GetLength());
  }
  skeleton->m_jointCount = jointCount;
  skeleton->m_modelMatrixCount = modelMatrixCount;
  skeleton->m_creatorValue = creatorValue;
  uint32_t channelTotal = 0;
  for (int32_t i = 0; i < jointCount; ++i) {
    const int16_t parent = parents ? parents[i] : int16_t{-1};
    skeleton->SetParent(i, parent);
    // The record keeps the name's reference; Free releases it.
    const paString name = paInternLowerCase(names[i]);
    paString::AddReference(name.GetRecord());
    Joint joint{name.GetRecord(), paFnvHashStringLower(names[i]), -1, -1};
    skeleton->GetLocalMatrix(i) = paMatrix::Identity();
    if (modelMatrixCount != 0) skeleton->GetWorldMatrix(i) = paMatrix::Identity();
    if (parent != -1) {
      Joint parentRecord = skeleton->GetJoint(parent);
      joint.m_nextSibling = parentRecord.m_firstChild;
      parentRecord.m_firstChild = static_cast<int16_t>(i);
      skeleton->SetJoint(parent, parentRecord);
    }
    skeleton->SetJoint(i, joint);
    const uint16_t channels = channelCounts ? static_cast<uint16_t>(channelCounts[i]) : 0;
    if (channels != 0) {
      const uint16_t range[2] = {channels, static_cast<uint16_t>(channelTotal)};
      memcpy(skeleton->Bytes() + skeleton->ChannelRangesOffset() + 4 * i, range, sizeof(range));
      channelTotal += channels;
    }
  }
  if (channelTotal != 0) {
    skeleton->m_channels = static_cast<float*>(paAllocAligned(channelTotal * sizeof(float), 16));
    memset(skeleton->m_channels, 0, channelTotal * sizeof(float));
    skeleton->m_channelCount = channelTotal;
  }
  return skeleton;
}

void paSkeleton::Free(paSkeleton* skeleton) {
  if (!skeleton) return;
  for (int32_t i = 0; i < skeleton->m_jointCount; ++i) paString::Release(skeleton->GetJoint(i).m_name);
  if (skeleton->m_channels) paHeap::Free(skeleton->m_channels);
  skeleton->~paSkeleton();
  paHeap::Free(skeleton);
}

int32_t paSkeleton::GetFetchSize() const { return 64 + 87 * m_jointCount + 64 * m_modelMatrixCount; }

paMatrix& paSkeleton::GetLocalMatrix(int32_t joint) {
  return reinterpret_cast<paMatrix*>(Bytes() + 64)[joint];
}
const paMatrix& paSkeleton::GetLocalMatrix(int32_t joint) const {
  return reinterpret_cast<const paMatrix*>(Bytes() + 64)[joint];
}
paMatrix& paSkeleton::GetWorldMatrix(int32_t joint) {
  if (m_modelMatrixCount == 0) return GetLocalMatrix(joint);
  return reinterpret_cast<paMatrix*>(Bytes() + ModelMatricesOffset())[joint];
}
const paMatrix& paSkeleton::GetWorldMatrix(int32_t joint) const {
  if (m_modelMatrixCount == 0) return GetLocalMatrix(joint);
  return reinterpret_cast<const paMatrix*>(Bytes() + ModelMatricesOffset())[joint];
}

int16_t paSkeleton::GetParent(int32_t joint) const {
  int16_t parent;
  memcpy(&parent, Bytes() + ParentsOffset() + 2 * joint, sizeof(parent));
  return parent;
}
void paSkeleton::SetParent(int32_t joint, int16_t parent) {
  memcpy(Bytes() + ParentsOffset() + 2 * joint, &parent, sizeof(parent));
}

paSkeleton::Joint paSkeleton::GetJoint(int32_t joint) const {
  Joint record;
  memcpy(&record, Bytes() + JointsOffset() + 16 * joint, sizeof(record));
  return record;
}
void paSkeleton::SetJoint(int32_t joint, const Joint& record) {
  memcpy(Bytes() + JointsOffset() + 16 * joint, &record, sizeof(record));
}

int16_t paSkeleton::FindJointByHash(uint32_t hash) const {
  for (int32_t i = 0; i < m_jointCount; ++i) {
    if (GetJoint(i).m_nameHash == hash) return static_cast<int16_t>(i);
  }
  return -1;
}

int16_t paSkeleton::FindChild(const char* name) const { return FindJointByHash(paFnvHashStringLower(name)); }

// ---- Lua face ---------------------------------------------------------------

namespace {

constinit paLuaClassRecord s_skeletonRecord;

// A copy of the joint's model-space matrix; a joint outside the skeleton is
// an argument error.
paMatrix GetWorldMatrixChecked(const paSkeleton& skeleton, lua_State* state, int32_t joint) {
  if (!skeleton.IsJoint(joint)) {
    luaL_error(state, "joint %d is not in the skeleton (it has %d joints)", joint, skeleton.GetJointCount());
  }
  return skeleton.GetWorldMatrix(joint);
}

// Skeletons belong to their owners: scripts hold references and cannot
// create one.
void RegisterSkeleton(lua_State* state) {
  paLua::ReferenceClass<paSkeleton>(state, &s_skeletonRecord, "CSkeleton")
      .Method("getWorldMatrix", &paLua::Bind<&GetWorldMatrixChecked>)
      .End();
}

paLuaBinder s_skeletonBinder(&RegisterSkeleton);

}  // namespace

namespace paLua {

paLuaClassRecord* GetSkeletonRecord() { return &s_skeletonRecord; }

}  // namespace paLua
