#include "engine/assets/plain_data_resource.h"

#include <cstring>

paPlainDataManager::paPlainDataManager(const char* name, paBlobManager* blobs, paAssetListener* listener)
    : paResourceManager(name, blobs, listener), m_reportedName(ReportedNameOf(name)) {}

const char* paPlainDataManager::ReportedNameOf(const char* name) {
  static constexpr const char* kNames[][2] = {
      {"ActionManager", "paActionSetManager"},
      {"MovementManager", "paNaturalMovementManager"},
      {"AnimUnitManager", "paAnimUnitManager"},
      {"InfoGridManager", "paInfoGridManager"},
      {"AnimationManager", "paAnimationManager"},
      {"MotionSetManager", "paMotionSetManager"},
      {"CollisionBlobLoader", "paCollisionBlobLoader"},
  };
  for (const auto& pair : kNames) {
    if (strcmp(pair[0], name) == 0) return pair[1];
  }
  return name;
}
