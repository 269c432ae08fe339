#pragma once

#include <cstdint>

#include "engine/core/runtime/lua_instance_ref.h"

struct lua_State;
struct paLuaClassRecord;

// The base of engine classes whose objects keep one Lua value for life: a
// userdata made on first push, or a Lua table made by the scripts and bound
// to the object. The value sits in one of two registry tables: table 0 holds
// it weakly (Lua may collect it, and the object dies with it), table 1
// strongly (native holders keep the object; see paLuaSharedInstance).
//
// Operations that take no state use the runtime's main state and must run on
// the thread that runs Lua.
class paLuaInstance {
 public:
  static constexpr uint16_t kNoSlot = 0xFFFF;

  // `owner` is the pointer the object's userdata holds and its class record
  // expects, normally the start of the whole object (this, when null).
  explicit paLuaInstance(void* owner = nullptr, uint8_t tableIndex = 0)
      : m_owner(owner ? owner : this), m_tableIndex(tableIndex ? 1 : 0) {}
  // One Lua value belongs to one object: a copy would share its slot.
  paLuaInstance(const paLuaInstance&) = delete;
  paLuaInstance& operator=(const paLuaInstance&) = delete;
  // Detaches the Lua value, which then casts to nothing.
  virtual ~paLuaInstance() { Unbind(); }

  // Pushes the object's Lua value (default: Push).
  virtual int PushLuaInstance(lua_State* state);
  // Pushes the class table of the object's most-derived bound class and
  // answers its record (default: the record registered for this object's
  // virtual table).
  virtual paLuaClassRecord* PushClassTable(lua_State* state);
  // Deletes the object.
  virtual void Destroy() { delete this; }

  // Pushes the object's Lua value, making a reference userdata on first use.
  // A null state means the main state.
  void Push(lua_State* state = nullptr);
  // Binds the value at `index` to the object (in place of any value it had).
  void Bind(lua_State* state, int index);
  // Binds the Lua instance table at `tableIndex` and sets its "__cinstance"
  // to a reference userdata {owner; record} (a normal write, so the table's
  // own "__newindex" sees it).
  void BindWithCInstance(lua_State* state, int tableIndex, paLuaClassRecord* record);
  // Detaches the Lua value: its object pointer is cleared, so later casts
  // fail and its "__gc" skips the object.
  void Unbind();
  // Moves the value to table 0 (weak) or 1 (strong).
  void MoveToTable(int tableIndex);
  // Run by the "__gc" of a bound class when Lua collects the object's
  // userdata: frees the slot, and destroys the object when only Lua held it
  // (table 0). The object may be gone when this returns.
  void OnCollected();

  void* GetOwner() const { return m_owner; }
  void SetOwner(void* owner) { m_owner = owner; }
  uint16_t GetSlot() const { return m_slot; }
  bool HasLuaValue() const { return m_slot != kNoSlot; }
  uint8_t GetTableIndex() const { return m_tableIndex; }

 protected:
  void* m_owner;
  uint16_t m_slot = kNoSlot;
  uint8_t m_tableIndex;
};

// A Lua instance shared with native holders (paLuaInstanceHandle): while any
// holder exists the Lua value is kept in the strong table; when the last one
// goes the object lives as long as Lua reaches its value, and dies at once
// when it has none.
class paLuaSharedInstance : public paLuaInstance, public paLuaInstanceRef {
 public:
  using paLuaInstance::paLuaInstance;

  void Retain() override { MoveToTable(1); }
  bool Release() override {
    MoveToTable(0);
    return m_slot == kNoSlot;
  }
  void Destroy() override { delete this; }
};

// "__gc" of a class whose objects are paLuaInstance objects of type Object
// (upvalue 1: the class record, as paLua::SetGcHandler gives it).
int paLuaInstanceCollect(lua_State* state, paLuaInstance* (*toInstance)(void* object));

template <typename Object>
int paLuaInstanceGc(lua_State* state) {
  return paLuaInstanceCollect(state, [](void* object) -> paLuaInstance* { return static_cast<Object*>(object); });
}

namespace paLua {

// The number of free instance slots (for tests and diagnostics).
int32_t GetFreeInstanceSlotCount();

}  // namespace paLua
