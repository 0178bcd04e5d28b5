// SPDX-License-Identifier: MIT
#pragma once
// CSelectMacroDlg: the macro page of the key assignment dialog. One drop-down button, captioned
// with the chosen macro's name, opens the list of the library's macros; a choice copies that
// macro into the dialog's working entry. Its rules are SelectMacroModel's.

#include <QPointer>
#include <filesystem>

#include "config/assign/assign_page.h"
#include "config/macros_ui/core/select_macro_model.h"
#include "config/macros_ui/drop_down_list.h"
#include "skin/qt/skin_builder.h"

namespace orvel {

class CBitmapBtn;

// Skin key of the drop-down button.
inline constexpr int kSelectMacroDropDownKey = 11;

class CSelectMacroDlg final : public SkinnedWidget<AssignChildPage> {
    Q_OBJECT
  public:
    CSelectMacroDlg(AssignPageHost& host, QWidget* parent, const MacroLibrary& library,
                    const std::filesystem::path& skinFolder);
    ~CSelectMacroDlg() override;

    void ShowPage() override;
    void CloseDropDown() override;
    bool HoldsChoice() const override { return model_.chosen(); }

    CBitmapBtn* dropDownButton() const { return button_; }
    DropDownList* dropDown() const { return dropDown_; }
    const SelectMacroModel& model() const { return model_; }

  protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void ToggleDropDown();
    void ShowCaption();

    const MacroLibrary& library_;
    std::filesystem::path skinFolder_;
    SelectMacroModel model_;
    CBitmapBtn* button_ = nullptr;
    QRect anchor_;
    QPointer<DropDownList> dropDown_;
};

}  // namespace orvel
