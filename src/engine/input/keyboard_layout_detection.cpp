#include "engine/input/keyboard_layout_detection.h"

#include <strings.h>

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_namespace_table.h"
#include "engine/luabind/types/enum_binder.h"
#include "platform/windows/keyboard_layout.h"

namespace {

constexpr const char* kFrenchLayouts[] = {"0000040C", "0000100C", "0000080C"};
constexpr const char* kGermanLayouts[] = {"0000041C", "00000407", "00000405", "0000040E",
                                          "00010415", "00010418", "0000041B", "00000807"};

template <size_t N>
bool IsOneOf(const char* layoutId, const char* const (&ids)[N]) {
  // Hexadecimal digits: either case names the same layout.
  for (const char* id : ids) {
    if (strcasecmp(layoutId, id) == 0) return true;
  }
  return false;
}

}  // namespace

EKeyboardLayout paKeyboardLayoutFromId(const char* layoutId) {
  if (!layoutId) return EKeyboardLayout::English;
  if (IsOneOf(layoutId, kFrenchLayouts)) return EKeyboardLayout::French;
  if (IsOneOf(layoutId, kGermanLayouts)) return EKeyboardLayout::German;
  return EKeyboardLayout::English;
}

EKeyboardLayout paDetectKeyboardLayout() {
  char layoutId[9] = {};
  if (!platform::GetKeyboardLayoutName(layoutId)) return EKeyboardLayout::English;
  return paKeyboardLayoutFromId(layoutId);
}

// ---------------------------------------------------------------------------
// Lua enum "EKeyboardLayout" and "KeyBoardDetectPC"

namespace {

constinit paLuaClassRecord s_keyboardLayoutRecord;

}  // namespace

// A layout result crosses as its "EKeyboardLayout" value object.
template <>
struct paLuaStack<EKeyboardLayout> {
  static int Push(lua_State* state, EKeyboardLayout layout) {
    return paLua::EnumPush(state, &s_keyboardLayoutRecord, &layout);
  }
};

namespace {

void RegisterKeyboardLayout(lua_State* state) {
  paLua::EnumClass(state, &s_keyboardLayoutRecord, "EKeyboardLayout", static_cast<int32_t>(sizeof(EKeyboardLayout)))
      .Add(EKeyboardLayout::English, "English")
      .Add(EKeyboardLayout::French, "French")
      .Add(EKeyboardLayout::German, "German")
      .SetDefault(static_cast<int32_t>(EKeyboardLayout::English))
      .End(3);

  paLua::PushNamespaceTable(state, "KeyBoardDetectPC");
  paLua::Namespace(state).Function<&paDetectKeyboardLayout>("detectKeyboardLayout");
  lua_pop(state, 1);
}

paLuaBinder s_keyboardLayoutBinder(&RegisterKeyboardLayout);

}  // namespace

paLuaClassRecord* paGetKeyboardLayoutRecord() { return &s_keyboardLayoutRecord; }
