#pragma once

#include <cstdint>

#include "engine/core/containers/fixed_name_hash_map.h"
#include "engine/core/runtime/switch_lookup.h"
#include "engine/core/text/string.h"
#include "engine/luabind/lua_stack.h"

// The switch table: every behaviour of the program that can be switched on
// or tuned by name. A switch is absent, or present with a value text that
// may be empty. Names are case-sensitive ("noFocusPad" and "nofocuspad" are
// two switches). The program entry owns the one table of the run; start-up,
// the frame and the scripts (class "CEnvironment") read and extend it.
//
//   paEnvironment switches;
//   switches.SetArgView("safeMode", "");
//   if (const paString* value = switches.FindArg("forceNumJobThreads")) ... value->GetText() ...
//   switches.Destroy();                               // once, on every way out
//
// The table holds at most 64 names; a 65th distinct name stops the program.
// Setting a name again replaces its value and takes no further room. The
// table has no lock: it is written on the main thread, and read there and by
// the start-up thread while the main thread does not write it.

struct paEnvironmentSwitch {
  paString name;
  paString value;
};

class paEnvironment {
 public:
  static constexpr int32_t kMaxSwitches = 64;
  // Room of the command line's UTF-8 text, its terminator included.
  static constexpr int32_t kCommandLineBytes = 1025;

  paEnvironment();
  ~paEnvironment();
  paEnvironment(const paEnvironment&) = delete;
  paEnvironment& operator=(const paEnvironment&) = delete;

  // The stored value of the switch, or null when it is absent. Valid until
  // the switch is set again or the table is cleared.
  const paString* FindArg(const paStringView& name) const;
  bool ArgExists(const paStringView& name) const { return FindArg(name) != nullptr; }

  // Sets the switch, inserting the name when new; the table takes over the
  // value's reference (the caller's handle is emptied; a null value is
  // stored as the empty text). Answers true: a full table stops the program
  // before it could answer false.
  bool SetArg(const paString& name, paString& value);
  // The same from two views (interned here); a view with no text is "".
  bool SetArgView(const paStringView& name, const paStringView& value);

  // Reads the process's command line for the "ms-xbl" activation text (only
  // when the online type is windowsStore: stored as "ms-xbl-multiplayer"),
  // then SetContentDefaults. The online type must be decided first.
  void ParseCommandLine();
  // "earlyaccess" = "8" and "earlyaccesssub" = "", whatever they were.
  void SetContentDefaults();

  // The online type from the switch "zedazi" and the platform type from
  // "platform": absent gives steam; otherwise the value, in any letter case,
  // names the type (none when it names no type).
  void ApplyZedaziType() const;
  void ApplyPlatformType() const;

  // Releases every value and every name; the table is then empty.
  void Clear();
  // Clear, for the way out of the program; the table may not be used after.
  void Destroy();

  int32_t GetCount() const { return m_switches.GetCount(); }

  // Calls visit(const paEnvironmentSwitch&) for each switch in table order.
  template <typename Visit>
  void ForEach(const Visit& visit) const {
    m_switches.ForEach([&visit](const paEnvironmentSwitch& entry) { visit(entry); });
  }

  // The table as start-up reads switches (the value text, or null).
  const paSwitchLookup& AsSwitchLookup() const { return m_lookup; }

 private:
  class Lookup final : public paSwitchLookup {
   public:
    explicit Lookup(const paEnvironment& owner) : m_owner(owner) {}
    const char* FindArg(const char* name) const override;

   private:
    const paEnvironment& m_owner;
  };

  paFixedNameHashMap<paEnvironmentSwitch, kMaxSwitches> m_switches;
  Lookup m_lookup{*this};
};

// The activation text of the "ms-xbl" protocol in a command line: the text
// after the last ':' once the two characters that follow it are skipped (the
// line from its third character when there is no ':'), empty when the line
// ends before that. Null when the line does not hold "ms-xbl".
const char* paFindActivationText(const char* commandLine);

// The graphics preset of a hardware profile name (exact text): "xbone" 9,
// "xbonex" 10, "ps4" 6, "ps4pro" 7, "ps5" 8, "switch" 5, "steamdeck" 4,
// anything else 2.
int32_t paGraphicsProfileFromName(const paStringView& name);

// 32-bit FNV-1a of a text with A to Z folded to lower case.
uint32_t paHashLowerCaseFnv1a(const char* text);

namespace paLua {
paLuaClassRecord* GetEnvironmentRecord();
}  // namespace paLua

template <>
struct paLuaClassOf<paEnvironment> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetEnvironmentRecord(); }
};
