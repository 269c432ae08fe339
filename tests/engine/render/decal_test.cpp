#include "engine/render/decal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <string>

#include "engine/core/text/string.h"
#include "engine/luabind/lua_test_fixture.h"
#include "engine/render/decal_lua.h"
#include "engine/render/user_content_censoring.h"

namespace {

// A data block: the 8-byte header, then room for 32 payload bytes.
struct DataBlock {
  paDecalDataHeader header;
  uint8_t payload[32];

  DataBlock(int32_t payloadSize, uint8_t fill) : header{payloadSize, 0} { memset(payload, fill, sizeof(payload)); }
};

// Puts the censoring state back as start-up leaves it.
void ResetCensoring() {
  paUserContentCensoring::SetCensoringAll(false);
  paUserContentCensoring::SetPlaceholder(paString::GetEmpty());
}

class DecalTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
  }
  void TearDown() override {
    ResetCensoring();
    LuaTest::TearDown();
  }

  // Pushes the decal as the global `global`.
  void Expose(const char* global, CDecal& decal) { SetGlobalObject(global, *paLua::GetDecalRecord(), &decal); }

  // A shared decal with a name.
  static CDecal Shared(const char* name) {
    CDecal decal;
    decal.SetStoredName(name);
    decal.m_sharing.m_sharingId = 42;
    return decal;
  }
};

// ---------------------------------------------------------------------------
// Copies

TEST_F(DecalTest, SetCopiesTheRecordAndTheDataOnlyWhenAsked) {
  DataBlock sourceData(20, 0xAB);
  DataBlock targetData(24, 0x11);
  CDecal source = Shared("Ace");
  source.m_id = 7;
  source.m_name[40] = 'x';  // bytes after the zero travel with the buffer
  source.m_flags = CDecal::kStringsValidForZedazi | CDecal::kHidden;
  source.m_tags = 0x30;
  source.m_data = &sourceData.header;
  CDecal target;
  target.m_data = &targetData.header;
  Expose("source", source);
  Expose("target", target);

  ASSERT_TRUE(Runs("target:set(source)"));
  EXPECT_EQ(target.m_id, 7u);
  EXPECT_EQ(memcmp(target.m_name, source.m_name, sizeof(source.m_name)), 0);
  EXPECT_EQ(target.m_sharing.m_sharingId, 42u);
  EXPECT_EQ(target.m_flags, source.m_flags);
  EXPECT_EQ(target.m_tags, 0x30u);
  EXPECT_EQ(target.m_data, &targetData.header);
  EXPECT_EQ(targetData.header.m_payloadSize, 24);  // the data stays
  EXPECT_EQ(targetData.payload[0], 0x11);

  ASSERT_TRUE(Runs("target:set(source, true)"));
  EXPECT_EQ(target.m_data, &targetData.header);  // block pointers are not exchanged
  EXPECT_EQ(targetData.header.m_payloadSize, 20);
  EXPECT_EQ(targetData.payload[19], 0xAB);
  EXPECT_EQ(targetData.payload[20], 0x11);  // payload + 8 bytes, no more

  sourceData.header.m_payloadSize = 12;
  memset(sourceData.payload, 0x5C, sizeof(sourceData.payload));
  ASSERT_TRUE(Runs("target:copyData(source)"));
  EXPECT_EQ(targetData.header.m_payloadSize, 12);
  EXPECT_EQ(targetData.payload[11], 0x5C);
  EXPECT_EQ(targetData.payload[12], 0xAB);

  ASSERT_TRUE(Runs("target:set(target, true)"));  // onto itself
  EXPECT_EQ(targetData.header.m_payloadSize, 12);
}

TEST_F(DecalTest, DataCopiesThatDoNotFitAreRefusedWholly) {
  DataBlock big(32, 0xAB);
  DataBlock small(8, 0x11);
  DataBlock negative(-1, 0x22);
  CDecal source = Shared("Ace");
  source.m_id = 9;
  source.m_data = &big.header;
  CDecal target;
  target.m_data = &small.header;
  CDecal noData;
  CDecal bad;
  bad.m_data = &negative.header;
  Expose("source", source);
  Expose("target", target);
  Expose("noData", noData);
  Expose("bad", bad);

  ExpectErrors({
      {"target:set(source, true)", "too small"},
      {"target:copyData(source)", "too small"},
      {"target:copyData(bad)", "negative payload size"},
      {"target:set(bad, 1)", "negative payload size"},
      {"noData:copyData(source)", "no data block"},
      {"target:copyData(noData)", "no data block"},
      {"target:set()", "CDecal expected"},
  });
  EXPECT_EQ(target.m_id, 0u);  // a refused set copies nothing
  EXPECT_EQ(target.m_name[0], 0);
  EXPECT_EQ(small.header.m_payloadSize, 8);
  EXPECT_EQ(small.payload[0], 0x11);

  // Native callers are told the same way.
  EXPECT_FALSE(target.Set(source, true));
  EXPECT_FALSE(target.CopyData(bad));
  EXPECT_EQ(target.m_id, 0u);
  EXPECT_TRUE(target.Set(source, false));  // without data nothing needs to fit
  EXPECT_EQ(target.m_id, 9u);
}

// ---------------------------------------------------------------------------
// Names

TEST_F(DecalTest, DisplayNameIsCensoredOnlyForSharedDecalsWhileCensoring) {
  CDecal local;
  local.SetStoredName("Ace");
  CDecal shared = Shared("Ace");
  CDecal empty = Shared("");
  CDecal accented = Shared("\xC3\x89lan");  // "Élan": a two-byte first character
  Expose("localDecal", local);
  Expose("shared", shared);
  Expose("empty", empty);
  Expose("accented", accented);

  ExpectTexts({{"localDecal.name", "Ace"}, {"shared.name", "Ace"}, {"empty.name", ""}});

  paUserContentCensoring::SetCensoringAll(true);
  // Before the language's texts are loaded the placeholder is empty.
  ExpectTexts({{"localDecal.name", "Ace"}, {"shared.name", "A-"}, {"empty.name", ""}, {"accented.name", "\xC3\x89-"}});

  paUserContentCensoring::SetPlaceholder(paString::FromCString("Censored"));
  ExpectTexts({
      {"localDecal.name", "Ace"},
      {"shared.name", "A-Censored"},
      {"empty.name", ""},
      {"accented.name", "\xC3\x89-Censored"},
  });
  EXPECT_EQ(Eval("shared.name"), "A-Censored");
  // Reading the name leaves the stored name alone.
  EXPECT_STREQ(shared.m_name, "Ace");
  EXPECT_EQ(shared.GetDisplayName(), paString::FromCString("A-Censored"));
}

TEST_F(DecalTest, CensorRewritesTheStoredNameWithinItsBuffer) {
  CDecal local;
  local.SetStoredName("Ace");
  CDecal empty;
  Expose("localDecal", local);
  Expose("empty", empty);
  paUserContentCensoring::SetPlaceholder(paString::FromCString("Censored"));

  // Neither the sharing nor the setting is looked at.
  ASSERT_TRUE(Runs("localDecal:censor()"));
  EXPECT_STREQ(local.m_name, "A-Censored");
  for (int32_t i = 10; i < CDecal::kNameBytes; ++i) EXPECT_EQ(local.m_name[i], 0) << i;
  ASSERT_TRUE(Runs("localDecal:censor()"));  // the first byte is still A
  EXPECT_STREQ(local.m_name, "A-Censored");
  ASSERT_TRUE(Runs("empty:censor()"));
  EXPECT_EQ(empty.GetStoredName(), "");

  // A placeholder too long for the buffer is cut between whole characters:
  // "A-" and 30 two-byte characters are 62 bytes, a 31st would make 64.
  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "\xC3\xA9";
  paUserContentCensoring::SetPlaceholder(paString::FromCString(longText.c_str()));
  local.SetStoredName("Ace");
  local.Censor();
  EXPECT_EQ(local.GetStoredName(), "A-" + longText.substr(0, 60));
  EXPECT_EQ(local.m_name[62], 0);
  EXPECT_EQ(local.m_name[63], 0);

  // A one-byte-longer prefix fills all 63 bytes and keeps the zero.
  paUserContentCensoring::SetPlaceholder(paString::FromCString(("x" + longText).c_str()));
  local.Censor();
  EXPECT_EQ(local.GetStoredName().size(), 63u);
  EXPECT_EQ(local.m_name[63], 0);
}

TEST_F(DecalTest, NamesWithoutTheirZeroAreReadWithinTheBuffer) {
  CDecal decal;
  memset(decal.m_name, 'N', sizeof(decal.m_name));  // no zero anywhere
  decal.m_sharing.m_sharingId = 1;
  Expose("decal", decal);
  EXPECT_EQ(Eval("decal.name"), std::string(63, 'N'));

  // A character the cut would split is left out whole: 62 bytes of 'N' and
  // a three-byte character starting at byte 62.
  decal.m_name[62] = '\xE2';
  decal.m_name[63] = '\x82';
  EXPECT_EQ(Eval("decal.name"), std::string(62, 'N'));

  paUserContentCensoring::SetCensoringAll(true);
  EXPECT_EQ(Eval("decal.name"), "N-");
  // A broken first character shows as U+FFFD, never as a lone byte.
  decal.m_name[0] = '\xC3';
  EXPECT_EQ(Eval("decal.name"), "\xEF\xBF\xBD-");
}

TEST_F(DecalTest, ClassConstants) {
  ExpectTexts({{"CDecal.MaxNameLength()", "63"}, {"CDecal.MaxCustomNameLength()", "18"}});
}

}  // namespace
