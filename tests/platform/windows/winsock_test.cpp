#include "platform/windows/winsock.h"

#include <gtest/gtest.h>

namespace {

using platform::MakeWinsockVersion;

class WinsockTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    platform::SetWinsockStartupFailure(0);
    platform::SetWinsockHighestVersion(platform::kWinsockVersion22);
    while (platform::GetWinsockStartupCount() > 0) platform::WSACleanup();
  }
};

TEST_F(WinsockTest, EveryStartUpIsBalancedByOneCleanUp) {
  platform::WsaData data{};
  ASSERT_EQ(platform::WSAStartup(platform::kWinsockVersion22, &data), 0);
  ASSERT_EQ(platform::WSAStartup(platform::kWinsockVersion22, &data), 0);
  EXPECT_EQ(platform::GetWinsockStartupCount(), 2);
  EXPECT_EQ(platform::WSACleanup(), 0);
  EXPECT_EQ(platform::WSACleanup(), 0);
  EXPECT_EQ(platform::GetWinsockStartupCount(), 0);
  // One clean-up too many is refused and cannot borrow a later start-up.
  EXPECT_EQ(platform::WSACleanup(), platform::kSocketError);
  EXPECT_EQ(platform::WSAGetLastError(), platform::kWsaNotInitialised);
  EXPECT_EQ(platform::GetWinsockStartupCount(), 0);
}

TEST_F(WinsockTest, AStartUpAnswersTheLowerOfTheAskedAndTheHighestVersion) {
  const struct {
    uint16_t highest;
    uint16_t asked;
    int32_t result;
    uint16_t version;  // when the start-up succeeds
  } cases[] = {
      {platform::kWinsockVersion22, platform::kWinsockVersion22, 0, platform::kWinsockVersion22},
      {platform::kWinsockVersion22, MakeWinsockVersion(2, 1), 0, MakeWinsockVersion(2, 1)},
      {platform::kWinsockVersion22, MakeWinsockVersion(1, 1), 0, MakeWinsockVersion(1, 1)},
      // The minor version weighs less than the major: 3.0 is above 2.2.
      {platform::kWinsockVersion22, MakeWinsockVersion(3, 0), 0, platform::kWinsockVersion22},
      {MakeWinsockVersion(1, 1), platform::kWinsockVersion22, 0, MakeWinsockVersion(1, 1)},
      {platform::kWinsockVersion22, MakeWinsockVersion(0, 9), platform::kWsaVerNotSupported, 0},
  };
  for (const auto& c : cases) {
    platform::SetWinsockHighestVersion(c.highest);
    platform::WsaData data{};
    const int32_t before = platform::GetWinsockStartupCount();
    EXPECT_EQ(platform::WSAStartup(c.asked, &data), c.result) << std::hex << c.asked;
    if (c.result == 0) {
      EXPECT_EQ(data.version, c.version) << std::hex << c.asked;
      EXPECT_EQ(data.highVersion, c.highest);
      EXPECT_EQ(platform::GetWinsockStartupCount(), before + 1);
    } else {
      EXPECT_EQ(platform::GetWinsockStartupCount(), before) << "a refused start-up counts nothing";
    }
  }
}

TEST_F(WinsockTest, ATestCanMakeStartUpsFailWithItsError) {
  platform::SetWinsockStartupFailure(platform::kWsaSysNotReady);
  platform::WsaData data{};
  EXPECT_EQ(platform::WSAStartup(platform::kWinsockVersion22, &data), platform::kWsaSysNotReady);
  EXPECT_EQ(platform::GetWinsockStartupCount(), 0);
  platform::SetWinsockStartupFailure(0);
  EXPECT_EQ(platform::WSAStartup(platform::kWinsockVersion22, &data), 0);
  EXPECT_EQ(platform::GetWinsockStartupCount(), 1);
}

}  // namespace
