// SPDX-License-Identifier: MIT
#pragma once
// CSingleKeyDlg: the single-key page of the assignment dialog. While it is the capture target
// the key the user presses (any key the tables know, modifiers included) becomes the
// programmable key's function, and the read-out box names it.

#include <filesystem>

#include "config/assign/capture_page.h"
#include "config/assign/core/single_key_model.h"
#include "skin/skin_file.h"

namespace orvel {

class CBmpEdit;

class CSingleKeyDlg final : public CapturePage {
  public:
    CSingleKeyDlg(AssignPageHost& host, QWidget* parent,
                  const std::filesystem::path& skinFolder = ProgramSkinFolder(),
                  LayoutSource layouts = {});

    void ShowPage() override;
    intptr_t OnKeyCaptured(uint64_t wParam, int64_t lParam) override;

    CBmpEdit* Box() const { return box_; }

  protected:
    void CaptureStarted() override { keyTaken_ = false; }

  private:
    void ShowText();

    SingleKeyModel model_;
    CBmpEdit* box_ = nullptr;
    bool keyTaken_ = false;  // since the field last started listening
};

}  // namespace orvel
