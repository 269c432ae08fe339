#pragma once

// The engine's eight named resource managers, which load blob-backed game
// data by name, made over the blob manager and the asset notifier:
//
//   kind              construction name      type name                   service                  Lua class
//   Dialogue          "DialogueManager"      "paDialogueManager"         "dialogueManager"        CAnnouncerManager
//   Animation         "AnimationManager"     "paAnimationManager"        "animationManager"
//   MotionSet         "MotionSetManager"     "paMotionSetManager"        "motionSetManager"
//   ActionSet         "ActionManager"        "paActionSetManager"        "actionSetManager"
//   NaturalMovement   "MovementManager"      "paNaturalMovementManager"  "naturalMovementManager"
//   AnimUnit          "AnimUnitManager"      "paAnimUnitManager"         "animUnitManager"
//   InfoGrid          "InfoGridManager"      "paInfoGridManager"         "infoGridManager"
//   CollisionBlob     "CollisionBlobLoader"  "paCollisionBlobLoader"     "collisionBlobLoader"
//
//   paEngineResourceManagers managers;
//   managers.Create(&blobs, &notifier, &monitor);   // start-up, after the blob manager
//   services.dialogueManager = managers.GetService(paEngineResourceManagers::Dialogue);
//   ...
//   managers.Destroy();                             // shut-down, before the blob manager goes
//
// Create makes them in the order of the table, loads the animation-unit set
// "animations/animunit.animunit" (shipped data: a pack without it stops the
// program) and adds them to the load monitor in the order dialogue,
// animation, motion set, action set, natural movement, animation unit,
// collision blob, info grid. Destroy deletes the dialogue manager, unloads
// the animation-unit set, then deletes the animation-unit, motion-set,
// action-set, info-grid, natural-movement, animation and collision-blob
// managers in that order; each pointer is cleared first, so a second
// Destroy does nothing.

#include <cstdint>

#include "engine/app/announcer_manager.h"
#include "engine/app/resource_manager_service.h"

class CAssetLoadMonitor;
class paAssetListener;
class paBlobManager;
class paResource;
class paResourceManager;

class paEngineResourceManagers {
 public:
  // In creation order.
  enum Kind : int32_t {
    Dialogue,
    Animation,
    MotionSet,
    ActionSet,
    NaturalMovement,
    AnimUnit,
    InfoGrid,
    CollisionBlob,
    kKindCount,
  };
  static constexpr const char* kAnimUnitSet = "animations/animunit.animunit";

  // The construction name and the service-map name of a kind.
  static const char* ConstructionNameOf(Kind kind);
  static const char* ServiceNameOf(Kind kind);

  paEngineResourceManagers() = default;
  ~paEngineResourceManagers() { Destroy(); }
  paEngineResourceManagers(const paEngineResourceManagers&) = delete;
  paEngineResourceManagers& operator=(const paEngineResourceManagers&) = delete;

  // Makes the managers (once; false when they exist already or the monitor
  // refused one). `monitor` may be null.
  [[nodiscard]] bool Create(paBlobManager* blobs, paAssetListener* notifier, CAssetLoadMonitor* monitor);
  void Destroy();

  bool IsCreated() const { return m_managers[Dialogue] != nullptr; }
  paResourceManager* Get(Kind kind) const { return m_managers[kind]; }
  CAnnouncerManager* GetDialogueManager() const;
  // The frame's view of a manager; null before Create and after Destroy.
  paIEngineService* GetService(Kind kind) const { return m_services[kind]; }
  // The loaded animation-unit set.
  paResource* GetAnimUnitSet() const { return m_animUnitSet; }

 private:
  void DeleteManager(Kind kind);

  paResourceManager* m_managers[kKindCount] = {};
  paResourceManagerService* m_services[kKindCount] = {};
  paResource* m_animUnitSet = nullptr;
};
