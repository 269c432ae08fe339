#include "engine/input/input_device_enumeration.h"

#include <cstring>

#include "engine/input/direct_input_pad.h"
#include "engine/input/keyboard_device.h"
#include "engine/input/mouse_device.h"
#include "engine/input/pad_device.h"
#include "engine/input/xinput_detection.h"
#include "platform/windows/direct_input.h"

namespace {

constexpr int32_t kMinimumPadCount = 4;

constexpr uint32_t ProductWord(uint16_t vendor, uint16_t product) {
  return static_cast<uint32_t>(vendor) | static_cast<uint32_t>(product) << 16;
}

// Pads taken as pads whatever device type DirectInput reports for them.
constexpr uint32_t kKnownPads[] = {
    ProductWord(0x054C, 0x05C4), ProductWord(0x054C, 0x09CC), ProductWord(0x8888, 0x0308),
    ProductWord(0x7A3D, 0x0303), ProductWord(0x0F30, 0x0110), ProductWord(0x0079, 0x000A),
};

// A USB device's product GUID ends with two zero bytes and "PIDVID".
bool IsUsbProductGuid(const platform::Guid& product) {
  constexpr uint8_t kTail[8] = {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'};
  return std::memcmp(product.data4, kTail, sizeof(kTail)) == 0;
}

bool IsKnownPad(const platform::Guid& product) {
  if (!IsUsbProductGuid(product)) return false;
  for (uint32_t known : kKnownPads) {
    if (product.data1 == known) return true;
  }
  return false;
}

struct Enumeration {
  paInputDeviceList& list;
  platform::DirectInputHandle input;
  platform::WindowHandle window;
  CSystemEventManager* handlers;
};

// Every pad in the list is one this file made, so a device of pad type is a
// CInputDevicePad.
int32_t CountPads(const paInputDeviceList& list, bool xinputOnly) {
  int32_t pads = 0;
  for (int32_t i = 0; i < list.count; ++i) {
    if (list.items[i]->GetType() != EDeviceType::Pad) continue;
    if (xinputOnly && !static_cast<const CInputDevicePad*>(list.items[i])->IsXInput()) continue;
    ++pads;
  }
  return pads;
}

void Append(paInputDeviceList& list, CInputDevice* device) {
  if (device != nullptr && !list.Add(device)) delete device;
}

CInputDevice* MakeDevice(Enumeration& context, const platform::DirectInputDeviceInstance& instance) {
  paInputDeviceList& list = context.list;
  if (paIsXInputDevice(instance.product)) {
    return paCreateInputPad(context.input, nullptr, context.window,
                            static_cast<uint32_t>(CountPads(list, /*xinputOnly=*/true)), list.count);
  }
  if (IsKnownPad(instance.product)) {
    return paCreateInputPad(context.input, &instance, context.window, 0, list.count);
  }
  switch (static_cast<uint8_t>(instance.devType & 0xFFu)) {
    case platform::kDi8DevTypeMouse:
      return CInputDeviceMousePC::Create(context.input, instance.instance, context.window);
    case platform::kDi8DevTypeKeyboard:
      // The keyboard reads window messages: without a handler table it has
      // nothing to read.
      return context.handlers != nullptr ? new CInputDeviceKeyboardPC(*context.handlers) : nullptr;
    case platform::kDi8DevTypeJoystick:
    case platform::kDi8DevTypeGamepad:
      return paCreateInputPad(context.input, &instance, context.window, 0, list.count);
    default:
      return nullptr;
  }
}

bool VisitDevice(const platform::DirectInputDeviceInstance& instance, void* context) {
  auto& enumeration = *static_cast<Enumeration*>(context);
  // A device that cannot be made is left out; the walk goes on.
  Append(enumeration.list, MakeDevice(enumeration, instance));
  return true;
}

}  // namespace

void paFindInputDevices(paInputDeviceList& list, platform::WindowHandle window, CSystemEventManager* handlers) {
  platform::DirectInputHandle input = nullptr;
  if (platform::Failed(platform::DirectInput8Create(&input)) || input == nullptr) return;
  Enumeration enumeration{list, input, window, handlers};
  const bool listed = !platform::Failed(platform::EnumDevices(input, &VisitDevice, &enumeration));
  // The devices hold their own references: the interface is needed only to
  // make them.
  platform::Release(input);
  if (!listed) return;

  // Always four pads: XInput slots 0-3 fill the places DirectInput pads did
  // not take, in slot order, so no slot beyond those pads is ever read.
  for (int32_t pads = CountPads(list, false); pads < kMinimumPadCount; ++pads) {
    const auto slot = static_cast<uint32_t>(CountPads(list, /*xinputOnly=*/true));
    CInputDevice* pad = paCreateInputPad(nullptr, nullptr, window, slot, list.count);
    if (!list.Add(pad)) {
      delete pad;
      return;
    }
  }
}
