#include "engine/core/runtime/error_info.h"

#include "engine/core/text/fixed_string.h"

namespace {

struct paErrorFlag {
  uint32_t m_bit;
  const char* m_text;
};

constexpr paErrorFlag kFlags[] = {
    {1u << 16, "FLAG_API_FAILURE"},        {1u << 17, "FLAG_NETWORK_FAILURE"}, {1u << 18, "FLAG_JOIN_REJECTED"},
    {1u << 19, "FLAG_CONNECTION_FAILURE"}, {1u << 22, "FLAG_HTTP_ERROR"},      {1u << 27, "FLAG_INTERNAL_ERROR"},
};
constexpr int32_t kFlagCount = static_cast<int32_t>(sizeof(kFlags) / sizeof(kFlags[0]));

// The interned flag names, the last slot "FLAG_NONE"; made once on first use
// and held until exit.
struct paErrorFlagNames {
  paString m_names[kFlagCount + 1];

  paErrorFlagNames() {
    for (int32_t index = 0; index < kFlagCount; ++index) m_names[index] = paString::FromCString(kFlags[index].m_text);
    m_names[kFlagCount] = paString::FromCString("FLAG_NONE");
  }
};

const paErrorFlagNames& FlagNames() {
  static const paErrorFlagNames names;
  return names;
}

paString UpperHex(int32_t value) {
  paFixedString text;
  text.Format("0x%08X", static_cast<uint32_t>(value));
  return text.ToString();
}

}  // namespace

const paString& paErrorFlagString(const paErrorInfo& info) {
  const uint32_t code = static_cast<uint32_t>(info.errorCode);
  int32_t index = 0;
  while (index < kFlagCount && (code & kFlags[index].m_bit) == 0) ++index;
  return FlagNames().m_names[index];
}

paString paErrorCodeHex(const paErrorInfo& info) { return UpperHex(info.errorCode); }

paString paErrorNativeCodeHex(const paErrorInfo& info) { return UpperHex(info.nativeErrorCode); }

paString paErrorInfoToString(const paErrorInfo& info) {
  paFixedString text;
  text.Format("%s 0x%08x", paErrorToString(info.errorCode).GetText(), static_cast<uint32_t>(info.nativeErrorCode));
  return text.ToString();
}

paString paErrorInfo::ErrorCodeHex() const { return paErrorCodeHex(*this); }
paString paErrorInfo::NativeErrorCodeHex() const { return paErrorNativeCodeHex(*this); }
paString paErrorInfo::ToString() const { return paErrorInfoToString(*this); }

paString paErrorInfo::ErrorName() const {
  return paErrorIsKnownCode(errorCode) ? paErrorToString(errorCode) : paString::FromCString("UNKNOWN_ERROR");
}

paString paErrorInfo::ToDisplayString() const {
  paFixedString text;
  text.Format("%s 0x%08x", ErrorName().GetText(), static_cast<uint32_t>(nativeErrorCode));
  return text.ToString();
}
