#include "platform/windows/window_messages.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using platform::WindowHandle;
using platform::WindowMessage;

namespace {

struct Call {
  WindowHandle window;
  uint32_t message;
  uint64_t wParam;
  int64_t lParam;
};

intptr_t Record(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam) {
  auto* calls = static_cast<std::vector<Call>*>(platform::GetWindowUserData(window));
  calls->push_back({window, message, wParam, lParam});
  return 0x1234;
}

// A window of the test's thread that records its procedure's calls, and an
// empty queue before and after.
class WindowMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::DiscardQueuedMessages(); }
  void TearDown() override {
    platform::DestroyWindow(window);
    platform::DiscardQueuedMessages();
  }

  // Takes every message of the queue.
  std::vector<WindowMessage> TakeAll() {
    std::vector<WindowMessage> taken;
    WindowMessage message;
    while (platform::PeekMessage(&message, nullptr, 0, 0, platform::kPmRemove)) taken.push_back(message);
    return taken;
  }

  std::vector<Call> calls;
  WindowHandle window = platform::CreateWindow(&Record, &calls);
};

TEST_F(WindowMessagesTest, MessagesComeOutInPostedOrderAsRecords) {
  platform::SetCursorPosition(12, -7);
  ASSERT_TRUE(platform::PostMessage(window, 0x401, 0xFFFF'FFFF'0000'0001ull, -5));
  ASSERT_TRUE(platform::PostMessage(nullptr, platform::kWmQuit, 3, 0));
  platform::SetCursorPosition(0, 0);
  EXPECT_EQ(platform::CountQueuedMessages(), 2u);

  WindowMessage peeked;
  ASSERT_TRUE(platform::PeekMessage(&peeked, nullptr, 0, 0, platform::kPmNoRemove));
  EXPECT_EQ(peeked.message, 0x401u);
  EXPECT_EQ(platform::CountQueuedMessages(), 2u) << "a peek without removal leaves it";

  const std::vector<WindowMessage> taken = TakeAll();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].window, window);
  EXPECT_EQ(taken[0].message, 0x401u);
  EXPECT_EQ(taken[0].alignment, 0u);
  EXPECT_EQ(taken[0].wParam, 0xFFFF'FFFF'0000'0001ull);
  EXPECT_EQ(taken[0].lParam, -5);
  EXPECT_EQ(taken[0].point.x, 12);
  EXPECT_EQ(taken[0].point.y, -7);
  EXPECT_EQ(taken[0].privateWord, 0u);
  EXPECT_EQ(taken[1].window, nullptr);
  EXPECT_EQ(taken[1].message, platform::kWmQuit);
  EXPECT_EQ(platform::CountQueuedMessages(), 0u);
  WindowMessage none;
  none.message = 99;
  EXPECT_FALSE(platform::PeekMessage(&none, nullptr, 0, 0, platform::kPmRemove));
  EXPECT_EQ(none.message, 99u) << "untouched when nothing is waiting";
  EXPECT_FALSE(platform::PeekMessage(nullptr, nullptr, 0, 0, platform::kPmRemove));
}

TEST_F(WindowMessagesTest, FiltersTakeTheFirstMatchAndLeaveTheRest) {
  ASSERT_TRUE(platform::PostMessage(nullptr, 0x10, 0, 0));
  ASSERT_TRUE(platform::PostMessage(window, 0x20, 0, 0));
  ASSERT_TRUE(platform::PostMessage(window, 0x30, 0, 0));
  WindowMessage message;
  ASSERT_TRUE(platform::PeekMessage(&message, window, 0, 0, platform::kPmRemove));
  EXPECT_EQ(message.message, 0x20u);
  ASSERT_TRUE(platform::PeekMessage(&message, nullptr, 0x25, 0x40, platform::kPmRemove));
  EXPECT_EQ(message.message, 0x30u);
  EXPECT_FALSE(platform::PeekMessage(&message, window, 0, 0, platform::kPmRemove));
  ASSERT_EQ(TakeAll().size(), 1u);
}

TEST_F(WindowMessagesTest, DispatchCallsTheWindowsProcedureOnly) {
  ASSERT_TRUE(platform::PostMessage(window, 0x500, 7, 8));
  ASSERT_TRUE(platform::PostMessage(nullptr, 0x501, 0, 0));
  const std::vector<WindowMessage> taken = TakeAll();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(platform::DispatchMessage(&taken[0]), 0x1234);
  EXPECT_EQ(platform::DispatchMessage(&taken[1]), 0) << "a thread message has no window";
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].window, window);
  EXPECT_EQ(calls[0].message, 0x500u);
  EXPECT_EQ(calls[0].wParam, 7u);
  EXPECT_EQ(calls[0].lParam, 8);

  // A destroyed window takes no messages and its queued ones go nowhere.
  ASSERT_TRUE(platform::PostMessage(window, 0x502, 0, 0));
  ASSERT_TRUE(platform::DestroyWindow(window));
  EXPECT_FALSE(platform::DestroyWindow(window));
  EXPECT_FALSE(platform::PostMessage(window, 0x503, 0, 0));
  EXPECT_EQ(platform::GetWindowUserData(window), nullptr);
  const std::vector<WindowMessage> late = TakeAll();
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(platform::DispatchMessage(&late[0]), 0);
  EXPECT_EQ(calls.size(), 1u);
  window = nullptr;
  EXPECT_EQ(platform::CreateWindow(nullptr, nullptr), nullptr);
}

TEST_F(WindowMessagesTest, TranslationPutsTheTypedCharacterNext) {
  const struct {
    uint32_t message;
    uint64_t key;
    uint32_t characterMessage;  // 0: none
    uint64_t character;
  } cases[] = {
      {platform::kWmKeyDown, 'A', platform::kWmChar, 'a'},
      {platform::kWmKeyDown, '7', platform::kWmChar, '7'},
      {platform::kWmKeyDown, platform::kVkReturn, platform::kWmChar, '\r'},
      {platform::kWmSysKeyDown, 'F', platform::kWmSysChar, 'f'},
      {platform::kWmKeyDown, 0x70 /* F1 */, 0, 0},
      {platform::kWmSysKeyDown, platform::kVkMenu, 0, 0},
      {platform::kWmMouseMove, 'A', 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.message << " key " << c.key);
    ASSERT_TRUE(platform::PostMessage(window, 0x999, 0, 0));  // already waiting
    WindowMessage key;
    key.window = window;
    key.message = c.message;
    key.wParam = c.key;
    key.lParam = 0x1E0001;
    EXPECT_EQ(platform::TranslateMessage(&key), c.characterMessage != 0);
    const std::vector<WindowMessage> taken = TakeAll();
    if (c.characterMessage == 0) {
      EXPECT_EQ(taken.size(), 1u);
      continue;
    }
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].message, c.characterMessage);
    EXPECT_EQ(taken[0].window, window);
    EXPECT_EQ(taken[0].wParam, c.character);
    EXPECT_EQ(taken[0].lParam, 0x1E0001);
  }
}

TEST_F(WindowMessagesTest, EveryThreadHasItsOwnQueueAndWindowsPostToTheirThreads) {
  WindowHandle otherWindow = nullptr;
  std::thread other([&] {
    // Its own message stays in its own queue; the test's window gets one.
    ASSERT_TRUE(platform::PostMessage(nullptr, 0x600, 0, 0));
    EXPECT_EQ(platform::CountQueuedMessages(), 1u);
    ASSERT_TRUE(platform::PostMessage(window, 0x601, 0, 0));
    EXPECT_EQ(platform::CountQueuedMessages(), 1u);
    otherWindow = platform::CreateWindow(&Record, &calls);
  });
  other.join();
  const std::vector<WindowMessage> taken = TakeAll();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].message, 0x601u);
  // The other thread has ended: its window takes no more messages.
  EXPECT_FALSE(platform::PostMessage(otherWindow, 0x602, 0, 0));
  EXPECT_TRUE(platform::DestroyWindow(otherWindow));
}

}  // namespace

namespace {

TEST_F(WindowMessagesTest, GeometryFocusAndTheCursorReadAsTheControlSetsThem) {
  platform::ResetWindowState();
  platform::WindowPoint cursor;
  platform::SetCursorPosition(150, 90);
  ASSERT_TRUE(platform::GetCursorPos(&cursor));
  EXPECT_EQ(cursor.x, 150);
  EXPECT_EQ(cursor.y, 90);

  platform::SetWindowRect(window, {100, 50, 740, 530});
  platform::WindowRect rect;
  ASSERT_TRUE(platform::GetWindowRect(window, &rect));
  EXPECT_EQ(rect.right, 740);
  ASSERT_TRUE(platform::ScreenToClient(window, &cursor));
  EXPECT_EQ(cursor.x, 50);
  EXPECT_EQ(cursor.y, 40);

  // Parents: a chain up to the top; a loop is refused.
  std::vector<Call> childCalls;
  WindowHandle child = platform::CreateWindow(&Record, &childCalls);
  platform::SetParentWindow(child, window);
  platform::SetParentWindow(window, child);
  EXPECT_EQ(platform::GetParentWindow(child), window);
  EXPECT_EQ(platform::GetParentWindow(window), nullptr);

  platform::SetForegroundWindow(window);
  EXPECT_EQ(platform::GetForegroundWindow(), window);

  // A dead window answers nothing, leaves the front and is no one's parent.
  platform::DestroyWindow(window);
  EXPECT_EQ(platform::GetForegroundWindow(), nullptr);
  EXPECT_EQ(platform::GetParentWindow(child), nullptr);
  EXPECT_FALSE(platform::GetWindowRect(window, &rect));
  EXPECT_FALSE(platform::ScreenToClient(window, &cursor));
  window = nullptr;
  platform::DestroyWindow(child);

  platform::SetCursorReadable(false);
  cursor = {7, 7};
  EXPECT_FALSE(platform::GetCursorPos(&cursor));
  EXPECT_EQ(cursor.x, 7) << "untouched when the cursor cannot be read";
  platform::ResetWindowState();
  ASSERT_TRUE(platform::GetCursorPos(&cursor));
  EXPECT_EQ(cursor.x, 0);
}

}  // namespace
