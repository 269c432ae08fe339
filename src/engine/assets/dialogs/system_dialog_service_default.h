#pragma once

#include "engine/assets/dialogs/system_dialog_service.h"

// The back end of every platform type without dialogs of its own: the
// system's message box, nothing else.
class CSystemDialogServiceDefault : public CSystemDialogService {
 public:
  explicit CSystemDialogServiceDefault(const CIGameConstants& constants) : m_constants(constants) {}

  // A modal box with the caption "Error" and no owner window.
  void ShowMessageBox(const paMessageBoxOptions& options, paStringView text, int32_t buttons, int32_t& result,
                      bool show) override;

 protected:
  const CIGameConstants& m_constants;
};
