// SPDX-License-Identifier: MIT
#pragma once
// The main page: the keyboard picture, 20 programmable keys captioned with their functions'
// names and 104 ordinary keys, a remapped one resting on its pressed picture. It keeps no
// settings: it shows what the session's view model says and hands clicks to the session.

#include <QWidget>
#include <array>
#include <filesystem>
#include <memory>

#include "config/core/config_session.h"
#include "settings/key_tables.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/skin_builder.h"

namespace orvel {

// Skin keys of the main page: programmable key k at k + 1, ordinary key i at 40 + i.
inline constexpr int kMainProgrammableKeyBase = 1;
inline constexpr int kMainOrdinaryKeyBase = 40;

// Once the window is shaped only the region is needed: the decoded mask image is let go
// rather than kept for the window's life.
inline SkinFace WithoutMaskImage(SkinFace face) {
    face.mask = QImage();
    return face;
}

class CMainDlg final : public SkinnedWidget<QWidget> {
    Q_OBJECT
  public:
    // Keys outside the keyboard's matrix carry a tooltip from `strings` saying why they do
    // not react.
    CMainDlg(ConfigSession& session, const std::filesystem::path& skinFolder, QWidget* parent,
             const LanguageStrings& strings);

    void RefreshMainPage();
    void RefreshProgrammableKey(int key);
    void RefreshOrdinaryKey(int position);

    CBitmapBtn* programmableKey(int key) const { return keys_[key]; }
    CBitmapBtn* ordinaryKey(int position) const { return ordinary_[position]; }
    // Whether ordinary key i now rests on its pressed picture.
    bool ShowsRemapped(int position) const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void ShowKeyPictures(int position, bool remapped);
    void ShowProgrammableKey(int key);

    ConfigSession& session_;
    std::array<CBitmapBtn*, kProgrammableKeyCount> keys_{};
    std::array<CBitmapBtn*, kOrdinaryKeyCount> ordinary_{};
    // Names the targets of remapped keys in their tooltips.
    std::unique_ptr<KeyboardLayout> layout_;
    QString notRemappable_;  // the tooltip of keys outside the keyboard's matrix
};

}  // namespace orvel
