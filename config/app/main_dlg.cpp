// SPDX-License-Identifier: MIT
#include "config/app/main_dlg.h"

#include <QMouseEvent>

#include "config/app/qt_text.h"
#include "config/core/key_tooltip.h"
#include "platform/keyboard/xkb_layout.h"
#include "skin/string_ids.h"
#include "skin/text_format.h"

namespace orvel {

CMainDlg::CMainDlg(ConfigSession& session, const std::filesystem::path& skinFolder, QWidget* parent,
                   const LanguageStrings& strings)
    : SkinnedWidget<QWidget>(parent),
      session_(session),
      layout_(LoadCurrentKeyboardLayout()),
      notRemappable_(ToQString(strings.LoadString(str::kKeyNotRemappable))) {
    SkinBuilder skin(this, skinFolder, kSkinMain);
    // A key is named as its keycap says; what it does is its description (the tooltip).
    for (int k = 0; k < kProgrammableKeyCount; ++k) {
        keys_[k] = skin.AddButton(kMainProgrammableKeyBase + k);
        keys_[k]->setAccessibleName(ToQString(ProgrammableKeyName(k, strings)));
        connect(keys_[k], &QAbstractButton::clicked, this,
                [this, k] { session_.ClickProgrammableKey(k); });
    }
    for (int i = 0; i < kOrdinaryKeyCount; ++i) {
        ordinary_[i] = skin.AddButton(kMainOrdinaryKeyBase + i);
        ordinary_[i]->setAccessibleName(ToQString(OrdinaryKeyName(i, *layout_, strings)));
        connect(ordinary_[i], &QAbstractButton::clicked, this,
                [this, i] { session_.ClickOrdinaryKey(i); });
    }
    SetFace(WithoutMaskImage(skin.Finish()));
}

void CMainDlg::RefreshMainPage() {
    MainPageView page = session_.mainPage();
    for (int k = 0; k < kProgrammableKeyCount; ++k) ShowProgrammableKey(k);
    for (int i = 0; i < kOrdinaryKeyCount; ++i) ShowKeyPictures(i, page.remapped[i]);
}

void CMainDlg::RefreshProgrammableKey(int key) {
    ShowProgrammableKey(key);
}

void CMainDlg::ShowProgrammableKey(int key) {
    const KeyEntry& entry = session_.currentProfile().keys[key];
    keys_[key]->SetCaption(ToQString(entry.displayName.str()));
    keys_[key]->setToolTip(ToQString(ProgrammableKeyTooltip(entry, key, *layout_, session_.strings())));
}

void CMainDlg::RefreshOrdinaryKey(int position) {
    ShowKeyPictures(position, IsRemapped(session_.currentProfile(), position));
}

void CMainDlg::ShowKeyPictures(int position, bool remapped) {
    CBitmapBtn* key = ordinary_[position];
    if (!IsRemappableKey(position)) {
        // The skin's dimmed cap in every state: the key does not react, whatever it holds.
        key->SetRestingLook(RestingLook::Dimmed);
        key->setToolTip(notRemappable_);
        // Tab passes over it: pressing it opens nothing.
        key->setFocusPolicy(Qt::NoFocus);
        return;
    }
    key->setFocusPolicy(Qt::StrongFocus);
    key->SetRestingLook(remapped ? RestingLook::Pressed : RestingLook::Own);
    key->setToolTip(ToQString(
        OrdinaryKeyTooltip(session_.currentProfile(), position, *layout_, session_.strings())));
}

bool CMainDlg::ShowsRemapped(int position) const {
    const CBitmapBtn* key = ordinary_[position];
    return key->RestingImage().cacheKey() == key->Images().pressed.cacheKey();
}

void CMainDlg::mousePressEvent(QMouseEvent* event) {
    // The page's surface moves the whole window: leave the press to the top-level window.
    event->ignore();
}

}  // namespace orvel
