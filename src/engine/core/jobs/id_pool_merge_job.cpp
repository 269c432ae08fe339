#include "engine/core/jobs/id_pool_merge_job.h"

#include <cstring>

#include "engine/core/containers/id_map.h"

namespace {

// The pool a slot names, or null. See the header for the alias form.
const paIdMap* SlotPool(const paJobSlot& slot) {
  if (slot.size != paIdMap::kHeaderSize || !slot.pointer) return paIdMap::CheckBlock(slot.pointer, slot.size);
  // Only the header's own layout says how far an aliased block reaches.
  const auto* header = static_cast<const paIdMap*>(slot.pointer);
  if (!paIdMap::IsValidLayout(header->m_alignment, header->m_elementSize, header->m_capacity)) return nullptr;
  return paIdMap::CheckBlock(slot.pointer, static_cast<uint64_t>(header->GetFetchSize()));
}

// A script's push is refused when the base or the destination is missing
// or smaller than a pool's header.
constexpr paJobSlotRule kMergeInputs[] = {{paJobSlotKind::Bytes, paIdMap::kHeaderSize, false}};
constexpr paJobSlotRule kMergeOutputs[] = {{paJobSlotKind::Bytes, paIdMap::kHeaderSize, false}};
constexpr paJobLayout kMergeLayout{kMergeInputs, 1, kMergeOutputs, 1};

}  // namespace

void paIdPoolMerge_job_(paScope*, paJob*, paJobSlot* inputs, uint32_t inputCount, paJobSlot* outputs,
                        uint32_t outputCount) {
  if (inputCount < 1 || outputCount < 1) return;
  paIdMap* destination = paIdMap::CheckBlock(outputs[0].pointer, outputs[0].size);
  const paIdMap* base = SlotPool(inputs[0]);
  if (!destination || !base) return;
  if (base != destination && !base->HasSameLayout(*destination)) return;

  const paIdMap* sources[kIdPoolMergeMaxSources];
  int32_t sourceCount = 0;
  for (uint32_t i = 1; i < inputCount && sourceCount < kIdPoolMergeMaxSources; ++i) {
    sources[sourceCount] = SlotPool(inputs[i]);
    if (!sources[sourceCount]) return;
    ++sourceCount;
  }
  // Checked against the base's identifiers, which the destination is about
  // to hold, so that a refused merge has not copied the base either.
  if (!paIdMap::CanMerge(*base, sources, sourceCount)) return;
  if (base != destination) memmove(destination, base, static_cast<size_t>(destination->GetFetchSize()));
  // Cannot fail: the same check passed on the same identifiers.
  [[maybe_unused]] const bool merged = destination->Merge(sources, sourceCount);
}

namespace {

constinit const paJobDescriptor s_mergeDescriptor{&paIdPoolMerge_job_, "paIdPoolMerge_job_", &kMergeLayout};
[[maybe_unused]] const paJobRegistration s_mergeRegistration{s_mergeDescriptor};

}  // namespace

const paJobDescriptor& paGetIdPoolMergeJobDescriptor() { return s_mergeDescriptor; }
