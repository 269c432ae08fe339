#include "engine/app/window_description.h"

#include "engine/app/startup_switches.h"
#include "engine/core/runtime/switch_lookup.h"

namespace {

// One side from a switch, or false when the switch is absent or out of range.
bool ReadSide(const paSwitchLookup& switches, const char* name, int64_t* side) {
  int64_t value = 0;
  if (!paParseSwitchInteger(switches.FindArg(name), &value)) return false;
  if (value < 1 || value > paWindowDescription::kMaxSide) return false;
  *side = value;
  return true;
}

bool Has(const paSwitchLookup& switches, const char* name) { return switches.FindArg(name) != nullptr; }

}  // namespace

paWindowDescription paDescribeWindow(const paSwitchLookup& switches, const paWindowSettings& settings) {
  paWindowDescription description;
  bool fullscreen = true;
  bool borderless = false;
  int64_t width = 0;
  int64_t height = 0;
  if (ReadSide(switches, "width", &width)) {
    if (!ReadSide(switches, "height", &height)) height = width * 9 / 16;
  } else if (ReadSide(switches, "height", &height)) {
    width = height * 16 / 9;
  } else if (Has(switches, "windowed")) {
    width = 1280;
    height = 720;
  } else {
    width = settings.width;
    height = settings.height;
    fullscreen = settings.windowMode != 0;
    borderless = settings.windowMode == 1;
  }
  // A derived side can round to 0 (width 1) or pass the limit (height
  // 16384 gives a width of 29127); keep both inside 1..kMaxSide.
  auto clampSide = [](int64_t side) {
    return static_cast<int32_t>(side < 1 ? 1 : side > paWindowDescription::kMaxSide ? paWindowDescription::kMaxSide : side);
  };
  description.width = clampSide(width);
  description.height = clampSide(height);
  description.fullscreen = (fullscreen || Has(switches, "fullscreen")) && !Has(switches, "windowed");
  description.borderless = (borderless || Has(switches, "borderless")) && !Has(switches, "setresolution");

  description.perfHud = Has(switches, "nvperfhud");
  bool verticalSync = settings.verticalSync && !Has(switches, "novsync");
  int64_t cap = verticalSync ? 0 : settings.frameRateCap;
  int64_t fpsCap = 0;
  if (paParseSwitchInteger(switches.FindArg("fpscap"), &fpsCap) && fpsCap >= 0 && fpsCap <= INT32_MAX) {
    verticalSync = false;
    cap = fpsCap;
  }
  description.verticalSync = verticalSync;
  description.frameRateCap = cap > 0 ? static_cast<int32_t>(cap) : 0;
  description.minimumFramePeriod = description.frameRateCap > 0 ? 1'000'000 / description.frameRateCap : 0;
  description.narrowAspect = static_cast<double>(description.width) / description.height < 1.7;
  return description;
}
