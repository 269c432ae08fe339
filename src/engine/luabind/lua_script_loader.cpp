#include "engine/luabind/lua_script_loader.h"

#include <climits>
#include <cstring>
#include <lua.hpp>
#include <new>

#include "engine/core/io/file_system.h"
#include "engine/core/io/rooted_file_system.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/text/fixed_string.h"

namespace {

// Folders are joined in a scratch string wide enough for any base and
// sub-folder that could still give a path, then held to the path capacity.
constexpr int32_t kFolderScratchCapacity = 4 * kFixedStringCapacity;
// A chunk name is a label for tracebacks: a root name, the path below the
// root and ".lua" always fit, and a cut one would only shorten the label.
constexpr int32_t kChunkNameCapacity = 4 * kFixedStringCapacity;

// The scripts' roots in the order the start-up adds them; "data" follows
// "core".
constexpr const char* kScriptRootNames[] = {
    "ai",       "app",   "attributes", "base",         "core", "design", "game",   "intermediatelua", "listeners",
    "metagame", "rules", "sim",        "simlisteners", "test", "tools",  "uicore", "actor",           "rendering",
    "script-config",
};
constexpr const char* kDataRootName = "data";
constexpr const char* kDataRootAfter = "core";
constexpr const char* kDataFolder = "data/common";
constexpr const char* kScriptFolder = "script-game";

// The whole of an open file with a zero after it, read with one call: in the
// inline buffer up to the stack limit, else in one block of the default heap
// freed with this object (also when a Lua error unwinds past it).
class FileText {
 public:
  FileText() = default;
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;
  ~FileText() {
    if (m_heapBlock) paHeap::Free(m_heapBlock);
  }

  // Reads the file and closes it. False when its size cannot be had, no
  // block can be had for it, or fewer bytes came than its size.
  bool ReadAndClose(CFile* file) {
    const int64_t size = file->GetOwner()->GetSize(file);
    bool whole = size >= 0 && size < INT32_MAX;
    if (whole && size > paLuaScriptLoader::kStackReadLimit) {
      // A file's size is outside data: a block the heap cannot serve is a
      // failed read, not a stop.
      m_heapBlock = static_cast<char*>(paTryAllocAligned(static_cast<size_t>(size) + 1, 16));
      m_data = m_heapBlock;
      whole = m_heapBlock != nullptr;
    }
    if (whole) {
      const int32_t bytes = static_cast<int32_t>(size);
      whole = file->Read(m_data, bytes) == bytes;
      if (whole) {
        m_data[bytes] = 0;
        m_size = static_cast<size_t>(bytes);
      }
    }
    // The text is in the buffer or the read failed either way; a handle that
    // will not close has nothing more to give.
    (void)file->Close();
    return whole;
  }

  const char* GetData() const { return m_data; }
  size_t GetSize() const { return m_size; }

 private:
  char m_inline[paLuaScriptLoader::kStackReadLimit + 1];
  char* m_heapBlock = nullptr;
  char* m_data = m_inline;
  size_t m_size = 0;
};

// "@" and the module name lower-cased, with "\" between its parts, and
// ".lua": Core.Registration.Core_Registration is named
// @core\registration\core_registration.lua.
void BuildChunkName(const char* moduleName, paFixedStringBase& chunkName) {
  chunkName.Assign("@");
  chunkName.Append(moduleName);
  chunkName.ToLower();
  chunkName.ReplaceAll(".", "\\");
  chunkName.Append(".lua");
}

}  // namespace

paLuaScriptLoader::paLuaScriptLoader() {
  // A map that could not reserve grows as roots come.
  (void)m_roots.Reserve(kRootReserve);
}

paLuaScriptLoader::~paLuaScriptLoader() {
  // The map gives back the names; the folders are the loader's.
  m_roots.ForEach([](paLuaScriptRoot& root) { root.folder.Reset(); });
}

bool paLuaScriptLoader::AddRoot(const char* rootName, const char* subFolder, const char* baseFolder,
                                CFileSystem* files) {
  if (!subFolder) subFolder = "";
  if (!baseFolder) baseFolder = "";
  bool fits = strlen(baseFolder) + strlen(subFolder) < static_cast<size_t>(2 * kFixedStringCapacity);
  paFixedStringOf<kFolderScratchCapacity> folder;
  if (fits) {
    folder.Assign(baseFolder);
    folder.AppendPath(subFolder, '/');
    if (!folder.IsEmpty() && folder.GetText()[folder.GetLength() - 1] != '/') folder.Append("/");
    fits = folder.GetLength() <= kFixedStringCapacity;
  }
  if (!fits) {
    // A cut folder would send every module of the root somewhere else.
    RemoveRoot(rootName);
    return false;
  }
  bool added = false;
  paLuaScriptRoot* root = m_roots.FindOrAdd(paString::FromCString(rootName), added);
  if (added) {
    ::new (static_cast<void*>(&root->folder)) paString(folder.ToString());
  } else {
    root->folder = folder.ToString();
  }
  root->files = files;
  return true;
}

void paLuaScriptLoader::RemoveRoot(const char* rootName) {
  paLuaScriptRoot* root = m_roots.FindByView(paStringView(rootName));
  if (!root) return;
  root->folder.Reset();
  m_roots.RemoveEntry(root);
}

bool paLuaScriptLoader::AddStandardRoots(CFileSystem* scriptFiles, CFileSystem* dataFiles, const char* baseDir,
                                         bool scriptsFromPack) {
  if (!baseDir) baseDir = "";
  bool allAdded = strlen(baseDir) <= static_cast<size_t>(kFixedStringCapacity);
  paFixedStringOf<kFolderScratchCapacity> scriptBase;
  if (allAdded) {
    scriptBase.Assign(baseDir);
    scriptBase.AppendPath(kScriptFolder, '/');
  }
  for (const char* name : kScriptRootNames) {
    // With a base that cannot fit, each root is still added (and refused), so
    // no root of an earlier table is left standing.
    allAdded = AddRoot(name, name, allAdded ? scriptBase.GetText() : baseDir, scriptFiles) && allAdded;
    if (strcmp(name, kDataRootAfter) == 0) {
      allAdded = AddRoot(kDataRootName, "", scriptsFromPack ? "" : kDataFolder, dataFiles) && allAdded;
    }
  }
  return allAdded;
}

const paLuaScriptRoot* paLuaScriptLoader::FindRoot(const char* rootName) const {
  return rootName ? m_roots.FindByView(paStringView(rootName)) : nullptr;
}

const paLuaScriptRoot* paLuaScriptLoader::Resolve(const char* moduleName, size_t length, const char* extension,
                                                  paFixedStringBase& path) const {
  // The root part is the text before the first "."; without one, or empty,
  // the name names no root.
  const char* dot = static_cast<const char*>(memchr(moduleName, '.', length));
  if (!dot || dot == moduleName) return nullptr;
  const size_t rootLength = static_cast<size_t>(dot - moduleName);
  if (rootLength > static_cast<size_t>(kFixedStringCapacity)) return nullptr;
  char rootName[kFixedStringCapacity + 1];
  memcpy(rootName, moduleName, rootLength);
  rootName[rootLength] = 0;
  const paLuaScriptRoot* root = FindRoot(rootName);
  if (!root) return nullptr;

  // Below the root: the rest of the name with "/" for each ".", then the
  // extension. A path that would be cut could name another file: refused.
  const char* rest = dot + 1;
  const size_t restLength = length - rootLength - 1;
  const size_t extensionLength = strlen(extension);
  const size_t folderLength = static_cast<size_t>(root->folder.GetLength());
  const size_t pathLength = folderLength + restLength + extensionLength;
  if (pathLength > static_cast<size_t>(path.GetCapacity())) return nullptr;
  char below[kFixedStringCapacity + 1];
  if (restLength + extensionLength > static_cast<size_t>(kFixedStringCapacity)) return nullptr;
  for (size_t i = 0; i < restLength; ++i) below[i] = rest[i] == '.' ? '/' : rest[i];
  memcpy(below + restLength, extension, extensionLength + 1);
  // Dots alone cannot climb ("a..b" is "a//b"), but a name may carry
  // separators of its own: nothing may start at the file system's top (the
  // folder may be empty) or climb out of the folder.
  if (!paIsPlainRelativePath(below)) return nullptr;

  path.AssignString(root->folder);
  path.Append(below);
  if (static_cast<size_t>(path.GetLength()) != pathLength) return nullptr;
  return root;
}

CFile* paLuaScriptLoader::Open(const char* moduleName, size_t length, const char* extension) const {
  paFixedString path;
  const paLuaScriptRoot* root = Resolve(moduleName, length, extension, path);
  if (!root || !root->files) return nullptr;
  // A rooted file system puts its own root in front, in a path of the same
  // size, and cuts what does not fit rather than refuse it: refused here
  // instead.
  const auto* rooted = dynamic_cast<const paRootedFileSystem*>(root->files);
  if (rooted && rooted->GetRoot().GetLength() + path.GetLength() > kFixedStringCapacity) return nullptr;
  return root->files->Open(path.GetText(), false, kFileModeRead);
}

CFile* paLuaScriptLoader::OpenScript(const char* moduleName, const char* extension) {
  if (!moduleName || !extension) return nullptr;
  return Open(moduleName, strlen(moduleName), extension);
}

paString paLuaScriptLoader::ResolvePath(const char* moduleName) {
  paFixedString path;
  if (!moduleName || !Resolve(moduleName, strlen(moduleName), ".lua", path)) return paString();
  return path.ToString();
}

int32_t paLuaScriptLoader::LoadPackage(lua_State* state, const char* moduleName, bool quiet) {
  if (CFile* file = OpenScript(moduleName, ".lua")) {
    FileText text;
    if (text.ReadAndClose(file)) {
      paFixedStringOf<kChunkNameCapacity> chunkName;
      BuildChunkName(moduleName, chunkName);
      if (luaL_loadbuffer(state, text.GetData(), text.GetSize(), chunkName.GetText()) == 0) return 1;
      // The compiler's message stays, with nil before it.
      lua_pushnil(state);
      lua_insert(state, -2);
      return 2;
    }
  }
  if (quiet) return 0;
  lua_pushnil(state);
  lua_pushfstring(state, "Could not open package %s", moduleName ? moduleName : "");
  return 2;
}

bool paLuaScriptLoader::ReadFile(lua_State* state, const char* fileName) {
  // The extension is the last "." and what follows; the module name is what
  // comes before (none without a dot, which resolves to nothing).
  const char* name = fileName ? fileName : "";
  const char* lastDot = strrchr(name, '.');
  CFile* file = lastDot ? Open(name, static_cast<size_t>(lastDot - name), lastDot) : nullptr;
  if (file) {
    FileText text;
    if (text.ReadAndClose(file)) {
      lua_pushlstring(state, text.GetData(), text.GetSize());
      return true;
    }
  }
  lua_pushnil(state);
  lua_pushfstring(state, "Could not read file %s", name);
  return false;
}
