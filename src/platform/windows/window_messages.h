#pragma once

#include <cstddef>
#include <cstdint>

// The window system's message queue as the engine expects it: every thread
// has its own queue of posted messages, taken in the order they were posted;
// windows belong to the thread that made them and have a window procedure,
// which DispatchMessage calls. Nothing here blocks: a peek at an empty queue
// answers false at once.
//
//   WindowHandle window = platform::CreateWindow(&Procedure, &state);
//   platform::PostMessage(window, platform::kWmUser + 1, 0, 0);
//   WindowMessage message;
//   while (platform::PeekMessage(&message, nullptr, 0, 0, platform::kPmRemove)) {
//     platform::TranslateMessage(&message);
//     platform::DispatchMessage(&message);
//   }
//   platform::DestroyWindow(window);
//
// There is no real input: keyboard and mouse messages reach a queue only
// when code (a test, a window procedure re-posting a notification) posts
// them, and every message is a posted one.
namespace platform {

struct Window;
using WindowHandle = Window*;

// A window's procedure: (window, message number, first parameter, second
// parameter) -> result.
using WindowProcedure = intptr_t (*)(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);

// Message numbers.
inline constexpr uint32_t kWmSetFocus = 0x07;
inline constexpr uint32_t kWmKillFocus = 0x08;
inline constexpr uint32_t kWmQuit = 0x12;
inline constexpr uint32_t kWmActivateApp = 0x1C;
inline constexpr uint32_t kWmKeyDown = 0x100;
inline constexpr uint32_t kWmKeyUp = 0x101;
inline constexpr uint32_t kWmChar = 0x102;
inline constexpr uint32_t kWmSysKeyDown = 0x104;
inline constexpr uint32_t kWmSysKeyUp = 0x105;
inline constexpr uint32_t kWmSysChar = 0x106;
inline constexpr uint32_t kWmMouseMove = 0x200;
// The first number of the applications' private range, which runs to 0x7FFF.
inline constexpr uint32_t kWmUser = 0x400;
inline constexpr uint32_t kWmApp = 0x8000;

// Virtual keys.
inline constexpr uint32_t kVkBack = 0x08;
inline constexpr uint32_t kVkTab = 0x09;
inline constexpr uint32_t kVkReturn = 0x0D;
inline constexpr uint32_t kVkShift = 0x10;    // either Shift key
inline constexpr uint32_t kVkControl = 0x11;  // either Ctrl key
inline constexpr uint32_t kVkMenu = 0x12;     // either Alt key
inline constexpr uint32_t kVkCapital = 0x14;  // Caps Lock
inline constexpr uint32_t kVkEscape = 0x1B;
inline constexpr uint32_t kVkSpace = 0x20;
inline constexpr uint32_t kVkLeft = 0x25;
inline constexpr uint32_t kVkUp = 0x26;
inline constexpr uint32_t kVkRight = 0x27;
inline constexpr uint32_t kVkDown = 0x28;
inline constexpr uint32_t kVkNumpad0 = 0x60;
inline constexpr uint32_t kVkF1 = 0x70;
inline constexpr uint32_t kVkLShift = 0xA0;
inline constexpr uint32_t kVkRShift = 0xA1;
inline constexpr uint32_t kVkLControl = 0xA2;
inline constexpr uint32_t kVkRControl = 0xA3;
inline constexpr uint32_t kVkLMenu = 0xA4;
inline constexpr uint32_t kVkRMenu = 0xA5;
inline constexpr uint32_t kVkOem102 = 0xE2;  // the extra key beside left Shift on European keyboards

// Bit 30 of a key message's second parameter: the key was already down (an
// auto-repeat).
inline constexpr int64_t kKeyWasDownBit = int64_t{1} << 30;

// PeekMessage: leave the message in the queue, or take it out.
inline constexpr uint32_t kPmNoRemove = 0;
inline constexpr uint32_t kPmRemove = 1;

struct WindowPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// A rectangle in screen coordinates, by its edges.
struct WindowRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// One message as the queue hands it out: 48 bytes in the system's layout,
// the 4 bytes after the message number zero.
struct WindowMessage {
  WindowHandle window = nullptr;  // null for a message to the thread itself
  uint32_t message = 0;
  uint32_t alignment = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  uint32_t time = 0;   // milliseconds of the system's tick count when posted
  WindowPoint point;   // the cursor position when posted
  uint32_t privateWord = 0;
};
static_assert(sizeof(WindowMessage) == 48);
static_assert(offsetof(WindowMessage, message) == 8);
static_assert(offsetof(WindowMessage, wParam) == 16);
static_assert(offsetof(WindowMessage, lParam) == 24);
static_assert(offsetof(WindowMessage, time) == 32);
static_assert(offsetof(WindowMessage, point) == 36);
static_assert(offsetof(WindowMessage, privateWord) == 44);

// A new window of the calling thread with its procedure and a word of user
// data (GetWindowUserData). Null when the procedure is null.
WindowHandle CreateWindow(WindowProcedure procedure, void* userData);

// Destroys a window; its messages still queued are no longer dispatched.
// False for a handle that is not a live window.
bool DestroyWindow(WindowHandle window);

// The user data the window was made with; null for a handle that is not a
// live window.
void* GetWindowUserData(WindowHandle window);

// Posts a message to the end of the queue of the window's thread, stamped
// with the tick count and the cursor position. A null window posts to the
// calling thread's own queue. False for a handle that is not a live window
// or whose thread has ended. Any thread may post.
bool PostMessage(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);

// Copies the first message of the calling thread's queue that matches into
// `message` and, with kPmRemove, takes it out. A null `filter` matches every
// window (and the thread's own messages); `first` = `last` = 0 matches every
// number, otherwise numbers from `first` to `last`. False, and `message`
// untouched, when none matches or `message` is null.
bool PeekMessage(WindowMessage* message, WindowHandle filter, uint32_t first, uint32_t last, uint32_t removeFlags);

// Makes character messages of key presses: a WM_KEYDOWN (WM_SYSKEYDOWN) of
// a key that types a character puts a WM_CHAR (WM_SYSCHAR) at the front of
// the calling thread's queue, so that it comes next, with the character as
// the first parameter and the key's second parameter. The keys that type:
// letters (lower case: this queue keeps no shift state), digits, space,
// return ('\r'), backspace, tab and escape. Answers whether it put one.
bool TranslateMessage(const WindowMessage* message);

// Calls the procedure of the message's window and answers its result; 0
// without a call for a message with no window or one whose window is gone.
intptr_t DispatchMessage(const WindowMessage* message);
// The system's default handling of a message a window procedure does not
// handle itself (DefWindowProc). This machine's windows have no system
// behaviour (no menus, no input-method windows), so it handles nothing and
// answers 0.
intptr_t DefWindowProc(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);

// Where the cursor is, as posted messages record it. Starts at (0, 0).
void SetCursorPosition(int32_t x, int32_t y);

// Control of the stand-in: the number of messages in the calling thread's
// queue, and emptying it.
uint32_t CountQueuedMessages();
void DiscardQueuedMessages();

// The cursor in screen coordinates; false, `point` untouched, when it cannot
// be read (SetCursorReadable) or `point` is null.
[[nodiscard]] bool GetCursorPos(WindowPoint* point);
// Control: whether the cursor can be read (true at first).
void SetCursorReadable(bool readable);

// Window geometry. A window's rectangle (screen coordinates) is empty at
// (0, 0) until set; its client area starts at the rectangle's top left.
// Control: places the window; ignored for a handle that is not a live window.
void SetWindowRect(WindowHandle window, WindowRect rect);
// The window's rectangle; false for a null or dead window or a null `rect`.
[[nodiscard]] bool GetWindowRect(WindowHandle window, WindowRect* rect);
// Turns a screen point into the window's client coordinates; false, `point`
// untouched, for a null or dead window or a null `point`.
[[nodiscard]] bool ScreenToClient(WindowHandle window, WindowPoint* point);

// The window in front: null at first, and once it is destroyed. Setting it
// is control (the user bringing a window to the front).
void SetForegroundWindow(WindowHandle window);
WindowHandle GetForegroundWindow();

// A window's parent (null for none). GetParentWindow answers null for a
// window that is not live or whose parent is gone. Setting is control.
void SetParentWindow(WindowHandle child, WindowHandle parent);
WindowHandle GetParentWindow(WindowHandle window);

// Back to the first state of the cursor (at (0, 0), readable) and no window
// in front. Windows and queues are left as they are.
void ResetWindowState();

}  // namespace platform
