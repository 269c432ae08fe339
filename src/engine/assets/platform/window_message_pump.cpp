#include "engine/assets/platform/window_message_pump.h"

#include "engine/assets/platform/system_event_manager.h"
#include "platform/windows/window_messages.h"

uint32_t paWindowMessageEventCode(uint32_t message) {
  if (message >= platform::kWmUser && message <= 0x7FFF) return message - platform::kWmUser;
  return message;
}

void paWindowMessagePump(CSystemEventManager& manager) {
  int32_t taken = 0;
  bool mouseMoved = false;
  platform::WindowMessage message;
  while (taken < kWindowMessagesPerPump &&
         platform::PeekMessage(&message, nullptr, 0, 0, platform::kPmRemove)) {
    if (message.message == platform::kWmMouseMove) {
      // A burst of mouse movement costs one event per call.
      if (mouseMoved) continue;
      mouseMoved = true;
    }
    ++taken;
    // The event's data: a copy of the record on this stack, no allocation.
    platform::WindowMessage event = message;
    manager.OfferEvent(paWindowMessageEventCode(message.message), &event, sizeof(event));
    if (message.message == platform::kWmSysKeyDown && message.wParam == platform::kVkMenu) continue;
    platform::TranslateMessage(&message);
    platform::DispatchMessage(&message);
  }
}
