#pragma once

// Skeletons: one flat block per rigged thing, so that a job can take the
// whole skeleton as one input buffer of GetFetchSize bytes.
//
//   const char* names[] = {"Root", "Hips", "LeftHand"};
//   const int16_t parents[] = {-1, 0, 1};
//   paSkeleton* skeleton = paSkeleton::Create("player", 3, names, parents, nullptr, false, 0);
//   skeleton->GetWorldMatrix(1).SetTranslation({0.0f, 1.0f, 0.0f});
//   int16_t hips = skeleton->FindChild("HIPS");   // 1: A to Z fold
//   paSkeleton::Free(skeleton);
//
// Block layout (offsets from the block's start, J joints, W model-space
// matrices: J, or 0 for a static block whose one matrix table serves as
// both): the 64-byte header (this class), then the local matrices (64·J),
// the model-space matrices (64·W), the parent indices (int16, 2·J), the
// joint records (16·J), the joint flags (J bytes) and the channel ranges
// (uint16 count, uint16 first, 4·J). Matrices are 4x4 floats for row
// vectors, the translation in row 3. The joint records start at an offset
// that is only 2-byte aligned, so they are read and written by copying.

#include <cstdint>

#include "engine/core/math/matrix.h"
#include "engine/core/text/string.h"

class paSkeleton {
 public:
  // One joint's record in the block.
  struct Joint {
    paStringRecord* m_name;  // the interned lower-case name
    uint32_t m_nameHash;     // FNV-1a of the name with A to Z folded
    int16_t m_firstChild;    // -1 none
    int16_t m_nextSibling;   // -1 none
  };
  static_assert(sizeof(Joint) == 16);

  // A new block from the Global heap, 64-byte aligned, zero-filled, then set
  // up: `names` holds jointCount zero-terminated texts; `parents` jointCount
  // parent indices, or null for every joint a root (a parent has a lower
  // index); `channelCounts` jointCount float counts, or null for none.
  // Matrices start as the identity. Each joint is added to its parent's
  // child list at the front, so a list runs from the highest index down.
  static paSkeleton* Create(paStringView tag, int32_t jointCount, const char* const* names, const int16_t* parents,
                            const int16_t* channelCounts, bool withoutModelMatrices, uint64_t creatorValue);
  // Frees the channel array, then the block. Null does nothing.
  static void Free(paSkeleton* skeleton);

  // Blocks are released with Free, which runs this first.
  ~paSkeleton() = default;
  paSkeleton(const paSkeleton&) = delete;
  paSkeleton& operator=(const paSkeleton&) = delete;

  int32_t GetJointCount() const { return m_jointCount; }
  bool IsJoint(int32_t joint) const { return joint >= 0 && joint < m_jointCount; }
  // The block's size in bytes: 64 + 87·J + 64·W.
  int32_t GetFetchSize() const;

  // The joint must exist (IsJoint).
  paMatrix& GetLocalMatrix(int32_t joint);
  const paMatrix& GetLocalMatrix(int32_t joint) const;
  // The joint's model-space matrix; in a static block, its one matrix.
  paMatrix& GetWorldMatrix(int32_t joint);
  const paMatrix& GetWorldMatrix(int32_t joint) const;
  int16_t GetParent(int32_t joint) const;
  Joint GetJoint(int32_t joint) const;
  const char* GetJointName(int32_t joint) const {
    const paStringRecord* name = GetJoint(joint).m_name;
    return name ? name->m_text : "";
  }

  // The first joint in index order whose name hash is `hash`, else -1.
  int16_t FindJointByHash(uint32_t hash) const;
  // FindJointByHash of the name's hash with A to Z folded.
  int16_t FindChild(const char* name) const;

 private:
  paSkeleton() = default;

  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this); }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this); }
  int32_t ModelMatricesOffset() const { return 64 + 64 * m_jointCount; }
  int32_t ParentsOffset() const { return ModelMatricesOffset() + 64 * m_modelMatrixCount; }
  int32_t JointsOffset() const { return ParentsOffset() + 2 * m_jointCount; }
  int32_t FlagsOffset() const { return JointsOffset() + 16 * m_jointCount; }
  int32_t ChannelRangesOffset() const { return FlagsOffset() + m_jointCount; }
  void SetJoint(int32_t joint, const Joint& record);
  void SetParent(int32_t joint, int16_t parent);

  // The 64-byte header.
  paString m_tag;
  uint64_t m_reserved0 = 0;
  int32_t m_jointCount = 0;
  int32_t m_modelMatrixCount = 0;  // J, or 0 for a static block
  uint8_t m_dirty = 0;             // model-space matrices are stale
  uint8_t m_active = 1;
  uint8_t m_reserved1 = 0;
  uint8_t m_animationsEnabled = 1;
  uint32_t m_reserved2 = 0;
  uint64_t m_creatorValue = 0;
  float* m_channels = nullptr;
  uint32_t m_channelCount = 0;
  uint8_t m_reserved3[12] = {};
};

// Scripts see a skeleton block as "CSkeleton".
using CSkeleton = paSkeleton;

static_assert(sizeof(paSkeleton) == 64);
