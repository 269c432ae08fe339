#pragma once

#include <cstdint>

#include "engine/core/text/string.h"

// The engine's one numbering of the failures of platform, online-service,
// network, HTTP and saved-game operations. Apart from SUCCESS and CANCELLED a
// code is a category bit (bits 16 to 27) plus an index in the low 16 bits.
// The enumerator's name is also the code's text.
#define PA_ERROR_CODES(X)                           \
  X(SUCCESS, 0x0)                                   \
  X(CANCELLED, 0x1)                                 \
  X(API_CALL_FAILURE, 0x10001)                      \
  X(API_CALL_INVALID, 0x10002)                      \
  X(API_CALL_UNKNOWN_FAILURE, 0x10004)              \
  X(API_NOT_INITIALISED, 0x10005)                   \
  X(API_RATE_LIMIT_EXCEEDED, 0x10006)               \
  X(ACCESS_TOKEN_REFRESHING, 0x10007)               \
  X(SIGNED_OUT, 0x20001)                            \
  X(NOT_SIGNED_IN, 0x20002)                         \
  X(NETWORK_UNAVAILABLE, 0x20003)                   \
  X(SERVICE_UNAVAILABLE, 0x20004)                   \
  X(AGE_RESTRICTION, 0x20005)                       \
  X(NETWORK_CONFIGURATION_ERROR, 0x20006)           \
  X(NO_PRIVILEGE, 0x20007)                          \
  X(SESSION_CONTROL_LOST, 0x20008)                  \
  X(HOST_LEFT, 0x20009)                             \
  X(HTTP_ERROR, 0x2000A)                            \
  X(XHTTP_ERROR, 0x2000B)                           \
  X(XHTTP_CALL_FAILED, 0x2000C)                     \
  X(SSL_ERROR, 0x2000D)                             \
  X(NOT_FOUND, 0x2000E)                             \
  X(NETWORK_TIMEOUT, 0x2000F)                       \
  X(SOCKET_WOULD_BLOCK, 0x20010)                    \
  X(JOIN_REJECTED_BLOCKED, 0x40001)                 \
  X(JOIN_REJECTED_NAT_MISMATCH, 0x40002)            \
  X(JOIN_REJECTED_NOT_JOINABLE, 0x40003)            \
  X(JOIN_REJECTED_SESSION_FULL, 0x40004)            \
  X(JOIN_REJECTED_NONEXISTENT_SESSION, 0x40005)     \
  X(JOIN_REJECTED_HOST_REJECTED, 0x40006)           \
  X(JOIN_REJECTED_HOST_REJECTED_TIMEOUT, 0x40007)   \
  X(JOIN_REJECTED_INVITES_DISABLED, 0x40008)        \
  X(JOIN_REJECTED_TOO_MANY_LOCAL_PLAYERS, 0x40009)  \
  X(JOIN_REJECTED_CANNOT_MEET_RULES, 0x4000A)       \
  X(YOU_HAVE_NO_FRIENDS, 0x4000B)                   \
  X(MESH_FAILURE, 0x80001)                          \
  X(CONNECT_TIMEOUT, 0x80002)                       \
  X(SOCKET_API_ERROR, 0x80003)                      \
  X(INVALID_DATA, 0x80004)                          \
  X(CONNECTION_LOST, 0x80005)                       \
  X(SANDBOX_ERROR, 0x80006)                         \
  X(SAVE_DISK_FULL, 0x100001)                       \
  X(SAVE_NO_FILE, 0x100002)                         \
  X(SAVE_DEVICE_UNAVAILABLE, 0x100003)              \
  X(SAVE_NOT_OWNER, 0x100004)                       \
  X(SAVE_FILE_CORRUPT, 0x100005)                    \
  X(SAVE_INCORRECT_VERSION, 0x100006)               \
  X(SAVE_RESTORE_FAIL, 0x100007)                    \
  X(SAVE_UNKNOWN_ERROR, 0x100008)                   \
  X(PLAYFAB_ERROR, 0x200001)                        \
  X(PLAYFAB_INVALID_TITLE_ID, 0x200002)             \
  X(PLAYFAB_INVALID_USERNAME, 0x200003)             \
  X(PLAYFAB_INVALID_EMAIL, 0x200004)                \
  X(PLAYFAB_INVALID_PASSWORD, 0x200005)             \
  X(PLAYFAB_INVALID_USERNAME_OR_PASSWORD, 0x200006) \
  X(PLAYFAB_EMAIL_UNAVAILABLE, 0x200007)            \
  X(PLAYFAB_USERNAME_UNAVAILABLE, 0x200008)         \
  X(PLAYFAB_NAME_UNAVAILABLE, 0x200009)             \
  X(PLAYFAB_PROFANE_DISPLAY_NAME, 0x20000A)         \
  X(PLAYFAB_ACCOUNT_NOT_FOUND, 0x20000B)            \
  X(PLAYFAB_MATCHMAKING_FAILED, 0x20000C)           \
  X(PLAYFAB_MATCHMAKING_TIMEOUT, 0x20000D)          \
  X(PLAYFAB_MATCHMAKING_CANCELLED, 0x20000E)        \
  X(PLAYFAB_USER_INFO_NOT_SET, 0x20000F)            \
  X(PLAYFAB_LOBBY_RATE_LIMIT, 0x200010)             \
  X(PLAYFAB_MATCHMAKING_RATE_LIMIT, 0x200011)       \
  X(HTTP_RESPONSE_CODE, 0x400001)                   \
  X(INTERNAL_ERROR, 0x8000000)                      \
  X(NO_MEMORY, 0x8000001)                           \
  X(PERMISSION_DENIED, 0x8000002)                   \
  X(VERSION_NOT_SUPPORTED, 0x8000003)

// Scoped, so the short names stay out of the global namespace; values cross
// the engine as int32 codes.
enum class EErrorCode : int32_t {
#define PA_ERROR_ENUMERATOR(name, value) name = value,
  PA_ERROR_CODES(PA_ERROR_ENUMERATOR)
#undef PA_ERROR_ENUMERATOR
};

constexpr int32_t paErrorCodeValue(EErrorCode code) { return static_cast<int32_t>(code); }

// Whether the code is one of the table's; callers that take codes from
// scripts ask this before paErrorToString.
bool paErrorIsKnownCode(int32_t code);
// The interned name of a code ("SUCCESS", "SAVE_NO_FILE" and the rest); the
// handle belongs to the table. A code outside the table is a fault of its
// maker and stops the program.
const paString& paErrorToString(int32_t code);
// The code whose interned name is this very record (handles compare by
// identity); any other name gives API_CALL_UNKNOWN_FAILURE.
int32_t paErrorFromName(const paString& name);
inline int32_t paErrorFromString(const paString& name) { return paErrorFromName(name); }
// The engine code for a platform code: a file-system error, a Winsock error,
// an HTTP status or an HRESULT (by its 32-bit pattern). Anything unknown,
// 0 included, gives API_CALL_UNKNOWN_FAILURE, so callers test for success
// before converting.
int32_t paErrorFromSystemCode(int32_t nativeCode);
