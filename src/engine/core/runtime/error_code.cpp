#include "engine/core/runtime/error_code.h"

#include <algorithm>
#include <iterator>

#include "engine/core/fatal_error.h"
#include "platform/windows/files.h"

namespace {

// Ascending, so a code is found by binary search.
constexpr int32_t kCodes[] = {
#define PA_ERROR_VALUE(name, value) value,
    PA_ERROR_CODES(PA_ERROR_VALUE)
#undef PA_ERROR_VALUE
};

constexpr const char* kNameTexts[] = {
#define PA_ERROR_TEXT(name, value) #name,
    PA_ERROR_CODES(PA_ERROR_TEXT)
#undef PA_ERROR_TEXT
};

constexpr int32_t kCodeCount = static_cast<int32_t>(std::size(kCodes));

static_assert(std::is_sorted(std::begin(kCodes), std::end(kCodes)), "codes must stay ascending");

// The interned names, parallel to kCodes; made once, on first use, on any
// thread, and held until exit.
struct paErrorNames {
  paString m_names[kCodeCount];

  paErrorNames() {
    for (int32_t index = 0; index < kCodeCount; ++index) m_names[index] = paString::FromCString(kNameTexts[index]);
  }
};

const paErrorNames& Names() {
  static const paErrorNames names;
  return names;
}

// The index of a code in the table, or -1.
int32_t FindCode(int32_t code) {
  const int32_t* found = std::lower_bound(std::begin(kCodes), std::end(kCodes), code);
  if (found == std::end(kCodes) || *found != code) return -1;
  return static_cast<int32_t>(found - std::begin(kCodes));
}

struct paSystemCodeMapping {
  uint32_t m_native;
  EErrorCode m_code;
};

constexpr paSystemCodeMapping kSystemCodes[] = {
    {platform::kErrorFileNotFound, EErrorCode::SAVE_NO_FILE},
    {0x80830008u, EErrorCode::SAVE_NO_FILE},
    {platform::kErrorDiskFull, EErrorCode::SAVE_DISK_FULL},
    {1392, EErrorCode::SAVE_FILE_CORRUPT},
    {400, EErrorCode::HTTP_ERROR},
    {0x80190190u, EErrorCode::HTTP_ERROR},
    {404, EErrorCode::NOT_FOUND},
    {0x80190194u, EErrorCode::NOT_FOUND},
    {503, EErrorCode::SERVICE_UNAVAILABLE},
    {0x801901F7u, EErrorCode::SERVICE_UNAVAILABLE},
    {0x800C000Bu, EErrorCode::NETWORK_TIMEOUT},
    {0x8015DC12u, EErrorCode::SANDBOX_ERROR},
    {10035, EErrorCode::SOCKET_WOULD_BLOCK},
    {10048, EErrorCode::NETWORK_CONFIGURATION_ERROR},
};

bool IsWinsockCode(int32_t nativeCode) {
  return (nativeCode >= 10000 && nativeCode <= 10112) || (nativeCode >= 11001 && nativeCode <= 11031);
}

}  // namespace

bool paErrorIsKnownCode(int32_t code) { return FindCode(code) >= 0; }

const paString& paErrorToString(int32_t code) {
  const int32_t index = FindCode(code);
  if (index < 0) paFatalStop();
  return Names().m_names[index];
}

int32_t paErrorFromName(const paString& name) {
  if (!name.IsNull()) {
    const paErrorNames& names = Names();
    for (int32_t index = 0; index < kCodeCount; ++index) {
      if (names.m_names[index] == name) return kCodes[index];
    }
  }
  return paErrorCodeValue(EErrorCode::API_CALL_UNKNOWN_FAILURE);
}

int32_t paErrorFromSystemCode(int32_t nativeCode) {
  const uint32_t pattern = static_cast<uint32_t>(nativeCode);
  for (const paSystemCodeMapping& mapping : kSystemCodes) {
    if (mapping.m_native == pattern) return paErrorCodeValue(mapping.m_code);
  }
  if (IsWinsockCode(nativeCode)) return paErrorCodeValue(EErrorCode::SOCKET_API_ERROR);
  return paErrorCodeValue(EErrorCode::API_CALL_UNKNOWN_FAILURE);
}
