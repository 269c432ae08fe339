#include "platform/windows/shell_execute.h"

#include <mutex>

namespace platform {

namespace {

struct ShellState {
  std::mutex mutex;
  int32_t count = 0;
  shell_execute_control::Request last;
};

ShellState& State() {
  static ShellState state;
  return state;
}

}  // namespace

intptr_t ShellExecute(const char*, const char* file, const char* parameters, const char*, int32_t showCommand) {
  ShellState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  ++state.count;
  state.last.file = file ? file : "";
  state.last.parameters = parameters ? parameters : "";
  state.last.showCommand = showCommand;
  return kShellErrorFileNotFound;
}

namespace shell_execute_control {

int32_t RequestCount() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().count;
}

Request LastRequest() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().last;
}

void Reset() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().count = 0;
  State().last = Request{};
}

}  // namespace shell_execute_control

}  // namespace platform
