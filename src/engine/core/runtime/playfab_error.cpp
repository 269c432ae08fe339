#include "engine/core/runtime/playfab_error.h"

#include <algorithm>
#include <iterator>

namespace {

// A run of service codes [m_first, m_last] with one meaning.
struct paPlayFabCodeRange {
  int32_t m_first;
  int32_t m_last;
  EErrorCode m_code;
};

// Ascending and disjoint, so a code is found by binary search.
constexpr paPlayFabCodeRange kPlayFabCodes[] = {
    {0, 0, EErrorCode::SUCCESS},
    {3, 3, EErrorCode::NETWORK_UNAVAILABLE},
    {16, 16, EErrorCode::NETWORK_TIMEOUT},
    {21, 21, EErrorCode::NOT_SIGNED_IN},
    {43, 43, EErrorCode::NOT_SIGNED_IN},
    {1001, 1001, EErrorCode::PLAYFAB_ACCOUNT_NOT_FOUND},
    {1003, 1003, EErrorCode::PLAYFAB_INVALID_USERNAME_OR_PASSWORD},
    {1005, 1005, EErrorCode::PLAYFAB_INVALID_EMAIL},
    {1006, 1006, EErrorCode::PLAYFAB_EMAIL_UNAVAILABLE},
    {1007, 1007, EErrorCode::PLAYFAB_INVALID_USERNAME},
    {1008, 1008, EErrorCode::PLAYFAB_INVALID_PASSWORD},
    {1009, 1009, EErrorCode::PLAYFAB_USERNAME_UNAVAILABLE},
    {1058, 1058, EErrorCode::PLAYFAB_NAME_UNAVAILABLE},
    {1199, 1199, EErrorCode::PLAYFAB_LOBBY_RATE_LIMIT},
    {1234, 1234, EErrorCode::PLAYFAB_PROFANE_DISPLAY_NAME},
    {2001, 2002, EErrorCode::PLAYFAB_MATCHMAKING_FAILED},
    {2016, 2018, EErrorCode::PLAYFAB_MATCHMAKING_FAILED},
    {2029, 2029, EErrorCode::PLAYFAB_MATCHMAKING_FAILED},
    {2043, 2044, EErrorCode::PLAYFAB_MATCHMAKING_FAILED},
    {2046, 2046, EErrorCode::PLAYFAB_MATCHMAKING_FAILED},
    {2053, 2053, EErrorCode::PLAYFAB_MATCHMAKING_FAILED},
    {2054, 2055, EErrorCode::PLAYFAB_MATCHMAKING_RATE_LIMIT},
    {2056, 2056, EErrorCode::PLAYFAB_MATCHMAKING_FAILED},
    {13000, 13000, EErrorCode::JOIN_REJECTED_NONEXISTENT_SESSION},
    {13001, 13001, EErrorCode::PLAYFAB_LOBBY_RATE_LIMIT},
    {13002, 13007, EErrorCode::JOIN_REJECTED_NOT_JOINABLE},
    {13008, 13008, EErrorCode::JOIN_REJECTED_SESSION_FULL},
    {13009, 13011, EErrorCode::JOIN_REJECTED_NOT_JOINABLE},
};

constexpr bool IsAscendingAndDisjoint() {
  for (size_t index = 0; index < std::size(kPlayFabCodes); ++index) {
    if (kPlayFabCodes[index].m_first > kPlayFabCodes[index].m_last) return false;
    if (index > 0 && kPlayFabCodes[index - 1].m_last >= kPlayFabCodes[index].m_first) return false;
  }
  return true;
}

static_assert(IsAscendingAndDisjoint(), "service code runs must stay ascending and disjoint");

}  // namespace

paErrorInfo paErrorFromPlayFabCode(int32_t playFabCode) {
  // The first run that does not end before the code.
  const paPlayFabCodeRange* found =
      std::lower_bound(std::begin(kPlayFabCodes), std::end(kPlayFabCodes), playFabCode,
                       [](const paPlayFabCodeRange& range, int32_t code) { return range.m_last < code; });
  if (found != std::end(kPlayFabCodes) && found->m_first <= playFabCode) {
    return paErrorInfo::FromErrorCode(found->m_code, playFabCode);
  }
  return paErrorInfo{paErrorFromSystemCode(playFabCode), playFabCode};
}
