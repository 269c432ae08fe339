#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <lua.hpp>
#include <memory>
#include <string>

#include "engine/app/environment.h"
#include "engine/input/control_manager.h"
#include "engine/input/input_action_properties.h"
#include "engine/input/input_action_tables.h"
#include "engine/input/input_channels.h"
#include "engine/input/input_definitions.h"
#include "engine/input/input_device_list.h"
#include "engine/input/input_map.h"
#include "engine/input/input_object.h"
#include "engine/luabind/lua_test_fixture.h"
#include "scripted_input_device.h"

// Input objects over the real control manager: a keyboard, a mouse and pad
// 0, every binder registered, the channel definitions built from no
// switches. Tests define actions with DefineActions (a Lua table, as the
// scripts give it) and bind channels with Bind before making a CInput.
//
//   DefineActions("{[0] = {trigger = ETriggerType.Press, timeout = 0.25}}");
//   Bind("Gamepad", 0, 0, kCross);
//   auto input = MakeInput();
//   input->BindToController(&manager, PadInfo());
class InputObjectTest : public LuaTest {
 protected:
  static constexpr int32_t kCross = 7;

  void RegisterBinders() override { RunAllBinders(); }

  void SetUp() override {
    LuaTest::SetUp();
    const paEnvironment switches;
    ASSERT_TRUE(paInputDefinitions::Init(switches.AsSwitchLookup()));
    ASSERT_TRUE(list.Add(&keyboard));
    ASSERT_TRUE(list.Add(&mouse));
    ASSERT_TRUE(list.Add(&pad));
    ASSERT_TRUE(manager.SetDeviceList(&list));
    lua_pushcfunction(L, &paInputActionProperties::ReadTableFunction);
    lua_setglobal(L, "defineActions");
  }

  void TearDown() override {
    paInputMap::Destroy(g_paInputMapTable);
    paInputActionProperties::Clear();
    paClearInputActionTables();
    LuaTest::TearDown();
  }

  void DefineActions(const std::string& table) { ASSERT_TRUE(Runs("defineActions(" + table + ")")); }

  // Slot `slot` of the action's binding in the named map holds `channelId`
  // (kInputChannelInverted set for the negative direction).
  static void Bind(const char* map, int32_t action, int32_t slot, uint32_t channelId) {
    paInputSlot& target = paInputMap::FindOrAdd(paString::FromCString(map)).bindings[action].slots[slot];
    target.count = 1;
    target.capacity = 1;
    target.channelId = channelId;
  }

  static std::unique_ptr<CInput> MakeInput() { return std::make_unique<CInput>(); }

  static CInputControllerInfo PadInfo(int32_t index = 0) {
    CInputControllerInfo info = CInputControllerInfo::MakeEmpty();
    info.type = EDeviceType::Pad;
    info.controllerIndex = index;
    return info;
  }

  // The primary keyboard channel of a key name.
  static int32_t Key(const char* name) {
    paInputChannelPair pair;
    EXPECT_TRUE(paInputDefinitions::FindChannels(EDeviceType::Keyboard, paString::FromCString(name), &pair)) << name;
    return pair.primary;
  }

  paScriptedInputDevice keyboard{EDeviceType::Keyboard, kKeyboardChannelCount};
  paScriptedInputDevice mouse{EDeviceType::Mouse, kMouseChannelCount};
  paScriptedInputDevice pad{EDeviceType::Pad, kPadChannelCount, 0};
  paInputDeviceList list;
  CInputControlManager manager;
};
