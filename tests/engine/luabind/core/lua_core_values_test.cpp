#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "core_objects_fixture.h"
#include "engine/core/runtime/scope.h"
#include "engine/core/bytes/sha256.h"
#include "engine/core/runtime/uuid.h"
#include "engine/core/runtime/uuid_generator.h"

namespace {

class CoreValuesTest : public CoreObjectsTest {
 protected:
  void SetGlobalValue(const char* name, void (*push)(lua_State*, const paUuid&), const paUuid& value) {
    push(L, value);
    lua_setglobal(L, name);
  }
};

TEST_F(CoreValuesTest, UuidsPrintCompareAndTellValidity) {
  SetGlobalValue("half", paLua::PushUuid, paUuid{0, 5});
  SetGlobalValue("id", paLua::PushUuid, paUuid{0x0123456789ABCDEFull, 0x1ull});
  SetGlobalValue("same", paLua::PushUuid, paUuid{0x0123456789ABCDEFull, 0x1ull});
  paUuidGenerator generator;
  SetGlobalObject("gen", *paLua::GetUuidGeneratorRecord(), &generator);
  ExpectTexts({
      {"return tostring(id)", "00000000000000010123456789abcdef"},
      {"return id == same", "true"},
      {"return id == half", "false"},
      {"return id:isValid()", "true"},
      {"return half:isValid()", "false"},
      {"return gen:invalidID():isValid()", "false"},
      {"return tostring(CUuidGenerator.invalidID())", "00000000000000000000000000000000"},
      {"return CUuid.__towatch(id)", "00000000000000010123456789abcdef"},
  });
  if (generator.IsInitialised()) {
    ExpectTexts({
        {"local a, b = gen:generate(), gen:generate() return a:isValid() and b:isValid() and a ~= b", "true"},
        {"return #tostring(gen:generate())", "32"},
    });
  }
  ExpectErrors({{"CUuid()", "attempt to call"}, {"CUuidGenerator()", "attempt to call"},
                {"CUuid.isValid(gen)", "CUuid"}, {"CUuidGenerator.generate(id)", "CUuidGenerator"}});
}

TEST_F(CoreValuesTest, ErrorInfoConstructorsAndProperties) {
  ExpectTexts({
      {"local e = CErrorInfo() return e.errorString .. tostring(e.isError)", "SUCCESSfalse"},
      {"return CErrorInfo.FromErrorCodeString('SAVE_NO_FILE').errorCodeHex", "0x00100002"},
      {"return CErrorInfo.FromErrorCodeString('NO_SUCH_NAME').errorCodeHex", "0x00010004"},
      {"return CErrorInfo.FromErrorCode(0x2000F).flagString", "FLAG_NETWORK_FAILURE"},
      {"return CErrorInfo.FromErrorCode(0x100001).flagString", "FLAG_NONE"},
      {"return CErrorInfo.FromErrorCode(0x8000003).flagString", "FLAG_INTERNAL_ERROR"},
      {"return CErrorInfo.FromErrorCode(1).wasCancelled", "true"},
      {"return CErrorInfo.FromErrorCode(0x10001).wasCancelled", "false"},
      {"return CErrorInfo.FromErrorCode(CErrorInfo.FromErrorCode(0x20004).errorCode).errorString",
       "SERVICE_UNAVAILABLE"},
      {"return CErrorInfo.getErrorCodeMask(0, 0x800)", "134217728"},
      {"return CErrorInfo.getErrorCodeMask(9, 2)", "131072"},
      {"return CErrorInfo.FromErrorCode(0x80000000 + 0x100002 - 0x80000000).errorString", "SAVE_NO_FILE"},
      {"return CErrorInfo() == CErrorInfo.FromErrorCode(0)", "true"},
      {"return CErrorInfo() == CErrorInfo.FromErrorCode(1)", "false"},
  });
  for (const auto& [info, name] : {std::pair{paErrorInfo{0x100002, 5}, "e1"}, std::pair{paErrorInfo{0x2000E, -2145844844}, "e2"},
                                   std::pair{paErrorInfo{0x7777, 0}, "e3"}}) {
    paLua::PushErrorInfo(L, info);
    lua_setglobal(L, name);
  }
  ExpectTexts({
      {"return tostring(e1)", "SAVE_NO_FILE 0x00000005"},
      {"return CErrorInfo.__towatch(e2)", "NOT_FOUND 0x80190194"},
      {"return e2.nativeErrorCodeHex", "0x80190194"},
      {"return e1 == CErrorInfo.FromErrorCodeString('SAVE_NO_FILE')", "false"},
      // A code outside the table still has texts (never a stop).
      {"return tostring(e3) .. '|' .. e3.errorString .. '|' .. e3.flagString .. '|' .. e3.errorCodeHex",
       "UNKNOWN_ERROR 0x00000000|UNKNOWN_ERROR|FLAG_NONE|0x00007777"},
      // The native code crosses intact as a LargeInt and converts back.
      {"local n = CErrorInfo.FromNativeErrorCode(e2.nativeErrorCode) return n.nativeErrorCodeHex", "0x80190194"},
      {"return CErrorInfo.FromNativeErrorCode(0x80190194).nativeErrorCode == e2.nativeErrorCode", "true"},
  });
  ExpectErrors({
      {"CErrorInfo.FromErrorCode(5)", "unknown error code"},
      {"CErrorInfo.FromErrorCode(0x7FFFFFFF)", "unknown error code"},
      {"CErrorInfo.FromErrorCode(2^40)", "expected an integer"},
      {"CErrorInfo.FromErrorCode(0/0)", "expected an integer"},
      {"CErrorInfo.FromErrorCode('x')", "LargeInt"},
      {"CErrorInfo.FromErrorCodeString(nil)", "string expected"},
      {"CErrorInfo.FromNativeErrorCode(1.5)", "expected an integer"},
      {"CErrorInfo.getErrorCodeMask(0)", "number expected"},
      {"return CErrorInfo.__tostring(Time())", "CErrorInfo"},
  });
}

TEST_F(CoreValuesTest, HashDigestsPrintAndCompareAllBytes) {
  paSha256Digest empty;
  {
    paSha256 hasher;
    hasher.Finalise(&empty);
  }
  paSha256Digest zero;
  paSha256Digest last;
  last.m_bytes[31] = 1;
  for (const auto& [digest, name] : {std::pair{&empty, "d1"}, std::pair{&zero, "d0"}, std::pair{&last, "dl"}}) {
    paLua::PushHashDigest(L, *digest);
    lua_setglobal(L, name);
  }
  paLua::PushHashDigest(L, empty);
  lua_setglobal(L, "d1b");
  ExpectTexts({
      {"return tostring(d1)", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
      {"return tostring(d0)", std::string(64, '0').c_str()},
      {"return tostring(d0:isDefault()) .. tostring(dl:isDefault()) .. tostring(d1:isDefault())",
       "truefalsefalse"},
      {"return tostring(d1 == d1b) .. tostring(d0 == dl)", "truefalse"},
  });
  ExpectErrors({{"CHashDigest()", "attempt to call"}, {"CHashDigest.isDefault(CErrorInfo())", "CHashDigest"}});
}

TEST_F(CoreValuesTest, ScopesAreOpaque) {
  paLocalScope<512> scope;
  SetGlobalObject("s", *paLua::GetScopeRecord(), &scope.Get());
  ExpectTexts({{"return type(s)", "userdata"}, {"return rawget(CScope, '__gc') ~= nil", "true"},
               {"return s.Alloc", "nil"}});
  ExpectErrors({{"CScope()", "attempt to call"}});
  Run("s = nil");
  FullGc();  // collecting the reference leaves the scope alone
  EXPECT_NE(scope->AllocBytes(1), nullptr);
}

}  // namespace
