#include "engine/assets/blobs/blob_asset.h"

#include <lua.hpp>
#include <string.h>

#include "engine/assets/asset_manager.h"
#include "engine/assets/blobs/blob_manager.h"
#include "engine/core/fatal_error.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object.h"
#include "platform/windows/thread.h"

namespace {

const paString& BlobSuffix() {
  static const paString suffix = paString::FromPermanentText(CBlobAsset::kKeySuffix, strlen(CBlobAsset::kKeySuffix));
  return suffix;
}

}  // namespace

CBlobAsset::~CBlobAsset() { WaitForRead(); }

void CBlobAsset::WaitForRead() {
  while (m_request.Poll() == 0) platform::Sleep(0);
}

int32_t CBlobAsset::BeginLoad() {
  paBlobManager* blobs = GetManager() ? GetManager()->GetBlobManager() : nullptr;
  if (!blobs) paFatalStop();
  const char* fileName = GetFileName().GetText();
  static_cast<void>(blobs->GetIndex().Find(fileName));
  blobs->RequestRead(m_request, fileName, 0, false);
  return m_request.Poll() == 2 ? 2 : 1;
}

int32_t CBlobAsset::PollLoad() {
  // A failed read answers 2 for good: the asset fails instead of being
  // polled for ever.
  switch (m_request.Poll()) {
    case 0:
      return 0;
    case 1:
      return 1;
    default:
      return 2;
  }
}

void CBlobAsset::OnLoaded() {
  m_data.MoveAssign(m_request.GetPart1());
  m_alignedData.MoveAssign(m_request.GetPart2());
}

int32_t CBlobAsset::Unload() {
  WaitForRead();
  m_data.Clear();
  m_alignedData.Free();
  return 1;
}

// ---------------------------------------------------------------------------
// Creation by the manager

CBlobAsset* paAssetManager::LoadBlob(const char* fileName) {
  if (CAssetBase* found = FindAndReference(MakeKey(fileName, BlobSuffix()))) return static_cast<CBlobAsset*>(found);
  return CreateBlobAsset(fileName);
}

CBlobAsset* paAssetManager::CreateBlobAsset(const char* fileName) {
  const paString key = MakeKey(fileName, BlobSuffix());
  auto* blob = new CBlobAsset();
  if (m_lockdown) paFatalStop();
  AddAsset(key, blob);
  return blob;
}

paAssetManager::BlobLoad paAssetManager::TryLoadBlob(const char* fileName, CBlobAsset** out) {
  *out = nullptr;
  const paString key = MakeKey(fileName, BlobSuffix());
  const size_t length = strlen(fileName);
  if (strchr(fileName, '#') || static_cast<size_t>(key.GetLength()) != length + strlen(CBlobAsset::kKeySuffix)) {
    return BlobLoad::kBadName;
  }
  if (CAssetBase* found = FindAndReference(key)) {
    *out = static_cast<CBlobAsset*>(found);
    return BlobLoad::kLoaded;
  }
  if (!m_blobManager || !m_blobManager->GetIndex().Contains(fileName)) return BlobLoad::kMissing;
  if (m_lockdown) return BlobLoad::kLockdown;
  *out = CreateBlobAsset(fileName);
  return BlobLoad::kLoaded;
}

// ---------------------------------------------------------------------------
// Script face

namespace {

constinit paLuaClassRecord s_blobAssetRecord;

// A new "CDataBuffer" that Lua owns, holding a copy of part 1.
int GetDataBufferFunction(lua_State* state) {
  const CBlobAsset& blob = paLuaStack<CBlobAsset&>::Get(state, 1);
  const paDataBuffer& data = blob.GetData();
  auto* copy = ::new (paLua::NewOwnedObject(state, paLua::GetDataBufferRecord(), sizeof(paDataBuffer), 0))
      paDataBuffer();
  if (!copy->TryAllocate(data.GetSize())) luaL_error(state, "not enough memory for a copy of %u bytes", data.GetSize());
  if (data.GetSize() > 0) memcpy(copy->GetData(), data.GetData(), data.GetSize());
  return 1;
}

void UnloadBlob(lua_State* state, CBlobAsset& blob) {
  if (blob.GetReferenceCount() <= 0) luaL_error(state, "asset %s has no references left", blob.GetName());
  static_cast<void>(blob.Release());
}

void RegisterBlobAsset(lua_State* state) {
  paLua::RegisterAssetBaseFirst(state);
  paLua::ReferenceClass<CBlobAsset>(state, &s_blobAssetRecord, "CBlobAsset", paLua::GetAssetBaseRecord())
      .Method("getDataBuffer", GetDataBufferFunction)
      .Method<&UnloadBlob>("unloadBlob")
      .End();
}

paLuaBinder s_blobAssetBinder(&RegisterBlobAsset);

}  // namespace

paLuaClassRecord* CBlobAsset::GetLuaClassRecord() const { return &s_blobAssetRecord; }

paLuaClassRecord* paLua::GetBlobAssetRecord() { return &s_blobAssetRecord; }
