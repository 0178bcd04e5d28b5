// SPDX-License-Identifier: MIT
#pragma once
// CShortCutDlg: the key-combination page of the assignment dialog, also the page of every
// entry no other page owns. Keys pressed while it is the capture target, or special codes from
// its drop-down menu, build a combination of up to four keys, shown as their names joined
// by "+".

#include <filesystem>

#include "config/assign/capture_page.h"
#include "config/assign/core/shortcut_model.h"
#include "skin/skin_file.h"


namespace orvel {

class CBitmapBtn;
class CBmpEdit;
class CBmpStatic;

class CShortCutDlg final : public CapturePage {
  public:
    CShortCutDlg(AssignPageHost& host, QWidget* parent,
                 const std::filesystem::path& skinFolder = ProgramSkinFolder(),
                 LayoutSource layouts = {});

    void ShowPage() override;
    void ResetCombination() override;
    intptr_t OnKeyCaptured(uint64_t wParam, int64_t lParam) override;

    // A command of the special-code menu, as chosen there.
    void OnMenuCommand(int command);

    CBmpEdit* Box() const { return box_; }
    CBitmapBtn* ClearButton() const { return clear_; }
    CBitmapBtn* DropDownButton() const { return dropDown_; }
    CBmpStatic* Hint() const { return hint_; }

  protected:
    void CaptureStarted() override { model_.StartCapture(); }

  private:
    void OnClear();
    void OpenSpecialMenu();
    void ShowText();
    void ShowDropDownCaption();

    ShortcutModel model_;
    CBitmapBtn* clear_ = nullptr;
    CBmpEdit* box_ = nullptr;
    CBitmapBtn* dropDown_ = nullptr;
    CBmpStatic* hint_ = nullptr;  // says whether the field listens
    QString hintText_;
};

}  // namespace orvel
