#pragma once

#include <cstdint>

struct paLuaClassRecord;

// Maps virtual tables of polymorphic bound classes to the record of their
// most-derived bound class. Fixed at 512 entries; it never grows.
class paLuaVtableMap {
 public:
  static constexpr int32_t kCapacity = 512;
  static void Set(const void* vtable, paLuaClassRecord* record);
  // The record of a registered virtual table; an unregistered one stops the
  // program.
  static paLuaClassRecord* Find(const void* vtable);
  // The record, or null when the table was never registered.
  static paLuaClassRecord* TryFind(const void* vtable);
};

// The virtual-table pointer of a polymorphic object.
inline const void* paLuaGetVtable(const void* object) { return *static_cast<const void* const*>(object); }
