#include "engine/assets/platform/system_event_manager.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/platform/window_message_pump.h"
#include "engine/core/bytes/memory_serialiser.h"
#include "engine/core/fatal_error.h"
#include "platform/windows/window_messages.h"

using platform::WindowMessage;

namespace {

// What handlers and the window procedure saw, in the order they saw it.
struct Seen {
  std::string who;  // "h<slot>" for a handler, "window" for the procedure
  uint32_t code = 0;
  WindowMessage record;
};
struct Log {
  std::vector<Seen> seen;
  std::vector<Seen> Of(const std::string& who) const {
    std::vector<Seen> of;
    for (const Seen& s : seen) {
      if (s.who == who) of.push_back(s);
    }
    return of;
  }
};

struct HandlerContext {
  Log* log;
  std::string name;
};

// Reads the whole record, then one byte more, which must fail: the data is
// exactly the 48 bytes, and every handler's view starts at 0.
void RecordEvent(uint64_t category, uint32_t code, void* userData, paMemorySerialiser& event) {
  auto* context = static_cast<HandlerContext*>(userData);
  EXPECT_EQ(category, CSystemEventManager::kWindowMessageCategory);
  EXPECT_FALSE(event.IsWriting());
  EXPECT_EQ(event.GetPosition(), 0u);
  Seen seen{context->name, code, {}};
  EXPECT_TRUE(event.SerialiseBytes(&seen.record, sizeof(seen.record)));
  uint8_t extra = 0;
  EXPECT_FALSE(event.SerialiseBytes(&extra, 1));
  context->log->seen.push_back(seen);
}

intptr_t RecordWindowCall(platform::WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam) {
  auto* log = static_cast<Log*>(platform::GetWindowUserData(window));
  Seen seen{"window", message, {}};
  seen.record.window = window;
  seen.record.message = message;
  seen.record.wParam = wParam;
  seen.record.lParam = lParam;
  log->seen.push_back(seen);
  return 0;
}

class WindowMessagePumpTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::DiscardQueuedMessages(); }
  void TearDown() override {
    platform::DestroyWindow(window);
    platform::DiscardQueuedMessages();
  }

  int32_t AddHandler(const std::string& name) {
    contexts.push_back(std::make_unique<HandlerContext>(HandlerContext{&log, name}));
    return events.RegisterHandler(&RecordEvent, contexts.back().get());
  }
  void Post(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) {
    ASSERT_TRUE(platform::PostMessage(window, message, wParam, lParam));
  }
  std::vector<uint32_t> Codes(const std::string& who) const {
    std::vector<uint32_t> codes;
    for (const Seen& s : log.Of(who)) codes.push_back(s.code);
    return codes;
  }

  Log log;
  platform::WindowHandle window = platform::CreateWindow(&RecordWindowCall, &log);
  CSystemEventManager events;
  std::vector<std::unique_ptr<HandlerContext>> contexts;
};

TEST_F(WindowMessagePumpTest, EveryHandlerSeesTheRecordInSlotOrderBeforeTheWindow) {
  ASSERT_EQ(AddHandler("h0"), 0);
  ASSERT_EQ(AddHandler("h1"), 1);
  ASSERT_EQ(AddHandler("h2"), 2);
  events.UnregisterHandler(1);
  platform::SetCursorPosition(3, 4);
  Post(0x401, 0x11, -0x22);
  Post(0x402);
  platform::SetCursorPosition(0, 0);

  paWindowMessagePump(events);
  std::vector<std::string> order;
  for (const Seen& s : log.seen) order.push_back(s.who + ":" + std::to_string(s.code));
  EXPECT_EQ(order, (std::vector<std::string>{"h0:1", "h2:1", "window:1025", "h0:2", "h2:2", "window:1026"}));
  const WindowMessage& record = log.seen[0].record;
  EXPECT_EQ(record.window, window);
  EXPECT_EQ(record.message, 0x401u);
  EXPECT_EQ(record.wParam, 0x11u);
  EXPECT_EQ(record.lParam, -0x22);
  EXPECT_EQ(record.point.x, 3);
  EXPECT_EQ(record.point.y, 4);
  EXPECT_EQ(platform::CountQueuedMessages(), 0u);
}

TEST_F(WindowMessagePumpTest, EventCodesTakeTheUserRangeDownToZero) {
  const struct {
    uint32_t message;
    uint32_t code;
  } cases[] = {
      {platform::kWmUser + 28, 28},  // WM_ACTIVATEAPP as the window re-posts it
      {platform::kWmUser + platform::kWmSetFocus, 7},
      {platform::kWmUser, 0},
      {0x7FFF, 0x7BFF},
      {platform::kWmApp, 0x8000},
      {0x3FF, 0x3FF},
      {platform::kWmKillFocus, 8},
  };
  for (const auto& c : cases) EXPECT_EQ(paWindowMessageEventCode(c.message), c.code) << std::hex << c.message;

  AddHandler("h");
  Post(platform::kWmUser + 28);
  Post(platform::kWmApp);
  paWindowMessagePump(events);
  EXPECT_EQ(Codes("h"), (std::vector<uint32_t>{28, 0x8000}));
  EXPECT_EQ(Codes("window"), (std::vector<uint32_t>{0x41C, 0x8000})) << "the window sees the numbers";
}

TEST_F(WindowMessagePumpTest, OneCallTakesAHundredMessages) {
  AddHandler("h");
  for (uint32_t i = 0; i < 150; ++i) Post(platform::kWmUser + i);
  paWindowMessagePump(events);
  EXPECT_EQ(log.Of("h").size(), 100u);
  EXPECT_EQ(log.Of("window").size(), 100u);
  EXPECT_EQ(platform::CountQueuedMessages(), 50u);
  paWindowMessagePump(events);
  ASSERT_EQ(log.Of("h").size(), 150u);
  EXPECT_EQ(log.Of("h").back().code, 149u);
  EXPECT_EQ(platform::CountQueuedMessages(), 0u);
}

TEST_F(WindowMessagePumpTest, OnlyTheFirstMouseMoveOfACallGoesOnAndTheRestNeitherCountNorStay) {
  AddHandler("h");
  for (int i = 0; i < 10; ++i) Post(platform::kWmMouseMove, 0, i);
  paWindowMessagePump(events);
  ASSERT_EQ(log.Of("h").size(), 1u);
  EXPECT_EQ(log.Of("h")[0].record.lParam, 0);
  ASSERT_EQ(log.Of("window").size(), 1u);
  EXPECT_EQ(platform::CountQueuedMessages(), 0u) << "the other nine are gone";

  // Dropped moves do not count towards the hundred, and the rule restarts
  // with every call.
  log.seen.clear();
  Post(platform::kWmMouseMove);
  for (uint32_t i = 0; i < 99; ++i) {
    Post(platform::kWmUser + i);
    if (i % 5 == 0) Post(platform::kWmMouseMove);
  }
  Post(platform::kWmUser + 99);
  Post(platform::kWmMouseMove);
  paWindowMessagePump(events);
  EXPECT_EQ(log.Of("h").size(), 100u);
  EXPECT_EQ(log.Of("h").back().code, 98u);
  EXPECT_EQ(platform::CountQueuedMessages(), 2u);
  paWindowMessagePump(events);
  EXPECT_EQ(Codes("h").back(), platform::kWmMouseMove);
  EXPECT_EQ(platform::CountQueuedMessages(), 0u);
}

TEST_F(WindowMessagePumpTest, AltAloneReachesTheHandlersButNotTheWindow) {
  AddHandler("h");
  Post(platform::kWmSysKeyDown, platform::kVkMenu);
  Post(platform::kWmSysKeyDown, 'F');  // Alt+F goes on, translated
  paWindowMessagePump(events);
  EXPECT_EQ(Codes("h"), (std::vector<uint32_t>{platform::kWmSysKeyDown, platform::kWmSysKeyDown, platform::kWmSysChar}));
  EXPECT_EQ(Codes("window"), (std::vector<uint32_t>{platform::kWmSysKeyDown, platform::kWmSysChar}));
  EXPECT_EQ(log.Of("window")[0].record.wParam, static_cast<uint64_t>('F'));
}

TEST(SystemEventManagerTest, RegistrationTakesTheFirstFreeSlotAndUnregisteringZeroesIt) {
  CSystemEventManager events;
  auto handler = [](uint64_t, uint32_t, void*, paMemorySerialiser&) {};
  int marker = 0;
  for (int32_t i = 0; i < CSystemEventManager::kSlotCount; ++i) ASSERT_EQ(events.RegisterHandler(handler, &marker), i);
  const CSystemEventManager::Slot& slot = events.GetSlot(37);
  EXPECT_EQ(slot.category, CSystemEventManager::kWindowMessageCategory);
  EXPECT_EQ(slot.userData, &marker);

  events.UnregisterHandler(37);
  events.UnregisterHandler(5);
  EXPECT_EQ(slot.category, 0u);
  EXPECT_EQ(slot.callback, nullptr);
  EXPECT_EQ(slot.userData, nullptr);
  EXPECT_EQ(events.RegisterHandler(handler, nullptr), 5);
  EXPECT_EQ(events.RegisterHandler(handler, nullptr), 37);

  // An index outside the table touches nothing.
  events.UnregisterHandler(-1);
  events.UnregisterHandler(CSystemEventManager::kSlotCount);
  for (int32_t i = 0; i < CSystemEventManager::kSlotCount; ++i) EXPECT_NE(events.GetSlot(i).callback, nullptr);
}

void ReportFatalStop(void*) {
  fprintf(stderr, "fatal stop\n");
  fflush(stderr);
}

TEST(SystemEventManagerDeathTest, ASixtyFifthRegistrationStopsTheProgram) {
  EXPECT_EXIT(
      {
        paFatalErrorHook = ReportFatalStop;
        CSystemEventManager events;
        auto handler = [](uint64_t, uint32_t, void*, paMemorySerialiser&) {};
        for (int32_t i = 0; i < CSystemEventManager::kSlotCount; ++i) (void)events.RegisterHandler(handler, nullptr);
        fprintf(stderr, "table full\n");
        (void)events.RegisterHandler(handler, nullptr);
      },
      ::testing::KilledBySignal(SIGABRT), "table full\nfatal stop");
}

}  // namespace
