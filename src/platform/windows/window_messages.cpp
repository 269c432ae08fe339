#include "platform/windows/window_messages.h"

#include <ctime>
#include <deque>
#include <mutex>
#include <unordered_set>

// One lock guards every queue and the set of live windows: any thread may
// post to a window of another thread, and messages are few.
namespace platform {

struct MessageQueue {
  std::deque<WindowMessage> messages;
};

struct Window {
  WindowProcedure procedure = nullptr;
  void* userData = nullptr;
  MessageQueue* queue = nullptr;  // the making thread's; null once it ended
  WindowRect rect;
  Window* parent = nullptr;  // may be gone: checked against the live set
};

namespace {

// Never destroyed, so that a thread ending during the program's exit still
// finds them.
struct Registry {
  std::mutex mutex;
  std::unordered_set<Window*> windows;
  WindowPoint cursor;
  bool cursorReadable = true;
  Window* foreground = nullptr;
};

Registry& GetRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// The calling thread's queue, made on first use. When the thread ends its
// windows stop taking messages and the queue goes.
class ThreadQueue {
 public:
  ~ThreadQueue() {
    if (!m_queue) return;
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    for (Window* window : registry.windows) {
      if (window->queue == m_queue) window->queue = nullptr;
    }
    delete m_queue;
  }
  // Called with the registry's lock held.
  MessageQueue& Get() {
    if (!m_queue) m_queue = new MessageQueue;
    return *m_queue;
  }

 private:
  MessageQueue* m_queue = nullptr;
};

thread_local ThreadQueue t_queue;

uint32_t TickCount() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1'000'000);
}

// The character a key types, or 0.
uint32_t CharacterOfKey(uint64_t key) {
  if (key >= '0' && key <= '9') return static_cast<uint32_t>(key);
  if (key >= 'A' && key <= 'Z') return static_cast<uint32_t>(key - 'A' + 'a');
  switch (key) {
    case kVkBack:
    case kVkTab:
    case kVkReturn:
    case kVkEscape:
    case kVkSpace:
      return static_cast<uint32_t>(key);
    default:
      return 0;
  }
}

bool Matches(const WindowMessage& message, WindowHandle filter, uint32_t first, uint32_t last) {
  if (filter && message.window != filter) return false;
  if (first == 0 && last == 0) return true;
  return message.message >= first && message.message <= last;
}

}  // namespace

WindowHandle CreateWindow(WindowProcedure procedure, void* userData) {
  if (!procedure) return nullptr;
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  Window* window = new Window;
  window->procedure = procedure;
  window->userData = userData;
  window->queue = &t_queue.Get();
  registry.windows.insert(window);
  return window;
}

bool DestroyWindow(WindowHandle window) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  if (registry.windows.erase(window) == 0) return false;
  if (registry.foreground == window) registry.foreground = nullptr;
  delete window;
  return true;
}

void* GetWindowUserData(WindowHandle window) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  return registry.windows.contains(window) ? window->userData : nullptr;
}

bool PostMessage(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  MessageQueue* queue = nullptr;
  if (!window) {
    queue = &t_queue.Get();
  } else if (registry.windows.contains(window)) {
    queue = window->queue;
  }
  if (!queue) return false;
  WindowMessage record;
  record.window = window;
  record.message = message;
  record.wParam = wParam;
  record.lParam = lParam;
  record.time = TickCount();
  record.point = registry.cursor;
  queue->messages.push_back(record);
  return true;
}

bool PeekMessage(WindowMessage* message, WindowHandle filter, uint32_t first, uint32_t last, uint32_t removeFlags) {
  if (!message) return false;
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  std::deque<WindowMessage>& messages = t_queue.Get().messages;
  for (auto it = messages.begin(); it != messages.end(); ++it) {
    if (!Matches(*it, filter, first, last)) continue;
    *message = *it;
    if (removeFlags & kPmRemove) messages.erase(it);
    return true;
  }
  return false;
}

bool TranslateMessage(const WindowMessage* message) {
  if (!message) return false;
  uint32_t characterMessage = 0;
  if (message->message == kWmKeyDown) characterMessage = kWmChar;
  if (message->message == kWmSysKeyDown) characterMessage = kWmSysChar;
  const uint32_t character = characterMessage ? CharacterOfKey(message->wParam) : 0;
  if (character == 0) return false;
  WindowMessage record = *message;
  record.message = characterMessage;
  record.wParam = character;
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  t_queue.Get().messages.push_front(record);
  return true;
}

intptr_t DefWindowProc(WindowHandle, uint32_t, uint64_t, int64_t) { return 0; }

intptr_t DispatchMessage(const WindowMessage* message) {
  if (!message || !message->window) return 0;
  WindowProcedure procedure = nullptr;
  {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    if (registry.windows.contains(message->window)) procedure = message->window->procedure;
  }
  // Called without the lock: a procedure posts messages of its own.
  return procedure ? procedure(message->window, message->message, message->wParam, message->lParam) : 0;
}

void SetCursorPosition(int32_t x, int32_t y) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  registry.cursor = {x, y};
}

uint32_t CountQueuedMessages() {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  return static_cast<uint32_t>(t_queue.Get().messages.size());
}

void DiscardQueuedMessages() {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  t_queue.Get().messages.clear();
}

bool GetCursorPos(WindowPoint* point) {
  if (!point) return false;
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  if (!registry.cursorReadable) return false;
  *point = registry.cursor;
  return true;
}

void SetCursorReadable(bool readable) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  registry.cursorReadable = readable;
}

void SetWindowRect(WindowHandle window, WindowRect rect) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  if (registry.windows.contains(window)) window->rect = rect;
}

bool GetWindowRect(WindowHandle window, WindowRect* rect) {
  if (!rect) return false;
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  if (!registry.windows.contains(window)) return false;
  *rect = window->rect;
  return true;
}

bool ScreenToClient(WindowHandle window, WindowPoint* point) {
  if (!point) return false;
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  if (!registry.windows.contains(window)) return false;
  point->x -= window->rect.left;
  point->y -= window->rect.top;
  return true;
}

void SetForegroundWindow(WindowHandle window) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  registry.foreground = registry.windows.contains(window) ? window : nullptr;
}

WindowHandle GetForegroundWindow() {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  return registry.foreground;
}

void SetParentWindow(WindowHandle child, WindowHandle parent) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  if (!registry.windows.contains(child)) return;
  // A parent below the child would make the chain a loop: refused.
  for (Window* above = parent; above && registry.windows.contains(above); above = above->parent) {
    if (above == child) return;
  }
  child->parent = parent;
}

WindowHandle GetParentWindow(WindowHandle window) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  if (!registry.windows.contains(window)) return nullptr;
  return registry.windows.contains(window->parent) ? window->parent : nullptr;
}

void ResetWindowState() {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  registry.cursor = {};
  registry.cursorReadable = true;
  registry.foreground = nullptr;
}

}  // namespace platform
