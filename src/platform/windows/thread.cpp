#include "platform/windows/thread.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include <atomic>
#include <climits>
#include <cstring>

namespace platform {

namespace {

// The record behind a handle. The new thread publishes its id and then waits
// at the gate until ResumeThread opens it, which gives the "created
// suspended" behaviour that pthreads lacks.
struct SystemThread {
  pthread_t thread{};
  ThreadRoutine routine = nullptr;
  void* argument = nullptr;
  std::atomic<uint32_t> id{0};
  std::atomic<uint32_t> gateOpen{0};
};

void* RunSystemThread(void* record) {
  auto* self = static_cast<SystemThread*>(record);
  self->id.store(GetCurrentThreadId(), std::memory_order_release);
  self->id.notify_all();
  self->gateOpen.wait(0, std::memory_order_acquire);
  self->routine(self->argument);
  return nullptr;
}

size_t StackSizeFor(size_t reservation) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  size_t size = (reservation + page - 1) / page * page;
  const auto minimum = static_cast<size_t>(PTHREAD_STACK_MIN);
  return size < minimum ? minimum : size;
}

// Length of the longest prefix of `name` that fits in `limit` bytes without
// cutting a UTF-8 character.
size_t WholeCharacterPrefix(const char* name, size_t limit) {
  size_t length = strnlen(name, limit + 1);
  if (length <= limit) return length;
  length = limit;
  // Step back over continuation bytes (10xxxxxx) to the start of the cut
  // character, which is then left out.
  while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  return length;
}

}  // namespace

ThreadHandle CreateSuspendedThread(ThreadRoutine routine, void* argument,
                                   size_t stackReservation, uint32_t* threadId) {
  auto* record = new SystemThread;
  record->routine = routine;
  record->argument = argument;

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  if (stackReservation != 0) pthread_attr_setstacksize(&attributes, StackSizeFor(stackReservation));
  const int failed = pthread_create(&record->thread, &attributes, RunSystemThread, record);
  pthread_attr_destroy(&attributes);
  if (failed) {
    delete record;
    if (threadId) *threadId = 0;
    return kNoThread;
  }

  record->id.wait(0, std::memory_order_acquire);
  if (threadId) *threadId = record->id.load(std::memory_order_relaxed);
  return reinterpret_cast<ThreadHandle>(record);
}

int32_t ResumeThread(ThreadHandle handle) {
  if (handle == kNoThread || handle == 0) return -1;
  auto* record = reinterpret_cast<SystemThread*>(handle);
  const uint32_t wasOpen = record->gateOpen.exchange(1, std::memory_order_release);
  record->gateOpen.notify_all();
  return wasOpen ? 0 : 1;
}

void WaitForThreadAndClose(ThreadHandle handle) {
  if (handle == kNoThread || handle == 0) return;
  auto* record = reinterpret_cast<SystemThread*>(handle);
  pthread_join(record->thread, nullptr);
  delete record;
}

void SetCurrentThreadName(const char* name) {
  char shortName[kMaxThreadNameBytes + 1];
  const size_t length = WholeCharacterPrefix(name, kMaxThreadNameBytes);
  memcpy(shortName, name, length);
  shortName[length] = '\0';
  pthread_setname_np(pthread_self(), shortName);
}

void GetCurrentThreadName(char* buffer, size_t capacity) {
  if (capacity == 0) return;
  if (pthread_getname_np(pthread_self(), buffer, capacity) != 0) buffer[0] = '\0';
}

uint32_t GetCurrentThreadId() { return static_cast<uint32_t>(gettid()); }

void Sleep(uint32_t milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  timespec rest{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
