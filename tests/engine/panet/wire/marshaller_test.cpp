#include "engine/panet/wire/marshaller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <lua.hpp>

#include "engine/luabind/flatdata/flat_data_detail.h"
#include "engine/luabind/flatdata/flat_data_format.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/panet/wire/marshalling_kind.h"
#include "engine/panet/wire/serialisable_registry.h"
#include "marshal_test_fixture.h"

namespace {

// A value below 100 (a registered value type).
void MarshalTestCount(paMarshalContext* context) {
  uint64_t value = context->IsWriting() ? static_cast<uint64_t>(lua_tointeger(context->m_luaState, -1)) : 0;
  context->m_serialiser->Serialise(value, 100);
  if (!context->IsWriting()) lua_pushinteger(context->m_luaState, static_cast<lua_Integer>(value));
}

// A byte (the Lua value of a registered object type).
void MarshalTestByte(paMarshalContext* context) {
  uint8_t value = context->IsWriting() ? static_cast<uint8_t>(lua_tointeger(context->m_luaState, -1)) : 0;
  context->m_serialiser->SerialiseU8(value);
  if (!context->IsWriting()) lua_pushinteger(context->m_luaState, value);
}

// Native records with an id each, and their object serialiser.
template <int N>
struct TestRecord : paSerialisable {
  PA_SERIALISABLE_TYPE_ID;
  paString GetTypeName() const override { return paString::FromCString("TestRecord"); }
  int32_t m_value = 0;
};

template <int N>
void SerialiseTestRecord(paMarshalContext* context, const paMarshalTypeDescriptor*, paSerialisable** object) {
  if (!context->IsWriting()) *object = new TestRecord<N>;
  context->m_serialiser->SerialiseS32(static_cast<TestRecord<N>*>(*object)->m_value);
}

template <int N>
paRegisteredSerialisableType ObjectHook(const char* name) {
  return {name, paSerialisableFamily::Object,
          {.m_serialiseObject = &SerialiseTestRecord<N>, .m_setTypeId = &TestRecord<N>::SetTypeId,
           .m_marshalValue = &MarshalTestByte}};
}
template <int N>
paRegisteredSerialisableType MessageHook(const char* name) {
  return {name, paSerialisableFamily::Message,
          {.m_serialiseObject = &SerialiseTestRecord<N>, .m_setTypeId = &TestRecord<N>::SetTypeId}};
}

class MarshallerTest : public MarshalTest {
 protected:
  void AddTestTypes() {
    m_registrar.AddValueType(paString::FromCString("TestCount"), &MarshalTestCount);
    m_registrar.AddObjectType(paString::FromCString("TestObject"), &SerialiseTestRecord<0>, nullptr, &MarshalTestByte,
                              &TestRecord<0>::SetTypeId);
  }
};

TEST_F(MarshallerTest, EveryKindRoundTripsFromLua) {
  AddTestTypes();
  ASSERT_TRUE(Runs(R"(
    Inner = declare('Inner', nil, { {name = 'v', __marshalling_type = 1} })
    Everything = declare('Everything', nil, {
      {name = 'n', __marshalling_type = 0},
      {name = 'i', __marshalling_type = 1},
      {name = 's', __marshalling_type = 2},
      {name = 'c', __marshalling_type = 3, string_category = 2},
      {name = 'o', __marshalling_type = 4, encapsulated_type = {__marshalling_type = 1}},
      {name = 'none', __marshalling_type = 4, encapsulated_type = {__marshalling_type = 1}},
      {name = 'inner', __marshalling_type = 5, instance_type = 'Inner'},
      {name = 'count', __marshalling_type = 6, instance_type = 'TestCount'},
      {name = 'byte', __marshalling_type = 5, instance_type = 'TestObject'},
      {name = 'b', __marshalling_type = 7},
      {name = 'a', __marshalling_type = 8,
       encapsulated_type = {__marshalling_type = 4, encapsulated_type = {__marshalling_type = 2}}},
      {name = 'm', __marshalling_type = 9,
       encapsulated_type = {__marshalling_type = 8, encapsulated_type = {__marshalling_type = 1}}},
      {name = 'skip', __marshalling_type = 10},
    })
  )"));
  Build();
  ASSERT_TRUE(Runs(R"(
    local v = new(Everything, {n = -1.5e300, i = -7, s = 'text', c = 'cat', o = 42, inner = new(Inner, {v = 9}),
                               count = 99, byte = 200, b = true, a = {'x', 'y'}, m = {b = {1, 2}, a = {}, c = {3}},
                               skip = 'not sent'})
    bytes = encode('Everything', v)
    r, ok = decode('Everything', bytes)
  )"));
  EXPECT_EQ(m_categories, std::vector<uint32_t>{2});
  ExpectTrue({"ok", "getmetatable(r) == Everything", "r.n == -1.5e300", "r.i == -7", "r.s == 'text'",
              "r.c == 'cat'", "r.o == 42", "r.none == nil", "getmetatable(r.inner) == Inner", "r.inner.v == 9",
              "r.count == 99", "r.byte == 200", "r.b == true", "#r.a == 2 and r.a[1] == 'x' and r.a[2] == 'y'",
              "#r.m.b == 2 and r.m.b[2] == 2 and #r.m.a == 0 and r.m.c[1] == 3", "r.skip == nil",
              "encode('Everything', r) == bytes"});
}

TEST_F(MarshallerTest, MapKeysTravelSortedAndClassesComeFromClassesTable) {
  ASSERT_TRUE(Runs(R"(
    Dict = declare('Dict', nil, {
      {name = 'm', __marshalling_type = 9, encapsulated_type = {__marshalling_type = 1}} })
    Frozen = declare('Frozen', nil, { {name = 'x', __marshalling_type = 1} })
    Frozen.__immutable = true
    Frozen.__immutableMT = {}
    Lost = declare('Lost', nil, { {name = 'x', __marshalling_type = 1} })
  )"));
  Build();
  ASSERT_TRUE(Runs(R"(
    bytes = encode('Dict', {m = {zeta = 1, alpha = 2, mid = 3, [''] = 4}})
    _CLASSES.Lost = nil
  )"));
  ExpectTrue({"bytes:find('alpha') < bytes:find('mid') and bytes:find('mid') < bytes:find('zeta')",
              "decode('Dict', bytes).m.mid == 3 and decode('Dict', bytes).m[''] == 4",
              "getmetatable(decode('Frozen', encode('Frozen', {x = 1}))) == Frozen.__immutableMT",
              "getmetatable(decode('Lost', encode('Lost', {x = 1}))) == nil"});
}

TEST_F(MarshallerTest, WrongValuesFailTheWrite) {
  AddTestTypes();
  ASSERT_TRUE(Runs(R"(
    T = declare('T', nil, {
      {name = 'i', __marshalling_type = 1},
      {name = 'm', __marshalling_type = 4, encapsulated_type = {__marshalling_type = 9,
       encapsulated_type = {__marshalling_type = 7}}},
      {name = 'inner', __marshalling_type = 4, encapsulated_type = {__marshalling_type = 5, instance_type = 'T'}} })
  )"));
  Build();
  ExpectTrue({"encode('T', {i = 1}) ~= nil", "encode('T', {i = 'x'}) == nil", "encode('T', {i = 2^31}) == nil",
              "encode('T', {i = 1, m = {[1] = true}}) == nil", "encode('T', {i = 1, m = {[('k'):rep(256)] = true}}) == nil",
              "encode('T', {i = 1, inner = {i = 1}}) == nil",  // no class, so no type id
              "encode('T', {i = 1, inner = new(T, {i = 2})}) ~= nil"});
  // A table that contains itself stops at the nesting cap.
  EXPECT_TRUE(Returns("local t = new(T, {i = 1}) t.inner = t return encode('T', t)", {nullptr}));
}

TEST_F(MarshallerTest, IdsFollowScriptThenObjectThenMessageTypes) {
  const paRegisteredSerialisableType hooks[] = {ObjectHook<1>("zqIdleCommand"), ObjectHook<2>("paRequestList"),
                                                MessageHook<3>("paTimeMessage"), MessageHook<4>("paWelcomeMessage")};
  CMarshallingRegistrar::RegisterNativeTypes(&m_holder, hooks, 4);
  ASSERT_TRUE(Runs(R"(
    for _, name in ipairs({'A', 'B', 'C'}) do _G[name] = declare(name, nil, {}) end
  )"));
  Build();
  EXPECT_EQ(m_marshaller.GetTypeCount(), 7);
  ExpectTrue({"A.__type_id + B.__type_id + C.__type_id == 0 + 1 + 2",
              "marshaller:getTypeForName('B') == B.__type_id", "marshaller:getTypeForName('nothing') == -1"});
  EXPECT_EQ(TestRecord<1>::s_typeId + TestRecord<2>::s_typeId, 3 + 4);
  EXPECT_EQ(TestRecord<3>::s_typeId + TestRecord<4>::s_typeId, 5 + 6);
  EXPECT_EQ(m_marshaller.GetTypeForName("zqIdleCommand"), TestRecord<1>::s_typeId);
  EXPECT_EQ(m_marshaller.GetTypeForName("paWelcomeMessage"), TestRecord<4>::s_typeId);

  // The ids do not depend on the order the hooks were recorded in.
  const paRegisteredSerialisableType reversed[] = {hooks[3], hooks[2], hooks[1], hooks[0]};
  CMarshallingRegistrar other;
  paMarshallingRegistrarHolder otherHolder{&other};
  CMarshallingRegistrar::RegisterNativeTypes(&otherHolder, reversed, 4);
  CMarshaller otherMarshaller;
  CMarshaller::Build(&otherHolder, L, &otherMarshaller);
  for (const char* name : {"zqIdleCommand", "paRequestList", "paTimeMessage", "paWelcomeMessage"}) {
    EXPECT_EQ(otherMarshaller.GetTypeForName(name) + 3, m_marshaller.GetTypeForName(name)) << name;
  }
}

TEST_F(MarshallerTest, LaterRegistrationsReplaceEarlierOnes) {
  m_registrar.AddValueType(paString::FromCString("X"), &MarshalTestByte);
  m_registrar.AddValueType(paString::FromCString("X"), &MarshalTestCount);
  EXPECT_EQ(m_registrar.FindValueType(paString::FromCString("X"))->m_marshalValue, &MarshalTestCount);

  paSerialisableRegistry::RegisterType(paSerialisableFamily::Value, "EHand", {.m_marshalValue = &MarshalTestByte});
  paSerialisableRegistry::RegisterType(paSerialisableFamily::Value, "EHand", {.m_marshalValue = &MarshalTestCount});
  EXPECT_EQ(paSerialisableRegistry::FindType("EHand")->m_marshalValue, &MarshalTestCount);

  ASSERT_TRUE(Runs("first = declare('S', nil, {}) second = declare('S', nil, {})"));
  Build();
  ExpectTrue({"first.__type_id == nil", "second.__type_id == 0"});
}

TEST_F(MarshallerTest, NativeTypesAreThoseOfTheFixedOrder) {
  const paRegisteredSerialisableType hooks[] = {
      {"CMovementCommand", paSerialisableFamily::PolymorphicBase, {.m_marshalValue = &MarshalTestByte}},
      {"vec3", paSerialisableFamily::Value, {.m_marshalValue = &MarshalTestByte}},
      ObjectHook<5>("zqIdleCommand"), MessageHook<6>("paTimeMessage")};
  CMarshallingRegistrar::RegisterNativeTypes(&m_holder, hooks, 4);
  RegisterMessageBase();
  ASSERT_TRUE(Runs("declare('Mine', nil, {})"));
  ExpectTrue({"registrar:isNativeType('CMovementCommand')", "registrar:isNativeType('vec3')",
              "registrar:isNativeType('zqIdleCommand')", "registrar:isNativeType('paTimeMessage')",
              "registrar:isNativeType('CMessage')", "not registrar:isNativeType('Mine')",
              "not registrar:isNativeType('paSessionState')", "not registrar:isNativeType('Unknown')"});
  EXPECT_TRUE(Fails("registrar:bind('X', 1)", "table expected"));
}

using MarshallerDeathTest = MarshallerTest;

TEST_F(MarshallerDeathTest, BuildErrorsStopTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const paRegisteredSerialisableType unknown[] = {{"NotANativeType", paSerialisableFamily::Value, {}}};
  EXPECT_DEATH(CMarshallingRegistrar::RegisterNativeTypes(&m_holder, unknown, 1), "is not a native type");
  const paRegisteredSerialisableType wrongFamily[] = {{"vec3", paSerialisableFamily::Object, {}}};
  EXPECT_DEATH(CMarshallingRegistrar::RegisterNativeTypes(&m_holder, wrongFamily, 1), "another family");
  ASSERT_TRUE(Runs("declare('Orphan', 'CNoSuchBase', {})"));
  EXPECT_DEATH(Build(), "names no script base");
  ASSERT_TRUE(Runs("declare('Orphan', nil, { {name = 'x', __marshalling_type = 6, instance_type = 'Nope'} })"));
  EXPECT_DEATH(Build(), "no value or object type");
}

TEST_F(MarshallerTest, KindFiveWithAnyScriptTypeUsesItsOwnId) {
  ASSERT_TRUE(Runs(R"(
    Circle = declare('Circle', nil, { {name = 'r', __marshalling_type = 1} })
    Label = declare('Label', nil, { {name = 'text', __marshalling_type = 2} })
    Shape = declare('Shape', nil, { {name = 'shape', __marshalling_type = 5, instance_type = 'AnyShape'} })
  )"));
  Build();
  ExpectTrue({"getmetatable(decode('Shape', encode('Shape', {shape = new(Circle, {r = 3})})).shape) == Circle",
              "decode('Shape', encode('Shape', {shape = new(Label, {text = 'hi'})})).shape.text == 'hi'"});
}

// A script-defined message crosses by pointer, and as a member.
TEST_F(MarshallerTest, ScriptMessagesAreTablesBoundToNewNativeMessages) {
  RegisterMessageBase();
  ASSERT_TRUE(Runs(R"(
    Chat = declare('Chat', 'CMessage', { {name = 'text', __marshalling_type = 2}, {name = 'n', __marshalling_type = 1} })
    Holder = declare('Holder', nil, { {name = 'msg', __marshalling_type = 5, instance_type = 'Chat'} })
  )"));
  Build();
  ASSERT_TRUE(Runs("sent = newMessage(Chat, {text = 'hello', n = 5})"));
  lua_getglobal(L, "sent");
  CMessage* sent = static_cast<CMessage*>(paLua::ToObject(L, paLua::GetMessageRecord(), -1));
  lua_pop(L, 1);
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->GetTypeId(), m_marshaller.GetTypeForName("Chat"));
  EXPECT_STREQ(sent->GetTypeName().GetText(), "Chat");

  PlainTestStream writer;
  {
    paBitSerialiser serialiser(&writer, &m_marshaller, paBitSerialiser::kWriting);
    serialiser.SerialisePolymorphic(sent);
    ASSERT_TRUE(serialiser.IsGood());
  }
  const int top = lua_gettop(L);
  PlainTestStream reader(writer.GetBytes());
  paBitSerialiser serialiser(&reader, &m_marshaller, paBitSerialiser::kReading);
  CMessage* read = nullptr;
  serialiser.SerialisePolymorphic(read);
  ASSERT_TRUE(serialiser.IsGood());
  EXPECT_EQ(lua_gettop(L), top);
  ASSERT_NE(read, nullptr);
  // Lua holds the new message weakly until someone takes it.
  read->Push(L);
  lua_setglobal(L, "received");
  EXPECT_NE(read, sent);
  EXPECT_STREQ(read->GetTypeName().GetText(), "Chat");
  ExpectTrue({"getmetatable(received) == Chat", "received.text == 'hello' and received.n == 5",
              "received ~= sent and rawget(received, '__cinstance') ~= nil",
              "decode('Holder', encode('Holder', {msg = sent})).msg.text == 'hello'",
              "rawget(decode('Holder', encode('Holder', {msg = sent})).msg, '__cinstance') ~= nil",
              "encode('Holder', {msg = new(Chat, {text = 'x', n = 1})}) == nil"});  // no native message
  // A broken message leaves a whole default object for the caller to destroy.
  std::vector<uint8_t> truncated = writer.GetBytes();
  truncated.pop_back();
  PlainTestStream brokenReader(truncated);
  paBitSerialiser broken(&brokenReader, &m_marshaller, paBitSerialiser::kReading);
  CMessage* partial = nullptr;
  broken.SerialisePolymorphic(partial);
  EXPECT_FALSE(broken.IsGood());
  EXPECT_EQ(lua_gettop(L), top);
  delete partial;
}

// A tiny published block: the root table holds one table of {7, 8}.
TEST_F(MarshallerTest, FlatTablesTravelAsTheirPositionInThePublishedBlock) {
  using namespace paFlatData;
  const uint32_t words[] = {0, 3, 40, 20, 28, TableHeader(1, 0), ReferenceWord(1),
                            TableHeader(2, 0), IntegerWord(7), IntegerWord(8), TableHeader(0, 0)};
  static uint8_t block[sizeof(words)];
  memcpy(block, words, sizeof(words));
  ASSERT_TRUE(Validate(block, sizeof(block)));
  detail::CreateObjectCache(L, block);
  PushView(L, block, ReferenceWord(1));
  lua_setglobal(L, "child");
  static uint8_t other[sizeof(words)];
  memcpy(other, words, sizeof(words));
  PushView(L, other, ReferenceWord(1));
  lua_setglobal(L, "unpublished");
  ASSERT_TRUE(Runs(R"(
    Flat = declare('Flat', nil, {
      {name = 'a', __marshalling_type = 8, encapsulated_type = {__marshalling_type = 1}},
      {name = 'm', __marshalling_type = 9, encapsulated_type = {__marshalling_type = 1}} })
  )"));
  Build();
  ASSERT_TRUE(Runs("bytes = encode('Flat', {a = child, m = {}}) r, ok = decode('Flat', bytes)"));
  ExpectTrue({"ok", "#bytes == 1 + 4 + 1 + 4", "r.a[1] == 7 and r.a[2] == 8",
              "encode('Flat', {a = unpublished, m = {}}) == nil",
              // position 0x20 names no object; the root's number (the reference to object 0) names a table
              "select(2, decode('Flat', '\\1\\32\\0\\0\\0' .. bytes:sub(6))) == false",
              "select(2, decode('Flat', '\\1\\4\\0\\0\\0' .. bytes:sub(6))) == true",
              "select(2, decode('Flat', '\\1\\10\\0\\0\\0' .. bytes:sub(6))) == false"});

  // A new block published at the same address, in which the child is no
  // longer reachable: its old position is refused.
  Shutdown();
  const uint32_t republished[] = {0, 3, 40, 20, 28, TableHeader(1, 0), IntegerWord(5),
                                  TableHeader(2, 0), IntegerWord(7), IntegerWord(8), TableHeader(0, 0)};
  memcpy(block, republished, sizeof(republished));
  ASSERT_TRUE(Validate(block, sizeof(block)));
  detail::CreateObjectCache(L, block);
  ExpectTrue({"select(2, decode('Flat', bytes)) == false"});
}

TEST_F(MarshallerTest, HostileStreamsAreRefusedWithTheStackBalanced) {
  ASSERT_TRUE(Runs(R"(
    Inner = declare('Inner', nil, { {name = 'v', __marshalling_type = 1} })
    Box = declare('Box', nil, { {name = 'x', __marshalling_type = 5, instance_type = 'Inner'} })
    Dict = declare('Dict', nil, {
      {name = 'm', __marshalling_type = 9, encapsulated_type = {__marshalling_type = 7}} })
    Node = declare('Node', nil, {
      {name = 'next', __marshalling_type = 4, encapsulated_type = {__marshalling_type = 5, instance_type = 'Node'}} })
    Grid = declare('Grid', nil, {
      {name = 'g', __marshalling_type = 8, encapsulated_type = {__marshalling_type = 8,
       encapsulated_type = {__marshalling_type = 10}}} })
    Chat = declare('Chat', 'CMessage', { {name = 'text', __marshalling_type = 2} })
    Post = declare('Post', nil, { {name = 'msg', __marshalling_type = 5, instance_type = 'Chat'} })
    function s32(n) n = n + 2^31 return string.char(n % 256, math.floor(n / 256) % 256,
                                                  math.floor(n / 65536) % 256, math.floor(n / 2^24)) end
    function key(k) return string.char(#k) .. k end
    function chain(n) local id = string.char(Node.__type_id) return ('\1' .. id):rep(n) .. '\0' end
  )"));
  RegisterMessageBase();
  Build();
  const int32_t freeSlots = paLua::GetFreeInstanceSlotCount();
  ExpectTrue({
      "select(2, decode('Box', string.char(Inner.__type_id) .. s32(5)))",                    // the valid form
      "not select(2, decode('Box', string.char(200) .. s32(5)))",                            // id past the count
      "not select(2, decode('Dict', '\\0' .. s32(-1)))",                                     // negative key count
      "not select(2, decode('Dict', '\\0' .. s32(65536)))",                                  // too many keys
      "select(2, decode('Dict', '\\0' .. s32(2) .. key('a') .. '\\1' .. key('b') .. '\\0'))",
      "not select(2, decode('Dict', '\\0' .. s32(2) .. key('b') .. '\\1' .. key('a') .. '\\0'))",  // unsorted
      "not select(2, decode('Dict', '\\0' .. s32(2) .. key('a') .. '\\1' .. key('a') .. '\\0'))",  // repeated
      "not select(2, decode('Dict', '\\0' .. s32(1) .. key('a')))",                          // truncated
      "select(2, decode('Node', chain(14)))",
      "not select(2, decode('Node', chain(40)))",                                            // nesting cap
      "not select(2, decode('Grid', '\\0\\255\\255' .. ('\\0\\255\\255'):rep(6)))",          // item budget
      "not select(2, decode('Post', string.char(Chat.__type_id) .. '\\9' .. 'short'))",      // broken message
  });
  FullGc();
  EXPECT_EQ(paLua::GetFreeInstanceSlotCount(), freeSlots);
}

}  // namespace
