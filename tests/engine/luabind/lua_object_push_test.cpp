#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "binding_test_support.h"
#include "engine/core/runtime/lua_instance_handle.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/lua_runtime.h"
#include "engine/luabind/lua_vtable_map.h"
#include "engine/luabind/lua_instance.h"

namespace {

struct Plain {
  int32_t value = 0;
};

// A polymorphic pair of bound classes, for pushes resolved through the
// virtual-table map.
struct Shape {
  virtual ~Shape() = default;
  int32_t sides = 0;
};
struct Square : Shape {};

// A 48-byte value class.
struct Value48 {
  int32_t words[12];
};

constinit paLuaClassRecord s_plainRecord;
constinit paLuaClassRecord s_shapeRecord;
constinit paLuaClassRecord s_squareRecord;
constinit paLuaClassRecord s_valueRecord;

class ObjectPushTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    s_plainRecord.m_destroy = [](paLuaClassRecord*, void*) { ++s_referenceDestroys; };
    AddProperty(s_plainRecord, "value", offsetof(Plain, value), GetInt32, SetInt32);
    Register(s_plainRecord, "Plain");
    AddProperty(s_valueRecord, "first", 0, GetInt32, SetInt32);
    Register(s_valueRecord, "Value48");
    s_valueRecord.m_getSelf = paLua::GetValue48ByCopy;
    s_valueRecord.m_push = paLua::PushValue48ByCopy;
    s_referenceDestroys = 0;
  }

  // Whether the two values on the stack top are the same Lua value; pops
  // them.
  bool PopRawEqual() {
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
  }

  static inline int s_referenceDestroys = 0;
};

TEST_F(ObjectPushTest, OneObjectPushedTwiceIsOneValue) {
  Plain a;
  Plain b;
  paLua::PushObject(L, &s_plainRecord, &a);
  paLua::PushObject(L, &s_plainRecord, &a);
  EXPECT_TRUE(PopRawEqual());
  paLua::PushObject(L, &s_plainRecord, &a);
  paLua::PushObject(L, &s_plainRecord, &b);
  EXPECT_FALSE(PopRawEqual());

  // Objects whose addresses differ only above bit 32 keep their own values
  // (references are never read here, so made-up addresses do).
  void* low = reinterpret_cast<void*>(uintptr_t{0x100000040});
  void* high = reinterpret_cast<void*>(uintptr_t{0x200000040});
  paLua::PushObject(L, &s_plainRecord, low);
  paLua::PushObject(L, &s_plainRecord, high);
  paLua::PushObject(L, &s_plainRecord, low);
  EXPECT_TRUE(lua_rawequal(L, -1, -3));
  EXPECT_FALSE(lua_rawequal(L, -1, -2));
  lua_pop(L, 3);

  EXPECT_EQ(paLua::PushObject(L, &s_plainRecord, nullptr), 1);
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
}

TEST_F(ObjectPushTest, PushesResolveTheMostDerivedClass) {
  Register(s_shapeRecord, "Shape");
  Register(s_squareRecord, "Square", "Shape");
  Square square;
  Shape shape;
  s_shapeRecord.m_vtable = paLuaGetVtable(&shape);
  s_squareRecord.m_vtable = paLuaGetVtable(&square);
  paLuaVtableMap::Set(s_shapeRecord.m_vtable, &s_shapeRecord);
  paLuaVtableMap::Set(s_squareRecord.m_vtable, &s_squareRecord);

  paLua::PushObject(L, &s_shapeRecord, &square);
  paLua::PushObject(L, &s_squareRecord, static_cast<Shape*>(&square));
  lua_getmetatable(L, -1);
  lua_getglobal(L, "Square");
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
  lua_pop(L, 2);
  EXPECT_TRUE(PopRawEqual());
}

TEST_F(ObjectPushTest, CollectedReferencesFreeTheirSlots) {
  std::vector<Plain> objects(100);
  const int32_t freeBefore = paLua::GetFreeObjectSlotCount();
  for (Plain& object : objects) {
    paLua::PushObject(L, &s_plainRecord, &object);
    lua_pop(L, 1);
  }
  EXPECT_EQ(paLua::GetFreeObjectSlotCount(), freeBefore - 100);
  FullGc();
  EXPECT_EQ(paLua::GetFreeObjectSlotCount(), freeBefore);
  EXPECT_EQ(s_referenceDestroys, 0) << "collecting a reference never destroys its object";

  // A new push after collection makes a new, working value.
  objects[0].value = 9;
  SetGlobalObject("o", s_plainRecord, &objects[0]);
  EXPECT_TRUE(Runs("assert(o.value == 9)"));
  EXPECT_EQ(paLua::GetFreeObjectSlotCount(), freeBefore - 1);
}

TEST_F(ObjectPushTest, ExhaustedSlotsGiveTheErrorText) {
  // Every live reference held by Lua: the collection frees nothing.
  std::vector<char> bytes(paLua::kLiveObjectSlots + 1);
  lua_createtable(L, paLua::kLiveObjectSlots, 0);
  for (int32_t i = 0; i < paLua::kLiveObjectSlots; ++i) {
    paLua::PushObject(L, &s_plainRecord, &bytes[static_cast<size_t>(i)]);
    lua_rawseti(L, -2, i + 1);
  }
  paLua::PushObject(L, &s_plainRecord, &bytes.back());
  ASSERT_EQ(lua_type(L, -1), LUA_TSTRING);
  EXPECT_STREQ(lua_tostring(L, -1), "ERROR STRING, CHECK TTY");
  // A value already pushed is still found.
  paLua::PushObject(L, &s_plainRecord, &bytes[5]);
  lua_rawgeti(L, -3, 6);
  EXPECT_TRUE(PopRawEqual());
  lua_pop(L, 2);
  FullGc();
  EXPECT_EQ(paLua::GetFreeObjectSlotCount(), paLua::kLiveObjectSlots);
}

// The collection a push runs when every slot is taken meets a failing
// finaliser: the script that pushed gets the error, and the host is left as
// it was, so later pushes and collections work.
TEST_F(ObjectPushTest, AFinaliserErrorInTheSlotCollectionLeavesTheHostAsItWas) {
  void* userDataBefore = nullptr;
  const lua_Alloc allocatorBefore = lua_getallocf(L, &userDataBefore);
  static std::vector<char> s_bytes;
  s_bytes.assign(paLua::kLiveObjectSlots + 1, 0);
  lua_createtable(L, paLua::kLiveObjectSlots, 0);
  for (int32_t i = 0; i < paLua::kLiveObjectSlots; ++i) {
    paLua::PushObject(L, &s_plainRecord, &s_bytes[static_cast<size_t>(i)]);
    lua_rawseti(L, -2, i + 1);
  }
  lua_setglobal(L, "held");
  lua_register(L, "pushLast",
               [](lua_State* state) { return paLua::PushObject(state, &s_plainRecord, &s_bytes.back()); });

  EXPECT_TRUE(Fails("do local p = newproxy(true) getmetatable(p).__gc = function() error('finaliser failed') end end "
                    "return pushLast()",
                    "finaliser failed"));
  void* userData = nullptr;
  EXPECT_EQ(lua_getallocf(L, &userData), allocatorBefore);
  EXPECT_EQ(userData, userDataBefore);
  EXPECT_FALSE(paLua::IsCollecting());

  EXPECT_TRUE(Runs("held = nil"));
  FullGc();
  EXPECT_EQ(paLua::GetFreeObjectSlotCount(), paLua::kLiveObjectSlots);
  EXPECT_EQ(Eval("type(pushLast())"), "userdata");
}

TEST_F(ObjectPushTest, ValueObjectsAreCopiedPerPush) {
  Value48 source{};
  source.words[0] = 1;
  source.words[11] = 12;
  s_valueRecord.m_push(L, &s_valueRecord, &source);
  s_valueRecord.m_push(L, &s_valueRecord, &source);
  EXPECT_FALSE(lua_rawequal(L, -1, -2));
  auto* first = static_cast<Value48*>(paLua::CheckObject(L, &s_valueRecord, -2));
  auto* second = static_cast<Value48*>(paLua::CheckObject(L, &s_valueRecord, -1));
  EXPECT_NE(first, &source);
  EXPECT_NE(first, second);
  EXPECT_EQ(memcmp(first, &source, sizeof(source)), 0);
  lua_setglobal(L, "b");
  lua_setglobal(L, "a");
  EXPECT_TRUE(Runs("a.first = 5; assert(b.first == 1)"));
  EXPECT_EQ(source.words[0], 1);

  Value48 copy{};
  lua_getglobal(L, "a");
  s_valueRecord.m_getSelf(L, &s_valueRecord, -1, &copy);
  lua_pop(L, 1);
  EXPECT_EQ(copy.words[0], 5);
  EXPECT_EQ(copy.words[11], 12);
  EXPECT_EQ(paLua::PushValue48ByCopy(L, &s_valueRecord, nullptr), 1);
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
  // Value objects run no destructor and keep no slot.
  const int32_t freeSlots = paLua::GetFreeObjectSlotCount();
  EXPECT_TRUE(Runs("a = nil; b = nil"));
  FullGc();
  EXPECT_EQ(paLua::GetFreeObjectSlotCount(), freeSlots);
}

// A Lua instance shared with native holders.
struct Actor : paLuaSharedInstance {
  static inline int s_destroyed = 0;
  int32_t health = 100;
  ~Actor() override { ++s_destroyed; }
};

constinit paLuaClassRecord s_actorRecord;

class InstanceTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    {
      Actor probe;
      const auto healthOffset = reinterpret_cast<char*>(&probe.health) - reinterpret_cast<char*>(&probe);
      AddProperty(s_actorRecord, "health", static_cast<int32_t>(healthOffset), GetInt32, SetInt32);
      paLuaVtableMap::Set(paLuaGetVtable(static_cast<paLuaInstance*>(&probe)), &s_actorRecord);
    }
    Register(s_actorRecord, "Actor");
    lua_getglobal(L, "Actor");
    paLua::SetGcHandler(L, paLuaInstanceGc<Actor>, &s_actorRecord);
    lua_pop(L, 1);
    Actor::s_destroyed = 0;
  }

  void PushGlobal(const char* name, Actor* actor) {
    actor->Push(L);
    lua_setglobal(L, name);
  }
};

TEST_F(InstanceTest, LuaOwnedInstancesDieWithTheirValue) {
  const int32_t freeSlots = paLua::GetFreeInstanceSlotCount();
  Actor* actor = new Actor;
  PushGlobal("a", actor);
  actor->Push(L);
  lua_getglobal(L, "a");
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
  lua_pop(L, 2);
  EXPECT_TRUE(Runs("assert(a.health == 100); a.health = 50"));
  EXPECT_EQ(actor->health, 50);
  EXPECT_EQ(paLua::GetFreeInstanceSlotCount(), freeSlots - 1);

  FullGc();
  EXPECT_EQ(Actor::s_destroyed, 0) << "reachable from Lua";
  EXPECT_TRUE(Runs("a = nil"));
  FullGc();
  EXPECT_EQ(Actor::s_destroyed, 1);
  EXPECT_EQ(paLua::GetFreeInstanceSlotCount(), freeSlots);
}

TEST_F(InstanceTest, HoldersKeepInstancesAlive) {
  Actor* actor = new Actor;
  PushGlobal("a", actor);
  {
    paLuaInstanceHandle handle(actor);
    paLuaInstanceHandle copy(handle);
    EXPECT_EQ(actor->GetHolderCount(), 2);
    EXPECT_EQ(actor->GetTableIndex(), 1);
    EXPECT_TRUE(Runs("a = nil"));
    FullGc();
    EXPECT_EQ(Actor::s_destroyed, 0) << "held natively";
    // The same Lua value comes back while held.
    actor->Push(L);
    lua_setglobal(L, "again");
    EXPECT_TRUE(Runs("again.health = 7"));
  }
  EXPECT_EQ(actor->GetTableIndex(), 0);
  EXPECT_EQ(Actor::s_destroyed, 0) << "Lua still reaches it";
  EXPECT_TRUE(Runs("again = nil"));
  FullGc();
  EXPECT_EQ(Actor::s_destroyed, 1);

  // Without a Lua value the last holder destroys the object at once.
  {
    paLuaInstanceHandle handle(new Actor);
    paLuaInstanceHandle empty;
    paLuaInstanceHandle emptyCopy(empty);
    EXPECT_FALSE(emptyCopy);
  }
  EXPECT_EQ(Actor::s_destroyed, 2);
}

TEST_F(InstanceTest, DestroyedObjectsLeaveDeadValues) {
  Actor* actor = new Actor;
  PushGlobal("a", actor);
  EXPECT_TRUE(Runs("t = {}; setmetatable(t, Actor)"));
  const int32_t freeSlots = paLua::GetFreeInstanceSlotCount();
  actor->Destroy();
  EXPECT_EQ(paLua::GetFreeInstanceSlotCount(), freeSlots + 1);
  EXPECT_TRUE(Fails("local _ = a.health", "Actor expected"));
  EXPECT_TRUE(Fails("a.health = 1", "Actor expected"));
  // A plain table given the class table as metatable is not an object.
  EXPECT_TRUE(Runs("assert(t.health == nil)"));
  EXPECT_TRUE(Runs("a = nil"));
  FullGc();
  EXPECT_EQ(Actor::s_destroyed, 1);
}

TEST_F(InstanceTest, InstanceTablesReachTheirObject) {
  Actor* actor = new Actor;
  EXPECT_TRUE(Runs(R"(
    local methods = { hello = function(self) return "hi" end }
    local getters = { double = function(self) return self.health * 2, "more" end }
    local setters = { double = function(self, v) self.health = v / 2 end }
    ActorMeta = { __index = pushMetaIndexLua(methods, getters), __newindex = pushMetaNewIndexLua(nil, setters) }
    instance = setmetatable({}, ActorMeta)
  )"));
  lua_getglobal(L, "instance");
  actor->BindWithCInstance(L, -1, &s_actorRecord);
  lua_pop(L, 1);
  actor->Push(L);
  lua_getglobal(L, "instance");
  EXPECT_TRUE(lua_rawequal(L, -1, -2)) << "the bound table is the object's value";
  EXPECT_EQ(paLua::ToObject(L, &s_actorRecord, -1), actor);
  lua_pop(L, 2);

  EXPECT_TRUE(Runs(R"(
    assert(instance:hello() == "hi")
    assert(instance.double == 200)
    assert(select(2, getmetatable(instance).__index(instance, "double")) == "more", "all getter results")
    assert(instance.health == 100, "native property through __cinstance")
    instance.double = 60
    assert(instance.health == 30)
    instance.health = 40
    instance.custom = 1
    assert(rawget(instance, "custom") == 1 and rawget(instance, "health") == nil)
  )"));
  EXPECT_EQ(actor->health, 40);

  delete actor;
  EXPECT_TRUE(Fails("local _ = instance.health", "Actor expected"));
  lua_getglobal(L, "instance");
  EXPECT_EQ(paLua::ToObject(L, &s_actorRecord, -1), nullptr);
  lua_pop(L, 1);
  EXPECT_TRUE(Fails("pushMetaIndexLua(nil, {})", "table expected"));
}

}  // namespace
