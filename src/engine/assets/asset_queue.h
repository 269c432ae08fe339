#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/assets/asset_budget.h"

class CAssetBase;
class paAssetManager;

// One loading phase of the asset manager ("Finalize" or "Binding"): two
// intrusive lists of assets, the current one being stepped and the incoming
// one that new and unfinished assets join at the head. When the current list
// runs dry the two swap, so an asset that is not done yet waits behind every
// other asset of the pass and none starves.
//
//   queue.Enqueue(asset, /*counted=*/true);
//   while (queue.Step(manager, &PollLoadStep, &bindingQueue, budget) != 1) ...
//
// The lists and the pending counter change only under the queue's lock, and
// a step runs its step function holding it. The lock is recursive: a step
// may reach code (listeners, scripts) that pumps the queues again.
class paAssetQueue {
 public:
  // Answers 0 (not yet), 1 (done), 3 (leave the queue, end the pass) or
  // anything else (failed: the step function has marked the asset and may
  // have dropped its last reference).
  using StepFunction = int32_t (*)(paAssetManager* manager, CAssetBase* asset, const paAssetBudget& budget);

  explicit paAssetQueue(const char* name) : m_name(name) {}
  // Unlinks every asset still listed.
  ~paAssetQueue();
  paAssetQueue(const paAssetQueue&) = delete;
  paAssetQueue& operator=(const paAssetQueue&) = delete;

  // Links the asset at the head of the incoming list, taking it out of any
  // list first; `counted` adds one to the pending counter.
  void Enqueue(CAssetBase* asset, bool counted);

  // One step: takes the first asset of the current list (swapping in the
  // incoming list when the current one is empty) and files it by what the
  // step function answers: 0 back to the incoming list, reported 0; 1 to
  // the done queue's incoming list when given, one less pending, reported 0;
  // 3 out of the queue, reported 1 (the pass ends); anything else out of
  // the queue, one less pending, reported as it is. An empty queue sets its
  // counter to 0 and reports 1.
  int32_t Step(paAssetManager* manager, StepFunction step, paAssetQueue* done, const paAssetBudget& budget);

  // Whether either list holds an asset.
  bool HasListed();
  int32_t GetPendingCount() const { return m_pending.load(std::memory_order_acquire); }
  const char* GetName() const { return m_name; }

 private:
  void DropPending();

  std::recursive_mutex m_mutex;
  CAssetBase* m_heads[2] = {nullptr, nullptr};
  CAssetBase** m_current = &m_heads[0];
  CAssetBase** m_incoming = &m_heads[1];
  std::atomic<int32_t> m_pending{0};
  const char* m_name;
};
