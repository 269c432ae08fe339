#pragma once

#include <cstdint>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_stack.h"

class CPackage;

// A list of up to kCapacity packages, each held (one holder per entry) until
// the list lets go of it. The package manager fills such lists with the
// packages to apply; scripts read them ("count", "get" 1-based).
class CPackageList {
 public:
  static constexpr int32_t kCapacity = 1024;

  CPackageList() = default;
  ~CPackageList() { Clear(); }
  CPackageList(const CPackageList&) = delete;
  CPackageList& operator=(const CPackageList&) = delete;

  // Appends `package` and takes one holder on it; false (nothing held) when
  // the list is full or the package is null.
  [[nodiscard]] bool Append(CPackage* package);
  // Inserts at 0-based `index` (0..count), taking one holder; false as Append.
  [[nodiscard]] bool InsertAt(CPackage* package, int32_t index);
  // Removes the entry at `index` and lets go of it (the package may die).
  void RemoveAt(int32_t index);
  // Lets go of every package.
  void Clear();

  int32_t GetCount() const { return m_count; }
  bool IsFull() const { return m_count >= kCapacity; }
  // The package at 0-based `index` below the count, else null.
  CPackage* Get(int32_t index) const { return index >= 0 && index < m_count ? m_packages[index] : nullptr; }

 private:
  CPackage* m_packages[kCapacity] = {};
  int32_t m_count = 0;
};

namespace paLua {
paLuaClassRecord* GetPackageListRecord();
}  // namespace paLua

template <>
struct paLuaClassOf<CPackageList> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetPackageListRecord(); }
};
