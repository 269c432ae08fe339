#include "engine/sound/localisation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <lua.hpp>

#include "engine/core/containers/int_hash.h"
#include "engine/core/text/string.h"
#include "engine/luabind/lua_test_fixture.h"
#include "engine/render/decal.h"
#include "engine/render/decal_lua.h"
#include "engine/sound/language_code_table.h"

namespace {

// ---------------------------------------------------------------------------
// Language codes

TEST(LanguageCodeTable, StartsWithSixteenFreeSlotsForTwelveLanguages) {
  EXPECT_EQ(paLanguageCodeTable.GetCapacity(), 16);
  EXPECT_EQ(paLanguageCodeTable.GetMaxCount(), 12);
  EXPECT_EQ(paLanguageCodeTable.GetCount(), 0);
  EXPECT_EQ(paLanguageCodeTable.GetGrowStep(), 0);
  EXPECT_EQ(paLanguageCodeTable.GetSlotSize(), 16);
  for (int32_t slot = 0; slot < 16; ++slot) EXPECT_EQ(paLanguageCodeTable.GetKey(slot), 12) << slot;
  // Nothing filled yet: every language reads as English.
  EXPECT_EQ(paLocalisation::GetLanguageCode(1), paString::FromCString("en"));
}

TEST(LanguageCodeTable, FillingGivesEveryLanguageItsCode) {
  paLocalisation::FillLanguageCodes();
  const char* const codes[] = {"en", "fr", "de", "it", "es", "pl", "ru", "pt-BR", "zh-Hans", "zh-Hant", "ja", "ko"};
  for (uint8_t language = 0; language < 12; ++language) {
    const paString code = paLocalisation::GetLanguageCode(language);
    EXPECT_EQ(code, paString::FromCString(codes[language])) << int{language};
    // Each language sits on the probe path from its integer hash's home slot.
    const int32_t home = static_cast<int32_t>(paHashInt(language) % 16u);
    int32_t slot = home;
    while (paLanguageCodeTable.GetKey(slot) != language) {
      ASSERT_NE(paLanguageCodeTable.GetKey(slot), 12) << "free slot before language " << int{language};
      slot = (slot + 1) % 16;
    }
  }
  EXPECT_EQ(paLanguageCodeTable.GetCount(), 12);
  // Above 11 there is no language: English.
  for (uint8_t language : {12, 13, 255}) {
    EXPECT_EQ(paLocalisation::GetLanguageCode(language), paString::FromCString("en")) << int{language};
  }
  // Filling again keeps one entry per language.
  paLocalisation::FillLanguageCodes();
  EXPECT_EQ(paLanguageCodeTable.GetCount(), 12);

  // The exit handler's teardown: every slot free and no code held.
  const paString korean = paString::FromCString("ko");
  const int32_t held = korean.GetReferenceCount();
  paLanguageCodeTable.Shutdown();
  EXPECT_EQ(korean.GetReferenceCount(), held - 1);
  EXPECT_EQ(paLanguageCodeTable.GetCapacity(), 0);
  EXPECT_EQ(paLanguageCodeTable.GetMaxCount(), 0);
  EXPECT_EQ(paLanguageCodeTable.GetCount(), 0);
  paLanguageCodeTable.ReserveLanguages();
  for (int32_t slot = 0; slot < 16; ++slot) EXPECT_EQ(paLanguageCodeTable.GetKey(slot), 12) << slot;
}

TEST(LanguageCodeTableDeathTest, AThirteenthEntryStopsTheProgram) {
  EXPECT_DEATH(
      {
        paLocalisation::FillLanguageCodes();
        paLanguageCodeTable.SetCode(static_cast<ELanguage>(13), paString::FromCString("xx"));
      },
      "");
}

// ---------------------------------------------------------------------------
// Censoring

class CensorTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
  }
  void TearDown() override {
    paLocalisation::SetCensorAllUGC(false);
    paLocalisation::SetCensoredPlaceholder(paString::GetEmpty());
    LuaTest::TearDown();
  }
};

TEST_F(CensorTest, ScriptsSwitchCensoringOfSharedDecalNames) {
  CDecal shared;
  shared.SetStoredName("Ace");
  shared.m_sharing.m_sharingId = 3;
  SetGlobalObject("shared", *paLua::GetDecalRecord(), &shared);

  EXPECT_TRUE(Returns("getCensorAllUGC()", {false}));
  EXPECT_EQ(paLocalisation::GetCensoredPlaceholder(), paString::GetEmpty());
  ASSERT_TRUE(Runs("setCensorAllUGC(true, 'ignored')"));
  EXPECT_TRUE(Returns("getCensorAllUGC()", {true}));
  EXPECT_TRUE(paLocalisation::GetCensorAllUGC());
  EXPECT_EQ(Eval("shared.name"), "A-");

  // The language's texts loaded.
  paLocalisation::SetCensoredPlaceholder(paString::FromCString("Zensiert"));
  EXPECT_EQ(Eval("shared.name"), "A-Zensiert");

  ASSERT_TRUE(Runs("setCensorAllUGC(nil)"));
  EXPECT_TRUE(Returns("getCensorAllUGC()", {false}));
  EXPECT_EQ(Eval("shared.name"), "Ace");
}

}  // namespace
