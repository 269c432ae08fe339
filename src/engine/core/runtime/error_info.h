#pragma once

#include <cstdint>

#include "engine/core/runtime/error_code.h"
#include "engine/core/text/string.h"

struct paNetUserId;

// The error value of every task and platform operation: an engine error code
// with the code of the layer underneath that caused it beside it (a system
// error, an HRESULT, an HTTP status, a service's code, or 0). A plain 8-byte
// value, copied freely.
struct paErrorInfo {
  int32_t errorCode = 0;
  int32_t nativeErrorCode = 0;

  static constexpr paErrorInfo FromErrorCode(EErrorCode code, int32_t nativeCode = 0) {
    return paErrorInfo{paErrorCodeValue(code), nativeCode};
  }
  // The engine code that the platform code maps to, with the platform code.
  static paErrorInfo FromNativeErrorCode(int32_t nativeCode) {
    return paErrorInfo{paErrorFromSystemCode(nativeCode), nativeCode};
  }

  constexpr bool IsError() const { return errorCode != 0; }
  constexpr bool WasCancelled() const { return errorCode == paErrorCodeValue(EErrorCode::CANCELLED); }

  // "0x%08X" of the code and of the native code.
  paString ErrorCodeHex() const;
  paString NativeErrorCodeHex() const;
  // "%s 0x%08x" of the code's name and the native code; a code outside the
  // table stops the program, as its name does.
  paString ToString() const;

  // The code's name, or "UNKNOWN_ERROR" for a code outside the table: the
  // forms for values whose code may be anything (scripts' values), which
  // never stop the program.
  paString ErrorName() const;
  // ToString's form with ErrorName's name.
  paString ToDisplayString() const;

  // The short support code the online services show the player, so that
  // support can read the failure back: "N" with the platform letter and the
  // native code when it is positive, "B" with the engine code, "U" with a
  // short form of the user's id when one is given and valid. Codes above
  // 0xFFFF are written as their upper and lower 16 bits ("B2-10" for
  // HTTP_ERROR). `steamPlatform` tells whether the process's platform type is
  // Steam: Steam account ids are written as the hexadecimal account number,
  // other ids as their last five digits. Empty for no error; needs no name,
  // so any code has one.
  paString ToDisplayCode(const paNetUserId* userId, bool steamPlatform) const;

  friend constexpr bool operator==(const paErrorInfo& a, const paErrorInfo& b) = default;
};

static_assert(sizeof(paErrorInfo) == 8, "an error value is two 32-bit codes");

// The interned flag name of the first category bit set in the code, testing
// API (bit 16), network (17), join (18), connection (19), HTTP (22) and
// internal (27) in that order; "FLAG_NONE" when none is set, so the save and
// online-platform categories have no flag.
const paString& paErrorFlagString(const paErrorInfo& info);
inline const paString& paErrorFlagToString(const paErrorInfo& info) { return paErrorFlagString(info); }
paString paErrorCodeHex(const paErrorInfo& info);
paString paErrorNativeCodeHex(const paErrorInfo& info);
paString paErrorInfoToString(const paErrorInfo& info);
