#pragma once

struct lua_State;
struct paLuaClassRecord;

// Lifetimes across the bridge: references to objects that live inside other
// objects, and Lua objects whose engine object has gone.
namespace paLua {

// Pushes `member` (an object inside the object at `ownerIndex`) by reference
// as an object of the record's class, and keeps the owner's Lua value alive
// while the reference lives: the reference's environment table holds it. The
// reference is marked as a member, so a "dispose" on it is refused
// (IsMemberReference). Pushes nil for a null member. Answers 1.
int PushMemberReference(lua_State* state, int ownerIndex, paLuaClassRecord* record, void* member);

// Keeps the value at `keptIndex` alive while the userdata at `holderIndex`
// lives: the holder's environment table (made for such links the first time)
// holds it. Links add up; nothing is replaced. A holder that is not a
// userdata keeps nothing.
void KeepAlive(lua_State* state, int holderIndex, int keptIndex);

// Whether the value at `index` is a reference made by PushMemberReference:
// its object belongs to another object, and only that owner frees it.
bool IsMemberReference(lua_State* state, int index);

// Raises the Lua error of a "dispose" (or "destroy") on a member reference.
void CheckNotMemberReference(lua_State* state, int index);

// The engine object has gone: its live Lua reference, when there is one, is
// forgotten and cleared, so that every later use of it is the class's type
// error rather than a use of freed memory. Called before the object's memory
// goes (a polymorphic object's class is read from it).
void MarkObjectDead(lua_State* state, paLuaClassRecord* record, void* object);

}  // namespace paLua
