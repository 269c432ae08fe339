#include "engine/core/runtime/playfab_error.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(PlayFabError, ServiceCodesMapThroughTheirTableAndTheRestThroughTheSystemTable) {
  struct Case {
    int32_t playFab;
    EErrorCode expected;
  };
  const Case cases[] = {
      {0, EErrorCode::SUCCESS},
      {3, EErrorCode::NETWORK_UNAVAILABLE},
      {16, EErrorCode::NETWORK_TIMEOUT},
      {21, EErrorCode::NOT_SIGNED_IN},
      {43, EErrorCode::NOT_SIGNED_IN},
      {1001, EErrorCode::PLAYFAB_ACCOUNT_NOT_FOUND},
      {1003, EErrorCode::PLAYFAB_INVALID_USERNAME_OR_PASSWORD},
      {1005, EErrorCode::PLAYFAB_INVALID_EMAIL},
      {1006, EErrorCode::PLAYFAB_EMAIL_UNAVAILABLE},
      {1007, EErrorCode::PLAYFAB_INVALID_USERNAME},
      {1008, EErrorCode::PLAYFAB_INVALID_PASSWORD},
      {1009, EErrorCode::PLAYFAB_USERNAME_UNAVAILABLE},
      {1058, EErrorCode::PLAYFAB_NAME_UNAVAILABLE},
      {1199, EErrorCode::PLAYFAB_LOBBY_RATE_LIMIT},
      {13001, EErrorCode::PLAYFAB_LOBBY_RATE_LIMIT},
      {1234, EErrorCode::PLAYFAB_PROFANE_DISPLAY_NAME},
      {2001, EErrorCode::PLAYFAB_MATCHMAKING_FAILED},
      {2002, EErrorCode::PLAYFAB_MATCHMAKING_FAILED},
      {2016, EErrorCode::PLAYFAB_MATCHMAKING_FAILED},
      {2017, EErrorCode::PLAYFAB_MATCHMAKING_FAILED},
      {2018, EErrorCode::PLAYFAB_MATCHMAKING_FAILED},
      {2029, EErrorCode::PLAYFAB_MATCHMAKING_FAILED},
      {2043, EErrorCode::PLAYFAB_MATCHMAKING_FAILED},
      {2044, EErrorCode::PLAYFAB_MATCHMAKING_FAILED},
      {2046, EErrorCode::PLAYFAB_MATCHMAKING_FAILED},
      {2053, EErrorCode::PLAYFAB_MATCHMAKING_FAILED},
      {2056, EErrorCode::PLAYFAB_MATCHMAKING_FAILED},
      {2054, EErrorCode::PLAYFAB_MATCHMAKING_RATE_LIMIT},
      {2055, EErrorCode::PLAYFAB_MATCHMAKING_RATE_LIMIT},
      {13000, EErrorCode::JOIN_REJECTED_NONEXISTENT_SESSION},
      {13002, EErrorCode::JOIN_REJECTED_NOT_JOINABLE},
      {13007, EErrorCode::JOIN_REJECTED_NOT_JOINABLE},
      {13008, EErrorCode::JOIN_REJECTED_SESSION_FULL},
      {13009, EErrorCode::JOIN_REJECTED_NOT_JOINABLE},
      {13011, EErrorCode::JOIN_REJECTED_NOT_JOINABLE},
      // The gaps between and beside the runs fall through to the system
      // table, which knows HTTP statuses, file and socket errors.
      {404, EErrorCode::NOT_FOUND},
      {112, EErrorCode::SAVE_DISK_FULL},
      {10035, EErrorCode::SOCKET_WOULD_BLOCK},
      {11001, EErrorCode::SOCKET_API_ERROR},
      {1, EErrorCode::API_CALL_UNKNOWN_FAILURE},
      {1002, EErrorCode::API_CALL_UNKNOWN_FAILURE},
      {2003, EErrorCode::API_CALL_UNKNOWN_FAILURE},
      {2015, EErrorCode::API_CALL_UNKNOWN_FAILURE},
      {2019, EErrorCode::API_CALL_UNKNOWN_FAILURE},
      {2045, EErrorCode::API_CALL_UNKNOWN_FAILURE},
      {2057, EErrorCode::API_CALL_UNKNOWN_FAILURE},
      {12999, EErrorCode::API_CALL_UNKNOWN_FAILURE},
      {13012, EErrorCode::API_CALL_UNKNOWN_FAILURE},
      {-1, EErrorCode::API_CALL_UNKNOWN_FAILURE},
      {INT32_MIN, EErrorCode::API_CALL_UNKNOWN_FAILURE},
      {INT32_MAX, EErrorCode::API_CALL_UNKNOWN_FAILURE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paErrorFromPlayFabCode(c.playFab), paErrorInfo::FromErrorCode(c.expected, c.playFab)) << c.playFab;
  }
}

}  // namespace
