#include "engine/app/window_description.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/app/environment.h"

namespace {

using Switches = std::vector<std::pair<const char*, const char*>>;

paWindowDescription Describe(const Switches& given, const paWindowSettings& settings = {}) {
  paEnvironment switches;
  for (const auto& [name, value] : given) switches.SetArgView(name, value);
  return paDescribeWindow(switches.AsSwitchLookup(), settings);
}

TEST(WindowDescriptionTest, SizeAndMode) {
  struct Case {
    Switches given;
    int32_t width, height;
    bool fullscreen, borderless;
  };
  const std::vector<Case> cases = {
      {{}, 1920, 1080, false, false},
      {{{"height", "1080"}}, 1920, 1080, true, false},
      {{{"width", "1280"}}, 1280, 720, true, false},
      {{{"width", "1000"}, {"height", "800"}}, 1000, 800, true, false},
      {{{"windowed", ""}}, 1280, 720, false, false},
      {{{"fullscreen", ""}, {"windowed", ""}}, 1280, 720, false, false},
      {{{"borderless", ""}}, 1920, 1080, false, true},
      {{{"borderless", ""}, {"setresolution", ""}}, 1920, 1080, false, false},
      // Out of range or junk: as if the switch were absent.
      {{{"width", "-640"}}, 1920, 1080, false, false},
      {{{"width", "0"}, {"height", "x"}}, 1920, 1080, false, false},
      {{{"width", "2147483647"}}, 1920, 1080, false, false},
      {{{"width", "16384"}}, 16384, 9216, true, false},
      {{{"width", "1280"}, {"height", "99999"}}, 1280, 720, true, false},
      // A derived side stays inside the limit and never reaches 0.
      {{{"height", "16384"}}, 16384, 16384, true, false},
      {{{"width", "1"}}, 1, 1, true, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const paWindowDescription window = Describe(cases[i].given);
    EXPECT_EQ(window.width, cases[i].width) << i;
    EXPECT_EQ(window.height, cases[i].height) << i;
    EXPECT_EQ(window.fullscreen, cases[i].fullscreen) << i;
    EXPECT_EQ(window.borderless, cases[i].borderless) << i;
  }
}

TEST(WindowDescriptionTest, SettingsModeGivesTheFlags) {
  paWindowSettings settings;
  settings.windowMode = 1;
  paWindowDescription window = Describe({}, settings);
  EXPECT_TRUE(window.fullscreen);
  EXPECT_TRUE(window.borderless);
  settings.windowMode = 2;
  window = Describe({}, settings);
  EXPECT_TRUE(window.fullscreen);
  EXPECT_FALSE(window.borderless);
}

TEST(WindowDescriptionTest, FramePacing) {
  struct Case {
    Switches given;
    int32_t settingsCap;
    bool verticalSync;
    int32_t cap;
    int64_t period;
  };
  const std::vector<Case> cases = {
      {{}, 60, true, 0, 0},
      {{{"novsync", ""}}, 60, false, 60, 16'666},
      {{{"fpscap", "0"}}, 60, false, 0, 0},
      {{{"fpscap", "50"}}, 0, false, 50, 20'000},
      {{{"novsync", ""}, {"fpscap", "50"}}, 60, false, 50, 20'000},
      // A cap that is not a number >= 0 is ignored.
      {{{"fpscap", "-5"}}, 60, true, 0, 0},
      {{{"fpscap", "fast"}}, 60, true, 0, 0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    paWindowSettings settings;
    settings.frameRateCap = cases[i].settingsCap;
    const paWindowDescription window = Describe(cases[i].given, settings);
    EXPECT_EQ(window.verticalSync, cases[i].verticalSync) << i;
    EXPECT_EQ(window.frameRateCap, cases[i].cap) << i;
    EXPECT_EQ(window.minimumFramePeriod, cases[i].period) << i;
  }
  EXPECT_TRUE(Describe({{"nvperfhud", ""}}).perfHud);
  EXPECT_FALSE(Describe({}).perfHud);
}

TEST(WindowDescriptionTest, NarrowAspectBelowOnePointSeven) {
  EXPECT_FALSE(Describe({{"width", "1920"}, {"height", "1080"}}).narrowAspect);
  EXPECT_TRUE(Describe({{"width", "1600"}, {"height", "1200"}}).narrowAspect);
}

}  // namespace
