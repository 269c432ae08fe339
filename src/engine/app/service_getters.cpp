#include "engine/app/service_getters.h"

#include <cstring>
#include <lua.hpp>

#include "engine/app/game_engine_object.h"
#include "engine/app/service_map.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_state.h"

namespace {

constexpr const char* kFileSystemKey = "file";

constexpr paServiceGetter kServiceGetters[kServiceGetterCount] = {
    {"textManager", "getTextManager", "CTextManager", false},
    {"frameTimer", "getFrameTimer", "CFrameTimer", false},
    {"zqLuaGcTask", "getLuaGcTask", "CLuaGcTask", false},
    {"cloudStorageTitleData", "getCloudStorageTitleData", "CloudStorageTitleData", false},
    {"invitationManager", "getInvitationManager", "CInvitationManager", false},
    {"httpRequestHandlerService", "getHttpRequestHandlerService", "CHTTPRequestHandler", false},
    {"cloudStorageService", "getCloudStorageService", "CCloudStorageService", false},
    {"leaderboardService", "getLeaderboardService", "CLeaderboardService", false},
    {"assetLoadMonitor", "getAssetLoadMonitor", "CAssetLoadMonitor", false},
    {"assetNotifier", "getAssetNotifier", "CAssetNotifier", false},
    {"assetManager", "getAssetManager", "CAssetManager", false},
    {"controlManager", "getControlManager", "CIInputControlManager", false},
    {"proxyControlManager", "getProxyControlManager", "CProxyControlManager", false},
    {"gpu", "getRenderInterface", "CGpuDevice", false},
    {"window", "getWindow", "CWindow", false},
    {"soundManager", "getSoundManager", "CSoundManager", false},
    {"particleController", "getParticleController", "CParticleController", false},
    {"textureManager", "getTextureManager", "CTextureManager", false},
    {"helperJoints", "getHelperJoints", "CHelperJointsData", false},
    {"rendertargetPool", "getRendertargetPool", "CRenderTargetPool", false},
    {"achievementService", "getAchievementService", "CLuaAchievementService", false},
    {"blobManager", "getBlobManager", "CBlobManager", false},
    {"dialogueManager", "getDialogueManager", "CAnnouncerManager", false},
    {"dialogueConditionsManager", "getDialogueConditionsManager", "CDialogueConditionsManager", false},
    {"animationManager", "getAnimationManager", "CAnimationManager", false},
    {"motionSetManager", "getMotionSetManager", "CMotionSetManager", false},
    {"actionSetManager", "getActionSetManager", "CActionSetManager", false},
    {"naturalMovementManager", "getNaturalMovementManager", "CNaturalMovementManager", false},
    {"animUnitManager", "getAnimUnitManager", "CAnimUnitManager", false},
    {"infoGridManager", "getInfoGridManager", "CInfoGridManager", false},
    {"collisionBlobLoader", "getCollisionBlobLoader", "CCollisionBlobLoader", false},
    {"jigglyConfigBlobLoader", "getJigglyConfigBlobLoader", "CJigglyConfigBlobLoader", false},
    {"jobSystem", "getJobManager", "CJobManager", false},
    {"file", "getFileSystem", "CFileSystem", false},
    {"asyncFileSystem", "getAsyncFileSystem", "CAsyncFileSystem", false},
    {"persistentLocalFileSystem", "getPersistentLocalFileSystem", "CPersistentStorageFileSystem", false},
    {"marshaller", "getMarshaller", "CMarshaller", false},
    {"networkService", "getNetworkService", "CNetworkService", false},
    {"screenshotService", "getScreenshotService", "CScreenshotService", false},
    {"systemEventManager", "getSystemEventManager", "CSystemEventManager", false},
    {"debugCommandHandler", "getDebugCommandHandler", "DebugCommandHandler", false},
    {"allocationCounter", "getAllocationCounter", "CLuaAllocationCounter", false},
    {"memoryTracer", "getMemoryTracer", "CLuaMemoryTracer", false},
    {"gpuTaskService", "getGpuTaskService", "CAppGpuTaskService", false},
    {"gpuTiming", "getGpuTiming", "CGpuTiming", false},
    {"systemUIListener", "getSystemUIListener", "CSystemUIListener", false},
    {"bandwidthMonitor", "getBandwidthMonitor", "CBandwidthMonitor", false},
    {"textureSwapService", "getTextureSwapService", "CTextureSwapService", false},
    {"saveDataService", "getSaveDataService", "CSaveDataService", false},
    {"resolutionChangeNotifier", "getResolutionChangeNotifier", "CResolutionChangeNotifier", false},
    {"graphicsSettings", "getGraphicsSettings", "CGraphicsSettings", false},
    {"textureCompositor", "getTextureCompositor", "CTextureCompositor", false},
    {"textureCompressor", "getTextureCompressor", "CTexCompressor", false},
    {"textureCache", "getTextureCache", "CTextureCache", false},
    {"shaderPackAsset", "getShaderPackAsset", "CShaderPackAsset", false},
    {"gameConstants", "getGameConstants", "CIGameConstants", false},
    {"party", "getParty", "CParty", false},
    {"uiRenderAide", "getUIRenderAide", "CGameUIRenderAide", false},
    {"systemDialogService", "getSystemDialogService", "CSystemDialogService", false},
    {"signInService", "getSignInService", "CSignInService", false},
    {"qrsync", "getQrsync", "CQrSyncClient", false},
    {"realTimeActivityService", "getRealTimeActivityService", "CRealTimeActivityService", false},
    {"memFileSystem", "getMemFileSystem", "CMemFileSystem", false},
    {"replaySaveSystem", "getReplaySaveSystem", "CReplaySaveSystem", false},
    {"marketplaceManager", "getMarketplaceManager", "CMarketplaceManager", false},
    {"streamingInstallManager", "getStreamingInstallManager", "CStreamingInstallManager", false},
    {"mempackManager", "getMemPackManager", "CMemPackmanager", false},
    {"version", "getVersion", "CVersion", false},
    {"metricDeltaTime", "getMetricDeltaTime", "CMetricDeltaTime", false},
    {"decalRender", "getDecalRender", "CDecalRender", false},
    {"assetMap", "getAssetMap", "CVedizavCharacterAssetMap", false},
    {"dataConfigMap", "getDataConfigMap", "DataConfigMap", false},
    {"perFrameMemory", "getPerFrameMemory", "CScope", false},
    {"sliderSystem", "getSliderSystem", "CSliderSystem", false},
    {"playerDatabaseOfficial", "getPlayerDatabaseOfficial", "CPlayerDatabaseOfficial", false},
    {"clubDatabaseOfficial", "getClubDatabaseOfficial", "CClubDatabaseOfficial", false},
    {"playerListDatabaseOfficial", "getPlayerListDatabaseOfficial", "CPlayerListDatabaseOfficial", false},
    {"matchTypeDatabaseOfficial", "getMatchTypeDatabaseOfficial", "CMatchTypeDatabaseOfficial", false},
    {"imageStore", "getImageStore", "CImageStore", false},
    {"boundarySizes", "getBoundarySizes", "CBoundarySizes", false},
    {"noesis", "getNoesis", "CNoesis", false},
    {"emotesManager", "getEmotesManager", "CEmotesManager", false},
    {"loadingScreen", "getLoadingScreen", "CNoesisLoadingScreen", false},
    {"uuidGenerator", "getUUIDGenerator", "CUuidGenerator", false},
    {"debugText", "getDebugTextRenderer", "CTextRenderer", false},
    {"autotestTraversal", "getAutotestTraversal", "CTraversalAutoTestManager", false},
    {"locationManager", "getLocationManager", "CLocationManager", false},
    // The network HUD has no Lua class: scripts only test it against nil.
    {"networkHud", "getNetworkHud", nullptr, true},
    {"cardManager", "getCardManager", "CCardManager", false},
    {"userManager", "getUserManager", "CUserManager", false},
    {"dlcManager", "getDlcManager", "DlcManager", false},
    {"uiRenderer", "getUiRenderer", "CUIRenderer", false},
    {"universalDataSystem", "getUniversalDataSystem", "CUniversalDataSystem", false},
    {"vibrationManager", "getVibrationManager", "CVibrationManager", false},
    {"wrinkleMapDataProvider", "getWrinkleMapDataProvider", "CWrinkleMapDataProvider", false},
    {"worldUIManager", "getWorldUIManager", "CWorldUIManager", false},
};

// Pushes a table of every bound class's record (light userdata) by its Lua
// name, read from the registry's table of bound classes. A name bound by two
// records keeps one of them.
void PushRecordsByName(lua_State* state) {
  lua_createtable(state, 0, 1024);
  const int byName = lua_gettop(state);
  const int32_t registry = paLua::GetRegistryTables().classRegistry;
  if (registry < 0) return;
  lua_rawgeti(state, LUA_REGISTRYINDEX, registry);
  const int classes = lua_gettop(state);
  lua_pushnil(state);
  while (lua_next(state, classes)) {
    lua_pop(state, 1);
    if (lua_type(state, -1) != LUA_TLIGHTUSERDATA) continue;
    auto* record = static_cast<paLuaClassRecord*>(lua_touserdata(state, -1));
    if (!record || !record->m_name) continue;
    lua_pushstring(state, record->m_name);
    lua_pushvalue(state, -2);
    lua_rawset(state, byName);
  }
  lua_pop(state, 1);
}

// Pushes the row's service as its class pushes it; false when the service
// exists but its class is not bound (nil is pushed instead).
bool PushService(lua_State* state, int recordsByName, const paServiceGetter& row, void* service) {
  if (!service) {
    lua_pushnil(state);
    return true;
  }
  if (!row.luaClass) {
    lua_pushlightuserdata(state, service);
    return true;
  }
  lua_getfield(state, recordsByName, row.luaClass);
  auto* record = static_cast<paLuaClassRecord*>(lua_touserdata(state, -1));
  lua_pop(state, 1);
  if (!record) {
    lua_pushnil(state);
    return false;
  }
  paLua::PushObject(state, record, service);
  return true;
}

}  // namespace

const paServiceGetter* paGetServiceGetters() { return kServiceGetters; }

int paReturnUpvalue(lua_State* state) {
  lua_pushvalue(state, lua_upvalueindex(1));
  return 1;
}

bool paBuildServiceMap(lua_State* state, paServiceMap& map, const paServiceMapRoots& roots,
                       CFileSystem* fileSystem) {
  map.Set("lua", roots.lua);
  map.Set("tilde", roots.tilde);
  map.Set("environment", roots.environment);

  const int top = lua_gettop(state);
  paLua::PushClassTable(paLua::GetGameEngineRecord(), state);
  const bool classBound = lua_istable(state, -1);
  const int classTable = lua_gettop(state);
  PushRecordsByName(state);
  const int recordsByName = lua_gettop(state);

  bool allBound = classBound;
  for (const paServiceGetter& row : kServiceGetters) {
    void* service = strcmp(row.key, kFileSystemKey) == 0 ? static_cast<void*>(fileSystem) : map.Find(row.key);
    if (row.onlyWhenPresent && !service) continue;
    if (classBound) {
      allBound = PushService(state, recordsByName, row, service) && allBound;
      lua_pushcclosure(state, paReturnUpvalue, 1);
      lua_pushstring(state, row.getter);
      lua_insert(state, -2);
      lua_rawset(state, classTable);
    }
    map.Set(row.key, service);
  }
  lua_settop(state, top);
  return allBound;
}
