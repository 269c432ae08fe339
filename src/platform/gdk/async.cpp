#include "platform/gdk/async.h"

#include <map>
#include <mutex>

#include "platform/gdk/async_call.h"

namespace platform::gdk {

namespace {

// One call in flight. The queue's callbacks carry the call's id, never the
// block: a completion dropped by a closing queue finds its call by id and
// does not reach the block, whose owner may be gone.
struct Call {
  AsyncBlock* block;
  async_call::Kind kind;
  Result outcome;
  std::string text;
  bool cancelRequested;
  // The completion routine runs now; the result getters read the call.
  bool completing;
};

struct CallTable {
  std::mutex mutex;
  uint64_t nextId = 1;
  std::map<uint64_t, Call> calls;
};

CallTable& Calls() {
  static CallTable table;
  return table;
}

uint64_t IdOf(void* context) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(context)); }

void Complete(void* context, bool cancelled) {
  const uint64_t id = IdOf(context);
  CallTable& table = Calls();
  AsyncBlock* block = nullptr;
  Result status = kOk;
  {
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.calls.find(id);
    if (found == table.calls.end()) return;
    if (cancelled) {
      table.calls.erase(found);
      return;
    }
    Call& call = found->second;
    block = call.block;
    status = call.cancelRequested ? kAborted : call.outcome;
    call.completing = true;
  }
  block->status = status;
  // The routine may close the queue and free the block: nothing of the
  // block is touched after it.
  if (block->callback) block->callback(block);
  std::lock_guard<std::mutex> lock(table.mutex);
  table.calls.erase(id);
}

}  // namespace

Result GetAsyncStatus(const AsyncBlock* block, bool /*wait*/) {
  if (!block) return kInvalidArgument;
  return block->status;
}

Result CancelAsync(AsyncBlock* block) {
  if (!block) return kInvalidArgument;
  CallTable& table = Calls();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto found = table.calls.find(block->callId);
  if (found != table.calls.end() && found->second.block == block && !found->second.completing) {
    found->second.cancelRequested = true;
  }
  return kOk;
}

namespace async_call {

Result Begin(AsyncBlock* block, Kind kind, Result outcome, std::string text) {
  if (!block || !block->queue) return kInvalidArgument;
  CallTable& table = Calls();
  uint64_t id = 0;
  {
    std::lock_guard<std::mutex> lock(table.mutex);
    id = table.nextId++;
    table.calls.emplace(id, Call{block, kind, outcome, std::move(text), false, false});
  }
  block->callId = id;
  block->status = kPending;
  void* context = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
  const Result submitted = SubmitTaskQueueWork(block->queue, context, nullptr, &Complete);
  if (!Succeeded(submitted)) {
    std::lock_guard<std::mutex> lock(table.mutex);
    table.calls.erase(id);
    block->status = submitted;
  }
  return submitted;
}

bool ReadCompleting(const AsyncBlock* block, Kind kind, Result* outcome, std::string* text) {
  if (!block) return false;
  CallTable& table = Calls();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto found = table.calls.find(block->callId);
  if (found == table.calls.end()) return false;
  const Call& call = found->second;
  if (call.block != block || !call.completing || call.kind != kind) return false;
  if (outcome) *outcome = call.cancelRequested ? kAborted : call.outcome;
  if (text) *text = call.text;
  return true;
}

int32_t InFlightCount() {
  CallTable& table = Calls();
  std::lock_guard<std::mutex> lock(table.mutex);
  return static_cast<int32_t>(table.calls.size());
}

}  // namespace async_call

}  // namespace platform::gdk
