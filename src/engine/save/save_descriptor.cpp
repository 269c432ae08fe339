#include "engine/save/save_descriptor.h"

#include <lua.hpp>
#include <new>

#include "engine/assets/time/time_lua_classes.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/save/save_lua_classes.h"

CSaveDescriptor::CSaveDescriptor() { m_acceptableExtensions.PushBackOrStop(paString()); }

CSaveDescriptor* CSaveDescriptor::CopyConstruct(void* target, const CSaveDescriptor& source) {
  return ::new (target) CSaveDescriptor(source);
}

void CSaveDescriptor::Clear() {
  const paString empty;
  m_fileName = empty;
  m_title = empty;
  m_subTitle = empty;
  m_description = empty;
  m_privateData = empty;
  m_mountName = empty;
  m_acceptableVersions.Clear();
  m_acceptableExtensions.Clear();
  m_acceptableFolderExtensions.Clear();
}

bool CSaveDescriptor::AcceptsVersion(uint32_t version) const {
  if (version == m_version) return true;
  for (const uint32_t accepted : m_acceptableVersions) {
    if (version == accepted) return true;
  }
  return false;
}

bool CSaveDescriptor::AddAcceptableVersion(uint32_t version) { return m_acceptableVersions.PushBack(version); }

bool CSaveDescriptor::AddAcceptableExtension(const paString& extension) {
  return m_acceptableExtensions.PushBack(extension);
}

bool CSaveDescriptor::AddAcceptableFolderExtension(const paString& extension) {
  return m_acceptableFolderExtensions.PushBack(extension);
}

// ---- Lua face ---------------------------------------------------------------

namespace {

constinit paLuaClassRecord s_descriptorRecord;


void Set(CSaveDescriptor& self, const CSaveDescriptor& other) { self = other; }

// A full list is a script's mistake: an error naming the list, never a write
// past its end.
void CheckAdded(lua_State* state, bool added, const char* list, int32_t capacity) {
  if (!added) luaL_error(state, "CSaveDescriptor: the %s are full (capacity %d)", list, static_cast<int>(capacity));
}

void AddVersion(lua_State* state, CSaveDescriptor& self, uint32_t version) {
  CheckAdded(state, self.AddAcceptableVersion(version), "acceptable versions",
             CSaveDescriptor::kMaxAcceptableVersions);
}

void AddExtension(lua_State* state, CSaveDescriptor& self, paString extension) {
  CheckAdded(state, self.AddAcceptableExtension(extension), "acceptable extensions",
             CSaveDescriptor::kMaxAcceptableExtensions);
}

void AddFolderExtension(lua_State* state, CSaveDescriptor& self, paString extension) {
  CheckAdded(state, self.AddAcceptableFolderExtension(extension), "acceptable folder extensions",
             CSaveDescriptor::kMaxAcceptableFolderExtensions);
}

void RegisterSaveDescriptor(lua_State* state) {
  if (paLua::AliasRegisteredClass(state, &s_descriptorRecord, "CSaveDescriptor")) return;
  paLua::OwnedClass<CSaveDescriptor>(state, &s_descriptorRecord, "CSaveDescriptor")
      .Field<&CSaveDescriptor::m_fileName>("fileName")
      .Field<&CSaveDescriptor::m_mountName>("mountName")
      .Field<&CSaveDescriptor::m_title>("title")
      .Field<&CSaveDescriptor::m_subTitle>("subTitle")
      .Field<&CSaveDescriptor::m_description>("description")
      .Field<&CSaveDescriptor::m_privateData>("privateData")
      .Field<&CSaveDescriptor::m_utc>("utc")
      .Field<&CSaveDescriptor::m_version>("version")
      .Field<&CSaveDescriptor::m_maxSaves>("maxSaves")
      .Field<&CSaveDescriptor::m_saveMountSize>("saveMountSize")
      .Field<&CSaveDescriptor::m_maxSaveSize>("maxSaveSize")
      .Field<&CSaveDescriptor::m_writesMetadata>("writesMetadata")
      .Field<&CSaveDescriptor::m_ignoreChecks>("ignoreChecks")
      .Field<&CSaveDescriptor::m_isFailContinuable>("isFailContinuable")
      .Method<&Set>("set")
      .Method<&AddVersion>("addAcceptableVersion")
      .Method<&AddExtension>("addAcceptableExtension")
      .Method<&AddFolderExtension>("addAcceptableFolderExtension")
      .End();
}

paLuaBinder s_descriptorBinder(&RegisterSaveDescriptor);

}  // namespace

paLuaClassRecord* paLua::GetSaveDescriptorRecord() { return &s_descriptorRecord; }
