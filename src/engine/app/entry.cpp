#include "engine/app/entry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/app/alert.h"
#include "engine/app/build_types.h"
#include "engine/app/environment.h"
#include "engine/app/game_engine.h"
#include "engine/app/home_folder.h"
#include "engine/app/job_worker_count.h"
#include "engine/app/steam_client_library.h"
#include "engine/assets/platform/game_constants.h"
#include "engine/assets/platform/system_event_manager.h"
#include "engine/core/runtime/lua_table_assert.h"
#include "engine/core/runtime/steam.h"
#include "engine/core/runtime/time.h"
#include "engine/core/text/fixed_string.h"
#include "engine/core/text/wide_text.h"
#include "platform/steam/steam_api_flat.h"
#include "platform/windows/files.h"
#include "platform/windows/message_box.h"
#include "platform/windows/named_mutex.h"
#include "platform/windows/process.h"
#include "platform/windows/shell_execute.h"
#include "platform/windows/system_info.h"

namespace {

constexpr int32_t kParametersBytes = 2048;
constexpr const char kDiagnosticTool[] = "dxdiag.exe";

// The path of `name` in the user data folder (its folders made on the way).
void UserDataPath(const CIGameConstants& constants, const char* name, paFixedString& path) {
  const paString folder = CHomeFolder::GetPath(constants);
  path.AssignString(folder);
  path.AppendPath(name, '\\');
}

// Opens `path` for writing with the given disposition and hint; answers the
// handle (null on failure) and the system's error code of the attempt.
platform::FileHandle OpenForWriting(const paFixedString& path, uint32_t disposition, uint32_t flags,
                                    uint32_t* error) {
  char16_t wide[platform::kMaxPath + 1];
  if (paUtf8ToWide(wide, platform::kMaxPath + 1, path.GetText()) <= 0 && !path.IsEmpty()) {
    *error = platform::kErrorFilenameTooLong;
    return nullptr;
  }
  platform::SetLastError(platform::kErrorSuccess);
  platform::FileHandle file = platform::CreateFile(wide, platform::kGenericWrite, 0, disposition, flags);
  *error = platform::GetLastError();
  return file;
}

// Creates the run marker with create-new semantics; answers the system's
// error code (kErrorFileExists when the last run left it behind).
uint32_t CreateRunMarker(const CIGameConstants& constants) {
  paFixedString path;
  UserDataPath(constants, kRunMarkerName, path);
  uint32_t error = 0;
  platform::FileHandle file = OpenForWriting(path, platform::kCreateNew, platform::kFileAttributeNormal, &error);
  if (file) platform::CloseFile(file);
  return error;
}

void DeleteRunMarker(const CIGameConstants& constants) {
  paFixedString path;
  UserDataPath(constants, kRunMarkerName, path);
  char16_t wide[platform::kMaxPath + 1];
  if (paUtf8ToWide(wide, platform::kMaxPath + 1, path.GetText()) <= 0) return;
  [[maybe_unused]] const bool deleted = platform::DeleteFile(wide);
}

// Asks the system's diagnostic tool for the hardware report; when the tool
// cannot be started, the report holds the failure line instead. The entry
// does not wait for the tool.
void WriteHardwareReport(const CIGameConstants& constants) {
  paFixedString reportPath;
  UserDataPath(constants, kHardwareReportName, reportPath);
  char parameters[kParametersBytes];
  intptr_t result = 0;
  if (paFormatHardwareReportParameters(reportPath.GetText(), parameters, sizeof(parameters))) {
    char tool[platform::kMaxPath + 1];
    snprintf(tool, sizeof(tool), "%s/%s", platform::kSystemToolFolder, kDiagnosticTool);
    result = platform::ShellExecute(nullptr, tool, parameters, nullptr, platform::kShowMinimisedNoActivate);
  } else {
    // A path that cannot be quoted is never handed to the tool.
    snprintf(parameters, sizeof(parameters), " /t ?");
  }
  if (result > 32) return;

  char line[kParametersBytes + 64];
  const int length = snprintf(line, sizeof(line), "Shell execute %s %s failed, err:%d", kDiagnosticTool, parameters,
                              static_cast<int>(result));
  uint32_t error = 0;
  platform::FileHandle file =
      OpenForWriting(reportPath, platform::kCreateAlways, platform::kFileFlagSequentialScan, &error);
  if (!file) return;
  uint32_t written = 0;
  const uint32_t bytes = static_cast<uint32_t>(length < 0 ? 0 : (length < static_cast<int>(sizeof(line))
                                                                        ? length
                                                                        : static_cast<int>(sizeof(line)) - 1));
  [[maybe_unused]] const bool wrote = platform::WriteFile(file, line, bytes, &written);
  platform::CloseFile(file);
}

// Whether the run guards against a second instance: the switch "mode" is
// absent, empty or exactly "retail", and "multiInst" is absent.
bool WantsSingleInstance(const paEnvironment& switches) {
  if (switches.ArgExists("multiInst")) return false;
  const paString* mode = switches.FindArg("mode");
  return !mode || mode->IsEmpty() || strcmp(mode->GetText(), "retail") == 0;
}

enum class GuardResult { Owned, NotWanted, CannotCreate, AnotherInstance };

GuardResult TakeInstanceGuard(const paEnvironment& switches, platform::NamedMutexHandle* mutex) {
  *mutex = nullptr;
  if (!WantsSingleInstance(switches)) return GuardResult::NotWanted;
  char path[1024];
  if (platform::GetModuleFileName(path, sizeof(path)) == 0) path[0] = 0;
  char name[kFixedStringCapacity];
  paInstanceGuardName(path, name, sizeof(name));
  *mutex = platform::CreateNamedMutex(name);
  if (!*mutex) return GuardResult::CannotCreate;
  const uint32_t wait = platform::WaitNamedMutex(*mutex);
  if (wait == platform::kWaitTimeout) {
    static constexpr char kText[] = "An instance of the game is already running";
    platform::ShowMessageBox(kText, sizeof(kText) - 1, "ALERT", platform::MessageBoxButtons::Ok);
    platform::CloseNamedMutex(*mutex);
    *mutex = nullptr;
    return GuardResult::AnotherInstance;
  }
  if (wait != platform::kWaitObject0) {
    platform::CloseNamedMutex(*mutex);
    *mutex = nullptr;
    return GuardResult::CannotCreate;
  }
  return GuardResult::Owned;
}

// The context record through which the utilities interface is bound once
// per Steam start-up.
void BindUtils(SteamContextRecord* record) { paSteam::GetUtils(&record->interface); }
SteamContextRecord g_utilsContext = {BindUtils, 0, nullptr};

// Starts Steam, offering the library's error text in an alert after each
// failure: OK tries again, Cancel (or suppressed alerts) gives up.
bool StartSteam() {
  const paSteamApi& api = paSteam::GetApi();
  for (;;) {
    char errorText[kSteamErrorTextBytes] = {};
    if (api.m_initFlat(errorText) == kSteamInitOk) {
      api.m_contextInit(&g_utilsContext);
      return true;
    }
    errorText[kSteamErrorTextBytes - 1] = 0;
    if (!paAlert("%s", errorText)) return false;
  }
}

// Runs the engine from construction to shut-down; answers the exit code.
int32_t RunEngine(paEnvironment& switches, int32_t jobWorkers, CSystemEventManager& events,
                  const CIGameConstants& constants, const paEntrySettings& settings) {
  if (settings.beforeEngine) settings.beforeEngine(switches);
  paGameEngine engine;
  engine.GetStartupServices().extensions = settings.extensions;
  const int32_t slot = events.RegisterHandler(&paGameEngine::HandleSystemEvent, &engine);
  int32_t exitCode = 0;
  if (engine.Initialise(switches, jobWorkers, events, constants)) {
    for (;;) {
      if (CWindow* window = engine.GetWindow()) {
        if (window->IsDeviceChangePending()) {
          engine.OnDeviceChange();
          window->ClearDeviceChange();
        }
        if (window->IsQuitRequested()) engine.RequestQuit();
      }
      if (!engine.Tick()) break;
    }
    exitCode = engine.Shutdown();
  } else {
    exitCode = engine.Shutdown();
    if (exitCode == 0) exitCode = -1;
  }
  events.UnregisterHandler(slot);
  if (paGetZedaziType() == EZedaziType::Steam) paSteam::GetApi().m_shutdown();
  return exitCode;
}

}  // namespace

void paInstanceGuardName(const char* executablePath, char* name, size_t capacity) {
  if (!name || capacity == 0) return;
  const char* path = executablePath ? executablePath : "";
  const char* fileName = path;
  for (const char* c = path; *c; ++c) {
    if (*c == '/' || *c == '\\') fileName = c + 1;
  }
  paFixedString cut(fileName);
  snprintf(name, capacity, "%s", cut.GetText());
  for (char* c = name; *c; ++c) {
    if (*c == ' ') *c = '_';
  }
}

bool paFormatHardwareReportParameters(const char* reportPath, char* parameters, size_t capacity) {
  if (!reportPath || !parameters || capacity == 0 || strchr(reportPath, '"')) return false;
  const int written = snprintf(parameters, capacity, " /t \"%s\"", reportPath);
  return written >= 0 && static_cast<size_t>(written) < capacity;
}

int WinMain(const CIGameConstants& constants, const paEntrySettings& settings) {
  // Before anything else reads the clock.
  paTime::InitialiseTimeBase();
  paLuaTableAssert::CreateGlobal();
  CSystemEventManager events;
  paEnvironment switches;

  const uint32_t markerError = CreateRunMarker(constants);

  // The table is still empty here, so both types are steam.
  switches.ApplyPlatformType();
  switches.ApplyZedaziType();
  switches.ParseCommandLine();
  if (settings.presetSwitches) settings.presetSwitches(switches);
  static_cast<void>(CHomeFolder::GetPath(constants));

  WriteHardwareReport(constants);

  if (switches.ArgExists("marketingtools")) {
    switches.SetArgView("debughooks", "");
    switches.SetArgView("marketingtools", "");
    switches.SetArgView("screenshotbuild", "");
  }
  if (markerError == platform::kErrorFileExists) switches.SetArgView("safeMode", "");

  // Loaded whatever the online type; a missing library or export stops.
  if (settings.steamFolder) {
    paSteamClientLibrary::LoadFrom(settings.steamFolder);
  } else {
    paSteamClientLibrary::Load();
  }

  platform::NamedMutexHandle mutex = nullptr;
  const GuardResult guard = TakeInstanceGuard(switches, &mutex);
  if (guard == GuardResult::CannotCreate || guard == GuardResult::AnotherInstance) {
    // The marker stays: when another instance runs, it is that one's.
    switches.Destroy();
    paLuaTableAssert::DeleteGlobal();
    return -1;
  }

  const paString* forced = switches.FindArg("forceNumJobThreads");
  const int32_t jobWorkers = paDecideJobWorkerCount(platform::GetProcessorCount(), forced ? forced->GetText() : nullptr);
  srand(static_cast<unsigned>(time(nullptr)));

  int32_t exitCode = -1;
  if (paGetZedaziType() != EZedaziType::Steam || StartSteam()) {
    exitCode = RunEngine(switches, jobWorkers, events, constants, settings);
  }

  platform::CloseNamedMutex(mutex);
  switches.Destroy();
  paLuaTableAssert::DeleteGlobal();
  DeleteRunMarker(constants);
  return exitCode;
}
