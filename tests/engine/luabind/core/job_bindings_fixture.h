#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "core_bindings_fixture.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/core/runtime/main_thread.h"
#include "engine/luabind/core/job_bindings.h"
#include "platform/windows/thread.h"

// A job pool of two workers with the test thread as the main thread, handed
// to the scripts as the global "jobs", its queue as "queue".
class JobBindingsTest : public CoreBindingsTest {
 protected:
  void SetUp() override {
    CoreBindingsTest::SetUp();
    RunRegistrar(paLua::RegisterJobClasses);
    RunRegistrar(paLua::RegisterJobGroup);
    paJobRegistry::Build();
    paSetMainThreadId(platform::GetCurrentThreadId());
    m_pool = std::make_unique<paJobPool>(2);
    paLua::PushJobPool(L, m_pool.get());
    lua_setglobal(L, "jobs");
    ASSERT_EQ(Run("queue = jobs:getDefaultJobQueue()"), "");
  }

  void TearDown() override {
    // Jobs still queued run or are dropped by the shut-down; the state goes
    // first so that no script object outlives the pool.
    CoreBindingsTest::TearDown();
    m_pool.reset();
    paSetMainThreadId(0);
  }

  // Sets global `name` to a light userdata of `pointer`.
  void SetPointer(const char* name, void* pointer) {
    lua_pushlightuserdata(L, pointer);
    lua_setglobal(L, name);
  }

  std::unique_ptr<paJobPool> m_pool;
};
