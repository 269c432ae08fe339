#include <gtest/gtest.h>

#include <cstring>

#include "engine/app/game_engine.h"
#include "engine/assets/platform/event_stream.h"
#include "engine/assets/platform/system_event_manager.h"
#include "engine/core/bytes/memory_serialiser.h"

namespace {

platform::WindowMessage MessageWith(uint32_t code, uint64_t wParam) {
  platform::WindowMessage message;
  message.message = code;
  message.wParam = wParam;
  return message;
}

TEST(EventStream, MovesWholeRecordsAndFailsOnAShortOne) {
  platform::WindowMessage written = MessageWith(0x1C, 7);
  written.lParam = -3;
  unsigned char buffer[60] = {};
  paMemorySerialiser writer(buffer, sizeof(buffer), true);
  EXPECT_TRUE(paEventStream::SerialiseMessage(writer, written));
  EXPECT_EQ(writer.GetPosition(), 48u);
  EXPECT_FALSE(paEventStream::SerialiseMessage(writer, written)) << "12 bytes left";
  EXPECT_EQ(writer.GetPosition(), 60u);
  EXPECT_FALSE(paEventStream::SerialiseMessage(writer, written));
  EXPECT_EQ(writer.GetPosition(), 60u) << "a failed stream is left alone";

  paMemorySerialiser reader(buffer, sizeof(buffer), false);
  platform::WindowMessage read;
  EXPECT_TRUE(paEventStream::SerialiseMessage(reader, read));
  EXPECT_EQ(memcmp(&read, &written, sizeof(read)), 0);
}

TEST(GameEngineEvents, QuitAndActivationThroughTheHandlerTable) {
  paGameEngine engine;
  CSystemEventManager events;
  ASSERT_EQ(events.RegisterHandler(&paGameEngine::HandleSystemEvent, &engine), 0);

  platform::WindowMessage deactivate = MessageWith(0x1C, 0);
  events.OfferEvent(28, &deactivate, sizeof(deactivate));
  EXPECT_TRUE(engine.IsSuspended());
  platform::WindowMessage activate = MessageWith(0x1C, 1);
  events.OfferEvent(28, &activate, sizeof(activate));
  EXPECT_FALSE(engine.IsSuspended());

  // A short record is not acted on.
  events.OfferEvent(28, &deactivate, 20);
  EXPECT_FALSE(engine.IsSuspended());

  platform::WindowMessage inputMethod = MessageWith(641, 1);
  events.OfferEvent(641, &inputMethod, sizeof(inputMethod));
  events.OfferEvent(7, &inputMethod, sizeof(inputMethod));
  EXPECT_FALSE(engine.IsQuitRequested());
  events.OfferEvent(18, nullptr, 0);
  EXPECT_TRUE(engine.IsQuitRequested());
}

}  // namespace
