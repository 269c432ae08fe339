#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "binding_test_support.h"
#include "engine/core/text/name_hash.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_object_cast.h"

namespace {

struct Point {
  int32_t x = 0;
  float weight = 0.0f;
  int32_t readOnly = 0;
  int32_t shadowed = 0;
};

// A class whose ancestor part lies 8 bytes in.
struct Holder {
  int64_t head = 0;
  Point point;
};

struct Unrelated {
  int32_t value = 0;
};

constinit paLuaClassRecord s_pointRecord;
constinit paLuaClassRecord s_holderRecord;
constinit paLuaClassRecord s_unrelatedRecord;
constinit paLuaClassRecord s_derivedRecord;

int PointName(lua_State* state) {
  lua_pushstring(state, "method");
  return 1;
}

// Reads self through the checked cast and answers x.
int PointGetX(lua_State* state) {
  const auto* point = static_cast<Point*>(paLua::CheckObject(state, &s_pointRecord, 1));
  lua_pushinteger(state, point->x);
  return 1;
}

class ClassBindingTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    AddProperty(s_pointRecord, "x", offsetof(Point, x), GetInt32, SetInt32);
    AddProperty(s_pointRecord, "weight", offsetof(Point, weight), GetFloat, SetFloat);
    AddProperty(s_pointRecord, "readOnly", offsetof(Point, readOnly), GetInt32, nullptr);
    // Also a class-table entry: the entry wins.
    AddProperty(s_pointRecord, "name", offsetof(Point, shadowed), GetInt32, SetInt32);
    Register(s_pointRecord, "Point");
    AddMethod("Point", "name", PointName);
    AddMethod("Point", "getX", PointGetX);
    Register(s_unrelatedRecord, "Unrelated");
  }
};

TEST_F(ClassBindingTest, ReadsFollowEntryPropertyGetterArrayOrder) {
  Point point;
  point.x = 7;
  point.weight = 2.5f;
  point.shadowed = 99;
  SetGlobalObject("p", s_pointRecord, &point);
  EXPECT_TRUE(Runs(R"(
    assert(p.name == Point.name, "class-table entry before native property")
    assert(p:name() == "method")
    assert(p.x == 7 and p.weight == 2.5 and p.readOnly == 0)
    assert(p:getX() == 7)
    assert(p.unknown == nil, "unknown names read as nil")
    Point.__propget.computed = function(self) return self.x * 2 end
    assert(p.computed == 14)
    local seen
    Point.__arrayget = function(self, key) seen = key; return "array" end
    assert(p[3] == "array" and seen == "3" and type(seen) == "string", "number keys arrive as text")
    assert(p.computed == 14, "getters before __arrayget")
    assert(p.missing == "array")
  )"));
  // Reads through a key that is neither a string nor a number.
  EXPECT_TRUE(Fails("local _ = p[{}]", "string expected"));
}

TEST_F(ClassBindingTest, WritesFollowArraySetterLuaSetterOrder) {
  Point point;
  SetGlobalObject("p", s_pointRecord, &point);
  EXPECT_TRUE(Runs(R"(
    p.x = 41
    p.weight = 0.5
    local written
    Point.__propset.readOnly = function(self, value) written = value end
    p.readOnly = 5
    assert(written == 5, "a read-only native property falls through to the Lua setter")
    local key, value
    Point.__arrayset = function(self, k, v) key, value = k, v end
    p[3] = "three"
    assert(key == 3 and type(key) == "number" and value == "three")
    p["4"] = "four"
    assert(key == "4", "a string convertible to a number goes to __arrayset unchanged")
  )"));
  EXPECT_EQ(point.x, 41);
  EXPECT_EQ(point.weight, 0.5f);
  EXPECT_EQ(point.readOnly, 0);

  struct Case {
    const char* code;
    const char* error;
  };
  const Case cases[] = {
      {"p.nothing = 1", "attempt to set nothing, which isn't a property"},
      {"Point.__propset.readOnly = nil; p.readOnly = 1", "attempt to set readOnly, which isn't a property"},
      {"p[true] = 1", "attempt to set boolean, which isn't a property"},
      {"p.x = 'text'", "number expected"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Fails(c.code, c.error));
  }
}

TEST_F(ClassBindingTest, CastsToAncestorsAtTheirOffsets) {
  // Holder embeds a Point 8 bytes in.
  Register(s_holderRecord, "Holder");
  paLuaClassRecord::AddProperties(L, &s_holderRecord, &s_pointRecord, offsetof(Holder, point));
  Holder holder;
  holder.point.x = 12;
  Unrelated unrelated;
  SetGlobalObject("h", s_holderRecord, &holder);
  SetGlobalObject("u", s_unrelatedRecord, &unrelated);

  lua_getglobal(L, "h");
  EXPECT_EQ(paLua::ToObject(L, &s_pointRecord, -1), &holder.point);
  EXPECT_EQ(paLua::ToObject(L, &s_holderRecord, -1), &holder);
  EXPECT_EQ(paLua::ToObject(L, &s_unrelatedRecord, -1), nullptr);
  EXPECT_EQ(paLua::ToPointer(L, -1), &holder);
  lua_pop(L, 1);
  ASSERT_EQ(s_holderRecord.m_depth, 2);
  EXPECT_EQ(s_holderRecord.m_ancestorIds[1], s_pointRecord.m_classId);
  EXPECT_EQ(s_holderRecord.m_ancestorIds[2], s_holderRecord.m_classId);

  // Properties, methods and Lua getters of the embedded class reach it.
  EXPECT_TRUE(Runs(R"(
    assert(h.x == 12 and h:getX() == 12)
    h.x = 13
  )"));
  EXPECT_EQ(holder.point.x, 13);

  // Wrong classes raise the type error naming the expected class; a value
  // that is not an object, or a userdata of another kind, is no object.
  EXPECT_TRUE(Fails("Point.getX(u)", "Point expected, got userdata"));
  EXPECT_TRUE(Fails("Point.getX(io.stdout)", "Point expected"));
  EXPECT_TRUE(Fails("Point.getX({})", "Point expected, got table"));
  EXPECT_TRUE(Fails("h.toLightUserData(5)", "void expected, got number"));
  SetGlobalObject("pt", s_pointRecord, &holder.point);
  EXPECT_TRUE(Runs("assert(Point.getX(pt:toLightUserData()) == 13, 'light userdata is taken as it is')"));
  // A Lua instance table casts through its "__cinstance".
  EXPECT_TRUE(Runs("assert(Point.getX({__cinstance = h}) == 13)"));
  EXPECT_TRUE(Fails("local t = {}; t.__cinstance = t; Point.getX(t)", "Point expected"));
}

TEST_F(ClassBindingTest, DerivedClassesCopyTheirBase) {
  Register(s_derivedRecord, "Derived", "Point");
  EXPECT_EQ(s_derivedRecord.m_classId, s_unrelatedRecord.m_classId + 1);
  EXPECT_EQ(s_derivedRecord.m_depth, 2);
  Point point;
  point.x = 3;
  SetGlobalObject("d", s_derivedRecord, &point);
  EXPECT_TRUE(Runs(R"(
    assert(Derived.__base == Point and Derived.__proto == Derived and Derived.__type == "Derived")
    assert(rawget(Derived, "getX") == Point.getX, "inherited entries are copied")
    Point.late = function() end
    assert(rawget(Derived, "late") == nil, "entries added to the base later are not seen")
    assert(Point.getX(d) == 3, "a derived object casts to its base")
  )"));
  // Natives of the base are not merged by registration alone.
  EXPECT_TRUE(Runs("assert(d.x == nil)"));
}

TEST_F(ClassBindingTest, PropertyQueries) {
  Point point;
  point.x = 4;
  point.weight = 1.5f;
  SetGlobalObject("p", s_pointRecord, &point);
  EXPECT_TRUE(Runs(R"(
    Point.__propget.computed = function(self) return self.x + 1 end
    Point.__propget.both = function() return "b" end
    Point.__propset.both = function() end
    local function check(obj, name, r, w)
      local readable, writable = obj:hasProperty(name)
      assert(readable == r and writable == w, tostring(name))
    end
    check(p, "x", true, true)
    check(p, "readOnly", true, false)
    check(p, "computed", true, false)
    check(p, "both", true, true)
    check(p, "nothing", false, false)
    check(Point, "x", true, true)
    local r, w = Point.hasProperty({}, "x")
    assert(r == false and w == false)

    local names = p:getPropNames()
    assert(names.x == true and names.readOnly == false and names.computed == false and names.both == true)
    assert(Point.getPropNames(5) == nil)

    local t = p:tableFromProperties()
    assert(t.x == 4 and t.weight == 1.5 and t.computed == 5 and t.both == "b")
    local given = {}
    assert(p:tableFromProperties(given) == given and given.x == 4)
  )"));
}

TEST_F(ClassBindingTest, EqualityAndWatchText) {
  Point point;
  SetGlobalObject("p", s_pointRecord, &point);
  lua_getglobal(L, "Point");
  paLua::NewReferenceUserdata(L, &point, &s_pointRecord, lua_gettop(L));
  lua_setglobal(L, "q");
  lua_pop(L, 1);
  EXPECT_TRUE(Runs(R"(
    assert(rawequal(p, q) == false and p == q, "identity compares object and class")
    local text = Point.__towatch(p)
    assert(text:match("^Point%[C%] CI:0x%x+ UD:0x%x+$"), text)
  )"));

  // A registrar's own "__eq" is kept.
  lua_getglobal(L, "Point");
  lua_pushcfunction(L, [](lua_State* state) {
    lua_pushboolean(state, 0);
    return 1;
  });
  lua_setfield(L, -2, "__eq");
  paLua::EnsureEqMetamethod(L);
  lua_pop(L, 1);
  EXPECT_TRUE(Runs("assert(not (p == q))"));
}

// A constructible class with 64-byte alignment, owned by its Lua object.
struct alignas(64) Aligned {
  static inline int s_constructed = 0;
  static inline int s_destroyed = 0;
  int32_t a;
  int32_t b;
  int32_t argumentCount;
  bool secondWasNil;
  Aligned(int32_t first, int32_t count, bool nilSecond) : a(first), b(0), argumentCount(count), secondWasNil(nilSecond) {
    ++s_constructed;
  }
  ~Aligned() { ++s_destroyed; }
};

constinit paLuaClassRecord s_alignedRecord;

TEST_F(ClassBindingTest, ConstructorsBuildOwnedObjects) {
  s_alignedRecord.m_alignment = 64;
  s_alignedRecord.m_ctorArgCount = 2;
  s_alignedRecord.m_ctorSize = [](lua_State*, paLuaClassRecord*, int, int) { return int{sizeof(Aligned)}; };
  s_alignedRecord.m_ctorAllocate = paLua::NewOwnedObject;
  s_alignedRecord.m_ctorConstruct = [](lua_State* state, paLuaClassRecord*, void* storage, int count, int first) {
    new (storage) Aligned(static_cast<int32_t>(luaL_optinteger(state, first, 0)), count,
                          lua_isnil(state, first + 1) && lua_gettop(state) > first + 1);
  };
  s_alignedRecord.m_destroy = [](paLuaClassRecord*, void* object) { static_cast<Aligned*>(object)->~Aligned(); };
  AddProperty(s_alignedRecord, "a", offsetof(Aligned, a), GetInt32, SetInt32);
  Register(s_alignedRecord, "Aligned");
  lua_getglobal(L, "Aligned");
  paLua::SetConstructor(L, &s_alignedRecord);
  lua_pop(L, 1);

  Aligned::s_constructed = Aligned::s_destroyed = 0;
  EXPECT_TRUE(Runs(R"(
    local o = Aligned(5)
    assert(getmetatable(o) == Aligned and o.a == 5)
    kept = o
    o = nil
    for i = 1, 10 do local _ = Aligned(i) end
  )"));
  lua_getglobal(L, "kept");
  auto* kept = static_cast<Aligned*>(paLua::CheckObject(L, &s_alignedRecord, -1));
  lua_pop(L, 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(kept) % 64, 0u);
  EXPECT_EQ(kept->argumentCount, 1);
  EXPECT_TRUE(kept->secondWasNil) << "missing arguments are padded with nil";

  FullGc();
  EXPECT_EQ(Aligned::s_constructed, 11);
  EXPECT_EQ(Aligned::s_destroyed, 10);
  // Calling "__gc" by hand destroys nothing twice.
  EXPECT_TRUE(Runs("kept.__gc(kept); kept.__gc(kept)"));
  EXPECT_EQ(Aligned::s_destroyed, 11);
  EXPECT_TRUE(Fails("local _ = kept.a", "Aligned expected"));
  EXPECT_TRUE(Runs("kept = nil"));
  FullGc();
  EXPECT_EQ(Aligned::s_destroyed, 11);
}

TEST_F(ClassBindingTest, ClassesMadeFromLua) {
  Point point;
  point.x = 8;
  SetGlobalObject("p", s_pointRecord, &point);
  EXPECT_TRUE(Fails(R"(
    local Scripted = createClassMetatable("Scripted", Point)
    assert(Scripted.__type == "Scripted" and Scripted.__base == Point)
    assert(Scripted.getX == Point.getX)
    local plain = createClassMetatable("Plain")
    assert(plain.__base == nil)
    -- A chain of classes deeper than a record can hold is refused.
    local class = plain
    for i = 1, 20 do class = createClassMetatable("Deep" .. i, class) end
  )", "too many ancestors"));
  EXPECT_TRUE(Fails("createClassMetatable('Bad', {})", "class table expected"));

  // The scripted class's record holds the base's properties at their offsets.
  EXPECT_TRUE(Runs("Scripted2 = createClassMetatable('Scripted2', Point)"));
  lua_getglobal(L, "Scripted2");
  paLuaClassRecord* record = paLua::GetClassRecord(L, -1);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->m_name, "Scripted2");
  EXPECT_EQ(record->m_kind, kLuaKindUnset);
  const paLuaPropertyInfo* x = record->m_properties.Find(paFnvHashString("x"));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->m_offset, static_cast<int32_t>(offsetof(Point, x)));
  paLua::NewReferenceUserdata(L, &point, record, lua_gettop(L));
  EXPECT_EQ(paLua::ToObject(L, &s_pointRecord, -1), &point);
  lua_pop(L, 2);
}

// A class table is a plain table a script can write to, so its "__classinfo"
// can be anything; only a real class record is taken for a base.
TEST_F(ClassBindingTest, ClassesMadeFromLuaTakeOnlyRealRecordsAsBases) {
  Point point;
  SetGlobalObject("p", s_pointRecord, &point);
  ASSERT_TRUE(Runs("Scripted = createClassMetatable('Scripted', Point)"));
  ExpectErrors({
      // Full userdata of other kinds: a file handle, an empty proxy, an object.
      {"createClassMetatable('Bad', {__classinfo = io.stdout})", "class table expected"},
      {"createClassMetatable('Bad', {__classinfo = newproxy(false)})", "class table expected"},
      {"createClassMetatable('Bad', {__classinfo = p})", "class table expected"},
      // A light userdata that is not a registered record.
      {"createClassMetatable('Bad', {__classinfo = p:toLightUserData()})", "class table expected"},
      // A class table whose record was replaced.
      {"local forged = createClassMetatable('Forged', Point) forged.__classinfo = io.stdout "
       "createClassMetatable('Bad', forged)",
       "class table expected"},
  });
  // Native and scripted records, also held by a copy of a class table, stay
  // bases; a scripted record's collector is out of a script's reach.
  ExpectTrue({
      "createClassMetatable('A', Point).__base == Point",
      "createClassMetatable('B', Scripted).__base == Scripted",
      "local copy = {} for k, v in pairs(Scripted) do copy[k] = v end "
      "return createClassMetatable('C', copy).__base == copy",
      "getmetatable(Scripted.__classinfo) == false",
  });
}

// Registered from a static initialiser in binder_probe.cpp, which nothing
// references.
TEST_F(ClassBindingTest, StaticBindersRunBasesFirst) {
  lua_newtable(L);
  paLuaBindingList::RunAll(L);
  lua_getfield(L, -1, "probeOrder");
  ASSERT_TRUE(lua_isstring(L, -1)) << "the probe's registrars did not run";
  EXPECT_STREQ(lua_tostring(L, -1), "base,derived");
  lua_pop(L, 2);
  // Each entry runs once per state.
  lua_newtable(L);
  paLuaBindingList::RunAll(L);
  lua_getfield(L, -1, "probeOrder");
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 2);
}

}  // namespace
