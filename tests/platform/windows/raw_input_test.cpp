#include "platform/windows/raw_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RawInputTest, TheListGivesEachDeviceTypeAndRefusesABufferTooSmall) {
  platform::ResetRawInput();
  EXPECT_EQ(platform::GetRawInputDeviceCount(), 2u) << "one keyboard and one mouse at first";

  platform::SetRawInputDevices(2, 1);
  ASSERT_EQ(platform::GetRawInputDeviceCount(), 3u);
  std::vector<uint32_t> types(3, 99);
  ASSERT_EQ(platform::GetRawInputDeviceTypes(types.data(), 3), 3u);
  EXPECT_EQ(types, (std::vector<uint32_t>{platform::kRimTypeKeyboard, platform::kRimTypeKeyboard, platform::kRimTypeMouse}));

  // A keyboard plugged in between the count and the read.
  platform::SetRawInputDevices(3, 1);
  types.assign(3, 99);
  EXPECT_EQ(platform::GetRawInputDeviceTypes(types.data(), 3), platform::kRawInputListError);
  EXPECT_EQ(types[0], 99u) << "nothing written";
  EXPECT_EQ(platform::GetRawInputDeviceTypes(nullptr, 8), platform::kRawInputListError);

  platform::ResetRawInput();
  EXPECT_EQ(platform::GetRawInputDeviceCount(), 2u);
}

}  // namespace
