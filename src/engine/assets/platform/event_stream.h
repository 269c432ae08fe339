#pragma once

#include "platform/windows/window_messages.h"

class paMemorySerialiser;

// The window message of a system event: handlers read the 48-byte record
// from the event's stream; the pump writes it.
//
//   platform::WindowMessage message;
//   if (paEventStream::SerialiseMessage(event, message)) ... message.wParam ...
namespace paEventStream {

// Moves one message record between the stream and `message` in the
// stream's direction: the bytes that are left, at most 48, move and the
// position advances past them; fewer than 48 clears the stream's ok flag. A
// stream whose ok flag is already clear is left alone. Answers the ok flag.
bool SerialiseMessage(paMemorySerialiser& stream, platform::WindowMessage& message);

}  // namespace paEventStream
