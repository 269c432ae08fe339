#pragma once

#include <atomic>
#include <cstdint>

#include "platform/windows/thread.h"

// Told of every thread the engine starts: first thing on the new thread, and
// last. The application shell installs its engine object before the first
// thread starts.
class paThreadObserver {
 public:
  virtual ~paThreadObserver() = default;
  virtual void OnThreadBegin() = 0;
  virtual void OnThreadEnd() = 0;

  static void Install(paThreadObserver* observer) { s_installed.store(observer, std::memory_order_release); }
  static paThreadObserver* GetInstalled() { return s_installed.load(std::memory_order_acquire); }

 private:
  static inline constinit std::atomic<paThreadObserver*> s_installed{nullptr};
};

using paThreadEntry = void (*)(void* argument);

enum class paThreadState : int32_t { Created = 0, Started = 1, Finished = 2 };

// What the new thread needs, kept on the "Global" heap for the thread's life.
struct paThreadStartRecord {
  std::atomic<int32_t> state{static_cast<int32_t>(paThreadState::Created)};
  paThreadEntry entry = nullptr;
  void* argument = nullptr;
  const char* name = nullptr;
};

// A named thread with a chosen stack reservation, which its owner starts and
// joins. A descriptor is reused only after a join.
class paThread {
 public:
  // `name` is not copied and must outlive the thread.
  paThread(paThreadEntry entry, const char* name, int32_t stackReservation, void* argument = nullptr);
  // Joins when still running, then frees the start record.
  ~paThread();
  paThread(const paThread&) = delete;
  paThread& operator=(const paThread&) = delete;

  // Creates the system thread suspended and resumes it. Returns the resume's
  // result: 1 when the thread was started, -1 when it could not be created.
  int32_t Start();
  // Waits without a time limit; harmless when never started or already joined.
  void Join();
  // Joins, then frees the descriptor (made with new on the "Global" heap).
  static void Delete(paThread* thread);

  paThreadState GetState() const {
    return static_cast<paThreadState>(m_start->state.load(std::memory_order_acquire));
  }
  const char* GetName() const { return m_name; }
  uint32_t GetThreadId() const { return m_threadId; }
  bool HasHandle() const { return m_handle != platform::kNoThread; }
  int32_t GetStackReservation() const { return m_stackReservation; }

 private:
  static uint32_t StartRoutine(void* descriptor);

  paThreadStartRecord* m_start;
  const char* m_name;
  paThreadObserver* m_observer;
  platform::ThreadHandle m_handle = platform::kNoThread;
  uint32_t m_threadId = 0;
  int32_t m_stackReservation;
};
