#pragma once

#include <cstdint>

#include "engine/core/runtime/time.h"

class paScope;

// The calls the frame makes on the services of the subsystems above the
// shell (graphics, widgets, sound, input, online, tools), in the order a
// frame makes them. A service with several calls sees each by its value.
enum class paFrameCall : uint8_t {
  ControlUpdate,            // "controlManager", "proxyControlManager": with focus
  DropInput,                // "inputDeviceManager": without focus
  GpuTimingBegin,           // "gpuTiming": begins the frame's timers, advances its ring
  DecalContext,             // "decalRender": takes the frame's GPU context
  DestroyQueuedMaterials,   // "shaderPack"
  ShaderUpkeep,             // "shaderPack"
  ScreenshotFrameStart,     // "screenshotService"
  TextureCacheUpdate,       // "textureCache"
  CompressorFrameReset,     // "textureCompressor": clears its per-frame counter
  CompositorUpdate,         // "textureCompositor"
  GpuTaskUpdate,            // "gpuTaskService"
  XamlUpdate,               // "noesis"
  LoadingScreenUpdate,      // "loadingScreen"
  UIRendererBegin,          // "uiRenderer"
  XamlRenderFirstLayers,    // "noesis": background, pre-scene
  Update,                   // any service's once-a-frame update
  PartyUpdate,              // "party": one-frame flag, session and its events (unless "nosignin"), members
  PartyMembersOnly,         // "party" with "nosignin": one-frame flag and members
  NetworkUpdate,            // "networkService": time step and frame time
  LeaderboardUpdate,        // "leaderboardService": client, then its events
  RenderAideFrameReset,     // "uiRenderAide": clears its per-frame flag
  TextureManagerUpdate,     // "textureManager": pending loads
  RenderingUpkeep,          // "shaderPackAsset": the rendering resources' upkeep
  JigglyHandOver,           // "jigglyConfigBlobLoader": finished reads to their blobs
  SyncUpdate,               // "qrsync": the two parts' updates
  SoundUpdate,              // "soundManager": focus, update, the frame's audio
  InputLatch,               // "inputDeviceManager": latches, clears when input is killed
  WidgetFrameReset,         // "widgetInterface": resets its per-frame counter
  XamlRenderPostScene,      // "noesis"
  UIRendererSubmit,         // "uiRenderer"
  XamlRenderTopLayers,      // "noesis": overlay, alert
  LegalScreensRender,       // "legalScreens": the real time step in seconds, or 0 with input focus
  ScreenshotUpdate,         // "screenshotService"
  DebugOverlayDraw,         // "debugOverlay": unless screenshot build or no HUD
  DecalRenderPending,       // "decalRender"
  HdrOutput,                // "hdrOutputPass": when the settings ask for HDR output
  TimedTexts,               // "textManager": ages and removes timed texts
  GpuTimingEnd,             // "gpuTiming"
  GpuFrameEnd,              // "gpu": ends and submits the GPU frame
  GpuTimingPresented,       // "gpuTiming": the time step less the present's time
  // Not a frame step: the window's device-change message, sent to
  // "inputDeviceManager", which refreshes every device's connection.
  DeviceChange,
};

// What every call receives.
struct paFrameContext {
  paTime frameTime;
  // Zero while the legal screens show.
  paTime timeStep;
  // The real time step, for the legal screens; the time step less the
  // present's time for GpuTimingPresented.
  paTime realTimeStep;
  bool windowFocus = false;
  // The per-frame arena, for the XAML renderer.
  paScope* arena = nullptr;
};

// A service above the shell as the frame reaches it. The shell holds one
// slot per service (paEngineServices), null until start-up makes the
// service; the frame skips null slots. Each service lives in its own
// subsystem's folder and implements the calls it answers.
class paIEngineService {
 public:
  virtual ~paIEngineService() = default;
  virtual void OnFrame(paFrameCall call, const paFrameContext& frame) = 0;
  // Whether loads or requests are in flight (start-up waits for idle).
  virtual bool IsIdle() const { return true; }
};

// The slots, named by the services' names.
struct paEngineServices {
  paIEngineService* controlManager = nullptr;
  paIEngineService* proxyControlManager = nullptr;
  paIEngineService* inputDeviceManager = nullptr;
  paIEngineService* gpuTiming = nullptr;
  paIEngineService* decalRender = nullptr;
  paIEngineService* shaderPack = nullptr;
  paIEngineService* screenshotService = nullptr;
  paIEngineService* textureCache = nullptr;
  paIEngineService* textureCompressor = nullptr;
  paIEngineService* textureCompositor = nullptr;
  paIEngineService* gpuTaskService = nullptr;
  paIEngineService* noesis = nullptr;
  paIEngineService* loadingScreen = nullptr;
  paIEngineService* uiRenderer = nullptr;
  paIEngineService* signInService = nullptr;
  paIEngineService* userManager = nullptr;
  paIEngineService* party = nullptr;
  paIEngineService* realTimeActivityService = nullptr;
  paIEngineService* networkService = nullptr;
  paIEngineService* invitationManager = nullptr;
  paIEngineService* leaderboardService = nullptr;
  paIEngineService* httpRequestHandler = nullptr;
  paIEngineService* saveDataService = nullptr;
  paIEngineService* systemDialogService = nullptr;
  paIEngineService* wrinkleMapDataProvider = nullptr;
  paIEngineService* universalDataSystem = nullptr;
  paIEngineService* achievementService = nullptr;
  paIEngineService* platformAchievements = nullptr;
  paIEngineService* debuggerLink = nullptr;
  paIEngineService* cloudTitleData = nullptr;
  paIEngineService* uiRenderAide = nullptr;
  paIEngineService* textureSwapService = nullptr;
  paIEngineService* textureManager = nullptr;
  paIEngineService* memoryFileSystem = nullptr;
  // In update order.
  paIEngineService* dialogueManager = nullptr;
  paIEngineService* animationManager = nullptr;
  paIEngineService* motionSetManager = nullptr;
  paIEngineService* actionSetManager = nullptr;
  paIEngineService* infoGridManager = nullptr;
  paIEngineService* naturalMovementManager = nullptr;
  paIEngineService* animUnitManager = nullptr;
  paIEngineService* collisionBlobLoader = nullptr;
  paIEngineService* shaderPackAsset = nullptr;
  paIEngineService* jigglyConfigBlobLoader = nullptr;
  paIEngineService* qrsync = nullptr;
  paIEngineService* soundManager = nullptr;
  paIEngineService* frameMetric = nullptr;
  paIEngineService* dialogueConditionsManager = nullptr;
  paIEngineService* widgetInterface = nullptr;
  paIEngineService* legalScreens = nullptr;
  paIEngineService* debugOverlay = nullptr;
  paIEngineService* hdrOutputPass = nullptr;
  paIEngineService* textManager = nullptr;
  paIEngineService* gpu = nullptr;
};
