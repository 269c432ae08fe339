#include "engine/assets/dialogs/system_dialog_service_default.h"

#include "platform/windows/message_box.h"

void CSystemDialogServiceDefault::ShowMessageBox(const paMessageBoxOptions&, paStringView text, int32_t buttons,
                                                 int32_t& result, bool show) {
  if (!show) return;
  platform::MessageBoxButtons shown = platform::MessageBoxButtons::Ok;
  if (buttons == kButtonsYesNo) shown = platform::MessageBoxButtons::YesNo;
  if (buttons == kButtonsOkCancel) shown = platform::MessageBoxButtons::OkCancel;
  switch (platform::ShowMessageBox(text.GetText(), text.GetLength(), "Error", shown)) {
    case platform::MessageBoxAnswer::Yes:
      result = kMessageBoxYes;
      break;
    case platform::MessageBoxAnswer::No:
      result = kMessageBoxNo;
      break;
    case platform::MessageBoxAnswer::Ok:
      result = kMessageBoxOk;
      break;
    default:
      result = kMessageBoxOther;
      break;
  }
}
