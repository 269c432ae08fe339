#include "engine/app/design_maps.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/luabind/dataconfig/data_config_registry.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

// The script host's own set-up with the modules held as text; a script error
// is handled by a reload (so the build goes on, as when the user asks for
// one) and recorded.
class DesignMapsTest : public LuaTest {
 protected:
  DesignMapsTest() : LuaTest(Setup::ScriptHost) {}
  void SetUp() override {
    paDataConfigRegistry::Get().Reset();
    LuaTest::SetUp();
    m_host.SetErrorMode(paLuaErrorMode::Ask);
    m_handler.answer = true;
    ASSERT_TRUE(Runs("reloadPackages = function() end"));
    const char* const* modules = paGetDesignMapModules();
    for (int32_t i = 0; i < kDesignMapModuleCount; ++i) {
      m_modules.modules[modules[i]] = "return { Data = { { T" + std::to_string(i) + " = { a = { type = 'bool' } } } } }";
    }
  }
  void TearDown() override {
    LuaTest::TearDown();
    paDataConfigRegistry::Get().Reset();
  }
};

TEST_F(DesignMapsTest, TheSixModulesAddTheirTypesInOrderInEnvironmentsOfTheirOwn) {
  m_modules.modules["design.matchtypemap"] = "leaked = 1\nreturn { Data = { { T5 = { a = { type = 'bool' } } } } }";
  EXPECT_EQ(paBuildDataConfigMap(m_host, paDataConfigRegistry::Get()), kDesignMapModuleCount);
  const paDataConfigRegistry& registry = paDataConfigRegistry::Get();
  ASSERT_EQ(registry.GetTypeCount(), kDesignMapModuleCount);
  for (int32_t i = 0; i < kDesignMapModuleCount; ++i) {
    EXPECT_EQ(std::string(registry.GetType(i)->GetName().GetText()), "T" + std::to_string(i));
  }
  EXPECT_EQ(Eval("leaked"), "nil");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(DesignMapsTest, AModuleThatFailsIsNamedAndTheOthersStillGoIn) {
  m_modules.modules.erase("design.characters.skillmap");
  m_modules.modules["design.characters.statmap"] = "error('broken')";
  m_modules.modules["design.characters.identitymap"] = "return 5";
  m_modules.modules["design.matchtypemap"] = "return { Data = { { T5 = { a = 5 } } } }";
  testing::internal::CaptureStderr();
  EXPECT_EQ(paBuildDataConfigMap(m_host, paDataConfigRegistry::Get()), 2);
  const std::string errors = testing::internal::GetCapturedStderr();
  for (const char* name : {"design.characters.skillmap", "design.characters.statmap", "design.characters.identitymap",
                           "design.matchtypemap"}) {
    EXPECT_NE(errors.find(std::string("Design map ") + name + " was not loaded"), std::string::npos) << name;
  }
  EXPECT_EQ(paDataConfigRegistry::Get().GetTypeCount(), 2);
  EXPECT_EQ(m_handler.questions.size(), 3u);  // the missing module, the error, the refused type
  EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
