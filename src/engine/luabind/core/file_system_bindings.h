#pragma once

#include "engine/luabind/lua_stack.h"

// The scripts' face of the file systems: "CFileSystem" (open, test, delete
// and walk files, keep numbered save backups), "CFile" (read and write an
// open file) and the "path" table of path-text functions. File systems are
// engine objects handed to scripts by reference:
//
//   paLua::PushFileSystem(state, &disk);  lua_setglobal(state, "files");
//
//   local f = files:fopen("options.txt")          -- nil when it cannot open
//   for line in function() return f:readLine() end do ... end
//   f:close()                                      -- f is dead from here on
//   for folder, names, folders in files:walk("data") do ... end  -- rooted file systems only
//   files:fileRename(gameConstants, "profiles", "career", "backup%02d")
//
// Every path a script gives must be a plain relative path
// (paIsPlainRelativePath): an absolute one or one with a ".." part is
// refused (nil or false, or a Lua error where there is no such answer).

class CFileSystem;
class CFile;

namespace paLua {

// Registers "CFileSystem", "CFile" and the "path" table (made in the
// namespace table when it has none) with the namespace table on the stack
// top.
void RegisterFileSystem(lua_State* state);
// Runs that registration now unless it has run: for the registrars of
// classes derived from "CFileSystem".
void RegisterFileSystemFirst(lua_State* state);
paLuaClassRecord* GetFileSystemRecord();
paLuaClassRecord* GetFileRecord();

// Pushes the file system by reference (nil for null), as its own script
// class when its virtual table is entered in the virtual-table map, else as
// "CFileSystem".
void PushFileSystem(lua_State* state, CFileSystem* fileSystem);

}  // namespace paLua

template <>
struct paLuaClassOf<CFileSystem> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetFileSystemRecord(); }
};
template <>
struct paLuaClassOf<CFile> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetFileRecord(); }
};
