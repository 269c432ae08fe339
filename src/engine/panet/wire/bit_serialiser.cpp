#include "engine/panet/wire/bit_serialiser.h"

#include <cstring>

#include "engine/panet/wire/marshaller.h"

namespace {

constexpr uint64_t kTwoTo32 = 0x100000000ull;
constexpr uint64_t kTimeBias = 0x8000000000000000ull;
// The near form of a time delta: -8,388,607 to +8,388,606 microseconds.
constexpr uint64_t kNearBias = 0x7FFFFF;
constexpr uint64_t kNearRange = 0xFFFFFE;
constexpr uint32_t kMaxStringLength = 255;

}  // namespace

// One channel of the history: a stack of 16-byte entries (a time uses the
// first word).
struct paBitSerialiser::Channel {
  struct Entry {
    uint64_t m_words[2];
  };
  uint64_t m_id = 0;
  paVector<Entry> m_entries{8};
};

paBitSerialiser::paBitSerialiser(paMessageStream* stream, CMarshaller* types, uint8_t mode)
    : m_stream(stream), m_types(types), m_mode(mode ? kWriting : kReading) {}

paBitSerialiser::~paBitSerialiser() {
  for (Channel* channel : m_history) delete channel;
}

void paBitSerialiser::Serialise(uint64_t& value, uint64_t range) {
  if (!IsWriting() && m_failed) {
    value = 0;
    return;
  }
  m_stream->Serialise(value, range);
}

void paBitSerialiser::SerialiseBytes(void* bytes, uint32_t count) {
  if (!IsWriting() && m_failed) {
    memset(bytes, 0, count);
    return;
  }
  m_stream->SerialiseBytes(bytes, count);
}

void paBitSerialiser::SerialiseBool(bool& value) {
  uint64_t coded = value ? 1 : 0;
  Serialise(coded, 2);
  if (!IsWriting()) value = coded > 0;
}

void paBitSerialiser::SerialiseU8(uint8_t& value) { SerialiseRanged(value, 256); }

void paBitSerialiser::SerialiseU16(uint16_t& value) { SerialiseRanged(value, 65536); }

void paBitSerialiser::SerialiseU32(uint32_t& value) { SerialiseRanged(value, kTwoTo32); }

void paBitSerialiser::SerialiseS32(int32_t& value) {
  uint32_t biased = static_cast<uint32_t>(value) + 0x80000000u;
  SerialiseU32(biased);
  if (!IsWriting()) value = static_cast<int32_t>(biased - 0x80000000u);
}

void paBitSerialiser::SerialiseU64Ranged(uint64_t& value, uint64_t range) {
  if (range != 0 && range < kTwoTo32) {
    Serialise(value, range);
    return;
  }
  uint64_t high = value >> 32;
  uint64_t low = value & 0xFFFFFFFFull;
  if (range == 0) {
    Serialise(high, kTwoTo32);
    Serialise(low, kTwoTo32);
  } else {
    const uint64_t rangeHigh = range >> 32;
    const uint64_t rangeLow = range & 0xFFFFFFFFull;
    Serialise(high, rangeLow != 0 ? rangeHigh + 1 : rangeHigh);
    Serialise(low, high == rangeHigh ? rangeLow : kTwoTo32);
  }
  if (!IsWriting()) value = (high << 32) | low;
}

void paBitSerialiser::SerialiseU64(uint64_t& value) { SerialiseU64Ranged(value, ~0ull); }

void paBitSerialiser::SerialiseOptionalU64(bool& present, uint64_t& value) {
  SerialiseBool(present);
  if (present) SerialiseU64(value);
}

void paBitSerialiser::SerialiseU32Pair(uint32_t (&values)[2]) {
  SerialiseU32(values[0]);
  SerialiseU32(values[1]);
}

void paBitSerialiser::SerialiseU128(void* value) {
  uint32_t words[4];
  memcpy(words, value, sizeof(words));
  for (uint32_t& word : words) SerialiseU32(word);
  if (!IsWriting()) memcpy(value, words, sizeof(words));
}

void paBitSerialiser::SerialiseOptionalInt(bool& present, int32_t& value) {
  SerialiseBool(present);
  if (present) SerialiseS32(value);
}

void paBitSerialiser::SerialiseOptionalIntArray(bool* present, int32_t* values, int32_t count) {
  for (int32_t i = 0; i < count; ++i) SerialiseOptionalInt(present[i], values[i]);
}

void paBitSerialiser::SerialiseOffsetRanged(int64_t& value, int64_t min, uint64_t range) {
  uint64_t offset = static_cast<uint64_t>(value) - static_cast<uint64_t>(min);
  Serialise(offset, range);
  if (!IsWriting()) value = static_cast<int64_t>(static_cast<uint64_t>(min) + offset);
}

void paBitSerialiser::SerialiseColour3(uint8_t (&rgb)[3]) {
  for (uint8_t& channel : rgb) SerialiseU8(channel);
}

void paBitSerialiser::SerialiseOptionalU16(bool& present, uint16_t& value) {
  SerialiseBool(present);
  if (!present) return;
  uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
  SerialiseBytes(bytes, 2);
  if (!IsWriting()) value = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

void paBitSerialiser::SerialiseOptionalPlayer(bool& present, uint8_t& player) {
  SerialiseBool(present);
  if (present) SerialiseRanged(player, 129);
}

void paBitSerialiser::SerialiseString(paString& text) {
  char bytes[kMaxStringLength];
  uint32_t length = 0;
  if (IsWriting()) {
    const size_t full = static_cast<size_t>(text.GetLength());
    length = full > kMaxStringLength ? kMaxStringLength : static_cast<uint32_t>(full);
    memcpy(bytes, text.GetText(), length);
  }
  SerialiseRanged(length, kMaxStringLength + 1);
  SerialiseBytes(bytes, length);
  if (!IsWriting()) text = paString::FromText(bytes, length);
}

void paBitSerialiser::SerialiseGamerId(uint32_t& first, uint32_t& second) {
  SerialiseRanged(first, 8);
  SerialiseRanged(second, 4);
}

void paBitSerialiser::SerialiseTime(paTime& time) {
  uint64_t biased = static_cast<uint64_t>(time.GetMicroseconds()) + kTimeBias;
  SerialiseU64Ranged(biased, 0);
  if (!IsWriting()) time = paTime(static_cast<int64_t>(biased - kTimeBias));
}

void paBitSerialiser::SerialiseTimeDelta(paTime& time) {
  const uint64_t* top = GetTop(kTimeChannel);
  const uint64_t reference = top ? *top : 0;
  const uint64_t value = static_cast<uint64_t>(time.GetMicroseconds());

  bool same = value == reference;
  SerialiseBool(same);
  if (same) {
    if (!IsWriting()) time = paTime(static_cast<int64_t>(reference));
    return;
  }
  uint64_t near = value - reference + kNearBias;
  bool isNear = near <= kNearRange - 1;
  SerialiseBool(isNear);
  if (isNear) {
    Serialise(near, kNearRange);
    if (!IsWriting()) time = paTime(static_cast<int64_t>(reference + near - kNearBias));
    return;
  }
  SerialiseTime(time);
}

void paBitSerialiser::SerialiseOptionalTime(bool& present, paTime& time) {
  SerialiseBool(present);
  if (present) SerialiseTimeDelta(time);
}

void paBitSerialiser::SerialisePolymorphicInterface(paSerialisable** interface) {
  if (!IsWriting()) *interface = nullptr;
  if (!IsGood() && !IsWriting()) return;
  const int32_t typeCount = m_types ? m_types->GetTypeCount() : 0;

  // Every refusal comes before the listener hears of the object, so a
  // BeginObject is always matched by its EndObject.
  if (typeCount == 0 || m_objectDepth >= kMaxObjectDepth) {
    Fail();
    return;
  }
  uint64_t typeId = 0;
  if (IsWriting()) {
    const int32_t id = *interface ? (*interface)->GetTypeId() : -1;
    const paMarshalTypeDescriptor* type = m_types->GetType(id);
    if (!type || !type->m_serialiseObject) {
      Fail();
      return;
    }
    typeId = static_cast<uint64_t>(id);
    if (m_listener) m_listener->BeginObject(id);
  }
  Serialise(typeId, static_cast<uint64_t>(typeCount));
  const paMarshalTypeDescriptor* type = m_types->GetType(static_cast<int32_t>(typeId));
  // A writer goes on even when its buffer has filled (its stream then codes
  // nothing), so the listener's count stays balanced; a reader stops.
  if (!type || !type->m_serialiseObject || (!IsWriting() && !IsGood())) {
    Fail();
    return;
  }

  paMarshalContext context;
  context.m_luaState = m_types->GetLuaState();
  context.m_marshaller = m_types;
  context.m_serialiser = this;
  context.m_direction = IsWriting() ? paMarshalContext::kWriting : paMarshalContext::kReading;
  ++m_objectDepth;
  type->m_serialiseObject(&context, type, interface);
  --m_objectDepth;
  if (IsWriting()) {
    if (m_listener) m_listener->EndObject();
    return;
  }
  // No writer puts a null object on the wire, so a read that creates none
  // cannot be a good one.
  if (!*interface) Fail();
}

paBitSerialiser::Channel* paBitSerialiser::FindChannel(uint64_t channel) const {
  for (Channel* entry : m_history) {
    if (entry->m_id == channel) return entry;
  }
  return nullptr;
}

paBitSerialiser::Channel* paBitSerialiser::FindOrAddChannel(uint64_t channel) {
  if (Channel* found = FindChannel(channel)) return found;
  Channel* added = new Channel;
  added->m_id = channel;
  m_history.PushBackOrStop(added);
  return added;
}

void paBitSerialiser::PushTime(uint64_t channel, paTime& time) {
  SerialiseTimeDelta(time);
  Channel::Entry entry = {{static_cast<uint64_t>(time.GetMicroseconds()), 0}};
  FindOrAddChannel(channel)->m_entries.PushBackOrStop(entry);
}

void paBitSerialiser::PushRecord(uint64_t channel, const void* record) {
  Channel::Entry entry;
  memcpy(entry.m_words, record, sizeof(entry.m_words));
  FindOrAddChannel(channel)->m_entries.PushBackOrStop(entry);
}

void paBitSerialiser::Pop(uint64_t channel) {
  Channel* found = FindChannel(channel);
  if (found && !found->m_entries.IsEmpty()) found->m_entries.RemoveAt(found->m_entries.GetCount() - 1);
}

const uint64_t* paBitSerialiser::GetTop(uint64_t channel) const {
  const Channel* found = FindChannel(channel);
  if (!found || found->m_entries.IsEmpty()) return nullptr;
  return found->m_entries[found->m_entries.GetCount() - 1].m_words;
}
