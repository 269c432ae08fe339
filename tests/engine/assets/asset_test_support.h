#pragma once

// A scripted asset for the asset manager's tests: each load step answers
// from its script (the last answer repeating), may take time, and records
// what happened to it in a record that outlives it.

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/asset_base.h"
#include "engine/assets/asset_manager.h"
#include "platform/windows/thread.h"

struct paTestAssetScript {
  int32_t begin = 1;
  std::vector<int32_t> polls = {1};
  std::vector<int32_t> binds = {1};
  int32_t unload = 1;
  std::chrono::milliseconds pollTime{0};

  int32_t pollCount = 0;
  int32_t bindCount = 0;
  int32_t loadedCount = 0;
  int32_t unloadCount = 0;
  bool destroyed = false;
  std::vector<uint32_t> pollThreads;
};

class paTestAsset final : public CAssetBase {
 public:
  paTestAsset(paTestAssetScript& script, std::vector<std::string>* log = nullptr) : m_script(script), m_log(log) {}
  ~paTestAsset() override { m_script.destroyed = true; }

  int32_t BeginLoad() override { return m_script.begin; }
  int32_t PollLoad() override {
    if (m_log) m_log->push_back(GetKey().GetText());
    m_script.pollThreads.push_back(platform::GetCurrentThreadId());
    if (m_script.pollTime.count() > 0) std::this_thread::sleep_for(m_script.pollTime);
    return Answer(m_script.polls, m_script.pollCount++);
  }
  int32_t ContinueLoad(const paAssetBudget&, void*) override {
    return Answer(m_script.binds, m_script.bindCount++);
  }
  void OnLoaded() override { ++m_script.loadedCount; }
  int32_t Unload() override {
    ++m_script.unloadCount;
    return m_script.unload;
  }

 private:
  static int32_t Answer(const std::vector<int32_t>& answers, int32_t index) {
    return answers[static_cast<size_t>(index) < answers.size() ? static_cast<size_t>(index) : answers.size() - 1];
  }
  paTestAssetScript& m_script;
  std::vector<std::string>* m_log;
};

// Records what the manager announces, as "loaded KEY" and "released KEY".
class paTestAssetListener final : public paAssetListener {
 public:
  int32_t OnAssetLoaded(CIAsset* asset) override {
    events.push_back(std::string("loaded ") + asset->GetName());
    return 0;
  }
  void OnAssetReleased(CIAsset* asset) override { events.push_back(std::string("released ") + asset->GetName()); }
  std::vector<std::string> events;
};
