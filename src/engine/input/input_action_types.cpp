#include "engine/input/input_action_types.h"

#include <cmath>
#include <cstring>
#include <lua.hpp>
#include <span>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/types/enum_binder.h"

// The enum tables of the game's actions, trigger kinds, schemes, stick
// patterns, touch gestures, touch configuration and fling gestures, and the
// one reader their script arguments go through. The entries are numbered by
// position, as the C++ enums are.

namespace {

constinit paLuaClassRecord s_inputTypeRecord;
constinit paLuaClassRecord s_triggerTypeRecord;
constinit paLuaClassRecord s_inputSchemeRecord;
constinit paLuaClassRecord s_stickPatternRecord;
constinit paLuaClassRecord s_touchGestureTypeRecord;
constinit paLuaClassRecord s_touchInputConfigurationRecord;
constinit paLuaClassRecord s_flingGestureRecord;

constexpr const char* kInputTypeNames[] = {
    "Global_MovePlayerLeft", "Global_MovePlayerRight", "Global_MovePlayerUp", "Global_MovePlayerDown",
    "Global_FineTuneLeft", "Global_FineTuneRight", "Global_FineTuneUp", "Global_FineTuneDown",
    "Global_SwitchRuleStates", "DontHaveBall_SmashToggle", "Adrenaline_Modifier", "Stroke_TargetLeft",
    "Stroke_TargetRight", "Stroke_TargetUp", "Stroke_TargetDown", "Stroke_Flat",
    "Stroke_FlatHeld", "Stroke_TopSpin", "Stroke_TopSpinHeld", "Stroke_Slice",
    "Stroke_SliceHeld", "Stroke_Lob", "Stroke_LobHeld", "Stroke_DropShot",
    "Stroke_DropShotHeld", "Stroke_StrokeModifier", "Serve_Basic", "Serve_BasicHeld",
    "Serve_Advanced", "Serve_AdvancedHeld", "Serve_Underarm", "Serve_UnderarmHeld",
    "Serve_IncreaseAngle", "Serve_DecreaseAngle", "Serve_MoveLeft", "Serve_MoveRight",
    "Challenge_button", "Challenge_button1", "Challenge_button2", "PointReaction_Positive",
    "PointReaction_Negative", "ViewReplay_View", "Tactics_Net", "Tactics_Baseline",
    "Tactics_IDuece", "Tactics_IAd", "Tactics_NetInv", "Tactics_BaselineInv",
    "Tactics_IDueceInv", "Tactics_IAdInv", "Tactics_ServeVolly", "SkipCutscene_1",
    "SkipCutscene_2", "SkipCutscene_3", "SkipCutscene_4", "Debug_Forehand",
    "Debug_Backhand", "Debug_SelectNextPlayer",
};
static_assert(std::size(kInputTypeNames) == static_cast<size_t>(EInputType::Count));

constexpr const char* kTriggerTypeNames[] = {"None", "Press", "Release", "Down", "Up", "Hold", "Tap", "DoubleTap"};
static_assert(std::size(kTriggerTypeNames) == static_cast<size_t>(ETriggerType::Count));

constexpr const char* kInputSchemeNames[] = {"Standard", "Classic", "StandardLegacy"};
static_assert(std::size(kInputSchemeNames) == static_cast<size_t>(EInputScheme::Count));

constexpr const char* kStickPatternNames[] = {
    "None",           "Roll180To0CW",   "Roll180To0CCW",  "Roll90To0CW",   "Roll90To0CCW",
    "Roll270To0CW",   "Roll270To0CCW",  "Roll0To180CW",   "Roll0To180CCW", "Roll90To180CW",
    "Roll90To180CCW", "Roll270To180CW", "Roll270To180CCW",
};
static_assert(std::size(kStickPatternNames) == static_cast<size_t>(EStickPattern::Count));

constexpr const char* kTouchGestureTypeNames[] = {"None",        "Fling",     "LongPress",
                                                  "SingleTapUp", "ShowPress", "VirtualButton"};
static_assert(std::size(kTouchGestureTypeNames) == static_cast<size_t>(ETouchGestureType::Count));

constexpr const char* kTouchInputConfigurationNames[] = {"Pointer", "VirtualController"};
static_assert(std::size(kTouchInputConfigurationNames) == static_cast<size_t>(ETouchInputConfiguration::Count));

constexpr const char* kFlingGestureNames[] = {
    "None",          "Single",          "SingleSlow",        "SingleFast",          "SingleUpwards",
    "SingleUpwardsSlow", "SingleUpwardsFast", "SingleDownwards", "SingleDownwardsSlow", "SingleDownwardsFast",
    "DoubleSlow",    "DoubleFast",      "DoubleUpwards",     "DoubleUpwardsSlow",   "DoubleUpwardsFast",
};
static_assert(std::size(kFlingGestureNames) == static_cast<size_t>(EFlingGesture::Count));

struct EnumDescription {
  paLuaClassRecord* record;
  const char* name;
  std::span<const char* const> entries;
  int32_t fieldBytes;
};

const EnumDescription kEnums[] = {
    {&s_inputTypeRecord, "EInputType", kInputTypeNames, 4},
    {&s_triggerTypeRecord, "ETriggerType", kTriggerTypeNames, 4},
    {&s_inputSchemeRecord, "EInputScheme", kInputSchemeNames, 4},
    {&s_stickPatternRecord, "EStickPattern", kStickPatternNames, 4},
    {&s_touchGestureTypeRecord, "ETouchGestureType", kTouchGestureTypeNames, 4},
    {&s_touchInputConfigurationRecord, "ETouchInputConfiguration", kTouchInputConfigurationNames,
     static_cast<int32_t>(sizeof(ETouchInputConfiguration))},
    {&s_flingGestureRecord, "EFlingGesture", kFlingGestureNames, 4},
};

const EnumDescription* FindDescription(const paLuaClassRecord* record) {
  for (const EnumDescription& description : kEnums) {
    if (description.record == record) return &description;
  }
  return nullptr;
}

void RegisterInputActionEnums(lua_State* state) {
  for (const EnumDescription& description : kEnums) {
    paEnumBinder binder = paLua::EnumClass(state, description.record, description.name, description.fieldBytes);
    const int32_t count = static_cast<int32_t>(description.entries.size());
    for (int32_t value = 0; value < count; ++value) binder.Add(value, description.entries[static_cast<size_t>(value)]);
    binder.End(count);
  }
}

paLuaBinder s_inputActionEnumsBinder(&RegisterInputActionEnums);

// The value of an argument that is some enum's value object, and that
// enum's record.
bool ToEnumObject(lua_State* state, int index, int32_t& value, const paLuaClassRecord*& record) {
  if (lua_type(state, index) != LUA_TUSERDATA) return false;
  const paLuaObjectHeader* header = paLua::ToObjectHeader(state, index);
  if (!header || !header->m_object || header->GetRecord()->m_kind != kLuaKindEnum) return false;
  record = header->GetRecord();
  // Value objects hold the 32-bit value whatever the width of the enum's
  // engine fields.
  memcpy(&value, header->m_object, sizeof(value));
  return true;
}

}  // namespace

paLuaClassRecord* paLua::GetInputTypeRecord() { return &s_inputTypeRecord; }
paLuaClassRecord* paLua::GetTriggerTypeRecord() { return &s_triggerTypeRecord; }
paLuaClassRecord* paLua::GetInputSchemeRecord() { return &s_inputSchemeRecord; }
paLuaClassRecord* paLua::GetStickPatternRecord() { return &s_stickPatternRecord; }
paLuaClassRecord* paLua::GetTouchGestureTypeRecord() { return &s_touchGestureTypeRecord; }
paLuaClassRecord* paLua::GetTouchInputConfigurationRecord() { return &s_touchInputConfigurationRecord; }
paLuaClassRecord* paLua::GetFlingGestureRecord() { return &s_flingGestureRecord; }

bool paLua::ToInputEnum(lua_State* state, paLuaClassRecord* record, int index, int32_t& value) {
  int32_t read = 0;
  const paLuaClassRecord* objectRecord = nullptr;
  if (!ToEnumObject(state, index, read, objectRecord) || objectRecord != record) return false;
  value = read;
  return true;
}

void paLua::RegisterInputActionEnumsFirst(lua_State* state) { s_inputActionEnumsBinder.RunFirst(state); }

bool paLua::ReadInputEnum(lua_State* state, paLuaClassRecord* record, int index, int32_t count, int32_t& value) {
  switch (lua_type(state, index)) {
    case LUA_TNUMBER: {
      const lua_Number number = lua_tonumber(state, index);
      // The range test keeps the conversion defined and refuses NaN.
      if (!(number >= 0.0 && number < static_cast<lua_Number>(count)) || std::floor(number) != number) return false;
      value = static_cast<int32_t>(number);
      return true;
    }
    case LUA_TSTRING: {
      const EnumDescription* description = FindDescription(record);
      if (!description) return false;
      const char* text = lua_tostring(state, index);
      const int32_t entries = static_cast<int32_t>(description->entries.size());
      for (int32_t entry = 0; entry < entries && entry < count; ++entry) {
        if (strcmp(description->entries[static_cast<size_t>(entry)], text) == 0) {
          value = entry;
          return true;
        }
      }
      return false;
    }
    case LUA_TUSERDATA: {
      int32_t read = 0;
      if (!ToInputEnum(state, record, index, read) || read < 0 || read >= count) return false;
      value = read;
      return true;
    }
    default:
      return false;
  }
}

const char* paLua::GetInputEnumName(paLuaClassRecord* record) {
  const EnumDescription* description = FindDescription(record);
  return description ? description->name : (record->m_name ? record->m_name : "enum");
}

int32_t paLua::CheckInputEnum(lua_State* state, paLuaClassRecord* record, int index, int32_t count) {
  int32_t value = 0;
  if (!ReadInputEnum(state, record, index, count, value)) {
    const char* given = lua_type(state, index) == LUA_TNUMBER || lua_type(state, index) == LUA_TSTRING
                            ? lua_pushfstring(state, "'%s'", lua_tostring(state, index))
                            : luaL_typename(state, index);
    luaL_argerror(state, index,
                  lua_pushfstring(state, "%s expected (an entry, its name or an integer from 0 to %d), got %s",
                                  GetInputEnumName(record), count - 1, given));
  }
  return value;
}
