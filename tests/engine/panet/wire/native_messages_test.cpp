#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/panet/wire/barrier_messages.h"
#include "engine/panet/wire/bit_serialiser.h"
#include "engine/panet/wire/fragment_messages.h"
#include "engine/panet/wire/serialisable_registry.h"
#include "engine/panet/wire/session_records.h"
#include "engine/panet/wire/time_and_match_messages.h"
#include "plain_test_stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

const paSerialisableCallbacks& MessageCallbacks(const char* name) {
  paSerialisableFamily family{};
  const paSerialisableCallbacks* callbacks = paSerialisableRegistry::FindType(name, &family);
  static const paSerialisableCallbacks s_none;
  EXPECT_NE(callbacks, nullptr) << name;
  EXPECT_EQ(family, paSerialisableFamily::Message) << name;
  return callbacks ? *callbacks : s_none;
}

// Writes the object through its type's serialiseObject callback.
Bytes Write(const char* name, paSerialisable* object) {
  PlainTestStream stream;
  paBitSerialiser serialiser(&stream, nullptr, paBitSerialiser::kWriting);
  paMarshalContext context{nullptr, nullptr, &serialiser, paMarshalContext::kWriting};
  MessageCallbacks(name).m_serialiseObject(&context, nullptr, &object);
  return stream.GetBytes();
}

// Reads a new object through its type's serialiseObject callback.
std::unique_ptr<paSerialisable> Read(const char* name, const Bytes& bytes, bool* good) {
  PlainTestStream stream(bytes);
  paBitSerialiser serialiser(&stream, nullptr, paBitSerialiser::kReading);
  paMarshalContext context{nullptr, nullptr, &serialiser, paMarshalContext::kReading};
  paSerialisable* object = nullptr;
  MessageCallbacks(name).m_serialiseObject(&context, nullptr, &object);
  *good = serialiser.IsGood() && stream.GetPosition() == bytes.size();
  return std::unique_ptr<paSerialisable>(object);
}

// s32 values travel biased by 2^31, low byte first in the test stream.
Bytes S32(int32_t value) {
  const uint32_t biased = static_cast<uint32_t>(value) + 0x80000000u;
  return {static_cast<uint8_t>(biased), static_cast<uint8_t>(biased >> 8), static_cast<uint8_t>(biased >> 16),
          static_cast<uint8_t>(biased >> 24)};
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// A time against an empty history: not equal (0), near (1), then the delta
// plus 0x7FFFFF as a value below 0xFFFFFE (four bytes here).
Bytes NearTime(int64_t microseconds) {
  const uint32_t coded = static_cast<uint32_t>(microseconds + 0x7FFFFF);
  return {0, 1, static_cast<uint8_t>(coded), static_cast<uint8_t>(coded >> 8), static_cast<uint8_t>(coded >> 16),
          static_cast<uint8_t>(coded >> 24)};
}

const Bytes kData = {1, 2, 3, 4, 5, 6, 7, 8};

struct MessageCase {
  const char* name;
  paSerialisable* (*make)();
  Bytes bytes;
  // Compares what was read with what `make` gives.
  void (*check)(const paSerialisable& read, const paSerialisable& written);
};

template <typename T>
const T& As(const paSerialisable& object) {
  return dynamic_cast<const T&>(object);
}

const MessageCase kCases[] = {
    {"paBarrierArrivalMessage",
     []() -> paSerialisable* {
       auto* m = new paBarrierArrivalMessage;
       m->m_senderMachineIndex = 1;
       m->m_barrierId = 7;
       memcpy(m->m_data, kData.data(), 8);
       return m;
     },
     Join({S32(1), S32(7), kData}),
     [](const paSerialisable& r, const paSerialisable&) {
       const auto& m = As<paBarrierArrivalMessage>(r);
       EXPECT_EQ(m.m_senderMachineIndex, 1);
       EXPECT_EQ(m.m_barrierId, 7);
       EXPECT_EQ(Bytes(m.m_data, m.m_data + 8), kData);
     }},
    {"paBarrierReleaseTimeMessage",
     []() -> paSerialisable* {
       auto* m = new paBarrierReleaseTimeMessage;
       m->m_senderMachineIndex = 0;
       m->m_barrierId = -3;
       m->m_releaseTime = paTime(2'000'000);
       memcpy(m->m_data, kData.data(), 8);
       return m;
     },
     Join({S32(0), S32(-3), NearTime(2'000'000), kData}),
     [](const paSerialisable& r, const paSerialisable&) {
       const auto& m = As<paBarrierReleaseTimeMessage>(r);
       EXPECT_EQ(m.m_senderMachineIndex, 0);
       EXPECT_EQ(m.m_barrierId, -3);
       EXPECT_EQ(m.m_releaseTime.GetMicroseconds(), 2'000'000);
       EXPECT_EQ(Bytes(m.m_data, m.m_data + 8), kData);
     }},
    {"paMemberConnectedMessage",
     []() -> paSerialisable* {
       auto* m = new paMemberConnectedMessage;
       m->m_memberSlot = 2;
       m->m_memberName = paString::FromCString("Ann");
       return m;
     },
     Join({S32(2), {3, 'A', 'n', 'n'}}),
     [](const paSerialisable& r, const paSerialisable&) {
       const auto& m = As<paMemberConnectedMessage>(r);
       EXPECT_EQ(m.m_memberSlot, 2);
       EXPECT_STREQ(m.m_memberName.GetText(), "Ann");
     }},
    {"paMessageFragment",
     []() -> paSerialisable* {
       auto* m = new paMessageFragment;
       m->m_messageId = 0x1234;
       m->m_fragmentIndex = 5;
       const uint8_t payload[] = {9, 8, 7};
       m->SetPayload(payload, 3);
       return m;
     },
     {0x34, 0x12, 3, 0, 5, 9, 8, 7},
     [](const paSerialisable& r, const paSerialisable&) {
       const auto& m = As<paMessageFragment>(r);
       EXPECT_EQ(m.m_messageId, 0x1234);
       EXPECT_EQ(m.m_fragmentIndex, 5);
       ASSERT_EQ(m.GetPayloadSize(), 3);
       EXPECT_EQ(Bytes(m.GetPayload(), m.GetPayload() + 3), (Bytes{9, 8, 7}));
     }},
    {"paMessageFragmentAck",
     []() -> paSerialisable* {
       auto* m = new paMessageFragmentAck;
       m->m_messageId = 0x1234;
       m->m_fragmentIndex = 5;
       return m;
     },
     {0x34, 0x12, 5},
     [](const paSerialisable& r, const paSerialisable&) {
       const auto& m = As<paMessageFragmentAck>(r);
       EXPECT_EQ(m.m_messageId, 0x1234);
       EXPECT_EQ(m.m_fragmentIndex, 5);
     }},
    {"paMessageFragmentsHeader",
     []() -> paSerialisable* {
       auto* m = new paMessageFragmentsHeader;
       m->m_reliable = true;
       m->m_messageId = 0x1234;
       m->m_fragmentCount = 3;
       m->m_totalBytes = 70000;
       return m;
     },
     {1, 0x34, 0x12, 3, 0x70, 0x11, 0x01, 0x00},
     [](const paSerialisable& r, const paSerialisable&) {
       const auto& m = As<paMessageFragmentsHeader>(r);
       EXPECT_TRUE(m.m_reliable);
       EXPECT_EQ(m.m_messageId, 0x1234);
       EXPECT_EQ(m.m_fragmentCount, 3);
       EXPECT_EQ(m.m_totalBytes, 70000u);
     }},
    {"paMessageFragmentsTerminator",
     []() -> paSerialisable* {
       auto* m = new paMessageFragmentsTerminator;
       m->m_fragmentCount = 3;
       return m;
     },
     {3},
     [](const paSerialisable& r, const paSerialisable&) {
       EXPECT_EQ(As<paMessageFragmentsTerminator>(r).m_fragmentCount, 3);
     }},
    {"paNetworkStringTable::StringTableMessageStringAck",
     []() -> paSerialisable* {
       auto* m = new paStringTableMessageStringAck;
       m->m_stringIndex = 0xBEEF;
       return m;
     },
     {0xEF, 0xBE},
     [](const paSerialisable& r, const paSerialisable&) {
       EXPECT_EQ(As<paStringTableMessageStringAck>(r).m_stringIndex, 0xBEEF);
     }},
    {"paSessionState",
     []() -> paSerialisable* {
       auto* m = new paSessionState;
       m->m_present[0] = true;
       m->m_values[0] = -1;
       m->m_values[1] = 99;  // absent: does not travel
       m->m_present[2] = true;
       m->m_values[2] = 9;
       return m;
     },
     Join({{1}, S32(-1), {0}, {1}, S32(9), {0}}),
     [](const paSerialisable& r, const paSerialisable&) {
       const auto& m = As<paSessionState>(r);
       const bool present[] = {true, false, true, false};
       const int32_t values[] = {-1, 0, 9, 0};
       for (int i = 0; i < paSessionState::kValueCount; ++i) {
         EXPECT_EQ(m.m_present[i], present[i]) << i;
         EXPECT_EQ(m.m_values[i], values[i]) << i;
       }
     }},
    {"paSyncStringTableEntry",
     []() -> paSerialisable* {
       auto* m = new paSyncStringTableEntry;
       m->m_index = 3;
       m->m_text = paString::FromCString("ab");
       return m;
     },
     Join({S32(3), {2, 'a', 'b'}}),
     [](const paSerialisable& r, const paSerialisable&) {
       const auto& m = As<paSyncStringTableEntry>(r);
       EXPECT_EQ(m.m_index, 3);
       EXPECT_STREQ(m.m_text.GetText(), "ab");
     }},
    {"paTimeMessage",
     []() -> paSerialisable* {
       auto* m = new paTimeMessage;
       m->m_sentTime = paTime(1'000'000);
       return m;  // the answer time stays 0: equal to the history's, one flag
     },
     Join({NearTime(1'000'000), {1}}),
     [](const paSerialisable& r, const paSerialisable&) {
       const auto& m = As<paTimeMessage>(r);
       EXPECT_EQ(m.m_sentTime.GetMicroseconds(), 1'000'000);
       EXPECT_EQ(m.m_answerTime.GetMicroseconds(), 0);
     }},
    {"paMatchIdMessage",
     []() -> paSerialisable* {
       auto* m = new paMatchIdMessage;
       m->m_matchId = paString::FromCString("m-1");
       return m;
     },
     {3, 'm', '-', '1'},
     [](const paSerialisable& r, const paSerialisable&) {
       EXPECT_STREQ(As<paMatchIdMessage>(r).m_matchId.GetText(), "m-1");
     }},
};

TEST(NativeMessages, FieldsTravelInWireOrderAndReadBack) {
  for (const MessageCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<paSerialisable> written(c.make());
    const Bytes bytes = Write(c.name, written.get());
    EXPECT_EQ(bytes, c.bytes);
    bool good = false;
    std::unique_ptr<paSerialisable> read = Read(c.name, bytes, &good);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(good);
    EXPECT_NE(read.get(), written.get());
    c.check(*read, *written);
  }
}

TEST(NativeMessages, EachAnswersItsRegisteredNameAndTheIdItWasGiven) {
  int32_t id = 40;
  for (const MessageCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<paSerialisable> message(c.make());
    EXPECT_STREQ(message->GetTypeName().GetText(), c.name);
    EXPECT_EQ(message->GetTypeId(), -1) << "no id before the marshaller gives one";
    MessageCallbacks(c.name).m_setTypeId(id);
    EXPECT_EQ(message->GetTypeId(), id);
    MessageCallbacks(c.name).m_setTypeId(-1);
    ++id;
  }
}

TEST(NativeMessages, DefaultsWhenCreated) {
  const paBarrierArrivalMessage arrival;
  EXPECT_EQ(arrival.m_senderMachineIndex, -1);
  EXPECT_EQ(arrival.m_barrierId, -1);
  const paBarrierReleaseTimeMessage release;
  EXPECT_EQ(release.m_senderMachineIndex, -1);
  EXPECT_EQ(release.m_barrierId, -1);
  EXPECT_EQ(release.m_releaseTime.GetMicroseconds(), 0);
  const paMemberConnectedMessage member;
  EXPECT_EQ(member.m_memberSlot, -1);
  EXPECT_TRUE(member.m_memberName.IsEmpty());
  const paMessageFragment fragment;
  EXPECT_EQ(fragment.GetPayload(), nullptr);
  EXPECT_EQ(fragment.GetPayloadSize(), 0);
  const paSyncStringTableEntry entry;
  EXPECT_EQ(entry.m_index, 0);
  EXPECT_TRUE(entry.m_text.IsEmpty());
  const paMatchIdMessage matchId;
  EXPECT_TRUE(matchId.m_matchId.IsEmpty());
  // A native message has no Lua value until something pushes it.
  EXPECT_FALSE(matchId.HasLuaValue());
}

TEST(NativeMessages, FragmentOwnsAPayloadOfTheLengthRead) {
  Bytes payload(300);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7);
  const Bytes bytes = Join({{1, 0, 0x2C, 0x01, 2}, payload});  // id 1, length 300, index 2
  bool good = false;
  std::unique_ptr<paSerialisable> read = Read("paMessageFragment", bytes, &good);
  EXPECT_TRUE(good);
  const auto& fragment = As<paMessageFragment>(*read);
  ASSERT_EQ(fragment.GetPayloadSize(), 300);
  EXPECT_EQ(Bytes(fragment.GetPayload(), fragment.GetPayload() + 300), payload);
  // Destroying the message frees the payload (the sanitizer build checks).
}

TEST(NativeMessages, FragmentRefusesALengthTheStreamCannotHold) {
  const Bytes hostile[] = {
      {1, 0, 0xFF, 0xFF, 2, 9, 9, 9},           // 65535 bytes claimed, 3 present: refused unallocated
      {1, 0, 8, 0, 2, 9, 9, 9, 9, 9},           // 8 claimed, 5 present: read, then freed
      {1, 0, 4},                                // cut inside the header
  };
  for (const Bytes& bytes : hostile) {
    bool good = true;
    std::unique_ptr<paSerialisable> read = Read("paMessageFragment", bytes, &good);
    EXPECT_FALSE(good);
    ASSERT_NE(read, nullptr) << "a broken read still leaves a whole message to destroy";
    const auto& fragment = As<paMessageFragment>(*read);
    EXPECT_EQ(fragment.GetPayload(), nullptr);
    EXPECT_EQ(fragment.GetPayloadSize(), 0);
  }
}

}  // namespace
