#include "engine/app/resource_shut_down.h"

#include "engine/app/engine_file_systems.h"
#include "engine/app/resource_managers.h"
#include "engine/assets/blobs/blob_manager.h"
#include "engine/assets/files/mem_file_system.h"
#include "engine/assets/platform/streaming_install_manager.h"

namespace {

// Clears the owner before the object goes, so nothing reaches it half-gone.
template <typename T>
void Release(std::unique_ptr<T>* owner) {
  if (!owner) return;
  std::unique_ptr<T> object = std::move(*owner);
  object.reset();
}

}  // namespace

void paDestroyResourceManagers(const paResourceServices& services) {
  Release(services.memFileSystem);
  if (services.fileSystems) {
    services.fileSystems->StopAsyncFileSystem();
    services.fileSystems->DestroyPersistentStorage();
  }
  if (services.streamingInstall && *services.streamingInstall) (*services.streamingInstall)->Stop();
  Release(services.streamingInstall);
  if (services.managers) services.managers->Destroy();
  Release(services.blobManager);
  if (services.fileSystems) services.fileSystems->DestroyFileSystems();
}
