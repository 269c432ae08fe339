#include <cstring>

#include "engine/core/runtime/error_info.h"
#include "engine/core/runtime/net_user_id.h"
#include "engine/core/text/fixed_string.h"

namespace {

// The letter of this platform's native codes in a support code.
constexpr const char* kPlatformLetter = "W";
// Steam ids of individual accounts start with these digits; their low 32 bits
// (the account number) are enough to find the player.
constexpr const char* kSteamIndividualPrefix = "765";
// Elsewhere the id's last digits are shown: enough to tell players apart
// without showing the whole id.
constexpr int32_t kShownIdDigits = 5;

// Appends the user part: "U" and a short form of the id.
void AppendUser(paFixedString& text, const paNetUserId& userId, bool steamPlatform) {
  char decimal[paNetUserId::kTextCapacity];
  userId.ToString(decimal);
  const int32_t length = static_cast<int32_t>(strlen(decimal));
  if (steamPlatform && strncmp(decimal, kSteamIndividualPrefix, strlen(kSteamIndividualPrefix)) == 0) {
    text.AppendFormat("U%X", static_cast<uint32_t>(userId.m_id));
  } else if (steamPlatform) {
    text.AppendFormat("U%.*s", length, decimal);
  } else {
    const int32_t shown = length < kShownIdDigits ? length : kShownIdDigits;
    text.AppendFormat("U%.*s", shown, decimal + (length - shown));
  }
}

}  // namespace

paString paErrorInfo::ToDisplayCode(const paNetUserId* userId, bool steamPlatform) const {
  if (errorCode == 0) return paString::GetEmpty();
  paFixedString text;
  // Negative native codes (failed HRESULTs) are left out: their pattern says
  // nothing the engine code does not.
  if (nativeErrorCode > 0) {
    if (nativeErrorCode <= 0xFFFF) {
      text.AppendFormat("N%s%d", kPlatformLetter, nativeErrorCode);
    } else {
      text.AppendFormat("N%s%d-%d", kPlatformLetter, nativeErrorCode >> 16, nativeErrorCode & 0xFFFF);
    }
  }
  if (errorCode <= 0xFFFF) {
    text.AppendFormat("B%d", errorCode);
  } else {
    text.AppendFormat("B%d-%d", errorCode >> 16, errorCode & 0xFFFF);
  }
  if (userId != nullptr && userId->m_valid) AppendUser(text, *userId, steamPlatform);
  return text.ToString();
}
