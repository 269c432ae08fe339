#include "engine/app/resource_managers.h"

#include "engine/assets/asset_load_monitor.h"
#include "engine/assets/plain_data_resource.h"

namespace {

struct KindNames {
  const char* construction;
  const char* service;
};

constexpr KindNames kNames[paEngineResourceManagers::kKindCount] = {
    {"DialogueManager", "dialogueManager"},
    {"AnimationManager", "animationManager"},
    {"MotionSetManager", "motionSetManager"},
    {"ActionManager", "actionSetManager"},
    {"MovementManager", "naturalMovementManager"},
    {"AnimUnitManager", "animUnitManager"},
    {"InfoGridManager", "infoGridManager"},
    {"CollisionBlobLoader", "collisionBlobLoader"},
};

using Kind = paEngineResourceManagers::Kind;

constexpr Kind kMonitorOrder[] = {
    Kind::Dialogue, Kind::Animation, Kind::MotionSet,     Kind::ActionSet,
    Kind::NaturalMovement, Kind::AnimUnit, Kind::CollisionBlob, Kind::InfoGrid,
};

// After the dialogue manager and the animation-unit set's release.
constexpr Kind kDestroyOrder[] = {
    Kind::AnimUnit, Kind::MotionSet, Kind::ActionSet, Kind::InfoGrid, Kind::NaturalMovement, Kind::Animation,
    Kind::CollisionBlob,
};

}  // namespace

const char* paEngineResourceManagers::ConstructionNameOf(Kind kind) { return kNames[kind].construction; }
const char* paEngineResourceManagers::ServiceNameOf(Kind kind) { return kNames[kind].service; }

bool paEngineResourceManagers::Create(paBlobManager* blobs, paAssetListener* notifier, CAssetLoadMonitor* monitor) {
  if (IsCreated()) return false;
  for (int32_t i = 0; i < kKindCount; ++i) {
    const auto kind = static_cast<Kind>(i);
    if (kind == Dialogue) {
      m_managers[i] = new CAnnouncerManager(blobs, notifier);
    } else {
      m_managers[i] = new paPlainDataManager(ConstructionNameOf(kind), blobs, notifier);
    }
    m_services[i] = new paResourceManagerService(m_managers[i]);
    if (kind == AnimUnit) m_animUnitSet = m_managers[i]->Load(kAnimUnitSet);
  }
  bool added = true;
  if (monitor) {
    for (Kind kind : kMonitorOrder) added = monitor->Add(m_managers[kind]) && added;
  }
  return added;
}

CAnnouncerManager* paEngineResourceManagers::GetDialogueManager() const {
  return static_cast<CAnnouncerManager*>(m_managers[Dialogue]);
}

void paEngineResourceManagers::DeleteManager(Kind kind) {
  paResourceManager* manager = m_managers[kind];
  paResourceManagerService* service = m_services[kind];
  m_managers[kind] = nullptr;
  m_services[kind] = nullptr;
  delete service;
  delete manager;
}

void paEngineResourceManagers::Destroy() {
  DeleteManager(Dialogue);
  if (m_animUnitSet) {
    paResource* set = m_animUnitSet;
    m_animUnitSet = nullptr;
    if (m_managers[AnimUnit]) m_managers[AnimUnit]->Unload(set);
  }
  for (Kind kind : kDestroyOrder) DeleteManager(kind);
}
