#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/containers/name_hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/text/string.h"
#include "engine/luabind/lua_runtime.h"

// The script loader: turns dotted module names into files through a table of
// search roots and hands their text to Lua.
//
//   paLuaScriptLoader loader;                       // one per run, the engine's
//   loader.AddStandardRoots(&scriptFiles, &dataFiles, baseDir, scriptsFromPack);
//   host.Initialise(heap, &loader);                 // "loadPackage", "loadFile"
//   host.RunScript("core.registration.core_registration");
//
// A module name is a root name, a ".", and the path below that root with "."
// between folders: with the root "core" in the folder "game/script-game/core/",
// core.registration.core_registration is the file
// game/script-game/core/registration/core_registration.lua on the root's file
// system. Its chunk is named "@core\registration\core_registration.lua" (the
// name lower-cased, "." turned into "\"), which tracebacks print as a Windows
// relative path. Data files use the same resolution with the text after the
// last "." as the extension: data.tables.options.json is
// data/common/tables/options.json below the "data" root.
//
// Names come from the scripts, but a name never reaches outside its root's
// folder: a name whose path below the root would start with a separator
// (which, below an empty folder, is the file system's top) or would climb
// with a ".." part is refused like a missing file. Paths live in 261-byte
// fixed strings, and a path that does not fit, alone or behind the file
// system's root, is refused rather than cut, so that a long name never opens
// some other, shorter file.

class CFile;
class CFileSystem;

// One search root: its folder (ending in "/" unless empty) on a file system
// the loader does not own. The map's slot, the name first.
struct paLuaScriptRoot {
  paString name;
  paString folder;
  CFileSystem* files;
};

class paLuaScriptLoader : public paLuaModuleSource {
 public:
  // The standard table holds twenty roots.
  static constexpr int32_t kRootReserve = 20;
  // Files up to this many bytes are read into a buffer on the stack (with the
  // terminating zero the buffer is one byte larger); larger ones into a heap
  // block freed once the text has been compiled or copied.
  static constexpr int64_t kStackReadLimit = 8191;

  paLuaScriptLoader();
  // Releases every root's name and folder.
  ~paLuaScriptLoader() override;
  paLuaScriptLoader(const paLuaScriptLoader&) = delete;
  paLuaScriptLoader& operator=(const paLuaScriptLoader&) = delete;

  // Stores the root `rootName` with the folder `baseFolder` joined with
  // `subFolder` by "/" (one separator between them, whichever they carry),
  // ending in "/" unless empty, on `files`. A root of the same name is
  // replaced. False, and no root of that name afterwards, when the folder
  // does not fit a path.
  [[nodiscard]] bool AddRoot(const char* rootName, const char* subFolder, const char* baseFolder,
                             CFileSystem* files);

  // The start-up's roots: "ai", "app", "attributes", "base", "core", "data",
  // "design", "game", "intermediatelua", "listeners", "metagame", "rules",
  // "sim", "simlisteners", "test", "tools", "uicore", "actor", "rendering"
  // and "script-config", each in the folder of its name below `baseDir`
  // joined with "script-game", on `scriptFiles`; "data" instead in
  // "data/common/" on `dataFiles`, or in the empty folder when the scripts
  // come from the memory pack. False when a folder did not fit a path (that
  // root is then missing).
  [[nodiscard]] bool AddStandardRoots(CFileSystem* scriptFiles, CFileSystem* dataFiles, const char* baseDir,
                                      bool scriptsFromPack);

  // Whether the scripts come from the memory pack: asked for by the switch
  // "luamempack", or the script pack loaded and the switch "uselocallua"
  // absent.
  static bool ScriptsComeFromPack(bool luaMemPackSwitch, bool scriptPackLoaded, bool useLocalLuaSwitch) {
    return luaMemPackSwitch || (scriptPackLoaded && !useLocalLuaSwitch);
  }

  // The root of that name, or null.
  const paLuaScriptRoot* FindRoot(const char* rootName) const;
  int32_t GetRootCount() const { return m_roots.GetCount(); }

  // Pushes the compiled chunk (1); nil and the compiler's error text (2); for
  // a module that cannot be found or read, nothing when quiet (0), else nil
  // and "Could not open package <name>" (2).
  int32_t LoadPackage(lua_State* state, const char* moduleName, bool quiet) override;
  // Pushes the file's exact bytes as a string (true), or nil and "Could not
  // read file <name>" (false).
  bool ReadFile(lua_State* state, const char* fileName) override;
  // The path of the module's ".lua" file on its root's file system, or the
  // empty string when the name has no known root, is refused or does not fit.
  paString ResolvePath(const char* moduleName) override;

  // Opens the module's file with `extension` (".lua", ".json") for reading on
  // its root's file system; null when it does not resolve or cannot be
  // opened.
  [[nodiscard]] CFile* OpenScript(const char* moduleName, const char* extension);

 private:
  using RootMap = paTypedMap<paNameHashMap, paLuaScriptRoot>;

  // The root of the `length` bytes of `moduleName` and the path of its file
  // with `extension`; null when there is none (see ResolvePath).
  const paLuaScriptRoot* Resolve(const char* moduleName, size_t length, const char* extension,
                                 paFixedStringBase& path) const;
  CFile* Open(const char* moduleName, size_t length, const char* extension) const;
  void RemoveRoot(const char* rootName);

  RootMap m_roots;
};
