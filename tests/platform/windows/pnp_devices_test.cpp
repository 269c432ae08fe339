#include "platform/windows/pnp_devices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Visits {
  std::vector<std::string> ids;
  size_t stopAfter = 100;
};

bool Collect(const char* deviceId, void* context) {
  auto* visits = static_cast<Visits*>(context);
  visits->ids.emplace_back(deviceId);
  return visits->ids.size() < visits->stopAfter;
}

TEST(PnpDevicesTest, TheQueryListsTheIdsSetUntilTheVisitStopsOrFails) {
  platform::ResetPnpDevices();
  Visits none;
  ASSERT_TRUE(platform::EnumeratePnpDeviceIds(&Collect, &none));
  EXPECT_TRUE(none.ids.empty()) << "no devices at first";

  platform::SetPnpDeviceIds({"HID\\VID_045E&PID_028E&IG_00\\1", nullptr, "USB\\VID_054C&PID_05C4\\2", "ACPI\\PNP0303\\3"});
  Visits all;
  ASSERT_TRUE(platform::EnumeratePnpDeviceIds(&Collect, &all));
  EXPECT_EQ(all.ids, (std::vector<std::string>{"HID\\VID_045E&PID_028E&IG_00\\1", "USB\\VID_054C&PID_05C4\\2",
                                               "ACPI\\PNP0303\\3"}));
  Visits first;
  first.stopAfter = 1;
  EXPECT_TRUE(platform::EnumeratePnpDeviceIds(&Collect, &first)) << "stopping early is no failure";
  EXPECT_EQ(first.ids.size(), 1u);

  platform::FailPnpQuery(true);
  Visits failed;
  EXPECT_FALSE(platform::EnumeratePnpDeviceIds(&Collect, &failed));
  EXPECT_TRUE(failed.ids.empty());
  platform::ResetPnpDevices();
  EXPECT_TRUE(platform::EnumeratePnpDeviceIds(&Collect, &failed));
}

}  // namespace
