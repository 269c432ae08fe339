#include "engine/app/build_types.h"
#include "engine/app/entry.h"
#include "engine/app/region_build_type.h"
#include "engine/app/startup_extension.h"
#include "engine/input/input_startup.h"
#include "game/attributes/game_constants.h"

int main() {
  // The title's constants. A run always has the online and platform type
  // steam (the entry decides them while its switch table is empty); the
  // region is that of the build-id stamp.
  const CGameConstants constants(EPlatformType::Steam, EZedaziType::Steam,
                                 paRegionBuildType::FromStamp(paRegionBuildType::GetBuildIdStamp()));
  // Input makes its devices, its thread "InputThread" and the control
  // manager during start-up, and takes them down in shut-down.
  paInputStartup input;
  paStartupExtensions extensions;
  (void)extensions.Add(&input);  // an empty list always takes one
  paEntrySettings settings;
  settings.extensions = &extensions;
  return WinMain(constants, settings);
}
