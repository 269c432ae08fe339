#include "engine/assets/platform/event_stream.h"

#include "engine/core/bytes/memory_serialiser.h"

namespace paEventStream {

bool SerialiseMessage(paMemorySerialiser& stream, platform::WindowMessage& message) {
  if (!stream.IsOk()) return false;
  return stream.SerialiseBytes(&message, sizeof(message));
}

}  // namespace paEventStream
