#pragma once

#include <cstdint>

struct lua_State;
struct paLuaClassRecord;

// The enumerations of game actions and of what drives them: the game's
// actions (the ids of the input maps and the action properties), how an
// action fires from its channels, the control schemes, stick patterns,
// touch gestures, the touch configuration and fling gestures. Scripts see
// each as an enum table of the same name ("EInputType", "ETriggerType", ...).
//
//   paLua::RegisterInputActionEnumsFirst(state);   // in a binder that reads them
//   const int32_t action = paLua::CheckInputEnum(state, paLua::GetInputTypeRecord(), 2,
//                                                static_cast<int32_t>(EInputType::Count));
//
// Every script argument of these types is the value object, an entry name
// ("Serve_Basic") or the number.

enum class EInputType : int32_t {
  Global_MovePlayerLeft = 0,
  Global_MovePlayerRight,
  Global_MovePlayerUp,
  Global_MovePlayerDown,
  Global_FineTuneLeft,
  Global_FineTuneRight,
  Global_FineTuneUp,
  Global_FineTuneDown,
  Global_SwitchRuleStates,
  DontHaveBall_SmashToggle,
  Adrenaline_Modifier,
  Stroke_TargetLeft,
  Stroke_TargetRight,
  Stroke_TargetUp,
  Stroke_TargetDown,
  Stroke_Flat,
  Stroke_FlatHeld,
  Stroke_TopSpin,
  Stroke_TopSpinHeld,
  Stroke_Slice,
  Stroke_SliceHeld,
  Stroke_Lob,
  Stroke_LobHeld,
  Stroke_DropShot,
  Stroke_DropShotHeld,
  Stroke_StrokeModifier,
  Serve_Basic,
  Serve_BasicHeld,
  Serve_Advanced,
  Serve_AdvancedHeld,
  Serve_Underarm,
  Serve_UnderarmHeld,
  Serve_IncreaseAngle,
  Serve_DecreaseAngle,
  Serve_MoveLeft,
  Serve_MoveRight,
  Challenge_button,
  Challenge_button1,
  Challenge_button2,
  PointReaction_Positive,
  PointReaction_Negative,
  ViewReplay_View,
  Tactics_Net,
  Tactics_Baseline,
  Tactics_IDuece,
  Tactics_IAd,
  Tactics_NetInv,
  Tactics_BaselineInv,
  Tactics_IDueceInv,
  Tactics_IAdInv,
  Tactics_ServeVolly,
  SkipCutscene_1,
  SkipCutscene_2,
  SkipCutscene_3,
  SkipCutscene_4,
  Debug_Forehand,
  Debug_Backhand,
  Debug_SelectNextPlayer,
  Count
};
static_assert(static_cast<int32_t>(EInputType::Serve_Basic) == 26);
static_assert(static_cast<int32_t>(EInputType::Count) == 58);

enum class ETriggerType : int32_t { None, Press, Release, Down, Up, Hold, Tap, DoubleTap, Count };

enum class EInputScheme : int32_t { Standard, Classic, StandardLegacy, Count };

enum class EStickPattern : int32_t {
  None,
  Roll180To0CW,
  Roll180To0CCW,
  Roll90To0CW,
  Roll90To0CCW,
  Roll270To0CW,
  Roll270To0CCW,
  Roll0To180CW,
  Roll0To180CCW,
  Roll90To180CW,
  Roll90To180CCW,
  Roll270To180CW,
  Roll270To180CCW,
  Count
};

enum class ETouchGestureType : int32_t { None, Fling, LongPress, SingleTapUp, ShowPress, VirtualButton, Count };

// Kept in one-byte fields.
enum class ETouchInputConfiguration : uint8_t { Pointer, VirtualController, Count };

enum class EFlingGesture : int32_t {
  None,
  Single,
  SingleSlow,
  SingleFast,
  SingleUpwards,
  SingleUpwardsSlow,
  SingleUpwardsFast,
  SingleDownwards,
  SingleDownwardsSlow,
  SingleDownwardsFast,
  DoubleSlow,
  DoubleFast,
  DoubleUpwards,
  DoubleUpwardsSlow,
  DoubleUpwardsFast,
  Count
};

namespace paLua {

paLuaClassRecord* GetInputTypeRecord();
paLuaClassRecord* GetTriggerTypeRecord();
paLuaClassRecord* GetInputSchemeRecord();
paLuaClassRecord* GetStickPatternRecord();
paLuaClassRecord* GetTouchGestureTypeRecord();
paLuaClassRecord* GetTouchInputConfigurationRecord();
paLuaClassRecord* GetFlingGestureRecord();

// Registers the seven enums (once per state) before a binder that reads them.
void RegisterInputActionEnumsFirst(lua_State* state);

// An enum argument given as its value object, an entry name or an integer; a
// Lua error naming the enum unless 0 <= value < count.
int32_t CheckInputEnum(lua_State* state, paLuaClassRecord* record, int index, int32_t count);

// The value at `index` read as CheckInputEnum reads it; false (value
// untouched) instead of the error.
bool ReadInputEnum(lua_State* state, paLuaClassRecord* record, int index, int32_t count, int32_t& value);

// The enum's script name ("ETriggerType"), for messages.
const char* GetInputEnumName(paLuaClassRecord* record);

// The value of the enum's value object at `index`; false (value untouched)
// for anything else, a value object of another enum included.
bool ToInputEnum(lua_State* state, paLuaClassRecord* record, int index, int32_t& value);

}  // namespace paLua
