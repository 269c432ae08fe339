#pragma once

#include <cstdint>

#include "engine/core/text/string.h"

// The decisions main-thread start-up takes from the switches and keeps for
// the later steps: the init thread reads the pack flags, the network code
// the game id, the file systems the working-directory text.
struct paStartupFlags {
  // The default game id when "gameid" is absent.
  static constexpr int32_t kDefaultGameId = 1000;
  // The value of remoteScripts when "remotescripts" is present.
  static constexpr int32_t kRemoteScriptsOn = 4;

  // "mode" absent: data is read from the hashed packs.
  bool noMode = true;
  // noMode, or "usepak" present.
  bool usePacks = true;
  // kRemoteScriptsOn when "remotescripts" is present, else 0.
  int32_t remoteScripts = 0;
  // "standalone" present.
  bool standalone = false;
  // "gameid" parsed, else kDefaultGameId; 0 is replaced by the lower-case
  // FNV-1a hash of the title name (see paResolveGameId).
  int32_t gameId = kDefaultGameId;
  // "workingdir", or the current folder read back; empty when neither is
  // known.
  paString workingDirectory;
  // The sync folder: the working-directory text, or "qrsyncdir".
  paString syncDirectory;
  // "hostip", or "127.0.0.1" without a sync client.
  paString hostAddress;
  // "qrsyncip", else "hostip", else empty.
  paString syncAddress;
};
