#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/assets/platform/system_event_manager.h"
#include "engine/input/direct_input_pad.h"
#include "engine/input/input_channels.h"
#include "engine/input/input_device_enumeration.h"
#include "engine/input/input_device_manager.h"
#include "engine/input/pad_device.h"
#include "engine/input/xinput_detection.h"
#include "platform/windows/direct_input.h"
#include "platform/windows/pnp_devices.h"
#include "platform/windows/raw_input.h"
#include "platform/windows/xinput.h"

namespace {

// What one device of the list is: its kind, its controller index and, for
// pads, whether XInput reads it.
struct Found {
  EDeviceType type;
  int32_t index;
  bool xinput;
  friend bool operator==(const Found&, const Found&) = default;
};

void PrintTo(const Found& found, std::ostream* out) {
  *out << "{type " << static_cast<int>(found.type) << ", index " << found.index << (found.xinput ? ", xinput}" : "}");
}

constexpr Found kKeyboard{EDeviceType::Keyboard, -1, false};
constexpr Found kMouse{EDeviceType::Mouse, -1, false};
constexpr Found XPad(int32_t slot) { return {EDeviceType::Pad, slot, true}; }
constexpr Found DPad(int32_t index) { return {EDeviceType::Pad, index, false}; }

class DeviceEnumerationTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMachine(); }
  void TearDown() override {
    Clear();
    EXPECT_EQ(platform::CountOpenDirectInputObjects(), 0u) << "every DirectInput object is released";
    ResetMachine();
  }
  static void ResetMachine() {
    platform::ResetDirectInput();
    platform::ResetXInput();
    platform::ResetPnpDevices();
    platform::ResetRawInput();
  }

  int32_t AttachPad(uint16_t vendor, uint16_t product, uint32_t devType = platform::kDi8DevTypeGamepad) {
    return platform::AttachDirectInputDevice(
        {platform::MakeInstanceGuid(++instances), platform::MakeProductGuid(vendor, product), devType});
  }

  std::vector<Found> Find() {
    paFindInputDevices(list, nullptr, &handlers);
    std::vector<Found> found;
    for (int32_t i = 0; i < list.count; ++i) {
      const CInputDevice& device = *list.items[i];
      const bool xinput =
          device.GetType() == EDeviceType::Pad && static_cast<const CInputDevicePad&>(device).IsXInput();
      found.push_back({device.GetType(), device.GetControllerIndex(), xinput});
    }
    return found;
  }

  void Clear() {
    for (int32_t i = 0; i < list.count; ++i) delete list.items[i];
    list.count = 0;
  }

  CSystemEventManager handlers;
  paInputDeviceList list;
  uint32_t instances = 0;
};

TEST_F(DeviceEnumerationTest, TheDefaultMachineHasKeyboardMouseAndFourXInputSlots) {
  EXPECT_EQ(Find(), (std::vector<Found>{kKeyboard, kMouse, XPad(0), XPad(1), XPad(2), XPad(3)}));
  for (int32_t i = 0; i < list.count; ++i) {
    list.items[i]->Poll(5000);
    EXPECT_EQ(list.items[i]->IsConnected(), list.items[i]->GetType() != EDeviceType::Pad) << i;
  }
  EXPECT_NE(handlers.GetSlot(0).callback, nullptr) << "the keyboard listens to the window";
}

TEST_F(DeviceEnumerationTest, DirectInputPadsComeFirstAndXInputFillsTheRest) {
  AttachPad(0x054C, 0x05C4);                                   // a known pad
  platform::SetPnpDeviceIds({"USB\\VID_1234&PID_0001\\5", "HID\\VID_045E&PID_028E&IG_00\\7&1"});
  AttachPad(0x045E, 0x028E);                                   // named an XInput pad
  AttachPad(0x1234, 0x0001, platform::kDi8DevTypeJoystick);    // any other joystick
  EXPECT_EQ(Find(), (std::vector<Found>{kKeyboard, kMouse, DPad(6), XPad(0), DPad(8), XPad(1)}));
}

TEST_F(DeviceEnumerationTest, KnownPadsAreTakenWhateverTheirTypeAndUnknownTypesAreNot) {
  AttachPad(0x8888, 0x0308, 0x19);  // reported as some other class
  AttachPad(0x0079, 0x000A, 0x1C);
  AttachPad(0x1234, 0x0002, 0x19);  // unknown product, unknown class: ignored
  AttachPad(0x1234, 0x0003, 0x0115);  // the type is the low byte: a gamepad
  EXPECT_EQ(Find(), (std::vector<Found>{kKeyboard, kMouse, DPad(6), DPad(7), DPad(8), XPad(0)}));
}

TEST_F(DeviceEnumerationTest, ADeviceThatCannotBeMadeIsSkipped) {
  const int32_t broken = AttachPad(0x054C, 0x09CC);
  AttachPad(0x1234, 0x0001);
  platform::QueueResult(broken, platform::DiCall::CreateDevice, platform::kEFail);
  platform::QueueResult(platform::kDefaultMouseId, platform::DiCall::SetDataFormat, platform::kEInvalidArg);
  EXPECT_EQ(Find(), (std::vector<Found>{kKeyboard, DPad(5), XPad(0), XPad(1), XPad(2)}));
}

TEST_F(DeviceEnumerationTest, NoDirectInputMeansNoDevices) {
  platform::QueueResult(-1, platform::DiCall::Create, platform::kEFail);
  EXPECT_TRUE(Find().empty());
  EXPECT_EQ(handlers.GetSlot(0).callback, nullptr);
}

TEST_F(DeviceEnumerationTest, AFailedPlugAndPlayQueryTakesThePadAsDirectInput) {
  platform::SetPnpDeviceIds({"HID\\VID_045E&PID_028E&IG_00\\7&1"});
  platform::FailPnpQuery(true);
  AttachPad(0x045E, 0x028E);
  EXPECT_EQ(Find(), (std::vector<Found>{kKeyboard, kMouse, DPad(6), XPad(0), XPad(1), XPad(2)}));
}

TEST_F(DeviceEnumerationTest, WithoutAHandlerTableThereIsNoKeyboard) {
  paFindInputDevices(list, nullptr, nullptr);
  ASSERT_EQ(list.count, 5);
  EXPECT_EQ(list.items[0]->GetType(), EDeviceType::Mouse);
}

// A device of no interest that only takes a place in the list.
class PlaceHolder final : public CInputDevice {
 public:
  PlaceHolder() : CInputDevice(1, 0) {}
  EDeviceType GetType() const override { return EDeviceType::Touch; }
  void Latch() override {}
  void Poll(int64_t) override {}
  bool IsConnected() const override { return false; }
};

TEST_F(DeviceEnumerationTest, AFullListKeepsWhatFitsAndFreesTheRest) {
  std::vector<PlaceHolder> placeHolders(paInputDeviceList::kCapacity - 3);
  for (PlaceHolder& placeHolder : placeHolders) ASSERT_TRUE(list.Add(&placeHolder));
  paFindInputDevices(list, nullptr, &handlers);  // room for the keyboard, the mouse and one pad
  const int32_t count = list.count;
  const EDeviceType last = list.items[count - 1]->GetType();
  for (int32_t i = paInputDeviceList::kCapacity - 3; i < count; ++i) delete list.items[i];
  list.count = 0;  // the place holders are not the list's to free
  EXPECT_EQ(count, paInputDeviceList::kCapacity);
  EXPECT_EQ(last, EDeviceType::Pad);
  EXPECT_EQ(handlers.GetSlot(0).callback, nullptr) << "the keyboard is gone with its handler";
}

TEST(XInputDeviceIds, TheVendorAndProductAreReadFromIdsWithIG) {
  struct Case {
    const char* id;
    bool xinput;
    uint32_t productWord;
  };
  const Case cases[] = {
      {"HID\\VID_045E&PID_028E&IG_00\\7&1", true, 0x028E045E},
      {"HID\\VID_045e&PID_02ff&IG_01", true, 0x02FF045E},  // lower-case digits
      {"HID\\VID_12&PID_3&IG_00", true, 0x00030012},         // short numbers
      {"HID\\IG_00&PID_028E", true, 0x028E0000},             // no vendor: 0
      {"HID\\VID_XYZ0&PID_028E&IG_00", true, 0x028E0000},    // unreadable: 0
      {"HID\\VID_045E&PID_028E\\7&1", false, 0},             // no IG_: not XInput
      {"", false, 0},
  };
  for (const Case& c : cases) {
    uint32_t word = 0;
    EXPECT_EQ(paReadXInputDeviceId(c.id, word), c.xinput) << c.id;
    if (c.xinput) {
      EXPECT_EQ(word, c.productWord) << c.id;
    }
  }
  platform::SetPnpDeviceIds({"USB\\VID_0001", "HID\\VID_045E&PID_028E&IG_00"});
  EXPECT_TRUE(paIsXInputDevice(platform::MakeProductGuid(0x045E, 0x028E)));
  EXPECT_FALSE(paIsXInputDevice(platform::MakeProductGuid(0x028E, 0x045E)));
  platform::ResetPnpDevices();
}

// The whole road on the machine: the manager finds the devices, a pass polls
// them and the latch shows a pad's press with its connection.
TEST_F(DeviceEnumerationTest, TheManagerFindsPollsAndLatchesTheMachinesDevices) {
  AttachPad(0x1234, 0x0001);
  platform::XInputGamepad a;
  a.buttons = platform::kXInputA;
  platform::ConnectXInputPad(1, a);
  {
    paInputDeviceManager manager(nullptr, &handlers, &paFindInputDevices, /*startThread=*/false);
    manager.PollAll(5000);
    manager.LatchAll();
    const paInputDeviceList& devices = manager.GetDeviceList();
    ASSERT_EQ(devices.count, 6);
    int32_t connectedPads = 0;
    for (int32_t i = 0; i < devices.count; ++i) {
      if (devices.items[i]->GetType() == EDeviceType::Pad && devices.items[i]->IsConnected()) ++connectedPads;
    }
    EXPECT_EQ(connectedPads, 2) << "the DirectInput pad and XInput slot 1";
    EXPECT_EQ(devices.items[4]->GetControllerIndex(), 1);
    EXPECT_EQ(devices.items[4]->GetChannel(static_cast<int32_t>(EGamepadChannel::A)), 1.0f);
  }
  EXPECT_EQ(platform::CountOpenDirectInputObjects(), 0u);
  EXPECT_EQ(handlers.GetSlot(0).callback, nullptr);
}

}  // namespace
