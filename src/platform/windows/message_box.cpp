#include "platform/windows/message_box.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

struct MessageBoxState {
  std::mutex mutex;
  bool scripted = false;
  MessageBoxAnswer next = MessageBoxAnswer::Ok;
  int32_t shown = 0;
  message_box_control::ShownBox last;
};

MessageBoxState& State() {
  static MessageBoxState state;
  return state;
}

MessageBoxAnswer BackingOut(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::OkCancel:
      return MessageBoxAnswer::Cancel;
    case MessageBoxButtons::YesNo:
      return MessageBoxAnswer::No;
    default:
      return MessageBoxAnswer::Ok;
  }
}

}  // namespace

MessageBoxAnswer ShowMessageBox(const char* text, size_t length, const char* caption, MessageBoxButtons buttons) {
  const std::string shownText = text ? std::string(text, length) : std::string();
  const char* shownCaption = caption ? caption : "";
  fprintf(stderr, "%s: %s\n", shownCaption, shownText.c_str());
  MessageBoxState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  ++state.shown;
  state.last = {shownText, shownCaption, buttons};
  if (!state.scripted) return BackingOut(buttons);
  state.scripted = false;
  return state.next;
}

namespace message_box_control {

void Reset() {
  MessageBoxState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.scripted = false;
  state.shown = 0;
  state.last = {};
}

void ScriptNextAnswer(MessageBoxAnswer answer) {
  MessageBoxState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.scripted = true;
  state.next = answer;
}

int32_t ShownCount() {
  MessageBoxState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.shown;
}

ShownBox LastShown() {
  MessageBoxState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.last;
}

}  // namespace message_box_control

}  // namespace platform
