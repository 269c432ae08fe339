#pragma once

#include "engine/input/input_device_list.h"
#include "platform/windows/window_messages.h"

class CSystemEventManager;

// What the device manager calls, under its list mutex, to fill its list at
// start-up. Tests pass their own finder.
using paInputDeviceFinder = void (*)(paInputDeviceList& list, platform::WindowHandle window,
                                     CSystemEventManager* handlers);

// The machine's devices: every attached DirectInput device by the rules of
// its kind (XInput pads, known pads, mouse, keyboard, other pads), then
// XInput pads until the list holds four pads. `window` is the mouse's
// reference window and the pads' cooperative window; the keyboard registers
// its handler in `handlers`.
void paFindInputDevices(paInputDeviceList& list, platform::WindowHandle window, CSystemEventManager* handlers);
