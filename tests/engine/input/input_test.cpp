#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <memory>
#include <string>

#include "engine/core/containers/hash_map.h"
#include "engine/core/text/string.h"
#include "engine/input/device_type.h"
#include "engine/input/input_action_tables.h"
#include "engine/input/input_map.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

// A handle of its own for a text, interned from a copy so that no literal is
// shared with the code under test.
paString Intern(const char* text) {
  const std::string copy(text);
  return paString::FromText(copy.data(), copy.size());
}

// ---------------------------------------------------------------------------
// Device kinds

TEST(DeviceType, NamesAreTheInternedRecordsAndGiveTheirKinds) {
  struct Case {
    const char* name;
    const paString* global;
    EDeviceType kind;
  };
  const Case cases[] = {
      {"Pad", &paDeviceNamePad, EDeviceType::Pad},
      {"Mouse", &paDeviceNameMouse, EDeviceType::Mouse},
      {"Keyboard", &paDeviceNameKeyboard, EDeviceType::Keyboard},
      {"Touch", &paDeviceNameTouch, EDeviceType::Touch},
      {"Invalid", &paDeviceNameInvalid, EDeviceType::Pad},  // not a kind: counts as a pad
  };
  for (const Case& c : cases) {
    const paString name = Intern(c.name);
    EXPECT_EQ(name.GetRecord(), c.global->GetRecord()) << c.name;
    EXPECT_EQ(paGetDeviceType(name), c.kind) << c.name;
  }
  EXPECT_EQ(paGetDeviceType(Intern("")), EDeviceType::None);
  EXPECT_EQ(static_cast<int>(EDeviceType::None), 255);
  EXPECT_EQ(paGetDeviceType(Intern("Joystick")), EDeviceType::Pad);
  EXPECT_EQ(paGetDeviceType(Intern("pad")), EDeviceType::Pad);  // another name, not the kind "Pad"
  EXPECT_EQ(paGetDeviceType(Intern("mouse")), EDeviceType::Pad);
}

TEST(DeviceType, ExitReleasesEveryNameAndLeavesItNull) {
  const paString keyboard = Intern("Keyboard");
  const int32_t held = keyboard.GetReferenceCount();
  paReleaseDeviceNames();
  for (const paString* name :
       {&paDeviceNamePad, &paDeviceNameMouse, &paDeviceNameKeyboard, &paDeviceNameTouch, &paDeviceNameInvalid}) {
    EXPECT_TRUE(name->IsNull());
  }
  EXPECT_EQ(keyboard.GetReferenceCount(), held - 1);
  // With the names gone, no device name is recognised.
  EXPECT_EQ(paGetDeviceType(keyboard), EDeviceType::Pad);

  paInternDeviceNames();
  EXPECT_EQ(paDeviceNameKeyboard, keyboard);
  EXPECT_EQ(keyboard.GetReferenceCount(), held);
}

class DeviceTypeLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
  }
};

TEST_F(DeviceTypeLuaTest, EnumHasTheFourKinds) {
  ExpectTexts({
      {"EDeviceType.Mouse:toInt()", "0"},
      {"EDeviceType.Keyboard:toInt()", "1"},
      {"EDeviceType.Pad:toInt()", "2"},
      {"EDeviceType.Touch:toInt()", "3"},
      {"EDeviceType.Count", "4"},
      {"tostring(EDeviceType:fromInt(2))", "Pad"},
  });
}

// ---------------------------------------------------------------------------
// Action tables

// Fills the tables as the controls' set-up does, and clears them afterwards.
class InputActionTest : public ::testing::Test {
 protected:
  void TearDown() override { paClearInputActionTables(); }

  static void ResetAll() {
    for (EDeviceType kind : {EDeviceType::Pad, EDeviceType::Mouse, EDeviceType::Keyboard, EDeviceType::Touch}) {
      ASSERT_TRUE(paResetInputActionTable(kind));
    }
  }
};

TEST_F(InputActionTest, TablesAreLaidOutEmptyAndAnswerMinusOne) {
  for (const paInputActionTable& table : paInputActionTables) {
    EXPECT_EQ(table.GetCapacity(), 0);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetEmptyKey(), -1);
    EXPECT_EQ(table.GetGrowStep(), -1);
    EXPECT_EQ(table.GetSlotSize(), 12);
  }
  const paString jump = Intern("Jump");
  for (uint8_t kind = 0; kind < 4; ++kind) EXPECT_EQ(paInputMap::FindActionId(kind, jump), -1);
}

TEST_F(InputActionTest, LookupsGoByKindAndByText) {
  ResetAll();
  EXPECT_EQ(paInputActionTables[static_cast<int>(EDeviceType::Keyboard)].GetCapacity(), paHashSlotCount(120));
  EXPECT_EQ(paInputActionTables[static_cast<int>(EDeviceType::Pad)].GetCapacity(), paHashSlotCount(16));

  paAddInputAction(EDeviceType::Keyboard, Intern("Jump"), 5, 9);
  paAddInputAction(EDeviceType::Keyboard, Intern("Serve"), 7);
  paAddInputAction(EDeviceType::Pad, Intern("Serve"), 3);

  // A handle interned elsewhere from the same text finds the same action.
  const paString jump = Intern("Jump");
  const paString serve = Intern("Serve");
  struct Case {
    EDeviceType kind;
    const paString* name;
    int32_t control;
  };
  const Case cases[] = {
      {EDeviceType::Keyboard, &jump, 5},  {EDeviceType::Keyboard, &serve, 7}, {EDeviceType::Pad, &serve, 3},
      {EDeviceType::Pad, &jump, -1},      {EDeviceType::Mouse, &jump, -1},    {EDeviceType::Touch, &serve, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paInputMap::FindActionId(static_cast<uint8_t>(c.kind), *c.name), c.control)
        << static_cast<int>(c.kind) << " " << c.name->GetText();
  }
  EXPECT_EQ(paInputMap::FindActionId(static_cast<uint8_t>(EDeviceType::Keyboard), Intern("Lob")), -1);
  // Kinds outside the four tables have no actions.
  EXPECT_EQ(paInputMap::FindActionId(4, jump), -1);
  EXPECT_EQ(paInputMap::FindActionId(255, jump), -1);

  // Exit clears every table.
  paClearInputActionTables();
  for (const paInputActionTable& table : paInputActionTables) EXPECT_EQ(table.GetCapacity(), 0);
  EXPECT_EQ(paInputMap::FindActionId(static_cast<uint8_t>(EDeviceType::Keyboard), jump), -1);
}

// ---------------------------------------------------------------------------
// Input-map table

// Marks every slot of a record: count 7, the other words 9.
void Mark(paInputMap& map) {
  for (paInputBinding& binding : map.bindings) {
    for (paInputSlot& slot : binding.slots) {
      slot.count = 7;
      slot.capacity = 9;
      slot.channelId = 9;
    }
  }
}

bool IsDestroyed(const paInputMap& map) {
  for (const paInputBinding& binding : map.bindings) {
    for (const paInputSlot& slot : binding.slots) {
      if (slot.count != 0 || slot.channelId != 9) return false;
    }
  }
  return true;
}

TEST(InputMapTable, StartsWithNineSlotsForSevenMaps) {
  EXPECT_EQ(g_paInputMapTable.GetCapacity(), 9);
  EXPECT_EQ(g_paInputMapTable.GetMaxCount(), 7);
  EXPECT_EQ(g_paInputMapTable.GetGrowStep(), 0);
  EXPECT_EQ(g_paInputMapTable.GetSlotSize(), 20488);
  EXPECT_TRUE(g_paInputMapTable.GetEmptyKey() == nullptr);
  EXPECT_EQ(paInputMap::FindByName(Intern("Default")), nullptr);
}

TEST(InputMapTable, FindsStoredMapsByNameAndDestroysThemAtExit) {
  const paString menu = Intern("Menu");
  const paString match = Intern("Match");
  const int32_t held = menu.GetReferenceCount();
  paInputMapSlot* stored = g_paInputMapTable.FindOrAdd(menu);
  Mark(stored->m_map);
  g_paInputMapTable.FindOrAdd(match)->m_map.bindings[0].slots[1].count = 3;

  EXPECT_EQ(paInputMap::FindByName(Intern("Menu")), &stored->m_map);
  EXPECT_EQ(paInputMap::FindByName(Intern("Replay")), nullptr);
  EXPECT_EQ(menu.GetReferenceCount(), held + 1);

  // The exit handler's teardown.
  g_paInputMapTable.Shutdown();
  EXPECT_TRUE(IsDestroyed(stored->m_map));  // the record stays in the table's own buffer
  EXPECT_EQ(menu.GetReferenceCount(), held);
  EXPECT_EQ(g_paInputMapTable.GetCapacity(), 0);
  EXPECT_EQ(g_paInputMapTable.GetMaxCount(), 0);
  EXPECT_EQ(g_paInputMapTable.GetCount(), 0);
  EXPECT_EQ(paInputMap::FindByName(menu), nullptr);

  ASSERT_TRUE(g_paInputMapTable.Reserve(7));  // as start-up left it, for the tests after
}

TEST(InputMapTableDeathTest, AnEighthMapStopsTheProgram) {
  EXPECT_DEATH(
      {
        auto table = std::make_unique<paInputMapTable>();
        for (int i = 0; i < 8; ++i) table->FindOrAdd(Intern(("map" + std::to_string(i)).c_str()));
      },
      "");
}

}  // namespace
