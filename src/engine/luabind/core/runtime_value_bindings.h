#pragma once

struct lua_State;
struct paLuaClassRecord;

// The scripts' faces of the runtime's small values: bindable values, ring
// buffers, bit masks and the asset-loading diagnostics switch. Each registrar
// is run by the binding list at start-up with the namespace table on the
// stack top, into which it stores its class tables and functions.
namespace paLua {

// "BindableString", "BindableInt", "BindableFloat", "BindableBool" and
// "BindableTable" (bindable.h), in that order.
void RegisterBindables(lua_State* state);
paLuaClassRecord* GetBindableStringRecord();
paLuaClassRecord* GetBindableIntRecord();
paLuaClassRecord* GetBindableFloatRecord();
paLuaClassRecord* GetBindableBoolRecord();
paLuaClassRecord* GetBindableTableRecord();

// "CRingBuffer": owned by its Lua object, made with a size in bytes.
void RegisterRingBuffer(lua_State* state);
paLuaClassRecord* GetRingBufferRecord();

// "CBitMask64", "CBitMask32", "CBitMask16" and "CBitMask8": value classes.
void RegisterBitMasks(lua_State* state);

// "areSlowLoadingChecksEnabled" () -> false.
void RegisterSlowLoadingChecks(lua_State* state);

}  // namespace paLua
