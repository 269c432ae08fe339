#include "engine/input/input_killed.h"

#include <atomic>

namespace {
// Set on the main thread; relaxed is enough, nothing else hangs on it.
std::atomic<bool> s_inputKilled{false};
}  // namespace

bool paIsInputKilled() { return s_inputKilled.load(std::memory_order_relaxed); }
void paSetInputKilled() { s_inputKilled.store(true, std::memory_order_relaxed); }
void paResetInputKilled() { s_inputKilled.store(false, std::memory_order_relaxed); }
