#include "engine/zedazi/string_verification.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <lua.hpp>

#include "engine/core/text/name_hash.h"
#include "engine/core/text/string.h"
#include "engine/luabind/lua_test_fixture.h"
#include "engine/render/decal.h"
#include "engine/render/decal_lua.h"
#include "engine/zedazi/string_verification_lua.h"

namespace {

TEST(StringVerification, QueuesATextOnceUnlessAllowedOrJudged) {
  paStringVerification verification;
  verification.AddAllowedHash(paFnvHashStringLower("deuce"));
  verification.AddAllowedHash(paFnvHashStringLower("love"));
  verification.AddAllowedHash(paFnvHashStringLower("advantage"));

  // Allowed by the folded hash, whatever the case.
  EXPECT_FALSE(verification.AddString("Deuce"));
  EXPECT_FALSE(verification.AddString("LOVE"));
  EXPECT_EQ(verification.GetQueue().GetCount(), 0);

  // Queued once: the same text again, interned or not, is queued already.
  EXPECT_TRUE(verification.AddString("Ace"));
  EXPECT_FALSE(verification.AddString(paString::FromCString("Ace")));
  EXPECT_FALSE(verification.AddString("Ace"));
  EXPECT_TRUE(verification.AddString("ace"));  // a different text
  ASSERT_EQ(verification.GetQueue().GetCount(), 2);
  EXPECT_EQ(verification.GetQueue()[0], paString::FromCString("Ace"));

  // Once judged, the text leaves the queue and each offer repeats its verdict.
  verification.SetVerdict(paString::FromCString("Ace"), false);
  EXPECT_EQ(verification.GetQueue().GetCount(), 1);
  EXPECT_FALSE(verification.AddString("Ace"));
  EXPECT_FALSE(verification.AddString("Ace"));
  ASSERT_EQ(verification.GetResults().GetCount(), 2);
  EXPECT_EQ(verification.GetResults()[1].m_text, paString::FromCString("Ace"));
  EXPECT_FALSE(verification.GetResults()[1].m_isValid);
  EXPECT_EQ(verification.GetQueue().GetCount(), 1);
}

class DecalVerificationTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    SetGlobalObject("verification", *paLua::GetStringVerificationRecord(), &m_verification);
  }

  paStringVerification m_verification;
};

TEST_F(DecalVerificationTest, DecalsOfferTheirNamesOnce) {
  CDecal ace;
  ace.SetStoredName("Ace");
  CDecal again;
  again.SetStoredName("Ace");
  CDecal empty;
  SetGlobalObject("ace", *paLua::GetDecalRecord(), &ace);
  SetGlobalObject("again", *paLua::GetDecalRecord(), &again);
  SetGlobalObject("empty", *paLua::GetDecalRecord(), &empty);

  EXPECT_TRUE(Returns("ace:addStringsToBeVerified(verification)", {"\"Ace\"\n"}));
  EXPECT_TRUE(Returns("ace:addStringsToBeVerified(verification)", {""}));
  EXPECT_TRUE(Returns("again:addStringsToBeVerified(verification)", {""}));
  EXPECT_TRUE(Returns("empty:addStringsToBeVerified(verification)", {"\"\"\n"}));
  EXPECT_EQ(m_verification.GetQueue().GetCount(), 2);

  m_verification.SetVerdict(paString::FromCString("Ace"), true);
  EXPECT_TRUE(Returns("ace:addStringsToBeVerified(verification)", {""}));
  EXPECT_EQ(m_verification.GetResults().GetCount(), 1);

  EXPECT_TRUE(Fails("ace:addStringsToBeVerified(ace)", "CStringVerification expected"));
  EXPECT_TRUE(Fails("ace:addStringsToBeVerified()", "CStringVerification expected"));
}

TEST_F(DecalVerificationTest, AllowedNamesAreNotOffered) {
  m_verification.AddAllowedHash(paFnvHashStringLower("ace"));
  CDecal ace;
  ace.SetStoredName("ACE");
  EXPECT_EQ(ace.AddStringToBeVerified(m_verification), paString::GetEmpty());
  EXPECT_EQ(m_verification.GetQueue().GetCount(), 0);
}

}  // namespace
