#include "engine/core/runtime/error_info.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <iterator>

#include "engine/core/runtime/error_code.h"
#include "platform/windows/files.h"
#include "platform/windows/winsock.h"

namespace {

// Every code of the numbering, as the scripts and the support staff know
// them: the value, the name and the flag of its category.
struct paCodeRow {
  int32_t code;
  const char* name;
  const char* flag;
};

constexpr const char* kApi = "FLAG_API_FAILURE";
constexpr const char* kNet = "FLAG_NETWORK_FAILURE";
constexpr const char* kJoin = "FLAG_JOIN_REJECTED";
constexpr const char* kLink = "FLAG_CONNECTION_FAILURE";
constexpr const char* kNone = "FLAG_NONE";
constexpr const char* kHttp = "FLAG_HTTP_ERROR";
constexpr const char* kIntern = "FLAG_INTERNAL_ERROR";

constexpr paCodeRow kEveryCode[] = {
    {0x0, "SUCCESS", kNone},
    {0x1, "CANCELLED", kNone},
    {0x10001, "API_CALL_FAILURE", kApi},
    {0x10002, "API_CALL_INVALID", kApi},
    {0x10004, "API_CALL_UNKNOWN_FAILURE", kApi},
    {0x10005, "API_NOT_INITIALISED", kApi},
    {0x10006, "API_RATE_LIMIT_EXCEEDED", kApi},
    {0x10007, "ACCESS_TOKEN_REFRESHING", kApi},
    {0x20001, "SIGNED_OUT", kNet},
    {0x20002, "NOT_SIGNED_IN", kNet},
    {0x20003, "NETWORK_UNAVAILABLE", kNet},
    {0x20004, "SERVICE_UNAVAILABLE", kNet},
    {0x20005, "AGE_RESTRICTION", kNet},
    {0x20006, "NETWORK_CONFIGURATION_ERROR", kNet},
    {0x20007, "NO_PRIVILEGE", kNet},
    {0x20008, "SESSION_CONTROL_LOST", kNet},
    {0x20009, "HOST_LEFT", kNet},
    {0x2000A, "HTTP_ERROR", kNet},
    {0x2000B, "XHTTP_ERROR", kNet},
    {0x2000C, "XHTTP_CALL_FAILED", kNet},
    {0x2000D, "SSL_ERROR", kNet},
    {0x2000E, "NOT_FOUND", kNet},
    {0x2000F, "NETWORK_TIMEOUT", kNet},
    {0x20010, "SOCKET_WOULD_BLOCK", kNet},
    {0x40001, "JOIN_REJECTED_BLOCKED", kJoin},
    {0x40002, "JOIN_REJECTED_NAT_MISMATCH", kJoin},
    {0x40003, "JOIN_REJECTED_NOT_JOINABLE", kJoin},
    {0x40004, "JOIN_REJECTED_SESSION_FULL", kJoin},
    {0x40005, "JOIN_REJECTED_NONEXISTENT_SESSION", kJoin},
    {0x40006, "JOIN_REJECTED_HOST_REJECTED", kJoin},
    {0x40007, "JOIN_REJECTED_HOST_REJECTED_TIMEOUT", kJoin},
    {0x40008, "JOIN_REJECTED_INVITES_DISABLED", kJoin},
    {0x40009, "JOIN_REJECTED_TOO_MANY_LOCAL_PLAYERS", kJoin},
    {0x4000A, "JOIN_REJECTED_CANNOT_MEET_RULES", kJoin},
    {0x4000B, "YOU_HAVE_NO_FRIENDS", kJoin},
    {0x80001, "MESH_FAILURE", kLink},
    {0x80002, "CONNECT_TIMEOUT", kLink},
    {0x80003, "SOCKET_API_ERROR", kLink},
    {0x80004, "INVALID_DATA", kLink},
    {0x80005, "CONNECTION_LOST", kLink},
    {0x80006, "SANDBOX_ERROR", kLink},
    {0x100001, "SAVE_DISK_FULL", kNone},
    {0x100002, "SAVE_NO_FILE", kNone},
    {0x100003, "SAVE_DEVICE_UNAVAILABLE", kNone},
    {0x100004, "SAVE_NOT_OWNER", kNone},
    {0x100005, "SAVE_FILE_CORRUPT", kNone},
    {0x100006, "SAVE_INCORRECT_VERSION", kNone},
    {0x100007, "SAVE_RESTORE_FAIL", kNone},
    {0x100008, "SAVE_UNKNOWN_ERROR", kNone},
    {0x200001, "PLAYFAB_ERROR", kNone},
    {0x200002, "PLAYFAB_INVALID_TITLE_ID", kNone},
    {0x200003, "PLAYFAB_INVALID_USERNAME", kNone},
    {0x200004, "PLAYFAB_INVALID_EMAIL", kNone},
    {0x200005, "PLAYFAB_INVALID_PASSWORD", kNone},
    {0x200006, "PLAYFAB_INVALID_USERNAME_OR_PASSWORD", kNone},
    {0x200007, "PLAYFAB_EMAIL_UNAVAILABLE", kNone},
    {0x200008, "PLAYFAB_USERNAME_UNAVAILABLE", kNone},
    {0x200009, "PLAYFAB_NAME_UNAVAILABLE", kNone},
    {0x20000A, "PLAYFAB_PROFANE_DISPLAY_NAME", kNone},
    {0x20000B, "PLAYFAB_ACCOUNT_NOT_FOUND", kNone},
    {0x20000C, "PLAYFAB_MATCHMAKING_FAILED", kNone},
    {0x20000D, "PLAYFAB_MATCHMAKING_TIMEOUT", kNone},
    {0x20000E, "PLAYFAB_MATCHMAKING_CANCELLED", kNone},
    {0x20000F, "PLAYFAB_USER_INFO_NOT_SET", kNone},
    {0x200010, "PLAYFAB_LOBBY_RATE_LIMIT", kNone},
    {0x200011, "PLAYFAB_MATCHMAKING_RATE_LIMIT", kNone},
    {0x400001, "HTTP_RESPONSE_CODE", kHttp},
    {0x8000000, "INTERNAL_ERROR", kIntern},
    {0x8000001, "NO_MEMORY", kIntern},
    {0x8000002, "PERMISSION_DENIED", kIntern},
    {0x8000003, "VERSION_NOT_SUPPORTED", kIntern},
};

TEST(ErrorCode, EveryCodeHasItsNameAndFlagAndNamesMapBackThroughInternedHandles) {
  // The enumeration holds exactly the codes above.
  constexpr int32_t kEnumerated[] = {
#define PA_TEST_ERROR_VALUE(name, value) value,
      PA_ERROR_CODES(PA_TEST_ERROR_VALUE)
#undef PA_TEST_ERROR_VALUE
  };
  ASSERT_EQ(std::size(kEnumerated), std::size(kEveryCode));
  for (size_t index = 0; index < std::size(kEveryCode); ++index) {
    const paCodeRow& row = kEveryCode[index];
    EXPECT_EQ(kEnumerated[index], row.code) << row.name;
    EXPECT_TRUE(paErrorIsKnownCode(row.code)) << row.name;
    EXPECT_STREQ(paErrorToString(row.code).GetText(), row.name);
    EXPECT_EQ(paErrorToString(row.code), paString::FromCString(row.name));
    EXPECT_EQ(paErrorFromString(paString::FromCString(row.name)), row.code) << row.name;
    EXPECT_STREQ(paErrorFlagToString(paErrorInfo{row.code, 0}).GetText(), row.flag) << row.name;
  }
  EXPECT_EQ(paErrorFromName(paString::FromCString("NOT_A_CODE")), 0x10004);
  EXPECT_EQ(paErrorFromName(paString::FromCString("save_no_file")), 0x10004);
  EXPECT_EQ(paErrorFromName(paString(nullptr)), 0x10004);
}

TEST(ErrorCodeDeathTest, CodesOutsideTheTableAreUnknownAndFatalToName) {
  for (int32_t code : {2, 0x10003, 0x20011, 0x8000004, -1}) EXPECT_FALSE(paErrorIsKnownCode(code)) << code;
  EXPECT_TRUE(paErrorIsKnownCode(0x4000B));
  EXPECT_EXIT(paErrorToString(0x10003), ::testing::KilledBySignal(SIGABRT), "");
  EXPECT_EXIT(paErrorInfoToString(paErrorInfo{0x10003, 0}), ::testing::KilledBySignal(SIGABRT), "");
}

TEST(ErrorCode, SystemCodesMapThroughTheTable) {
  struct Case {
    uint32_t native;
    int32_t expected;
  };
  const Case cases[] = {
      {0, 0x10004},          {2, 0x100002},          {0x80830008u, 0x100002}, {112, 0x100001},
      {1392, 0x100005},      {400, 0x2000A},         {0x80190190u, 0x2000A},  {404, 0x2000E},
      {0x80190194u, 0x2000E}, {503, 0x20004},        {0x801901F7u, 0x20004},  {0x800C000Bu, 0x2000F},
      {0x8015DC12u, 0x80006}, {10035, 0x20010},      {10048, 0x20006},        {10000, 0x80003},
      {10036, 0x80003},      {10112, 0x80003},       {11001, 0x80003},        {11031, 0x80003},
      {9999, 0x10004},       {10113, 0x10004},       {11000, 0x10004},        {11032, 0x10004},
      {401, 0x10004},        {0xFFFFFFFFu, 0x10004},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paErrorFromSystemCode(static_cast<int32_t>(c.native)), c.expected) << std::hex << c.native;
  }
  // The platform layer reports its failures with these very numbers.
  EXPECT_EQ(paErrorFromSystemCode(static_cast<int32_t>(platform::kErrorFileNotFound)), 0x100002);
  EXPECT_EQ(paErrorFromSystemCode(static_cast<int32_t>(platform::kErrorDiskFull)), 0x100001);
  EXPECT_EQ(paErrorFromSystemCode(platform::kWsaNotInitialised), 0x80003);
}

TEST(ErrorInfo, FlagNamesFollowTheFirstCategoryBitSet) {
  struct Case {
    int32_t code;
    const char* flag;
  };
  const Case cases[] = {
      {0x0, "FLAG_NONE"},
      {0x1, "FLAG_NONE"},
      {0x10004, "FLAG_API_FAILURE"},
      {0x2000F, "FLAG_NETWORK_FAILURE"},
      {0x40001, "FLAG_JOIN_REJECTED"},
      {0x80006, "FLAG_CONNECTION_FAILURE"},
      {0x100001, "FLAG_NONE"},
      {0x200001, "FLAG_NONE"},
      {0x400001, "FLAG_HTTP_ERROR"},
      {0x8000001, "FLAG_INTERNAL_ERROR"},
      // The API bit wins over a later one.
      {0x8010000, "FLAG_API_FAILURE"},
  };
  for (const Case& c : cases) {
    const paString& flag = paErrorFlagString(paErrorInfo{c.code, 0});
    EXPECT_STREQ(flag.GetText(), c.flag) << std::hex << c.code;
    EXPECT_EQ(flag, paString::FromCString(c.flag));
  }
}

TEST(ErrorInfo, HexAndTextForms) {
  const paErrorInfo notFound{0x2000E, static_cast<int32_t>(0x801901F7u)};
  EXPECT_STREQ(notFound.ErrorCodeHex().GetText(), "0x0002000E");
  EXPECT_STREQ(paErrorNativeCodeHex(notFound).GetText(), "0x801901F7");
  EXPECT_STREQ(notFound.ToString().GetText(), "NOT_FOUND 0x801901f7");
  EXPECT_STREQ(paErrorInfoToString(paErrorInfo{0x100002, 5}).GetText(), "SAVE_NO_FILE 0x00000005");
  EXPECT_STREQ(paErrorCodeHex(paErrorInfo{-1, 0}).GetText(), "0xFFFFFFFF");
  // Hexadecimal forms need no name, so unknown codes are fine there.
  EXPECT_STREQ(paErrorCodeHex(paErrorInfo{0x10003, 0}).GetText(), "0x00010003");
  // The display forms name unknown codes instead of stopping.
  EXPECT_STREQ(notFound.ErrorName().GetText(), "NOT_FOUND");
  EXPECT_STREQ(notFound.ToDisplayString().GetText(), "NOT_FOUND 0x801901f7");
  EXPECT_STREQ(paErrorInfo({0x7777, 3}).ToDisplayString().GetText(), "UNKNOWN_ERROR 0x00000003");
}

TEST(ErrorInfo, ValueSemantics) {
  const paErrorInfo mapped = paErrorInfo::FromNativeErrorCode(112);
  EXPECT_EQ(mapped, (paErrorInfo{0x100001, 112}));
  EXPECT_NE(mapped, (paErrorInfo{0x100001, 0}));
  EXPECT_TRUE(mapped.IsError());
  EXPECT_FALSE(paErrorInfo{}.IsError());
  EXPECT_TRUE(paErrorInfo::FromErrorCode(EErrorCode::CANCELLED).WasCancelled());
  EXPECT_FALSE(mapped.WasCancelled());
}

}  // namespace
