#pragma once

#include "engine/assets/dialogs/system_dialog_service_default.h"

// The back end of the Steam platform type: the system's message box and the
// store page in the Steam overlay. The Steam client library must be loaded
// (the program stops otherwise).
class CSystemDialogServiceSteam final : public CSystemDialogServiceDefault {
 public:
  explicit CSystemDialogServiceSteam(const CIGameConstants& constants) : CSystemDialogServiceDefault(constants) {}

  // The id is read as a decimal application id (no digits give 0); the page
  // opens only when Steam says its overlay is enabled.
  void ShowStorePage(paStringView productId) override;
};

// The decimal number at the start of the text as a C library string-to-
// integer conversion reads it (leading blanks, a sign, digits; 0 without
// digits), held to the 32-bit range and then taken as an unsigned Steam id.
uint32_t paSteamAppIdFromText(const char* text);
