#include "engine/app/build_types.h"
#include "engine/app/entry.h"
#include "engine/app/region_build_type.h"
#include "game/attributes/game_constants.h"

int main() {
  // The title's constants. A run always has the online and platform type
  // steam (the entry decides them while its switch table is empty); the
  // region is that of the build-id stamp.
  const CGameConstants constants(EPlatformType::Steam, EZedaziType::Steam,
                                 paRegionBuildType::FromStamp(paRegionBuildType::GetBuildIdStamp()));
  return WinMain(constants);
}
