#include "engine/assets/dialogs/system_dialog_service_steam.h"

#include <cstdint>

#include "engine/assets/platform/game_constants.h"
#include "engine/core/runtime/steam.h"

uint32_t paSteamAppIdFromText(const char* text) {
  const char* cursor = text;
  while (*cursor == ' ' || (*cursor >= '\t' && *cursor <= '\r')) ++cursor;
  const bool negative = *cursor == '-';
  if (*cursor == '-' || *cursor == '+') ++cursor;
  int64_t value = 0;
  for (; *cursor >= '0' && *cursor <= '9'; ++cursor) {
    value = value * 10 + (*cursor - '0');
    if (value > INT32_MAX) value = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<uint32_t>(static_cast<int32_t>(value));
}

void CSystemDialogServiceSteam::ShowStorePage(paStringView productId) {
  const paStoreProductIds ids = m_constants.GetStoreProductIds();
  paString chosen = ids.m_count > 0 ? ids.m_ids[0] : paString::GetEmpty();
  if (productId.GetLength() > 0) chosen = productId.ToString();
  const uint32_t appId = paSteamAppIdFromText(chosen.GetText());

  const paSteamApi& api = paSteam::GetApi();
  void* utils = nullptr;
  paSteam::GetUtils(&utils);
  if (!api.m_utilsIsOverlayEnabled(utils)) return;
  void* friends = nullptr;
  paSteam::GetFriends(&friends);
  api.m_friendsActivateGameOverlayToStore(friends, appId, 0);
}
