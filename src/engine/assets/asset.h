#pragma once

// What loads in the background, who hears about it, and who can have loads
// in flight:
//
// - CIAsset: anything loaded in the background (the asset manager's assets,
//   the resource managers' resources, memory packs), asked whether it has
//   finished and for its name;
// - paAssetListener: told when an object has loaded or was released first
//   (the asset notifier, which runs the callbacks waiting on it);
// - paAssetLoadSource: an owner of loads in flight (the asset manager, the
//   notifier, the resource managers, the memory file system), which the load
//   monitor asks for its pending count.
//
//   class CMyResource : public CIAsset {
//     bool IsFinishedLoading() override { return m_data != nullptr; }
//     const char* GetName() override { return m_name.GetText(); }
//   };
//   listener->OnAssetLoaded(resource);          // runs what waits on it

#include <cstdint>

#include "engine/luabind/lua_stack.h"

struct lua_State;
struct paLuaClassRecord;

class CIAsset {
 public:
  // Loading has ended, ready or failed.
  virtual bool IsFinishedLoading() = 0;
  // The key or logical name the object is known by.
  virtual const char* GetName() = 0;
  virtual ~CIAsset() = default;
};

class paAssetListener {
 public:
  virtual ~paAssetListener() = default;
  // The object has loaded: runs what waits on it; the number of callbacks
  // run.
  virtual int32_t OnAssetLoaded(CIAsset* asset) = 0;
  // The object is released before it loaded: runs the cancel callbacks.
  virtual void OnAssetReleased(CIAsset* asset) = 0;
};

class paAssetLoadSource {
 public:
  virtual int32_t GetPendingLoadCount() = 0;
  virtual void PrintPendingLoads() = 0;
  virtual void FlushPendingLoads() = 0;
  virtual const char* GetName() = 0;
  virtual ~paAssetLoadSource() = default;
};

// Script face: "CIAsset" with "isLoaded", "getName" and "addCallback"
// (notifier, function [, cancel]), the asset notifier's script form. Classes that derive from it register after
// it (RegisterIAssetFirst) and take its methods over.
namespace paLua {

paLuaClassRecord* GetIAssetRecord();
void RegisterIAssetFirst(lua_State* state);

}  // namespace paLua

template <>
struct paLuaClassOf<CIAsset> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetIAssetRecord(); }
};
