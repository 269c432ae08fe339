#include "engine/app/startup_switches.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/app/environment.h"
#include "engine/core/runtime/switch_lookup.h"
#include "engine/core/text/name_hash.h"

namespace {

constexpr const char* kReplayLauncher = "app.replaylauncher";
constexpr const char* kEarlyAccessDefault = "8";
constexpr const char* kLocalHost = "127.0.0.1";

paString TextOf(const char* value) { return paString::FromCString(value); }

}  // namespace

bool paParseSwitchInteger(const char* text, int64_t* value) {
  if (!text || !text[0]) return false;
  // strtoll skips leading blanks; a switch value with them is not a number.
  if (text[0] != '-' && text[0] != '+' && (text[0] < '0' || text[0] > '9')) return false;
  char* end = nullptr;
  errno = 0;
  const long long parsed = strtoll(text, &end, 10);
  if (errno == ERANGE || end == text || *end != 0) return false;
  *value = parsed;
  return true;
}

void paAddStartupSwitches(paEnvironment& switches, const paString& codeName) {
  switches.SetArgView("retail", "");

  const paString* lua = switches.FindArg("lua");
  if (lua && strcmp(lua->GetText(), kReplayLauncher) == 0) {
    switches.SetArgView("skipCutscenes", "");
    switches.SetArgView("autoprogress", "");
    switches.SetArgView("saveReplays", "");
  }

  // Leading-number reading, as the value has always been read: "12x" is 12.
  const paString* earlyAccess = switches.FindArg("earlyaccess");
  if (!earlyAccess || strtoll(earlyAccess->GetText(), nullptr, 10) == 0) {
    switches.SetArgView("earlyaccess", kEarlyAccessDefault);
  }

  if (switches.ArgExists("marketingtools")) {
    switches.SetArgView("debughooks", "");
    switches.SetArgView("marketingtools", "");
    switches.SetArgView("alwaysmouse", "");
  }

  if (!switches.ArgExists("basedir")) {
    char baseDir[256];
    snprintf(baseDir, sizeof(baseDir), "%s/src", codeName.GetText());
    switches.SetArgView("basedir", baseDir);
  }
}

int32_t paResolveGameId(int32_t gameId, const char* titleName) {
  if (gameId != 0) return gameId;
  return static_cast<int32_t>(paFnvHashStringLower(titleName ? titleName : ""));
}

paStartupFlags paReadStartupFlags(const paSwitchLookup& switches, const paString& titleName) {
  paStartupFlags flags;
  flags.noMode = switches.FindArg("mode") == nullptr;
  flags.usePacks = flags.noMode || switches.FindArg("usepak") != nullptr;
  flags.remoteScripts = switches.FindArg("remotescripts") ? paStartupFlags::kRemoteScriptsOn : 0;
  flags.standalone = switches.FindArg("standalone") != nullptr;

  // An id that is not a whole number inside 32 bits is treated as absent.
  int64_t gameId = paStartupFlags::kDefaultGameId;
  int64_t parsed = 0;
  if (paParseSwitchInteger(switches.FindArg("gameid"), &parsed) && parsed >= INT32_MIN && parsed <= INT32_MAX) {
    gameId = parsed;
  }
  flags.gameId = paResolveGameId(static_cast<int32_t>(gameId), titleName.GetText());

  const char* workingDir = switches.FindArg("workingdir");
  flags.workingDirectory = TextOf(workingDir ? workingDir : "");
  const char* syncDir = switches.FindArg("qrsyncdir");
  flags.syncDirectory = syncDir ? TextOf(syncDir) : flags.workingDirectory;

  const char* hostIp = switches.FindArg("hostip");
  const char* syncIp = switches.FindArg("qrsyncip");
  flags.syncAddress = TextOf(syncIp ? syncIp : hostIp ? hostIp : "");
  if (switches.FindArg("qrsync")) {
    flags.hostAddress = TextOf(hostIp ? hostIp : "");
  } else {
    flags.hostAddress = TextOf(kLocalHost);
  }
  return flags;
}
