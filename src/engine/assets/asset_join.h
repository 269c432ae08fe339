#pragma once

// Joins and holds: a script counts the pieces of work it waits for. A join
// (CJoin) is made with an identifier; each hold (CHold) made on it is one
// piece still outstanding, released (or cancelled) when that piece is done.
//
//   local join = CJoin(notifier, "menu")
//   local hold = CHold(join, "music")       -- hold.identifier == "menu->music"
//   ...
//   join:releaseHold(hold)                  -- or join:cancelHold(hold)
//   if not join:hasHoldsWaiting() then ... end
//
// Lifetimes: both are shared with Lua (paLuaSharedInstance). A hold holds
// itself and its join from its making until it is released, so neither is
// collected meanwhile even when no script keeps them; afterwards each lives
// as long as a script reaches it.

#include <cstdint>

#include "engine/core/text/string.h"
#include "engine/luabind/lua_instance.h"
#include "engine/luabind/lua_stack.h"

class paAssetNotifier;
struct lua_State;
struct paLuaClassRecord;
class CHold;

class CJoin final : public paLuaSharedInstance {
 public:
  CJoin(paAssetNotifier* notifier, paString identifier)
      : paLuaSharedInstance(this), m_identifier(static_cast<paString&&>(identifier)), m_notifier(notifier) {}

  paLuaClassRecord* PushClassTable(lua_State* state) override;

  // The hold's join loses it: false when the hold was released already.
  [[nodiscard]] static bool ReleaseHold(CHold& hold);
  // Marks this join cancelled, then releases the hold.
  [[nodiscard]] bool CancelHold(CHold& hold);
  bool HasHoldsWaiting() const { return m_holdsWaiting > 0; }

  paString m_identifier;
  paAssetNotifier* m_notifier;
  int32_t m_holdsWaiting = 0;
  bool m_cancelled = false;
};

class CHold final : public paLuaSharedInstance {
 public:
  // Identifier "<join identifier>-><text>"; the join gains a waiting hold.
  CHold(CJoin& join, const char* text);

  paLuaClassRecord* PushClassTable(lua_State* state) override;

  // Null once released.
  CJoin* m_join;
  paString m_identifier;
};

namespace paLua {
paLuaClassRecord* GetJoinRecord();
paLuaClassRecord* GetHoldRecord();
}  // namespace paLua

template <>
struct paLuaClassOf<CJoin> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetJoinRecord(); }
};
template <>
struct paLuaClassOf<CHold> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetHoldRecord(); }
};
