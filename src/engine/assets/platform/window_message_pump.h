#pragma once

#include <cstdint>

class CSystemEventManager;

// The most messages one pump call takes from the queue (later mouse moves
// of the call, which are thrown away, do not count).
inline constexpr int32_t kWindowMessagesPerPump = 100;

// The event code a window message reaches the handlers with: a number of the
// applications' private range (0x400 to 0x7FFF) less 0x400, any other its
// own number. The window re-posts its focus, quit and activation
// notifications in that range, so handlers see them as 7, 8, 18 and 28.
uint32_t paWindowMessageEventCode(uint32_t message);

// Takes the calling thread's window messages, at most 100 a call, and offers
// each as an event to the manager's handlers (in slot order, over its 48-byte
// record) before translating it and dispatching it to its window. Only the
// first mouse move of a call goes on; the later ones are taken and dropped.
// Alt pressed alone (WM_SYSKEYDOWN of VK_MENU) reaches the handlers but not
// the window, so that it does not open the window's system menu. Keeps no
// state between calls. Main thread only: the engine calls it once a frame,
// and the services that wait on the main thread call it while they wait.
void paWindowMessagePump(CSystemEventManager& manager);
