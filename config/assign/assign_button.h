// SPDX-License-Identifier: MIT
#pragma once
// CAssignButton: the modal dialog that gives one programmable key a new function. It owns the
// working copy of the key's entry and hosts four child pages, one visible at a time, chosen
// with tab buttons; the rules of page changes and of restoring the factory function live in
// AssignDialogModel, this class builds the window and carries them out.

#include <QDialog>
#include <QPoint>
#include <QString>
#include <array>
#include <filesystem>

#include "config/assign/assign_page.h"
#include "config/assign/assign_pages.h"
#include "config/assign/core/assign_model.h"
#include "skin/qt/skin_builder.h"
#include "skin/qt/surface_drag.h"

namespace orvel {

class CBitmapBtn;
class OpenDialogRegistry;

// Skin keys of the dialog.
enum AssignSkinKey {
    kAssignKeyOnScreenKeyboard = 1,
    kAssignKeyRestore = 2,
    kAssignKeyOk = 3,
    kAssignKeyCancel = 4,
    kAssignKeyFirstTab = 5,  // .. 8, in the order of AssignPage
    kAssignKeyPageArea = 9,
};

class CAssignButton final : public SkinnedWidget<QDialog>,
                            public AssignPageHost,
                            private AssignPagePort {
    Q_OBJECT
  public:
    CAssignButton(const KeyEntry& stored, int keyIndex, const LanguageStrings& strings,
                  const std::filesystem::path& skinFolder, OpenDialogRegistry* registry,
                  QWidget* owner, const AssignPageFactory& makePages = CreateAssignPages);
    ~CAssignButton() override;

    // AssignPageHost
    KeyEntry& WorkingEntry() override { return entry_; }
    int KeyIndex() const override { return model_.keyIndex(); }
    const LanguageStrings& Strings() const override { return strings_; }

    AssignPage currentPage() const { return model_.currentPage(); }
    AssignChildPage* page(AssignPage p) const { return pages_[int(p)]; }
    CBitmapBtn* button(int skinKey) const { return buttons_[skinKey]; }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void done(int result) override;

  private:
    // AssignPagePort
    void SetPageVisible(AssignPage page, bool visible) override;
    void PostCaptureControl(AssignPage page, bool start) override;
    void RemoveCapture() override;
    void SetTabChecked(AssignPage page, bool checked) override;
    void RunShowPage(AssignPage page) override;
    void ResetCombination() override;
    bool HoldsChoice(AssignPage page) const override;

    void BuildControls(const std::filesystem::path& skinFolder, const AssignPageFactory& make);
    void OnButton(int skinKey);
    void CloseDropDown();

    KeyEntry entry_;
    const LanguageStrings& strings_;
    AssignDialogModel model_;
    OpenDialogRegistry* registry_;
    AssignPages pages_{};
    std::array<CBitmapBtn*, kAssignKeyPageArea> buttons_{};
    QString title_;  // names the key being edited
    SurfaceDrag drag_;
};

// Tooltips for the on-screen keyboard and restore buttons of both assignment dialogs; the
// keyboard button is disabled when no on-screen keyboard is installed.
void ExplainIconButtons(CBitmapBtn* keyboard, CBitmapBtn* restore, const LanguageStrings& strings);

}  // namespace orvel
