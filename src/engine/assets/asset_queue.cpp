#include "engine/assets/asset_queue.h"

#include <utility>

#include "engine/assets/asset_base.h"

paAssetQueue::~paAssetQueue() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  for (CAssetBase*& head : m_heads) {
    while (head) head->Unlink();
  }
}

void paAssetQueue::Enqueue(CAssetBase* asset, bool counted) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  asset->Unlink();
  asset->LinkAtHead(m_incoming);
  if (counted) m_pending.fetch_add(1, std::memory_order_acq_rel);
}

void paAssetQueue::DropPending() {
  int32_t pending = m_pending.load(std::memory_order_acquire);
  while (pending > 0 && !m_pending.compare_exchange_weak(pending, pending - 1, std::memory_order_acq_rel)) {
  }
}

int32_t paAssetQueue::Step(paAssetManager* manager, StepFunction step, paAssetQueue* done,
                           const paAssetBudget& budget) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (!*m_current) {
    std::swap(m_current, m_incoming);
    if (!*m_current) {
      m_pending.store(0, std::memory_order_release);
      return 1;
    }
  }
  CAssetBase* asset = *m_current;
  asset->Unlink();
  const int32_t result = step(manager, asset, budget);
  switch (result) {
    case 0:
      asset->LinkAtHead(m_incoming);
      return 0;
    case 1:
      if (done) done->Enqueue(asset, false);
      DropPending();
      return 0;
    case 3:
      return 1;
    default:
      // The Binding queue's counter is never raised: it stays at 0.
      DropPending();
      return result;
  }
}

bool paAssetQueue::HasListed() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_heads[0] || m_heads[1];
}
