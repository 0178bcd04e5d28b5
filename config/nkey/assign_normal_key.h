// SPDX-License-Identifier: MIT
#pragma once
// CAssignNormalKey: the modal dialog that remaps one ordinary key. It edits one keyMap byte on
// two pages, single key and media; the opener copies the byte in and, after OK, back out.

#include <QDialog>
#include <QPoint>
#include <filesystem>
#include <functional>

#include "config/nkey/core/normal_key_page.h"
#include "config/nkey/normal_key_host.h"
#include "skin/qt/skin_builder.h"
#include "skin/qt/surface_drag.h"

namespace orvel {

class CBitmapBtn;
class CNormalMediaDlg;
class CNormalSingleKeyDlg;

struct NormalKeyServices {
    const LanguageStrings& strings;
    const KeyboardLayout& layout;
    std::filesystem::path skinFolder;
    // Starts the desktop's on-screen keyboard; a failure is not reported.
    std::function<void()> startOnScreenKeyboard;
};

class CAssignNormalKey final : public SkinnedWidget<QDialog>,
                               public NormalKeyHost,
                               private nkey::NormalKeyView {
    Q_OBJECT
  public:
    CAssignNormalKey(const NormalKeyServices& services, uint8_t code, int position, QWidget* owner);
    ~CAssignNormalKey() override;

    uint8_t& WorkingCode() override { return page_.workingCode(); }
    const LanguageStrings& Strings() const override { return services_.strings; }
    const KeyboardLayout& Layout() const override { return services_.layout; }

    const nkey::NormalKeyPage& page() const { return page_; }
    CNormalSingleKeyDlg* singleKeyPage() const { return singleKey_; }
    CNormalMediaDlg* mediaPage() const { return media_; }
    // BUTTONPOS keys 1 (on-screen keyboard), 2 (restore), 3 (OK), 4 (Cancel), 5 and 7 (tabs).
    CBitmapBtn* button(int key) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void SetPageVisible(nkey::NormalPage page, bool visible) override;
    void PostCaptureControl(bool start) override;
    void SetTabChecked(nkey::NormalPage page, bool checked) override;
    void RunShowPage(nkey::NormalPage page) override;
    CBitmapBtn* Tab(nkey::NormalPage page) const;
    void ConnectButtons();

    NormalKeyServices services_;
    QString title_;  // names the key being edited
    nkey::NormalKeyPage page_;
    CBitmapBtn* keyboard_ = nullptr;
    CBitmapBtn* restore_ = nullptr;
    CBitmapBtn* ok_ = nullptr;
    CBitmapBtn* cancel_ = nullptr;
    CBitmapBtn* singleKeyTab_ = nullptr;
    CBitmapBtn* mediaTab_ = nullptr;
    CNormalSingleKeyDlg* singleKey_ = nullptr;
    CNormalMediaDlg* media_ = nullptr;
    SurfaceDrag drag_;
};

// Runs the dialog on a copy of `code` for ordinary key `position`; on OK the copy is written
// back and the result is true.
bool EditOrdinaryKey(QWidget* owner, uint8_t& code, int position,
                     const NormalKeyServices& services);

}  // namespace orvel
