#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/containers/id_map.h"
#include "engine/luabind/core/lua_id_pool.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object_cast.h"
#include "job_bindings_fixture.h"

namespace {

int g_destroyed = 0;

// A record class of 16 bytes at alignment 16 that counts its destructions;
// a new record's tag is 7.
struct alignas(16) TestRecord {
  int32_t m_value = 0;
  float m_weight = 0.0f;
  int32_t m_tag = 7;
  ~TestRecord() { ++g_destroyed; }
};
static_assert(sizeof(TestRecord) == 16 && alignof(TestRecord) == 16);

// A plain value class of 8 bytes.
struct SmallRecord {
  int32_t m_a = 0;
  int32_t m_b = 0;
};

constinit paLuaClassRecord s_testRecord;
constinit paLuaClassRecord s_smallRecord;

}  // namespace

template <>
struct paLuaClassOf<TestRecord> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_testRecord; }
};
template <>
struct paLuaClassOf<SmallRecord> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return &s_smallRecord; }
};

namespace {

void RegisterTestRecords(lua_State* state) {
  paLua::OwnedClass<TestRecord>(state, &s_testRecord, "CTestRecord")
      .Field<&TestRecord::m_value>("value")
      .Field<&TestRecord::m_weight>("weight")
      .Field<&TestRecord::m_tag>("tag")
      .End();
  paLua::ValueClass<SmallRecord>(state, &s_smallRecord, "CSmallRecord")
      .Constructor<>()
      .Field<&SmallRecord::m_a>("a")
      .Field<&SmallRecord::m_b>("b")
      .End();
}

// Lists "id=value" of a pool of CTestRecord in iteration order.
constexpr const char* kHelpers =
    "function dump(pool) local out = {} "
    "for id, r in pool:iter() do out[#out + 1] = id .. '=' .. r.value end "
    "return table.concat(out, ' ') end "
    "function rec(v) local r = CTestRecord() r.value = v return r end ";

class LuaIdPoolTest : public JobBindingsTest {
 protected:
  void RegisterBinders() override {
    JobBindingsTest::RegisterBinders();
    RunRegistrar(paLua::RegisterIdPools);
    RunRegistrar(RegisterTestRecords);
  }
  void SetUp() override {
    JobBindingsTest::SetUp();
    g_destroyed = 0;
    ASSERT_TRUE(Runs(std::string(kHelpers) + "InitIdPoolType(CTestRecord) Pool = CIdPool[CTestRecord]"));
  }

  paIdMap* Block(const char* global) {
    lua_getglobal(L, global);
    const paLuaObjectHeader* header = paLua::ToObjectHeader(L, -1);
    lua_pop(L, 1);
    return header ? static_cast<paIdMap*>(header->m_object) : nullptr;
  }
  std::vector<int> Ids(const paIdMap* pool) {
    std::vector<int> ids;
    for (int32_t p = 0; p < pool->GetCount(); ++p) ids.push_back(pool->GetIdAt(p));
    return ids;
  }
};

TEST_F(LuaIdPoolTest, PoolClassesAreMadeOncePerRecordClass) {
  ExpectTexts({{"Pool.__type", "CTestRecordPool"},
               {"rawequal(Pool.__subproto, CTestRecord)", "true"},
               {"rawequal(Pool.__base, CIdPoolBase)", "true"},
               {"CIdPool[CSmallRecord]", "nil"}});
  ASSERT_TRUE(Runs("InitIdPoolType(CTestRecord)"));
  ExpectTexts({{"rawequal(CIdPool[CTestRecord], Pool)", "true"}});
  ExpectErrors({{"InitIdPoolType(3)", "Calling initIdPool without passing a class metatable"},
                {"InitIdPoolType({})", "Type not bound"},
                {"return CIdPool[{}]", "Type not bound"}});
}

// Capacity 10 of a 16-byte, 16-aligned record: align(144, 16) + 160 + 10.
TEST_F(LuaIdPoolTest, NewPoolIsEmptyAndAligned) {
  ASSERT_TRUE(Runs("p = Pool(10)"));
  ExpectTexts({{"p:getFetchSize()", "314"}, {"p.capacity", "10"}, {"p:count()", "0"}});
  paIdMap* pool = Block("p");
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(pool) % 16, 0u);
  EXPECT_EQ(pool->m_alignment, 16);
  EXPECT_EQ(pool->m_elementSize, 16);
  for (int id = 0; id < 128; ++id) EXPECT_EQ(pool->m_index[id], 128);
  EXPECT_EQ(paIdMap::CheckBlock(pool, 314), pool);
  ExpectErrors({{"Pool(-1)", "expected an integer from 0 to"}, {"Pool(2^30)", "pool capacity too large"}});
}

TEST_F(LuaIdPoolTest, RecordsStayInIdentifierOrder) {
  ASSERT_TRUE(Runs("p = Pool(10) p:alloc(9).value = 90 p:insert(3, rec(30)) p:acquire(5).value = 50"));
  paIdMap* pool = Block("p");
  EXPECT_EQ(Ids(pool), (std::vector<int>{3, 5, 9}));
  EXPECT_EQ(pool->m_index[3], 0);
  EXPECT_EQ(pool->m_index[5], 1);
  EXPECT_EQ(pool->m_index[9], 2);
  ExpectTexts({{"dump(p)", "3=30 5=50 9=90"}, {"p:get(9).tag", "7"}, {"p:count()", "3"}});

  const int before = g_destroyed;
  ASSERT_TRUE(Runs("p:remove(5) p:free(42) p:remove(nil)"));
  EXPECT_EQ(Ids(pool), (std::vector<int>{3, 9}));
  EXPECT_EQ(pool->m_index[5], 128);
  EXPECT_EQ(pool->m_index[9], 1);
  EXPECT_EQ(g_destroyed, before + 1);
}

TEST_F(LuaIdPoolTest, LookupsAndUpdates) {
  ASSERT_TRUE(Runs("p = Pool(4) a = p:acquire(4) a.value = 1 b = p:acquire(4) "
                   "p:set(4, rec(44)) p:set(6, rec(66)) p:insert(4, rec(45))"));
  ExpectTexts({{"rawequal(a, b)", "true"},
               {"p:count()", "1"},
               {"p:get(4).value", "45"},
               {"p:contains(6)", "false"},
               {"p:get(nil)", "nil"},
               {"p:contains(-1)", "false"},
               {"p:get(200)", "nil"},
               {"p:contains(260)", "true"},  // low 8 bits: 4
               {"p:get(6)", "nil"}});
  // A record of the pool copied into another of its records.
  ASSERT_TRUE(Runs("p:insert(1, p:get(4))"));
  ExpectTexts({{"dump(p)", "1=45 4=45"}});
  ExpectErrors({{"p:set(4, CSmallRecord())", "CTestRecord expected"}});
  ExpectTexts({{"p:count()", "2"}});
}

// clearRefs forgets the records and leaves their bytes; clear destroys them
// first; a collected pool destroys what it holds.
TEST_F(LuaIdPoolTest, ClearDestroysAndClearRefsDoesNot) {
  ASSERT_TRUE(Runs("p = Pool(5) for _, id in ipairs({8, 2, 6}) do p:acquire(id).value = id * 10 end"));
  paIdMap* pool = Block("p");
  const int before = g_destroyed;
  ASSERT_TRUE(Runs("p:clearRefs()"));
  EXPECT_EQ(g_destroyed, before);
  EXPECT_EQ(pool->GetCount(), 0);
  EXPECT_EQ(static_cast<const TestRecord*>(pool->GetRecord(2))->m_value, 80);
  ExpectTexts({{"p:contains(8)", "false"}, {"dump(p)", ""}});

  ASSERT_TRUE(Runs("for _, id in ipairs({8, 2, 6}) do p:acquire(id) end p:clear()"));
  EXPECT_EQ(g_destroyed, before + 3);
  ASSERT_TRUE(Runs("p:acquire(1) p:acquire(2) p = nil collectgarbage() collectgarbage()"));
  EXPECT_EQ(g_destroyed, before + 5);
}

TEST_F(LuaIdPoolTest, CopyDebugTableAndValueRecords) {
  ASSERT_TRUE(Runs("p = Pool(3) p:acquire(2).value = 20 p:acquire(0).value = 5 q = Pool(3) q:copy(p) "
                   "t = p.debugTable"));
  ExpectTexts({{"dump(q)", "0=5 2=20"}, {"t[2].value", "20"}, {"t[1]", "nil"}});

  // Records of a plain value class are references into the block too.
  ASSERT_TRUE(Runs("InitIdPoolType(CSmallRecord) s = CIdPool[CSmallRecord](2) s:acquire(1).a = 11"));
  ExpectTexts({{"s:get(1).a", "11"}, {"s:getFetchSize()", "162"}});  // align(144, 4) + 16 + 2
}

TEST_F(LuaIdPoolTest, FaultsAreLuaErrors) {
  ASSERT_TRUE(Runs("p = Pool(2) p:acquire(1) p:acquire(2) q = Pool(3) "
                   "InitIdPoolType(CSmallRecord) s = CIdPool[CSmallRecord](2)"));
  ExpectErrors({{"p:acquire(3)", "the pool is full (capacity 2)"},
                {"p:insert(3, rec(1))", "the pool is full"},
                {"p:alloc(0)", "the pool is full"},
                {"q:alloc(nil)", "no identifier to add to the pool"},
                {"q:alloc(200)", "no identifier to add to the pool"},
                {"q:acquire(-1)", "no identifier to add to the pool"},
                {"p:remove(2) p:alloc(1)", "identifier 1 is already in the pool"},
                {"q:copy(p)", "pool of another record class or capacity"},
                {"s:copy(p)", "pool of another record class or capacity"},
                {"Pool.get(s, 1)", "CTestRecordPool expected"},
                {"p:iter()(p, 77)", "identifier 77 is no longer in the pool"}});
  ExpectTexts({{"p:count()", "1"}, {"q:count()", "0"}});

  // A record moved or removed is no longer reachable through an old
  // reference: the type error, not another record's bytes.
  ASSERT_TRUE(Runs("r = p:get(1) p:acquire(0)"));
  ExpectErrors({{"return r.value", "CTestRecord"}});
  ExpectTexts({{"p:get(1).value", "0"}});
}

// The merge as a real job: the base (here the destination itself) is
// overwritten by later sources, one added by an alias input.
TEST_F(LuaIdPoolTest, MergeJobAppliesSourcesInOrder) {
  ASSERT_TRUE(Runs("function merge(base, dest, sources, alias) "
                   "  local job = jobs:createJob('merge') job:bind('paIdPoolMerge_job_') "
                   "  job:addInput(base) job:addOutput(dest) "
                   "  for _, s in ipairs(sources) do job:addInput(s) end "
                   "  local index = alias and job:addIdPoolAliasInput(alias) "
                   "  job:push(queue, 0) jobs:waitJob(job) job:dispose(jobs) return index end "
                   "d = Pool(4) d:insert(3, rec(1)) "
                   "a = Pool(4) a:insert(3, rec(2)) a:insert(7, rec(3)) "
                   "b = Pool(2) b:insert(7, rec(4)) b:insert(0, rec(5)) "
                   "aliasIndex = merge(d, d, { a }, b)"));
  ExpectTexts({{"aliasIndex", "2"}, {"dump(d)", "0=5 3=2 7=4"}});
  EXPECT_EQ(paIdMap::CheckBlock(Block("d"), 1000), Block("d"));

  // A base other than the destination is copied first.
  ASSERT_TRUE(Runs("e = Pool(4) e:insert(1, rec(9)) merge(d, e, { b })"));
  ExpectTexts({{"dump(e)", "0=5 3=2 7=4"}});
  ASSERT_TRUE(Runs("merge(a, e, {})"));
  ExpectTexts({{"dump(e)", "3=2 7=3"}});
}

// Sources that do not fit are refused whole: the destination keeps its
// records. Slots a script gets wrong are refused at the push.
TEST_F(LuaIdPoolTest, MergeJobRefusesWhatCannotBeMerged) {
  ASSERT_TRUE(Runs("function merge(base, dest, sources) "
                   "  local job = jobs:createJob('merge') job:bind('paIdPoolMerge_job_') "
                   "  job:addInput(base) job:addOutput(dest) "
                   "  for _, s in ipairs(sources) do job:addInput(s) end "
                   "  job:push(queue, 0) jobs:waitJob(job) job:dispose(jobs) end "
                   "InitIdPoolType(CSmallRecord) "
                   "d = Pool(2) d:insert(3, rec(1)) "
                   "wide = Pool(3) wide:acquire(4) wide:acquire(5) "
                   "small = CIdPool[CSmallRecord](4) small:acquire(9) "
                   "big = Pool(3) big:insert(1, rec(8))"));
  for (const char* chunk : {"merge(d, d, { wide })", "merge(d, d, { small })", "merge(big, d, {})"}) {
    ASSERT_TRUE(Runs(chunk));
    EXPECT_EQ(Eval("dump(d)"), "3=1") << chunk;
  }
  ExpectErrors({{"local job = jobs:createJob('m') job:bind('paIdPoolMerge_job_') job:addInput(d) job:push(queue, 0)",
                 "job \"paIdPoolMerge_job_\" is missing output 0"},
                {"local job = jobs:createJob('m') job:addIdPoolAliasInput(rec(1))", "CIdPoolBase expected"}});
  ASSERT_TRUE(Runs("collectgarbage()"));
}

}  // namespace
