#include "engine/app/legal_screens.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/app/texture_loader.h"

namespace {

// Hands out distinct fake references and records what happens to them.
class FakeTextures final : public paITextureLoader {
 public:
  paTexture* Load(const char* path) override {
    if (missing.count(path)) return nullptr;
    loaded.emplace_back(path);
    return reinterpret_cast<paTexture*>(loaded.size());
  }
  void AddFlags(paTexture*, uint32_t value) override { flags.push_back(value); }
  void Release(paTexture* texture) override { released.push_back(texture); }

  std::set<std::string> missing;
  std::vector<std::string> loaded;
  std::vector<uint32_t> flags;
  std::vector<paTexture*> released;
};

paTexture* Ref(size_t n) { return reinterpret_cast<paTexture*>(n); }

TEST(LegalScreensTest, TheBuildChoosesThePictures) {
  struct Case {
    bool standalone;
    ERegionBuildType region;
    std::vector<std::string> paths;
  };
  const std::string publisher = "ui/pregame/en/pregame_publisher_1080.texture";
  const std::string studio = "ui/pregame/en/pregame_studio_1080.texture";
  const std::string legal = "ui/pregame/en/pregame_legal2_1080.texture";
  const Case cases[] = {
      {true, ERegionBuildType::Japan, {publisher, studio, legal, "ui/pregame/en/pregame_technology_1080.texture"}},
      {false, ERegionBuildType::Japan, {"ui/pregame/ja/pregame_partner_1080.texture", publisher, studio, legal}},
      {false, ERegionBuildType::WorldwideNoJapan, {publisher, studio, legal}},
  };
  for (const Case& c : cases) {
    FakeTextures textures;
    {
      paLegalScreens screens(&textures, c.standalone, c.region);
      EXPECT_EQ(textures.loaded, c.paths);
      EXPECT_EQ(screens.GetTextureCount(), static_cast<int32_t>(c.paths.size()));
      EXPECT_EQ(textures.flags, std::vector<uint32_t>(c.paths.size(), 0x400u));
      EXPECT_EQ(screens.GetCurrentIndex(), 0) << "the player took the first";
      EXPECT_EQ(screens.GetPlayer().GetCurrent(), Ref(1));
    }
    EXPECT_EQ(textures.released.size(), c.paths.size()) << "destruction lets every reference go";
  }
}

TEST(LegalScreensTest, EachScreenFadesInHoldsFadesOutAndGivesWayAt4Point4Seconds) {
  FakeTextures textures;
  paLegalScreens screens(&textures, false, ERegionBuildType::WorldwideNoJapan);
  const paTime tenth(100'000);
  const paScreenSequencePlayer& player = screens.GetPlayer();
  EXPECT_FALSE(screens.HasStarted());

  screens.Render(paTime::Zero());
  EXPECT_TRUE(screens.HasStarted());
  EXPECT_FLOAT_EQ(player.GetLastGreyLevel(), 0.0f) << "the first frame is black";
  for (int32_t i = 0; i < 2; ++i) screens.Render(tenth);
  EXPECT_FLOAT_EQ(player.GetGreyLevel(), 127.5f) << "half faded in at 0.2 s";
  for (int32_t i = 0; i < 2; ++i) screens.Render(tenth);
  EXPECT_FLOAT_EQ(player.GetGreyLevel(), 255.0f) << "fully visible at 0.4 s";
  for (int32_t i = 0; i < 36; ++i) screens.Render(tenth);
  EXPECT_EQ(player.GetDisplayElapsed(), paTime(4'000'000));
  EXPECT_EQ(player.GetFadeOutElapsed(), paTime::Zero()) << "fading starts past 4.0 s";
  screens.Render(tenth);
  EXPECT_EQ(player.GetFadeOutElapsed(), tenth);
  EXPECT_FLOAT_EQ(player.GetGreyLevel(), 191.25f);
  for (int32_t i = 0; i < 2; ++i) screens.Render(tenth);
  EXPECT_EQ(player.GetCurrent(), Ref(1));
  screens.Render(tenth);
  EXPECT_EQ(player.GetCurrent(), Ref(2)) << "replaced at 4.4 s";
  EXPECT_EQ(player.GetDisplayElapsed(), paTime::Zero());
  EXPECT_EQ(screens.GetCurrentIndex(), 1);

  // A frame with focus elsewhere passes no time.
  paFrameContext frame;
  frame.realTimeStep = paTime::Zero();
  screens.OnFrame(paFrameCall::LegalScreensRender, frame);
  EXPECT_EQ(player.GetDisplayElapsed(), paTime::Zero());
  frame.realTimeStep = paTime(4'500'000);
  screens.OnFrame(paFrameCall::LegalScreensRender, frame);  // past 4.0 s: the whole step fades
  EXPECT_EQ(player.GetCurrent(), Ref(3));
  screens.OnFrame(paFrameCall::LegalScreensRender, frame);
  EXPECT_TRUE(screens.IsFinished());
  EXPECT_EQ(screens.Next(), nullptr) << "nothing past the end, however often asked";
  EXPECT_EQ(screens.GetCurrentIndex(), 3);
}

TEST(LegalScreensTest, APictureThatDoesNotLoadIsLeftOutRatherThanEndingTheSequence) {
  FakeTextures textures;
  textures.missing.insert("ui/pregame/en/pregame_studio_1080.texture");
  paLegalScreens screens(&textures, false, ERegionBuildType::WorldwideNoJapan);
  EXPECT_EQ(screens.GetTextureCount(), 2);
  screens.Render(paTime(4'500'000));
  EXPECT_EQ(screens.GetPlayer().GetCurrent(), Ref(2));

  FakeTextures none;
  none.missing = {"ui/pregame/en/pregame_publisher_1080.texture", "ui/pregame/en/pregame_studio_1080.texture",
                  "ui/pregame/en/pregame_legal2_1080.texture"};
  paLegalScreens empty(&none, false, ERegionBuildType::WorldwideNoJapan);
  EXPECT_TRUE(empty.IsFinished());
  empty.Render(paTime(100'000));
  EXPECT_FALSE(empty.HasStarted()) << "nothing was drawn";
}

}  // namespace
