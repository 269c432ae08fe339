#pragma once

#include <cstdint>

// Results of the game development kit's calls, as its runtime answers them:
// zero or a positive value for success, a negative code for a failure.
namespace platform::gdk {

using Result = int32_t;

inline constexpr Result kOk = 0;
// A null handle, a null out pointer, a count out of range.
inline constexpr Result kInvalidArgument = static_cast<Result>(0x80070057u);
// The caller's buffer cannot hold the answer.
inline constexpr Result kBufferTooSmall = static_cast<Result>(0x8007007Au);
// The process runs from no package, or the package is unknown.
inline constexpr Result kNotFound = static_cast<Result>(0x80070490u);
// The queue was closed, or the call failed for a reason of its own.
inline constexpr Result kFailed = static_cast<Result>(0x80004005u);
// An asynchronous call has not finished yet.
inline constexpr Result kPending = static_cast<Result>(0x8000000Au);
// An asynchronous call was cancelled, or its user dismissed its dialog.
inline constexpr Result kAborted = static_cast<Result>(0x80004004u);

inline constexpr bool Succeeded(Result result) { return result >= 0; }

}  // namespace platform::gdk
