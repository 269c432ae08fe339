#include <lua.hpp>

#include "engine/app/build_types.h"
#include "engine/app/environment.h"
#include "engine/app/game_engine.h"
#include "engine/assets/platform/streaming_install_manager.h"
#include "engine/assets/platform/window_message_pump.h"
#include "engine/core/io/async_file_system.h"
#include "engine/core/runtime/steam.h"
#include "engine/luabind/lua_runtime.h"
#include "platform/windows/thread.h"

namespace {

// The Lua collection task's incremental step.
constexpr int kLuaGcStepSize = 600;

void Call(paIEngineService* service, paFrameCall call, const paFrameContext& frame) {
  if (service) service->OnFrame(call, frame);
}

bool HasSwitch(const paEnvironment* switches, const char* name) { return switches && switches->ArgExists(name); }

}  // namespace

// One frame. The order is fixed: every service sees the state of the
// services before it in this frame.
void paGameEngine::RunFrame() {
  paEngineServices& s = m_services;
  paFrameContext frame;
  frame.arena = m_frameArena;

  // 1. Time.
  m_frameStart = paTime::CurrentTime();
  if (m_fullCollectionRequested && m_scriptHost) {
    m_fullCollectionRequested = false;
    static_cast<void>(m_scriptHost->FullGc());
    ++m_fullCollectionCount;
  }
  m_frameTimer.Update(frame.frameTime, frame.timeStep);
  frame.realTimeStep = frame.timeStep;
  // The legal screens run on the real step; everything else stands still.
  if (s.legalScreens) frame.timeStep = paTime::Zero();
  frame.windowFocus = m_window && m_window->HasFocus();

  // 2. Input focus.
  const bool focused = frame.windowFocus || s.proxyControlManager || HasSwitch(m_switches, "noFocusPad");
  if (focused) {
    Call(s.controlManager, paFrameCall::ControlUpdate, frame);
    Call(s.proxyControlManager, paFrameCall::ControlUpdate, frame);
  } else {
    Call(s.inputDeviceManager, paFrameCall::DropInput, frame);
  }

  // 3. Streaming install, latched once complete.
  if (!m_installComplete && m_streamingInstall) m_installComplete = m_streamingInstall->IsInstallationComplete();

  // 4. No current state means quit; the frame still runs to its end.
  if (!GetStateMachine().GetCurrentState()) m_quitRequested = true;

  // 5. GPU bookkeeping.
  Call(s.gpuTiming, paFrameCall::GpuTimingBegin, frame);
  Call(s.decalRender, paFrameCall::DecalContext, frame);
  Call(s.shaderPack, paFrameCall::DestroyQueuedMaterials, frame);
  Call(s.shaderPack, paFrameCall::ShaderUpkeep, frame);
  if (m_window) m_window->Update();
  Call(s.screenshotService, paFrameCall::ScreenshotFrameStart, frame);
  Call(s.textureCache, paFrameCall::TextureCacheUpdate, frame);
  Call(s.textureCompressor, paFrameCall::CompressorFrameReset, frame);
  Call(s.textureCompositor, paFrameCall::CompositorUpdate, frame);
  Call(s.gpuTaskService, paFrameCall::GpuTaskUpdate, frame);

  // 6. XAML and widgets, first half.
  Call(s.noesis, paFrameCall::XamlUpdate, frame);
  Call(s.loadingScreen, paFrameCall::LoadingScreenUpdate, frame);
  Call(s.uiRenderer, paFrameCall::UIRendererBegin, frame);
  if (!m_luaGcDisabled) m_luaGcPending = true;
  Call(s.noesis, paFrameCall::XamlRenderFirstLayers, frame);

  // 7. Game logic: the current state's update.
  GetStateMachine().Update(&m_luaObject, &frame.frameTime, &frame.timeStep, nullptr);

  // 8. Steam (a fatal stop when the library is not loaded).
  if (paGetZedaziType() == EZedaziType::Steam) paSteam::GetApi().m_runCallbacks();

  // 9. Quit countdown.
  if (m_quitCountdown > paTime::Zero()) {
    m_quitCountdown -= frame.timeStep;
    if (m_quitCountdown <= paTime::Zero()) RequestQuit();
  }

  // 10. Finished file requests.
  if (m_asyncFileSystem) m_asyncFileSystem->ReclaimRequests();

  // 11. Online and platform services.
  Call(s.signInService, paFrameCall::Update, frame);
  Call(s.userManager, paFrameCall::Update, frame);
  Call(s.party, HasSwitch(m_switches, "nosignin") ? paFrameCall::PartyMembersOnly : paFrameCall::PartyUpdate, frame);
  Call(s.realTimeActivityService, paFrameCall::Update, frame);
  Call(s.networkService, paFrameCall::NetworkUpdate, frame);
  Call(s.invitationManager, paFrameCall::Update, frame);
  Call(s.leaderboardService, paFrameCall::LeaderboardUpdate, frame);
  Call(s.httpRequestHandler, paFrameCall::Update, frame);
  Call(s.saveDataService, paFrameCall::Update, frame);
  Call(s.systemDialogService, paFrameCall::Update, frame);
  Call(s.wrinkleMapDataProvider, paFrameCall::Update, frame);
  Call(s.universalDataSystem, paFrameCall::Update, frame);
  if (!m_offline) {
    Call(s.achievementService, paFrameCall::Update, frame);
    Call(s.platformAchievements, paFrameCall::Update, frame);
  }
  Call(s.debuggerLink, paFrameCall::Update, frame);
  Call(s.cloudTitleData, paFrameCall::Update, frame);

  // 12. Loading.
  Call(s.uiRenderAide, paFrameCall::RenderAideFrameReset, frame);
  UpdateServices();

  // 13. Development sync.
  if (s.qrsync) {
    platform::Sleep(0);
    s.qrsync->OnFrame(paFrameCall::SyncUpdate, frame);
  }

  // 14-17. Sound, the frame metric, the input latch, dialogue conditions.
  Call(s.soundManager, paFrameCall::SoundUpdate, frame);
  Call(s.frameMetric, paFrameCall::Update, frame);
  Call(s.inputDeviceManager, paFrameCall::InputLatch, frame);
  Call(s.dialogueConditionsManager, paFrameCall::Update, frame);

  // 18. Message pump.
  if (m_events) paWindowMessagePump(*m_events);
  Call(s.widgetInterface, paFrameCall::WidgetFrameReset, frame);

  // 19. Render: the current state read afresh (an update may have changed it).
  GetStateMachine().Render(&m_luaObject, &frame.frameTime, &frame.timeStep, nullptr);

  // 20-26. XAML and widgets, second half; legal screens; screenshots; the
  // debug overlay; decals; HDR output; timed texts.
  Call(s.noesis, paFrameCall::XamlRenderPostScene, frame);
  Call(s.uiRenderer, paFrameCall::UIRendererSubmit, frame);
  Call(s.noesis, paFrameCall::XamlRenderTopLayers, frame);
  if (s.legalScreens) {
    paFrameContext legal = frame;
    if (m_inputFocus) legal.realTimeStep = paTime::Zero();
    s.legalScreens->OnFrame(paFrameCall::LegalScreensRender, legal);
  }
  Call(s.screenshotService, paFrameCall::ScreenshotUpdate, frame);
  if (!m_screenshotBuild && !m_noHud) Call(s.debugOverlay, paFrameCall::DebugOverlayDraw, frame);
  Call(s.decalRender, paFrameCall::DecalRenderPending, frame);
  Call(s.hdrOutputPass, paFrameCall::HdrOutput, frame);
  Call(s.textManager, paFrameCall::TimedTexts, frame);

  // 27-28. GPU frame end and the present.
  Call(s.gpuTiming, paFrameCall::GpuTimingEnd, frame);
  Call(s.gpu, paFrameCall::GpuFrameEnd, frame);
  const paTime presented = m_window ? m_window->Present() : paTime::Zero();
  if (s.gpuTiming) {
    paFrameContext timing = frame;
    timing.realTimeStep = frame.timeStep - presented;
    s.gpuTiming->OnFrame(paFrameCall::GpuTimingPresented, timing);
  }

  // 29. The Lua collection task: one incremental step, on this thread until
  // the job system takes it.
  if (m_luaGcPending) {
    m_luaGcPending = false;
    if (m_scriptHost && m_scriptHost->GetState()) lua_gc(m_scriptHost->GetState(), LUA_GCSTEP, kLuaGcStepSize);
  }

  // 30. Frame end, then a busy-wait to the frame period so that frames
  // start at an even rate.
  m_frameEnd = paTime::CurrentTime();
  if (m_framePeriod != 0) {
    const paTime until = m_frameStart + paTime(m_framePeriod);
    while (paTime::CurrentTime() < until) {
    }
  }
}
