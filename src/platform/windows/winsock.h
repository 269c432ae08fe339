#pragma once

#include <cstdint>

// Windows Sockets start-up and clean-up as the engine expects them. Sockets
// themselves are the system's own (POSIX), which need no start-up; what is
// kept is the contract callers rely on: a start-up is counted, answers the
// version the caller is to use, and every successful start-up is balanced by
// one clean-up. Tests steer it through the controls at the end: a start-up
// that fails with a chosen error, or an older highest version.
namespace platform {

// A version word: major version in the low byte, minor in the high byte
// (2.2 is 0x0202).
constexpr uint16_t MakeWinsockVersion(uint8_t major, uint8_t minor) {
  return static_cast<uint16_t>(major | (minor << 8));
}
inline constexpr uint16_t kWinsockVersion22 = MakeWinsockVersion(2, 2);
// The lowest version a caller may ask for.
inline constexpr uint16_t kWinsockLowestVersion = MakeWinsockVersion(1, 0);

// Results and errors, with the values callers compare against.
inline constexpr int32_t kSocketError = -1;
inline constexpr int32_t kWsaSysNotReady = 10091;
inline constexpr int32_t kWsaVerNotSupported = 10092;
inline constexpr int32_t kWsaNotInitialised = 10093;

// What a successful start-up tells its caller.
struct WsaData {
  uint16_t version;      // the version the caller is to use
  uint16_t highVersion;  // the highest version available
};

// Starts sockets for a caller asking for `version`. Answers 0 and fills
// `data` (the version to use is the lower of the one asked for and the
// highest available) and counts one more start-up; otherwise answers the
// error itself and counts nothing: kWsaVerNotSupported for a version below
// 1.0, or the failure a test asked for.
[[nodiscard]] int32_t WSAStartup(uint16_t version, WsaData* data);

// Balances one successful start-up. Answers 0, or kSocketError when no
// start-up is outstanding (WSAGetLastError then gives kWsaNotInitialised).
int32_t WSACleanup();

// The last socket error of the calling thread.
int32_t WSAGetLastError();

// Test controls.
// Makes every later start-up fail with `error`; 0 lets them succeed again.
void SetWinsockStartupFailure(int32_t error);
// The highest version start-ups offer (2.2 unless a test changes it).
void SetWinsockHighestVersion(uint16_t version);
// How many successful start-ups are not yet balanced by a clean-up.
int32_t GetWinsockStartupCount();

}  // namespace platform
