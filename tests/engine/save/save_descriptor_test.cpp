#include <gtest/gtest.h>

#include <cstdint>
#include <lua.hpp>
#include <new>

#include "engine/luabind/lua_test_fixture.h"
#include "engine/save/save_descriptor.h"
#include "engine/save/save_lua_classes.h"

namespace {

TEST(SaveDescriptorTest, FreshDescriptorHasOneEmptyExtension) {
  CSaveDescriptor descriptor;
  ASSERT_EQ(descriptor.m_acceptableExtensions.GetCount(), 1);
  EXPECT_TRUE(descriptor.m_acceptableExtensions[0].IsEmpty());
  EXPECT_EQ(descriptor.m_acceptableVersions.GetCount(), 0);
  EXPECT_EQ(descriptor.m_acceptableFolderExtensions.GetCount(), 0);
  EXPECT_TRUE(descriptor.m_fileName.IsEmpty());
  EXPECT_EQ(descriptor.m_version, 0u);
}

TEST(SaveDescriptorTest, AcceptsItsVersionAndTheAcceptableOnesOnly) {
  CSaveDescriptor descriptor;
  descriptor.m_version = 5;
  ASSERT_TRUE(descriptor.AddAcceptableVersion(3));
  ASSERT_TRUE(descriptor.AddAcceptableVersion(4));
  for (uint32_t version = 0; version < 8; ++version) {
    EXPECT_EQ(descriptor.AcceptsVersion(version), version >= 3 && version <= 5) << version;
  }
  EXPECT_FALSE(descriptor.AcceptsVersion(0xFFFFFFFFu));
}

// The lists stop at their capacities (one extension is taken from the start)
// and a refused append changes nothing.
TEST(SaveDescriptorTest, FullListsRefuseAppends) {
  CSaveDescriptor descriptor;
  for (uint32_t i = 0; i < 16; ++i) ASSERT_TRUE(descriptor.AddAcceptableVersion(i));
  EXPECT_FALSE(descriptor.AddAcceptableVersion(99));
  EXPECT_FALSE(descriptor.AcceptsVersion(99));
  const paString extension = paString::FromCString("_x");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(descriptor.AddAcceptableExtension(extension));
  EXPECT_FALSE(descriptor.AddAcceptableExtension(extension));
  EXPECT_EQ(descriptor.m_acceptableExtensions.GetCount(), 4);
  ASSERT_TRUE(descriptor.AddAcceptableFolderExtension(extension));
  EXPECT_FALSE(descriptor.AddAcceptableFolderExtension(extension));
  EXPECT_EQ(extension.GetReferenceCount(), 5);
}

// A copy holds its own reference to every string, also in the lists; Clear
// gives them all back.
TEST(SaveDescriptorTest, CopyConstructAndClearCountReferences) {
  const paString title = paString::FromCString("Week 12");
  const paString extension = paString::FromCString("_pro");
  CSaveDescriptor source;
  source.m_title = title;
  source.m_utc.m_seconds = -42;
  source.m_version = 7;
  source.m_writesMetadata = true;
  ASSERT_TRUE(source.AddAcceptableVersion(6));
  ASSERT_TRUE(source.AddAcceptableExtension(extension));
  ASSERT_TRUE(source.AddAcceptableFolderExtension(extension));

  alignas(CSaveDescriptor) unsigned char storage[sizeof(CSaveDescriptor)];
  CSaveDescriptor* copy = CSaveDescriptor::CopyConstruct(storage, source);
  EXPECT_EQ(title.GetReferenceCount(), 3);
  EXPECT_EQ(extension.GetReferenceCount(), 5);
  EXPECT_EQ(copy->m_title, title);
  EXPECT_EQ(copy->m_utc.m_seconds, -42);
  EXPECT_TRUE(copy->m_writesMetadata);
  EXPECT_TRUE(copy->AcceptsVersion(6));
  ASSERT_EQ(copy->m_acceptableExtensions.GetCount(), 2);
  EXPECT_EQ(copy->m_acceptableExtensions[1], extension);

  copy->Clear();
  EXPECT_EQ(title.GetReferenceCount(), 2);
  EXPECT_EQ(extension.GetReferenceCount(), 3);
  EXPECT_EQ(copy->m_acceptableVersions.GetCount(), 0);
  EXPECT_EQ(copy->m_acceptableExtensions.GetCount(), 0);
  copy->~CSaveDescriptor();
}

class SaveDescriptorLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
  }

  CSaveDescriptor& Global(const char* name) {
    lua_getglobal(L, name);
    CSaveDescriptor& descriptor = paLuaStack<CSaveDescriptor&>::Get(L, -1);
    lua_pop(L, 1);
    return descriptor;
  }
};

TEST_F(SaveDescriptorLuaTest, PropertiesReadBackWhatWasWritten) {
  ASSERT_TRUE(Runs(R"(
    d = CSaveDescriptor()
    d.fileName, d.mountName, d.title = "Career", "Career001", "Week 12"
    d.subTitle, d.description, d.privateData = "Completed", "desc", "p"
    d.utc = UTCTime.FromLargeInt(LargeInt.FromNumber(1700000000))
    d.version = 4294967295
    d.maxSaves, d.saveMountSize, d.maxSaveSize = 3, -1, 65536
    d.writesMetadata, d.ignoreChecks, d.isFailContinuable = true, false, true
  )"));
  ExpectTexts({
      {"CSaveDescriptor().fileName", ""},
      {"CSaveDescriptor().version", "0"},
      {"CSaveDescriptor().writesMetadata", "false"},
      {"tostring(CSaveDescriptor().utc)", "0"},
      {"d.fileName .. d.mountName .. d.title", "CareerCareer001Week 12"},
      {"d.subTitle .. d.description .. d.privateData", "Completeddescp"},
      {"tostring(d.utc)", "1700000000"},
      {"d.version", "4294967295"},
      {"d.maxSaves + d.saveMountSize + d.maxSaveSize", "65538"},
      {"tostring(d.writesMetadata) .. tostring(d.ignoreChecks) .. tostring(d.isFailContinuable)",
       "truefalsetrue"},
  });
  const CSaveDescriptor& d = Global("d");
  EXPECT_EQ(d.m_version, 0xFFFFFFFFu);
  EXPECT_EQ(d.m_maxSaveSize, 65536);
  EXPECT_STREQ(d.m_mountName.GetText(), "Career001");
}

// "set" replaces every field and the lists (it does not extend them); the
// appenders add after the initial empty extension.
TEST_F(SaveDescriptorLuaTest, SetReplacesListsAndAppendersAppend) {
  ASSERT_TRUE(Runs(R"(
    a = CSaveDescriptor()
    a.title, a.version = "A", 9
    a:addAcceptableVersion(1) a:addAcceptableVersion(2) a:addAcceptableVersion(3)
    b = CSaveDescriptor()
    b:addAcceptableVersion(8)
    b:addAcceptableExtension("_old")
    b:addAcceptableFolderExtension("_bak")
    b:set(a)
    c = CSaveDescriptor()
    c:addAcceptableExtension("_pro")
  )"));
  const CSaveDescriptor& b = Global("b");
  EXPECT_STREQ(b.m_title.GetText(), "A");
  EXPECT_EQ(b.m_version, 9u);
  ASSERT_EQ(b.m_acceptableVersions.GetCount(), 3);
  EXPECT_FALSE(b.AcceptsVersion(8));
  EXPECT_TRUE(b.AcceptsVersion(3));
  EXPECT_EQ(b.m_acceptableExtensions.GetCount(), 1);
  EXPECT_EQ(b.m_acceptableFolderExtensions.GetCount(), 0);

  const CSaveDescriptor& c = Global("c");
  ASSERT_EQ(c.m_acceptableExtensions.GetCount(), 2);
  EXPECT_TRUE(c.m_acceptableExtensions[0].IsEmpty());
  EXPECT_STREQ(c.m_acceptableExtensions[1].GetText(), "_pro");
}

// Full lists are Lua errors naming the list and its capacity, and the list
// keeps what it had.
TEST_F(SaveDescriptorLuaTest, FullListsAreLuaErrors) {
  ASSERT_TRUE(Runs(R"(
    d = CSaveDescriptor()
    for v = 1, 16 do d:addAcceptableVersion(v) end
    for i = 1, 3 do d:addAcceptableExtension("_" .. i) end
    d:addAcceptableFolderExtension("_bak")
  )"));
  ExpectErrors({
      {"d:addAcceptableVersion(17)", "acceptable versions are full (capacity 16)"},
      {"d:addAcceptableExtension('_4')", "acceptable extensions are full (capacity 4)"},
      {"d:addAcceptableFolderExtension('_x')", "acceptable folder extensions are full (capacity 1)"},
      {"d:set(5)", "CSaveDescriptor expected"},
      {"d.version = 'x'", "number expected"},
  });
  const CSaveDescriptor& d = Global("d");
  EXPECT_EQ(d.m_acceptableVersions.GetCount(), 16);
  EXPECT_FALSE(d.AcceptsVersion(17));
  EXPECT_STREQ(d.m_acceptableExtensions[3].GetText(), "_3");
  EXPECT_STREQ(d.m_acceptableFolderExtensions[0].GetText(), "_bak");
}

}  // namespace
