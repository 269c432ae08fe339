#pragma once

#include <cstdint>

#include "engine/luabind/lua_stack.h"

class CSystemEventManager;

// Answers whether the system's own user interface (an overlay, a system
// dialog) is showing over the game. The program makes one beside the system
// event manager. Nothing on this platform shows such interface, so nothing
// attaches it to a handler slot or sets its flags, and both answers are
// false. Scripts see the class "CSystemUIListener":
//
//   local listener = getSystemUIListener()
//   listener:isUIShowing()             --> false
//   listener:isInteractiveUIShowing()  --> false
class CSystemUIListener {
 public:
  // `slot` is a handler slot of the manager the listener takes over and
  // frees when destroyed, or -1 for none (as the program makes it).
  explicit CSystemUIListener(CSystemEventManager& manager, int32_t slot = -1);
  // Frees its slot, when it has one.
  ~CSystemUIListener();
  CSystemUIListener(const CSystemUIListener&) = delete;
  CSystemUIListener& operator=(const CSystemUIListener&) = delete;

  // Whether any system interface is showing.
  bool IsUIShowing() const { return m_interactiveUIShowing || m_uiShowing; }
  // Whether system interface that takes the player's input is showing.
  bool IsInteractiveUIShowing() const { return m_interactiveUIShowing; }

  int32_t GetSlot() const { return m_slot; }

 private:
  CSystemEventManager& m_manager;
  int32_t m_slot;
  bool m_interactiveUIShowing = false;
  bool m_uiShowing = false;
};

namespace paLua {

// The class record of "CSystemUIListener".
paLuaClassRecord* GetSystemUIListenerRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<CSystemUIListener> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetSystemUIListenerRecord(); }
};
