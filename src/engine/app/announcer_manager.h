#pragma once

// The dialogue manager ("dialogueManager" service): the resource manager
// through which the scripts load and unload dialogue data by name.
//
//   CAnnouncerManager dialogue(&blobs, &notifier);
//   paResource* lines = dialogue.Load("dialogue/umpire.dialogue");
//   dialogue.Update();           // each frame
//   dialogue.Unload(lines);
//
// Scripts see it as "CAnnouncerManager":
//   dialogue:load(name)     --> the dialogue data (an asset), shared by every
//                               user; a name the data packs lack is a Lua
//                               error, not a stop of the program
//   dialogue:unload(data)   --> releases one reference

#include "engine/assets/plain_data_resource.h"
#include "engine/assets/resource_manager.h"
#include "engine/luabind/lua_stack.h"

class CAnnouncerManager final : public paResourceManager {
 public:
  static constexpr const char* kConstructionName = "DialogueManager";

  CAnnouncerManager(paBlobManager* blobs, paAssetListener* listener)
      : paResourceManager(kConstructionName, blobs, listener) {}

  const char* GetName() override { return "paDialogueManager"; }
  // The dialogue record holds the blob's bytes until the dialogue code gives
  // it a form of its own.
  paResource* CreateResource(const paString& name) override { return new paPlainDataResource(name); }
  // Whether the data packs hold the name (a load of any other stops the
  // program).
  bool CanLoad(const char* name);
};

namespace paLua {

// The record of "CAnnouncerManager".
paLuaClassRecord* GetAnnouncerManagerRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<CAnnouncerManager> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetAnnouncerManagerRecord(); }
};
