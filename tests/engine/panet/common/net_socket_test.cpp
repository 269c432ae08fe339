#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/panet/common/net_socket.h"

namespace {

std::vector<std::string> s_messages;
std::vector<std::string> s_assertions;

void RecordMessage(const char*, int32_t, const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  s_messages.emplace_back(text);
}

void RecordAssertion(const char*, int32_t, int32_t, const char* expression) { s_assertions.emplace_back(expression); }

bool AnyStartsWith(const std::vector<std::string>& texts, const std::string& prefix) {
  for (const std::string& text : texts) {
    if (text.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

// Waits (bounded) until the socket has something to read.
bool WaitReadable(const paNetSocket& socket) {
  for (int i = 0; i < 2000; ++i) {
    if (socket.SocketSelect()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

class NetSocketTest : public testing::Test {
 protected:
  void SetUp() override {
    s_messages.clear();
    s_assertions.clear();
    for (paNetSocket* socket : {&listener, &client, &server}) {
      socket->SetMessageHook(RecordMessage);
      socket->SetAssertHook(RecordAssertion);
    }
    paNetAddress address;
    address.SetIPv4(paNetAddress::kLoopback, 0);
    ASSERT_TRUE(listener.Initialise(address));
    ASSERT_TRUE(listener.Listen(1));
    ASSERT_TRUE(listener.GetBoundAddress(bound));
  }

  void ConnectPair() {
    ASSERT_TRUE(client.Initialise(paNetAddress()));
    ASSERT_TRUE(client.Connect(bound));
    ASSERT_TRUE(WaitReadable(listener));
    ASSERT_TRUE(listener.Accept(server));
  }

  paNetSocket listener;
  paNetSocket client;
  paNetSocket server;
  paNetAddress bound;
};

TEST_F(NetSocketTest, ConnectSendReceiveAndCounters) {
  ConnectPair();
  EXPECT_TRUE(server.IsStreamSocket());
  EXPECT_TRUE(client.SetNoDelay());
  EXPECT_FALSE(server.SocketSelect());  // nothing sent yet, and it does not wait

  EXPECT_EQ(client.Send("hello", 5), 5);
  EXPECT_EQ(client.Send("!!", 2), 2);
  char buffer[16] = {};
  uint32_t total = 0;
  while (total < 7 && WaitReadable(server)) {
    const paNetRecvResult got = server.Recv(buffer + total, sizeof(buffer) - 1 - total);
    ASSERT_TRUE(got.received);
    total += got.count;
  }
  EXPECT_STREQ(buffer, "hello!!");
  EXPECT_EQ(client.GetPacketsSent(), 2u);
  EXPECT_EQ(client.GetBytesSent(), 7u);
  EXPECT_EQ(server.GetBytesReceived(), 7u);
  EXPECT_GE(server.GetPacketsReceived(), 1u);
  EXPECT_TRUE(s_assertions.empty());
}

TEST_F(NetSocketTest, PeerCloseClosesTheSocketAndLaterSendsAssert) {
  ConnectPair();
  client.Close();
  ASSERT_TRUE(WaitReadable(server));
  char buffer[8];
  const paNetRecvResult got = server.Recv(buffer, sizeof(buffer));
  EXPECT_FALSE(got.received);
  EXPECT_EQ(got.count, 0u);
  EXPECT_FALSE(server.IsValid());
  EXPECT_TRUE(AnyStartsWith(s_messages, "Socket closed, shutting down."));

  // The broken preconditions are reported in order and the call goes on.
  s_assertions.clear();
  EXPECT_LT(server.Send("x", 1), 0);
  EXPECT_EQ(s_assertions, std::vector<std::string>{"IsValid()"});
  EXPECT_TRUE(AnyStartsWith(s_messages, "paNetSocket::Send 1 bytes: failed"));
  s_assertions.clear();
  EXPECT_EQ(server.Send("x", 0), 0);
  EXPECT_EQ(s_assertions, (std::vector<std::string>{"dataSize > 0", "IsValid()"}));
  EXPECT_EQ(server.GetPacketsSent(), 0u);
}

TEST_F(NetSocketTest, FailedBindLeavesTheSocketReusable) {
  paNetSocket socket;
  socket.SetMessageHook(RecordMessage);
  socket.SetAssertHook(RecordAssertion);
  EXPECT_FALSE(socket.Initialise(bound));  // the listener holds that port
  EXPECT_FALSE(socket.IsValid());
  EXPECT_TRUE(AnyStartsWith(s_messages, "paNetSocket::Initialise: bind failed"));
  EXPECT_TRUE(AnyStartsWith(s_messages, "bindAddress was 127.0.0.1:"));

  paNetAddress other;
  other.SetIPv4(paNetAddress::kLoopback, 0);
  EXPECT_TRUE(socket.Initialise(other));
  EXPECT_TRUE(s_assertions.empty());
  // Initialising an open socket is reported, and the old handle is not lost.
  EXPECT_TRUE(socket.Initialise(other));
  EXPECT_EQ(s_assertions, std::vector<std::string>{"!IsValid()"});
}

TEST_F(NetSocketTest, ConnectToNothingFails) {
  paNetAddress closed = bound;
  listener.Close();  // nothing listens there any more
  ASSERT_TRUE(client.Initialise(paNetAddress()));
  EXPECT_FALSE(client.Connect(closed));
  EXPECT_TRUE(AnyStartsWith(s_messages, "paNetSocket::Connect to 127.0.0.1:"));
}

}  // namespace
