#include "engine/app/environment.h"

#include <lua.hpp>

#include <cstring>

#include "engine/app/build_types.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/text/fixed_string.h"
#include "engine/core/text/wide_text.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "platform/windows/process.h"

namespace {

constexpr const char kActivationProtocol[] = "ms-xbl";

// Value names of the online and platform types, by their value.
constexpr const char* kZedaziTypeNames[] = {"lan", "none", "playFab", "steam", "windowsStore", "console"};
constexpr const char* kPlatformTypeNames[] = {"none", "steam", "tessaly", "windowsStore", "console"};

// The index of the name whose folded hash is that of `value`, or -1.
template <size_t Count>
int32_t MatchTypeName(const char* value, const char* const (&names)[Count]) {
  const uint32_t hash = paHashLowerCaseFnv1a(value);
  for (size_t i = 0; i < Count; ++i) {
    if (paHashLowerCaseFnv1a(names[i]) == hash) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace

uint32_t paHashLowerCaseFnv1a(const char* text) {
  uint32_t hash = 0x811C9DC5u;
  for (const char* c = text ? text : ""; *c; ++c) {
    unsigned char byte = static_cast<unsigned char>(*c);
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<unsigned char>(byte - 'A' + 'a');
    hash = (hash ^ byte) * 16777619u;
  }
  return hash;
}

paEnvironment::paEnvironment() = default;
paEnvironment::~paEnvironment() { Clear(); }

const paString* paEnvironment::FindArg(const paStringView& name) const {
  const paEnvironmentSwitch* entry = m_switches.FindByView(name);
  return entry ? &entry->value : nullptr;
}

bool paEnvironment::SetArg(const paString& name, paString& value) {
  bool added = false;
  paEnvironmentSwitch* entry = m_switches.FindOrAdd(name, added);
  // A new slot's value is raw memory: it holds no reference to give back.
  if (added) ::new (static_cast<void*>(&entry->value)) paString(nullptr);
  entry->value = value.IsNull() ? paString::GetEmpty() : static_cast<paString&&>(value);
  value.Reset();
  return true;
}

bool paEnvironment::SetArgView(const paStringView& name, const paStringView& value) {
  const paString internedName = name.ToString();
  paString internedValue = value.ToString();
  return SetArg(internedName, internedValue);
}

void paEnvironment::ParseCommandLine() {
  // The whole line in UTF-8 from the heap, then cut to the fixed room at a
  // whole character.
  char* utf8 = paWideToUtf8Alloc(platform::GetCommandLine());
  paFixedStringOf<kCommandLineBytes> line;
  if (utf8) line.Assign(utf8);

  if (paGetZedaziType() == EZedaziType::WindowsStore) {
    if (const char* activation = paFindActivationText(line.GetText())) {
      SetArgView("ms-xbl-multiplayer", activation);
    }
  }
  SetContentDefaults();
  if (utf8) paHeap::Free(utf8);
}

const char* paFindActivationText(const char* commandLine) {
  if (!commandLine || !strstr(commandLine, kActivationProtocol)) return nullptr;
  const size_t length = strlen(commandLine);
  const char* lastColon = strrchr(commandLine, ':');
  // Without a ':' the text starts as though one stood before the line.
  const size_t start = lastColon ? static_cast<size_t>(lastColon - commandLine) + 3 : 2;
  // A ':' among the last two characters leaves nothing after the skip;
  // never step past the terminator.
  return commandLine + (start < length ? start : length);
}

void paEnvironment::SetContentDefaults() {
  SetArgView("earlyaccess", "8");
  SetArgView("earlyaccesssub", "");
}

void paEnvironment::ApplyZedaziType() const {
  const paString* value = FindArg("zedazi");
  if (!value) {
    paSetZedaziType(EZedaziType::Steam);
    return;
  }
  const int32_t index = MatchTypeName(value->GetText(), kZedaziTypeNames);
  paSetZedaziType(index < 0 ? EZedaziType::None : static_cast<EZedaziType>(index));
}

void paEnvironment::ApplyPlatformType() const {
  const paString* value = FindArg("platform");
  if (!value) {
    paSetPlatformType(EPlatformType::Steam);
    return;
  }
  const int32_t index = MatchTypeName(value->GetText(), kPlatformTypeNames);
  paSetPlatformType(index < 0 ? EPlatformType::None : static_cast<EPlatformType>(index));
}

void paEnvironment::Clear() {
  m_switches.ForEach([](paEnvironmentSwitch& entry) { entry.value.Reset(); });
  m_switches.Clear();
}

void paEnvironment::Destroy() { Clear(); }

const char* paEnvironment::Lookup::FindArg(const char* name) const {
  const paString* value = m_owner.FindArg(name);
  return value ? value->GetText() : nullptr;
}

int32_t paGraphicsProfileFromName(const paStringView& name) {
  static constexpr struct {
    const char* name;
    int32_t preset;
  } kProfiles[] = {
      {"xbone", 9}, {"xbonex", 10}, {"ps4", 6}, {"ps4pro", 7}, {"ps5", 8}, {"switch", 5}, {"steamdeck", 4},
  };
  const char* text = name.GetText();
  for (const auto& profile : kProfiles) {
    if (strcmp(text, profile.name) == 0) return profile.preset;
  }
  return 2;
}

// ---------------------------------------------------------------------------
// Script face: "CEnvironment". Scripts cannot make one; they reach the
// engine's table through the service map.

namespace {

constinit paLuaClassRecord s_environmentRecord;

// env:getArg(name): the value text, or nothing when the switch is absent.
int LuaGetArg(lua_State* state) {
  const paEnvironment& environment = paLuaStack<paEnvironment&>::Get(state, 1);
  const paString* value = environment.FindArg(luaL_checkstring(state, 2));
  if (!value) return 0;
  lua_pushlstring(state, value->GetText(), static_cast<size_t>(value->GetLength()));
  return 1;
}

bool LuaArgExists(paEnvironment& environment, const char* name) { return environment.ArgExists(name); }

void LuaSetArg(paEnvironment& environment, const char* name, const char* value) {
  environment.SetArgView(name, value);
}

// env:toTable(): a new table of every switch name to its value text.
int LuaToTable(lua_State* state) {
  const paEnvironment& environment = paLuaStack<paEnvironment&>::Get(state, 1);
  lua_createtable(state, 0, environment.GetCount());
  environment.ForEach([state](const paEnvironmentSwitch& entry) {
    lua_pushlstring(state, entry.name.GetText(), static_cast<size_t>(entry.name.GetLength()));
    lua_pushlstring(state, entry.value.GetText(), static_cast<size_t>(entry.value.GetLength()));
    lua_rawset(state, -3);
  });
  return 1;
}

void RegisterEnvironment(lua_State* state) {
  paLua::ReferenceClass<paEnvironment>(state, &s_environmentRecord, "CEnvironment")
      .Method("getArg", LuaGetArg)
      .Method<&LuaArgExists>("argExists")
      .Method<&LuaSetArg>("setArg")
      .Method("toTable", LuaToTable)
      .End();
}

paLuaBinder s_environmentBinder(&RegisterEnvironment);

}  // namespace

namespace paLua {
paLuaClassRecord* GetEnvironmentRecord() { return &s_environmentRecord; }
}  // namespace paLua
