#pragma once

// The load monitor: the engine's list of everything that can have loads in
// flight (the asset notifier, the resource managers, the memory file
// system, the texture manager, the asset manager), in the order start-up
// adds them. Loading screens ask it whether anything is still pending.
//
//   CAssetLoadMonitor monitor;
//   monitor.Add(&notifier);
//   monitor.Add(&assetManager);
//   while (monitor.HasPendingLoads()) ...
//
// Script face: "CAssetLoadMonitor" with "getPendingLoadCount",
// "pendingLoads", "printPendingLoads", "startLoadTransition"(name) and
// "endLoadTransition" (the last two do nothing).

#include <cstdint>

#include "engine/assets/asset.h"

class CAssetLoadMonitor {
 public:
  static constexpr int32_t kCapacity = 32;

  // Appends a source; false when the list is full or the source is null.
  [[nodiscard]] bool Add(paAssetLoadSource* source);

  // The sum of every source's pending count.
  int32_t GetPendingLoadCount() const;
  // Whether any source has a pending count above 0.
  bool HasPendingLoads() const;
  // The report: PrintPendingLoads of every source with loads pending.
  void PrintPendingLoads() const;

  int32_t GetCount() const { return m_count; }
  paAssetLoadSource* GetSource(int32_t index) const { return index >= 0 && index < m_count ? m_sources[index] : nullptr; }

 private:
  paAssetLoadSource* m_sources[kCapacity] = {};
  int32_t m_count = 0;
};

namespace paLua {
paLuaClassRecord* GetAssetLoadMonitorRecord();
}  // namespace paLua

template <>
struct paLuaClassOf<CAssetLoadMonitor> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetAssetLoadMonitorRecord(); }
};
