#pragma once

#include <cstdint>

#include "engine/assets/asset_base.h"
#include "engine/assets/blobs/blob_read_request.h"
#include "engine/core/bytes/data_buffer.h"
#include "engine/core/bytes/data_buffer_aligned.h"

// One blob of the data packs loaded as raw bytes, for scripts and engine
// code. The asset manager makes it (paAssetManager::LoadBlob), shared by
// every user of the file under the key "<file name>#Blob"; its load is one
// read request on the blob manager, and it needs no binding.
//
//   CBlobAsset* blob = assets.LoadBlob("scripts/table.bin");
//   assets.WaitUntilLoaded(blob);
//   if (blob->IsReadyForUse()) Parse(blob->GetData());
//   assets.ReleaseAsset(blob);
//
// A read that fails (damaged data, the reader stopping) leaves the asset
// failed with no data.
class CBlobAsset final : public CAssetBase {
 public:
  static constexpr const char* kKeySuffix = "#Blob";

  CBlobAsset() = default;
  // Waits for a read still in flight, so its slot is handed back, then
  // frees what the asset owns.
  ~CBlobAsset() override;

  // Asks the manager's blob manager for the file (a name not in the data
  // packs stops the program); 2 when the reader is stopping, else 1.
  int32_t BeginLoad() override;
  // 1 once the read is delivered, 0 while it is in flight, 2 when it
  // failed or the reader stopped.
  int32_t PollLoad() override;
  int32_t ContinueLoad(const paAssetBudget&, void*) override { return 1; }
  // Takes the delivered parts.
  void OnLoaded() override;
  // Waits for a read in flight, then frees the data; always 1.
  int32_t Unload() override;
  paLuaClassRecord* GetLuaClassRecord() const override;

  // Part 1 and part 2 of the blob once ready.
  const paDataBuffer& GetData() const { return m_data; }
  const paDataBufferAligned& GetAlignedData() const { return m_alignedData; }
  bool HasReadFailed() const { return m_request.HasFailed(); }

 private:
  void WaitForRead();

  paDataBuffer m_data;
  paDataBufferAligned m_alignedData;
  paBlobReadRequest m_request;
};

// Script face: "CBlobAsset" (with "CAssetBase"'s methods), adding
// "getDataBuffer"() -> a new Lua-owned "CDataBuffer" copy of part 1, and
// "unloadBlob"().
namespace paLua {
paLuaClassRecord* GetBlobAssetRecord();
}  // namespace paLua

template <>
struct paLuaClassOf<CBlobAsset> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetBlobAssetRecord(); }
};
