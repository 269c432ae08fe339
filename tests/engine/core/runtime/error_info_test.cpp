#include "engine/core/runtime/error_info.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>

#include "engine/core/runtime/error_code.h"

namespace {

TEST(ErrorCode, NamesAndCodesMapBothWaysThroughInternedHandles) {
  struct Case {
    EErrorCode code;
    const char* name;
  };
  const Case cases[] = {
      {EErrorCode::SUCCESS, "SUCCESS"},
      {EErrorCode::CANCELLED, "CANCELLED"},
      {EErrorCode::API_CALL_UNKNOWN_FAILURE, "API_CALL_UNKNOWN_FAILURE"},
      {EErrorCode::SOCKET_WOULD_BLOCK, "SOCKET_WOULD_BLOCK"},
      {EErrorCode::YOU_HAVE_NO_FRIENDS, "YOU_HAVE_NO_FRIENDS"},
      {EErrorCode::SANDBOX_ERROR, "SANDBOX_ERROR"},
      {EErrorCode::SAVE_NO_FILE, "SAVE_NO_FILE"},
      {EErrorCode::PLAYFAB_MATCHMAKING_RATE_LIMIT, "PLAYFAB_MATCHMAKING_RATE_LIMIT"},
      {EErrorCode::HTTP_RESPONSE_CODE, "HTTP_RESPONSE_CODE"},
      {EErrorCode::INTERNAL_ERROR, "INTERNAL_ERROR"},
      {EErrorCode::VERSION_NOT_SUPPORTED, "VERSION_NOT_SUPPORTED"},
  };
  for (const Case& c : cases) {
    const int32_t code = paErrorCodeValue(c.code);
    EXPECT_STREQ(paErrorToString(code).GetText(), c.name);
    EXPECT_EQ(paErrorToString(code), paString::FromCString(c.name));
    EXPECT_EQ(paErrorFromName(paString::FromCString(c.name)), code) << c.name;
  }
  EXPECT_EQ(paErrorFromName(paString::FromCString("SAVE_NO_FILE")), 0x100002);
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
