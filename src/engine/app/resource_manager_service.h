#pragma once

#include "engine/app/engine_services.h"
#include "engine/assets/resource_manager.h"

// A resource manager as the frame reaches it: the frame's "Update" call
// hands finished reads over; the manager is idle with no read in flight.
class paResourceManagerService final : public paIEngineService {
 public:
  explicit paResourceManagerService(paResourceManager* manager) : m_manager(manager) {}

  void OnFrame(paFrameCall call, const paFrameContext&) override {
    if (call == paFrameCall::Update) m_manager->Update();
  }
  bool IsIdle() const override { return m_manager->GetPendingLoadCount() == 0; }
  paResourceManager* GetManager() const { return m_manager; }

 private:
  paResourceManager* m_manager;
};
