#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/core/containers/vector.h"
#include "engine/core/runtime/time.h"
#include "engine/core/text/string.h"
#include "engine/panet/wire/message_stream.h"
#include "engine/panet/wire/serialisable.h"

class CMarshaller;

// Told about each polymorphic object a writing serialiser codes (the network
// engine counts bytes per type with one).
class paSerialiserListener {
 public:
  virtual ~paSerialiserListener() = default;
  virtual void BeginObject(int32_t typeId) = 0;
  virtual void EndObject() = 0;
};

// The symmetric serialiser of network messages, requests and commands. Every
// record has one serialise function that serves both directions: each call
// codes a value against its range when writing and, when reading, stores the
// decoded value into the same variable the writer read it from.
//
//   void paRallyEntityEndRequest::Serialise(paBitSerialiser& serialiser) {
//     serialiser.SerialiseTimeDelta(m_time);
//     serialiser.SerialiseS32(m_entity);
//   }
//
// A "presence flag" below is a boolean followed by the value only when true;
// reading false clears the flag and leaves the value as it was.
//
// Reading is bounded: a stream that breaks, a type id outside the table, an
// object of a type the caller cannot take or objects nested deeper than
// kMaxObjectDepth make the serialiser fail. Once failed, every read gives
// zeros (so decoded counts end loops at once) and IsGood answers false; the
// caller then destroys what it read and drops the message.
class paBitSerialiser {
 public:
  static constexpr uint8_t kReading = 0;
  static constexpr uint8_t kWriting = 1;
  // Channel of the history that holds package times.
  static constexpr uint64_t kTimeChannel = 0;
  // How deep polymorphic objects may nest inside one another when reading.
  static constexpr int32_t kMaxObjectDepth = 16;
  // How many items (elements, entries, tables) one reader may decode: an
  // element can cost no bits, so nested counts alone could otherwise ask
  // for 65535^depth Lua values.
  static constexpr uint32_t kMaxDecodedItems = 1u << 18;

  // The stream and the marshaller are not owned; the marshaller may be null
  // for records without polymorphic members.
  paBitSerialiser(paMessageStream* stream, CMarshaller* types, uint8_t mode);
  ~paBitSerialiser();
  paBitSerialiser(const paBitSerialiser&) = delete;
  paBitSerialiser& operator=(const paBitSerialiser&) = delete;

  bool IsWriting() const { return m_mode == kWriting; }
  uint8_t GetMode() const { return m_mode; }
  paMessageStream* GetStream() const { return m_stream; }
  CMarshaller* GetMarshaller() const { return m_types; }
  void SetListener(paSerialiserListener* listener) { m_listener = listener; }

  // False once reading failed, here or in the stream.
  bool IsGood() const { return !m_failed && m_stream->IsGood(); }
  // Marks the read as failed (a reader met a value it cannot take).
  void Fail() { m_failed = true; }
  // Reading: counts `count` more decoded items against kMaxDecodedItems and
  // fails the read (answering false) past it. Writing always answers true.
  bool SpendDecodedItems(uint32_t count) {
    if (IsWriting()) return true;
    if (count > kMaxDecodedItems - m_decodedItems) {
      Fail();
      return false;
    }
    m_decodedItems += count;
    return true;
  }

  // The stream's primitives: one value in [0, range) (0 stands for 2^64),
  // and raw bytes, each below 256.
  void Serialise(uint64_t& value, uint64_t range);
  void SerialiseBytes(void* bytes, uint32_t count);

  // Any integer or enum below a range.
  template <typename Integer>
  void SerialiseRanged(Integer& value, uint64_t range) {
    static_assert(std::is_integral_v<Integer> || std::is_enum_v<Integer>, "a ranged value is an integer");
    uint64_t coded = static_cast<uint64_t>(value);
    Serialise(coded, range);
    if (!IsWriting()) value = static_cast<Integer>(coded);
  }

  void SerialiseBool(bool& value);
  void SerialiseU8(uint8_t& value);
  void SerialiseU16(uint16_t& value);
  void SerialiseU32(uint32_t& value);
  // The signed value plus 2^31, below 2^32.
  void SerialiseS32(int32_t& value);
  // Range 0 stands for 2^64; wider ranges go as a high and a low half.
  void SerialiseU64Ranged(uint64_t& value, uint64_t range);
  // Below 2^64 - 1: the all-ones value cannot travel.
  void SerialiseU64(uint64_t& value);
  void SerialiseOptionalU64(bool& present, uint64_t& value);
  void SerialiseU32Pair(uint32_t (&values)[2]);
  // The four 32-bit words of a 16-byte value, lowest address first.
  void SerialiseU128(void* value);
  void SerialiseOptionalInt(bool& present, int32_t& value);
  // `count` optional ints: per element its presence flag, then the value.
  void SerialiseOptionalIntArray(bool* present, int32_t* values, int32_t count);
  // value - min below range; the result is min plus the decoded value.
  void SerialiseOffsetRanged(int64_t& value, int64_t min, uint64_t range);
  void SerialiseColour3(uint8_t (&rgb)[3]);
  // Presence flag, then the two bytes low first.
  void SerialiseOptionalU16(bool& present, uint16_t& value);
  // Presence flag, then a player id below 129 (128 = no player).
  void SerialiseOptionalPlayer(bool& present, uint8_t& player);
  // The length below 256, then the bytes; reading interns the text. A
  // longer text is a caller's fault: only its first 255 bytes travel.
  void SerialiseString(paString& text);
  // A gamer id: the first part below 8, then the second below 4.
  void SerialiseGamerId(uint32_t& first, uint32_t& second);

  // A time in microseconds plus 2^63, over the whole 64-bit range.
  void SerialiseTime(paTime& time);
  // A time against the top of the time channel: equal costs one boolean,
  // within about 8.4 s two booleans and 24 bits, else the full form.
  void SerialiseTimeDelta(paTime& time);
  void SerialiseOptionalTime(bool& present, paTime& time);

  // A registered object as its type id below the marshaller's count, then
  // its own fields. Reading creates the object (whatever the pointer held)
  // and hands it to the caller unowned; an object of another class than the
  // caller's is destroyed and fails the read. Writing null, or an object
  // whose type has no id, fails the write and codes nothing.
  template <typename Object>
  void SerialisePolymorphic(Object*& object) {
    static_assert(std::is_base_of_v<paSerialisable, Object>, "a polymorphic object is serialisable");
    paSerialisable* interface = IsWriting() ? static_cast<paSerialisable*>(object) : nullptr;
    SerialisePolymorphicInterface(&interface);
    if (IsWriting()) return;
    Object* read = interface ? dynamic_cast<Object*>(interface) : nullptr;
    if (interface && !read) {
      delete interface;
      Fail();
    }
    object = read;
  }
  // The same through the interface pointer itself.
  void SerialisePolymorphicInterface(paSerialisable** interface);

  // History, driven by the owner: PushTime codes a time against the top of
  // the time channel and pushes it on `channel`; PushRecord pushes a 16-byte
  // record (not coded); Pop removes a channel's top.
  void PushTime(uint64_t channel, paTime& time);
  void PushRecord(uint64_t channel, const void* record);
  void Pop(uint64_t channel);
  // The top of a channel, or null when it is empty or missing.
  const uint64_t* GetTop(uint64_t channel) const;

 private:
  struct Channel;

  Channel* FindChannel(uint64_t channel) const;
  Channel* FindOrAddChannel(uint64_t channel);

  paMessageStream* m_stream;
  CMarshaller* m_types;
  paSerialiserListener* m_listener = nullptr;
  paVector<Channel*> m_history;
  uint8_t m_mode;
  bool m_failed = false;
  int32_t m_objectDepth = 0;
  uint32_t m_decodedItems = 0;
};
