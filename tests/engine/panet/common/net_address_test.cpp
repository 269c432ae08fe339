#include <gtest/gtest.h>

#include "engine/panet/common/net_address.h"

namespace {

TEST(NetAddress, NewAddressIsAnyAddressPortZero) {
  paNetAddress address;
  EXPECT_TRUE(address.IsIPv4());
  EXPECT_STREQ(address.ToString().GetText(), "0.0.0.0:0");
}

TEST(NetAddress, FromStringTable) {
  struct Case {
    const char* text;
    bool ok;
    const char* printed;  // ToString after parsing
  };
  const Case cases[] = {
      {"10.0.0.1", true, "10.0.0.1:0"},
      {"10.0.0.1:", true, "10.0.0.1:0"},
      {"10.0.0.1:80", true, "10.0.0.1:80"},
      {"10.0.0.1:80abc", true, "10.0.0.1:80"},
      {"1-2-3-4", true, "1.2.3.4:0"},
      {"127.0.0.1:65535", true, "127.0.0.1:65535"},
      {"10.0.0.1:80:1", false, "0.0.0.0:0"},
      {"10.0.0.1x", false, "0.0.0.0:0"},
      {"10.0.0", false, "0.0.0.0:0"},
      {"10.0.0.", false, "0.0.0.0:0"},
      {"256.0.0.1", false, "0.0.0.0:0"},
      {"1.2.3.4:65536", false, "0.0.0.0:0"},
      {"", false, "0.0.0.0:0"},
      {"[::1]:80", false, "0.0.0.0:0"},
      {"[0x12:ab", false, "0.0.0.0:0"},
  };
  for (const Case& c : cases) {
    paNetAddress address;
    EXPECT_EQ(address.FromString(c.text), c.ok) << c.text;
    if (c.ok) {
      EXPECT_STREQ(address.ToString().GetText(), c.printed) << c.text;
    } else {
      // A refused text leaves the storage cleared: family 0, which prints port 0.
      EXPECT_EQ(address.GetFamily(), 0) << c.text;
      EXPECT_EQ(address.GetIPv4(), 0u) << c.text;
    }
  }
}

TEST(NetAddress, TextRoundTrip) {
  paNetAddress address;
  address.SetIPv4(paNetAddress::kLoopback, 10001);
  const paString text = address.ToString();
  EXPECT_STREQ(text.GetText(), "127.0.0.1:10001");
  paNetAddress back;
  ASSERT_TRUE(back.FromString(text.GetText()));
  EXPECT_EQ(back.GetIPv4(), paNetAddress::kLoopback);
  EXPECT_EQ(back.GetPort(), 10001);
  EXPECT_EQ(back.GetSockAddrLength(), 16u);
}

}  // namespace
