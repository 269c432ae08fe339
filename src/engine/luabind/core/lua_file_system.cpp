#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <new>

#include "engine/core/containers/vector.h"
#include "engine/core/io/file_line_reader.h"
#include "engine/core/io/file_system.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/io/path_parts.h"
#include "engine/core/io/rooted_file_system.h"
#include "engine/core/io/save_backup.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/text/fixed_string.h"
#include "engine/luabind/core/file_system_bindings.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object_lifetime.h"
#include "engine/luabind/lua_vtable_map.h"

namespace {

constinit paLuaClassRecord s_fileSystemRecord;
constinit paLuaClassRecord s_fileRecord;

// ---------------------------------------------------------------------------
// CFileSystem

// A path a script gives, held to paIsPlainRelativePath where there is no
// refusing answer.
const char* CheckPlainPath(lua_State* state, int index) {
  const char* path = luaL_checkstring(state, index);
  if (!paIsPlainRelativePath(path)) luaL_error(state, "Path not allowed: %s", path);
  return path;
}

// Create with write and not append; read unless write. Append leaves the
// file at its end, its position unknown from then on.
CFile* Open(CFileSystem& files, const char* path, bool write, bool append) {
  if (!paIsPlainRelativePath(path)) return nullptr;
  CFile* file = files.Open(path, write && !append, write ? kFileModeWrite : kFileModeRead);
  if (file && append) (void)file->Seek(kSeekEnd, 0);
  return file;
}

bool Exists(CFileSystem& files, const char* path) { return paIsPlainRelativePath(path) && files.Exists(path); }

bool Delete(CFileSystem& files, const char* path) { return paIsPlainRelativePath(path) && files.Delete(path); }

// The walk's state, held by its iterator: the folders still to list, in the
// order they were found, and the next one to list. Released when the walk
// ends or, for a loop left early, when the iterator is collected.
struct paFileSystemWalk {
  paRootedFileSystem* files = nullptr;
  paVector<paString> folders;
  int32_t next = 0;
};

constexpr char kWalkMetatable[] = "paFileSystemWalk";

int CollectWalk(lua_State* state) {
  auto* walk = static_cast<paFileSystemWalk*>(lua_touserdata(state, 1));
  if (walk) walk->~paFileSystemWalk();
  return 0;
}


// One step: (folder, file names, sub-folder names) of the next folder on the
// list, or nil once the list is done. Sub-folders join the end of the list,
// so folders are listed breadth first. ".svn" folders are left out with all
// they hold.
int WalkStep(lua_State* state) {
  auto* walk = static_cast<paFileSystemWalk*>(lua_touserdata(state, lua_upvalueindex(1)));
  if (walk->next >= walk->folders.GetCount()) {
    walk->folders.Release();
    walk->next = 0;
    lua_pushnil(state);
    return 1;
  }
  const paString folder = walk->folders[walk->next++];
  paFixedString pattern;
  paJoinPath(folder.GetText(), "*", pattern);
  paFileFindData entry;
  void* handle = nullptr;
  if (!walk->files->FindFirst(pattern.GetText(), &entry, &handle)) {
    return luaL_error(state, "No such directory: %s", folder.GetText());
  }
  paLua::PushText(state, folder);
  lua_newtable(state);
  const int files = lua_gettop(state);
  lua_newtable(state);
  const int folders = lua_gettop(state);
  int fileCount = 0;
  int folderCount = 0;
  bool listed = true;
  do {
    if (strcmp(entry.name, ".") == 0 || strcmp(entry.name, "..") == 0 || strcmp(entry.name, ".svn") == 0) continue;
    lua_pushstring(state, entry.name);
    if (!entry.isFolder) {
      lua_rawseti(state, files, ++fileCount);
      continue;
    }
    lua_rawseti(state, folders, ++folderCount);
    paFixedString child;
    paJoinPath(folder.GetText(), entry.name, child);
    listed = walk->folders.PushBack(child.ToString());
  } while (listed && walk->files->FindNext(&entry, handle));
  walk->files->FindClose(handle);
  if (!listed) return luaL_error(state, "walk: no room for the folders still to list");
  return 3;
}

// The file system that lists folders for `files`: the one that really holds
// its data when that is a rooted file system (the object itself for the
// local disk, the saved games for the persistent storage), else null.
paRootedFileSystem* ListingFileSystem(CFileSystem& files) {
  return dynamic_cast<paRootedFileSystem*>(files.GetFileSystem());
}

// walk(folder): the iterator of a generic for, closing over its state. The
// folder is listed as given, not under the file system's root, as the
// listing primitives take their patterns (so relative to the working
// folder for the local disk); paIsPlainRelativePath keeps it below there.
// A file system that cannot list folders is a Lua error.
int WalkFunction(lua_State* state) {
  CFileSystem& self = paLuaStack<CFileSystem&>::Get(state, 1);
  const char* folder = CheckPlainPath(state, 2);
  paRootedFileSystem* files = ListingFileSystem(self);
  if (!files) return luaL_error(state, "walk: this file system cannot list folders");
  auto* walk = static_cast<paFileSystemWalk*>(lua_newuserdata(state, sizeof(paFileSystemWalk)));
  ::new (walk) paFileSystemWalk();
  if (luaL_newmetatable(state, kWalkMetatable)) {
    lua_pushcfunction(state, &CollectWalk);
    lua_setfield(state, -2, "__gc");
  }
  lua_setmetatable(state, -2);
  walk->files = files;
  if (!walk->folders.PushBack(paString::FromCString(folder))) return luaL_error(state, "walk: out of memory");
  lua_pushcclosure(state, &WalkStep, 1);
  return 1;
}

// The product name from the game-constants object's "getProductName", called
// as a script would; a Lua error when there is no such method or it gives no
// text.
const char* ProductName(lua_State* state, int constants) {
  luaL_checkany(state, constants);
  if (!lua_isuserdata(state, constants) && !lua_istable(state, constants)) {
    luaL_typerror(state, constants, "CIGameConstants");
  }
  lua_getfield(state, constants, "getProductName");
  if (!lua_isfunction(state, -1)) luaL_error(state, "fileRename: the game constants have no getProductName");
  lua_pushvalue(state, constants);
  lua_call(state, 1, 1);
  if (lua_type(state, -1) != LUA_TSTRING) luaL_error(state, "fileRename: getProductName gave no text");
  const char* product = lua_tostring(state, -1);
  if (!paIsPlainRelativePath(product)) luaL_error(state, "Path not allowed: %s", product);
  return product;  // stays on the stack, so the text stays valid
}

// fileRename(constants, folder, name, pattern): moves the save file
// folder\name.SAV of the user's saved games to the lowest free numbered
// backup. Reports nothing; arguments that could reach outside the saved
// games, or a pattern that is not one integer conversion, are Lua errors.
int FileRenameFunction(lua_State* state) {
  (void)paLuaStack<CFileSystem&>::Get(state, 1);
  const char* folder = CheckPlainPath(state, 3);
  const char* name = CheckPlainPath(state, 4);
  const char* pattern = CheckPlainPath(state, 5);
  if (!paIsBackupPattern(pattern)) {
    return luaL_error(state, "fileRename: the backup pattern must hold one integer conversion: %s", pattern);
  }
  const char* product = ProductName(state, 2);
  // The persistent storage's sub-folder joins here once there is one.
  paFixedString saves;
  if (!paMakeSaveFolder(product, nullptr, saves)) return 0;
  paLocalFileSystem disk;
  disk.SetRoot(saves.GetText());
  if (paBackUpSaveFile(disk, folder, name, pattern) == paBackupResult::kRefused) {
    return luaL_error(state, "Path not allowed: %s\\%s", folder, name);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// CFile

// The block a read fills, owned by a userdata until its bytes are in a Lua
// string, so that an error on the way (the string cannot be made) frees it
// through the collector.
struct paFileReadBlock {
  void* data = nullptr;
};

constexpr char kReadBlockMetatable[] = "paFileReadBlock";

int CollectReadBlock(lua_State* state) {
  auto* block = static_cast<paFileReadBlock*>(lua_touserdata(state, 1));
  if (block && block->data) {
    paHeap::Free(block->data);
    block->data = nullptr;
  }
  return 0;
}

// read(): the file's size in bytes asked for from the current position; the
// string holds the bytes actually read. A size the heap cannot serve, or one
// beyond what one read can move, is a Lua error.
int ReadFunction(lua_State* state) {
  CFile& file = paLuaStack<CFile&>::Get(state, 1);
  const int64_t size = file.GetOwner() ? file.GetOwner()->GetSize(&file) : -1;
  if (size <= 0) {
    lua_pushliteral(state, "");
    return 1;
  }
  if (size > INT32_MAX) return luaL_error(state, "read: the file is too large to read at once");
  auto* block = static_cast<paFileReadBlock*>(lua_newuserdata(state, sizeof(paFileReadBlock)));
  block->data = nullptr;
  if (luaL_newmetatable(state, kReadBlockMetatable)) {
    lua_pushcfunction(state, &CollectReadBlock);
    lua_setfield(state, -2, "__gc");
  }
  lua_setmetatable(state, -2);
  block->data = paTryAllocAligned(static_cast<size_t>(size), 0);
  if (!block->data) return luaL_error(state, "read: not enough memory for %d bytes", static_cast<int>(size));
  const int32_t read = file.Read(block->data, static_cast<int32_t>(size));
  lua_pushlstring(state, static_cast<const char*>(block->data), static_cast<size_t>(read > 0 ? read : 0));
  paHeap::Free(block->data);
  block->data = nullptr;
  return 1;
}

// readLine(): the next line without its terminator, or nil at the end of the
// file (see paReadFileLine; a line longer than 255 bytes comes in chunks).
int ReadLineFunction(lua_State* state) {
  CFile& file = paLuaStack<CFile&>::Get(state, 1);
  char line[kFileLineCapacity];
  const int32_t length = paReadFileLine(file, line, kFileLineCapacity);
  if (length < 0) {
    lua_pushnil(state);
  } else {
    lua_pushlstring(state, line, static_cast<size_t>(length));
  }
  return 1;
}

// The text's bytes up to its first zero byte.
void Write(CFile& file, const char* text) { file.Write(text, static_cast<int32_t>(strlen(text))); }

void WriteLine(CFile& file, const char* text) {
  Write(file, text);
  file.Write("\n", 1);
}

// close(): the owner closes and frees the file. Its Lua object is cleared
// first, so every later call on it is the class's type error, never a use of
// the freed file.
int CloseFunction(lua_State* state) {
  CFile* file = paLuaStack<CFile*>::Get(state, 1);
  paLua::MarkObjectDead(state, &s_fileRecord, file);
  (void)file->Close();
  return 0;
}

// ---------------------------------------------------------------------------
// path

paFixedString JoinPaths(const char* a, const char* b) {
  paFixedString joined;
  paJoinPath(a, b, joined);
  return joined;
}

using paSplitFunction = void (*)(const char*, paFixedStringBase&, paFixedStringBase&);

template <paSplitFunction Split>
int SplitFunction(lua_State* state) {
  paFixedString head;
  paFixedString tail;
  Split(luaL_checkstring(state, 1), head, tail);
  lua_pushlstring(state, head.GetText(), static_cast<size_t>(head.GetLength()));
  lua_pushlstring(state, tail.GetText(), static_cast<size_t>(tail.GetLength()));
  return 2;
}

paLuaBinder s_fileSystemBinder(&paLua::RegisterFileSystem);

}  // namespace

namespace paLua {

paLuaClassRecord* GetFileSystemRecord() { return &s_fileSystemRecord; }
paLuaClassRecord* GetFileRecord() { return &s_fileRecord; }
void RegisterFileSystemFirst(lua_State* state) { s_fileSystemBinder.RunFirst(state); }

void PushFileSystem(lua_State* state, CFileSystem* fileSystem) {
  // A file system whose class has a script face of its own (its virtual
  // table entered in the map) is pushed as that class.
  paLuaClassRecord* record = fileSystem ? paLuaVtableMap::TryFind(paLuaGetVtable(fileSystem)) : nullptr;
  if (!record) {
    paLuaStack<CFileSystem*>::Push(state, fileSystem);
    return;
  }
  paLua::PushObject(state, record, fileSystem);
}

void RegisterFileSystem(lua_State* state) {
  ReferenceClass<CFileSystem>(state, &s_fileSystemRecord, "CFileSystem")
      .Method<&Open>("fopen")
      .Method<&Exists>("fexists")
      .Method<&Delete>("fdelete")
      .Method("walk", WalkFunction)
      .Method("fileRename", FileRenameFunction)
      .End();

  ReferenceClass<CFile>(state, &s_fileRecord, "CFile")
      .Method("read", ReadFunction)
      .Method("readLine", ReadLineFunction)
      .Method<&Write>("write")
      .Method<&WriteLine>("writeLine")
      .Method("close", CloseFunction)
      .End();

  lua_getfield(state, -1, "path");
  if (!lua_istable(state, -1)) {
    lua_pop(state, 1);
    lua_newtable(state);
    lua_pushvalue(state, -1);
    lua_setfield(state, -3, "path");
  }
  Namespace(state)
      .Function<&JoinPaths>("join")
      .Function("splitext", SplitFunction<&paSplitPathExtension>)
      .Function("split", SplitFunction<&paSplitPathFirst>)
      .Function("splitreverse", SplitFunction<&paSplitPathLast>);
  lua_pop(state, 1);
}

}  // namespace paLua
