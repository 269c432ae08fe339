#pragma once

// The plain data resource: a resource whose data is the blob's bytes as
// they are, and the manager that loads it. The engine's named managers share
// it, each made under one of these names (GetName answers the second):
//   "ActionManager"       "paActionSetManager"
//   "MovementManager"     "paNaturalMovementManager"
//   "AnimUnitManager"     "paAnimUnitManager"
//   "InfoGridManager"     "paInfoGridManager"
//   "AnimationManager"    "paAnimationManager"
//   "MotionSetManager"    "paMotionSetManager"
//   "CollisionBlobLoader" "paCollisionBlobLoader"
// (the last three until their subsystems give their records a form of
// their own).
//
//   paPlainDataManager grids("InfoGridManager", &blobs, &notifier);
//   auto* grid = static_cast<paPlainDataResource*>(grids.Load("grids/court.grid"));
//   ... grids.Update(); if (grid->IsFinishedLoading()) Use(grid->GetData());

#include <cstdint>

#include "engine/assets/resource_manager.h"
#include "engine/core/text/string.h"

class paPlainDataResource final : public paResource {
 public:
  explicit paPlainDataResource(paString name) : m_name(static_cast<paString&&>(name)) {}

  // Finished once the data arrived, or once no data will come.
  bool IsFinishedLoading() override { return m_data != nullptr || m_failed; }
  const char* GetName() override { return m_name.GetText(); }
  void OnDataLoaded(void* data, int32_t) override { m_data = data; }
  void OnLoadFailed() override { m_failed = true; }

  // The manager's buffer; null until loaded, and after a failed read.
  void* GetData() const { return m_data; }
  bool HasFailed() const { return m_failed; }

 private:
  void* m_data = nullptr;
  paString m_name;
  bool m_failed = false;
};

class paPlainDataManager final : public paResourceManager {
 public:
  paPlainDataManager(const char* name, paBlobManager* blobs, paAssetListener* listener);

  const char* GetName() override { return m_reportedName; }
  paResource* CreateResource(const paString& name) override { return new paPlainDataResource(name); }

  // The name GetName answers for a construction name (the name itself when
  // it is none of the above).
  static const char* ReportedNameOf(const char* name);

 private:
  const char* m_reportedName;
};
