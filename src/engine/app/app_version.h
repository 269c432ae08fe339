#pragma once

// The version record: the version text read from "version.bin" in the data
// packs (UTF-8, no header or terminator, at most 127 bytes), and the public
// version, the text before its first blank.
//
//   CVersion version(&blobs);          // queues the read, when the packs hold the file
//   version.WaitForRead();             // start-up polls it, yielding between polls
//   version.ApplyOverride(switches);   // "overrideversion" replaces the text
//   version.GetText();                 // "1.4.2 build 9"
//   version.GetPublicVersion();        // "1.4.2"
//
// A missing or unreadable file leaves the text empty; a longer file or
// override is cut to 127 bytes, so the terminator always fits. Scripts reach
// it as "CVersion" through the service map ("getPublicVersion" and the
// integer constants below); "getVersion" of the table native gives the text.

#include <cstddef>
#include <cstdint>

#include "engine/assets/blobs/blob_read_request.h"
#include "engine/core/text/string.h"
#include "engine/luabind/lua_stack.h"

class paBlobManager;
class paSwitchLookup;

class CVersion {
 public:
  static constexpr int32_t kTextBytes = 128;
  static constexpr int32_t kMaxTextLength = kTextBytes - 1;
  static constexpr const char* kFileName = "version.bin";
  static constexpr const char* kOverrideSwitch = "overrideversion";
  // The class constants the scripts see.
  static constexpr int32_t kAppVersionNumber = 0;
  static constexpr int32_t kAppVersionNumber2 = 0;
  static constexpr int32_t kPublicVersionNumber = 1;
  static constexpr int32_t kPublicVersionNumber2 = 0;

  // Queues the read of "version.bin" when the packs list it; without a blob
  // manager, or when they do not, no read is asked for (a missing name would
  // otherwise stop the program) and the text stays empty.
  explicit CVersion(paBlobManager* blobs);
  CVersion(const CVersion&) = delete;
  CVersion& operator=(const CVersion&) = delete;

  // One poll of the read: false while it is in flight; once it ends, the
  // bytes delivered become the text (empty when it failed) and every later
  // call answers true.
  bool Poll();
  // Polls until the read ends, yielding the processor between polls.
  void WaitForRead();
  // The switch "overrideversion", when present, replaces the text.
  void ApplyOverride(const paSwitchLookup& switches);
  // Copies at most kMaxTextLength bytes (and never past a zero byte) and
  // zeroes the rest of the buffer.
  void SetText(const char* bytes, size_t length);

  const char* GetText() const { return m_text; }
  // The length of the public version: up to the first blank when that
  // blank is not the first byte, else the whole text.
  int32_t GetPublicVersionLength() const;
  paString GetPublicVersion() const;

 private:
  paBlobReadRequest m_request;
  bool m_finished = false;
  char m_text[kTextBytes] = {};
};

namespace paLua {

// The record of "CVersion".
paLuaClassRecord* GetVersionRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<CVersion> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetVersionRecord(); }
};
