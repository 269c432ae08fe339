#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/build_types.h"
#include "engine/app/environment.h"
#include "engine/app/game_engine.h"
#include "engine/app/quit_flag.h"

namespace {

std::vector<std::string> g_log;

// A service that writes each call it gets into the log.
class LoggingService final : public paIEngineService {
 public:
  explicit LoggingService(const char* name) : m_name(name) {}
  void OnFrame(paFrameCall call, const paFrameContext&) override {
    g_log.push_back(m_name + ":" + std::to_string(static_cast<int>(call)));
  }

 private:
  std::string m_name;
};

class LoggingWindow final : public CWindow {
 public:
  void Update() override { g_log.push_back("window:update"); }
  paTime Present() override {
    g_log.push_back("window:present");
    return paTime::Zero();
  }
};

class LoggingState final : public CState {
 public:
  void Update(CStateMachine*, CGameEngine*, const paTime*, const paTime*, CUIRenderer*) override {
    g_log.push_back("state:update");
  }
  void Render(CGameEngine*, const paTime*, const paTime*, CUIRenderer*) override { g_log.push_back("state:render"); }
  const char* GetName() const override { return "LoggingState"; }
};

std::string Entry(const char* name, paFrameCall call) { return std::string(name) + ":" + std::to_string(static_cast<int>(call)); }

// An engine with start-up finished, a logging service in every slot, and
// an online type that makes no Steam call.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    m_zedazi = paGetZedaziType();
    paSetZedaziType(EZedaziType::None);
    paClearQuitFlag();
    engine.FinishStartup();
    engine.SetWindow(&window);
    engine.SetSwitches(&switches);
  }
  void TearDown() override {
    paSetZedaziType(m_zedazi);
    paClearQuitFlag();
    switches.Destroy();
  }
  void FillSlots() {
    paEngineServices& s = engine.GetServices();
    struct Slot {
      paIEngineService** slot;
      const char* name;
    } slots[] = {
        {&s.controlManager, "controlManager"}, {&s.inputDeviceManager, "inputDeviceManager"},
        {&s.gpuTiming, "gpuTiming"}, {&s.decalRender, "decalRender"}, {&s.shaderPack, "shaderPack"},
        {&s.screenshotService, "screenshotService"}, {&s.textureCache, "textureCache"},
        {&s.textureCompressor, "textureCompressor"}, {&s.textureCompositor, "textureCompositor"},
        {&s.gpuTaskService, "gpuTaskService"}, {&s.noesis, "noesis"}, {&s.loadingScreen, "loadingScreen"},
        {&s.uiRenderer, "uiRenderer"}, {&s.signInService, "signInService"}, {&s.userManager, "userManager"},
        {&s.party, "party"}, {&s.realTimeActivityService, "realTimeActivityService"},
        {&s.networkService, "networkService"}, {&s.invitationManager, "invitationManager"},
        {&s.leaderboardService, "leaderboardService"}, {&s.httpRequestHandler, "httpRequestHandler"},
        {&s.saveDataService, "saveDataService"}, {&s.systemDialogService, "systemDialogService"},
        {&s.wrinkleMapDataProvider, "wrinkleMapDataProvider"}, {&s.universalDataSystem, "universalDataSystem"},
        {&s.achievementService, "achievementService"}, {&s.platformAchievements, "platformAchievements"},
        {&s.debuggerLink, "debuggerLink"}, {&s.cloudTitleData, "cloudTitleData"}, {&s.uiRenderAide, "uiRenderAide"},
        {&s.textureSwapService, "textureSwapService"}, {&s.textureManager, "textureManager"},
        {&s.memoryFileSystem, "memoryFileSystem"}, {&s.dialogueManager, "dialogueManager"},
        {&s.animationManager, "animationManager"}, {&s.motionSetManager, "motionSetManager"},
        {&s.actionSetManager, "actionSetManager"}, {&s.infoGridManager, "infoGridManager"},
        {&s.naturalMovementManager, "naturalMovementManager"}, {&s.animUnitManager, "animUnitManager"},
        {&s.collisionBlobLoader, "collisionBlobLoader"}, {&s.shaderPackAsset, "shaderPackAsset"},
        {&s.jigglyConfigBlobLoader, "jigglyConfigBlobLoader"}, {&s.qrsync, "qrsync"},
        {&s.soundManager, "soundManager"}, {&s.frameMetric, "frameMetric"},
        {&s.dialogueConditionsManager, "dialogueConditionsManager"}, {&s.widgetInterface, "widgetInterface"},
        {&s.debugOverlay, "debugOverlay"}, {&s.hdrOutputPass, "hdrOutputPass"}, {&s.textManager, "textManager"},
        {&s.gpu, "gpu"},
    };
    for (const Slot& slot : slots) {
      m_services.emplace_back(new LoggingService(slot.name));
      *slot.slot = m_services.back().get();
    }
  }

  LoggingWindow window;
  paEnvironment switches;
  paGameEngine engine;
  std::vector<std::unique_ptr<LoggingService>> m_services;
  EZedaziType m_zedazi = EZedaziType::Steam;
};

TEST_F(FrameTest, OneFrameCallsEveryServiceInItsFixedOrder) {
  FillSlots();
  ASSERT_TRUE(engine.GetStateMachine().ChangeState(&engine.GetLuaObject(), new LoggingState, nullptr, {}, {}));
  ASSERT_TRUE(engine.Tick());
  using C = paFrameCall;
  const std::vector<std::string> expected = {
      Entry("controlManager", C::ControlUpdate),
      Entry("gpuTiming", C::GpuTimingBegin),
      Entry("decalRender", C::DecalContext),
      Entry("shaderPack", C::DestroyQueuedMaterials),
      Entry("shaderPack", C::ShaderUpkeep),
      "window:update",
      Entry("screenshotService", C::ScreenshotFrameStart),
      Entry("textureCache", C::TextureCacheUpdate),
      Entry("textureCompressor", C::CompressorFrameReset),
      Entry("textureCompositor", C::CompositorUpdate),
      Entry("gpuTaskService", C::GpuTaskUpdate),
      Entry("noesis", C::XamlUpdate),
      Entry("loadingScreen", C::LoadingScreenUpdate),
      Entry("uiRenderer", C::UIRendererBegin),
      Entry("noesis", C::XamlRenderFirstLayers),
      "state:update",
      Entry("signInService", C::Update),
      Entry("userManager", C::Update),
      Entry("party", C::PartyUpdate),
      Entry("realTimeActivityService", C::Update),
      Entry("networkService", C::NetworkUpdate),
      Entry("invitationManager", C::Update),
      Entry("leaderboardService", C::LeaderboardUpdate),
      Entry("httpRequestHandler", C::Update),
      Entry("saveDataService", C::Update),
      Entry("systemDialogService", C::Update),
      Entry("wrinkleMapDataProvider", C::Update),
      Entry("universalDataSystem", C::Update),
      Entry("achievementService", C::Update),
      Entry("platformAchievements", C::Update),
      Entry("debuggerLink", C::Update),
      Entry("cloudTitleData", C::Update),
      Entry("uiRenderAide", C::RenderAideFrameReset),
      Entry("textureSwapService", C::Update),
      Entry("textureManager", C::TextureManagerUpdate),
      Entry("memoryFileSystem", C::Update),
      Entry("dialogueManager", C::Update),
      Entry("animationManager", C::Update),
      Entry("motionSetManager", C::Update),
      Entry("actionSetManager", C::Update),
      Entry("infoGridManager", C::Update),
      Entry("naturalMovementManager", C::Update),
      Entry("animUnitManager", C::Update),
      Entry("collisionBlobLoader", C::Update),
      Entry("shaderPackAsset", C::RenderingUpkeep),
      Entry("jigglyConfigBlobLoader", C::JigglyHandOver),
      Entry("qrsync", C::SyncUpdate),
      Entry("soundManager", C::SoundUpdate),
      Entry("frameMetric", C::Update),
      Entry("inputDeviceManager", C::InputLatch),
      Entry("dialogueConditionsManager", C::Update),
      Entry("widgetInterface", C::WidgetFrameReset),
      "state:render",
      Entry("noesis", C::XamlRenderPostScene),
      Entry("uiRenderer", C::UIRendererSubmit),
      Entry("noesis", C::XamlRenderTopLayers),
      Entry("screenshotService", C::ScreenshotUpdate),
      Entry("debugOverlay", C::DebugOverlayDraw),
      Entry("decalRender", C::DecalRenderPending),
      Entry("hdrOutputPass", C::HdrOutput),
      Entry("textManager", C::TimedTexts),
      Entry("gpuTiming", C::GpuTimingEnd),
      Entry("gpu", C::GpuFrameEnd),
      "window:present",
      Entry("gpuTiming", C::GpuTimingPresented),
  };
  EXPECT_EQ(g_log, expected);
}

TEST_F(FrameTest, WithoutFocusInputIsDroppedAndOfflineSkipsAchievements) {
  FillSlots();
  window.SetFocus(false);
  engine.SetOffline(true);
  engine.SetHudFlags(false, true);
  ASSERT_TRUE(engine.GetStateMachine().ChangeState(&engine.GetLuaObject(), new LoggingState, nullptr, {}, {}));
  ASSERT_TRUE(engine.Tick());
  auto has = [](const std::string& entry) { return std::find(g_log.begin(), g_log.end(), entry) != g_log.end(); };
  EXPECT_TRUE(has(Entry("inputDeviceManager", paFrameCall::DropInput)));
  EXPECT_FALSE(has(Entry("controlManager", paFrameCall::ControlUpdate)));
  EXPECT_FALSE(has(Entry("achievementService", paFrameCall::Update)));
  EXPECT_FALSE(has(Entry("debugOverlay", paFrameCall::DebugOverlayDraw)));

  // "noFocusPad" counts as focus.
  g_log.clear();
  switches.SetArgView("noFocusPad", "");
  ASSERT_TRUE(engine.Tick());
  EXPECT_TRUE(has(Entry("controlManager", paFrameCall::ControlUpdate)));
}

TEST_F(FrameTest, AFrameWithoutAStateRunsToItsEndAndTheTickEndsTheLoop) {
  FillSlots();
  EXPECT_FALSE(engine.Tick());
  EXPECT_TRUE(engine.IsQuitRequested());
  EXPECT_EQ(g_log.back(), Entry("gpuTiming", paFrameCall::GpuTimingPresented));
  // Later ticks run no frame.
  g_log.clear();
  EXPECT_FALSE(engine.Tick());
  EXPECT_TRUE(g_log.empty());
}

TEST_F(FrameTest, TheQuitFlagTheQuitRequestAndTheCountdownEndTheLoop) {
  ASSERT_TRUE(engine.GetStateMachine().ChangeState(&engine.GetLuaObject(), new LoggingState, nullptr, {}, {}));
  EXPECT_TRUE(engine.Tick());
  paSetQuitFlag();
  g_log.clear();
  EXPECT_FALSE(engine.Tick());
  EXPECT_TRUE(g_log.empty()) << "no frame runs once quitting";
  paClearQuitFlag();
  EXPECT_TRUE(engine.Tick());

  engine.SetInputFocus(true);
  EXPECT_TRUE(engine.HasInputFocus());
  engine.RequestQuit();
  EXPECT_FALSE(engine.HasInputFocus());
  engine.SetInputFocus(true);
  EXPECT_FALSE(engine.HasInputFocus()) << "no focus once quitting";
  EXPECT_FALSE(engine.Tick());
}

TEST_F(FrameTest, TheQuitCountdownFiresInTheFrameItReachesZero) {
  ASSERT_TRUE(engine.GetStateMachine().ChangeState(&engine.GetLuaObject(), new LoggingState, nullptr, {}, {}));
  engine.GetFrameTimer().SetFloor(20);  // every step at least 50 ms
  engine.GetFrameTimer().SetCap(20);    // and at most: exactly 50 ms
  engine.SetQuitCountdown(paTime(100'000));
  int frames = 0;
  while (engine.Tick()) ++frames;
  // The first step is 50 ms (raised from ~0), the second reaches 100 ms.
  EXPECT_EQ(frames, 1);
  EXPECT_TRUE(engine.IsQuitRequested());
}

TEST_F(FrameTest, TheFramePeriodHoldsTheFrameBack) {
  ASSERT_TRUE(engine.GetStateMachine().ChangeState(&engine.GetLuaObject(), new LoggingState, nullptr, {}, {}));
  engine.SetFrameRateCap(60);
  EXPECT_EQ(engine.GetFramePeriod(), 16'666);
  ASSERT_TRUE(engine.Tick());
  EXPECT_GE((paTime::CurrentTime() - engine.GetFrameStart()).GetMicroseconds(), 16'666);
}

}  // namespace
