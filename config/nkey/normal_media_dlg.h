// SPDX-License-Identifier: MIT
#pragma once
// CNormalMediaDlg: the media page of the ordinary-key dialog. A drop-down button opens the
// menu of the eighteen media functions; the chosen one's device code becomes the key's code.

#include <QPoint>
#include <filesystem>
#include <functional>

#include "config/nkey/normal_key_host.h"
#include "skin/qt/skin_builder.h"

namespace orvel {

class CBitmapBtn;

class CNormalMediaDlg final : public SkinnedWidget<QWidget> {
    Q_OBJECT
  public:
    CNormalMediaDlg(NormalKeyHost& host, const std::filesystem::path& skinFolder, QWidget* parent);

    // Shows the function of the key's code, turning an unknown one into the first function.
    void ShowPage();
    // A menu command; commands outside the page's range do nothing.
    void OnCommand(int command);

    // Opens the menu at a screen point and returns the chosen command, 0 for none. Replaced
    // by tests, which cannot drive a popup's own event loop.
    using MenuRunner = std::function<int(CNormalMediaDlg& page, const QPoint& at)>;
    void SetMenuRunner(MenuRunner runner) { runMenu_ = std::move(runner); }

    CBitmapBtn* dropDown() const { return dropDown_; }

  private:
    void OpenMenu();
    void ShowRow(int row);

    NormalKeyHost& host_;
    CBitmapBtn* dropDown_ = nullptr;
    MenuRunner runMenu_;
};

}  // namespace orvel
