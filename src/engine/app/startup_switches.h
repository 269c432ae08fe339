#pragma once

#include <cstdint>

#include "engine/app/startup_flags.h"

// The switch rules of main-thread start-up: the switches start-up adds to
// the table and the decisions it keeps (paStartupFlags). Pure functions of
// the table, so the rules are tested without an engine.
//
//   paAddStartupSwitches(switches, constants.GetCodeName());
//   paStartupFlags flags = paReadStartupFlags(switches, constants.GetGameName());
//
// Switches added (in this order):
//   "retail"                           always, empty
//   "lua" = "app.replaylauncher"       adds "skipCutscenes", "autoprogress", "saveReplays"
//   "earlyaccess"                      set to "8" unless it holds a non-zero number
//   "marketingtools"                   adds "debughooks", "marketingtools", "alwaysmouse"
//   "basedir" absent                   set to <code name> + "/src"
class paEnvironment;
class paSwitchLookup;

void paAddStartupSwitches(paEnvironment& switches, const paString& codeName);

// The decisions: pack flags ("mode", "usepak", "remotescripts"),
// "standalone", the game id ("gameid", 0 resolved with the title name), the
// working-directory text ("workingdir"), the sync folder ("qrsyncdir") and
// the addresses ("hostip", "qrsyncip"; "127.0.0.1" without "qrsync").
paStartupFlags paReadStartupFlags(const paSwitchLookup& switches, const paString& titleName);

// The game id the network uses: `gameId`, or when it is 0 the lower-case
// FNV-1a hash of the title name.
int32_t paResolveGameId(int32_t gameId, const char* titleName);

// Parses a whole switch value as a decimal integer (an optional sign, then
// digits, nothing after) into `value`; false for null, empty, junk or a
// number outside 64 bits.
[[nodiscard]] bool paParseSwitchInteger(const char* text, int64_t* value);
