#include "config/app/main_dlg.h"

#include <QMouseEvent>

#include "config/app/qt_text.h"

namespace orvel {

CMainDlg::CMainDlg(ConfigSession& session, const std::filesystem::path& skinFolder, QWidget* parent)
    : SkinnedWidget<QWidget>(parent), session_(session) {
    SkinBuilder skin(this, skinFolder, kSkinMain);
    for (int k = 0; k < kProgrammableKeyCount; ++k) {
        keys_[k] = skin.AddButton(kMainProgrammableKeyBase + k);
        connect(keys_[k], &QAbstractButton::clicked, this,
                [this, k] { session_.ClickProgrammableKey(k); });
    }
    for (int i = 0; i < kOrdinaryKeyCount; ++i) {
        ordinary_[i] = skin.AddButton(kMainOrdinaryKeyBase + i);
        connect(ordinary_[i], &QAbstractButton::clicked, this,
                [this, i] { session_.ClickOrdinaryKey(i); });
    }
    SetFace(WithoutMaskImage(skin.Finish()));
}

void CMainDlg::RefreshMainPage() {
    MainPageView page = session_.mainPage();
    for (int k = 0; k < kProgrammableKeyCount; ++k)
        keys_[k]->SetCaption(ToQString(page.captions[k]));
    for (int i = 0; i < kOrdinaryKeyCount; ++i) ShowKeyPictures(i, page.remapped[i]);
}

void CMainDlg::RefreshProgrammableKey(int key) {
    keys_[key]->SetCaption(ToQString(session_.currentProfile().keys[key].displayName.str()));
}

void CMainDlg::RefreshOrdinaryKey(int position) {
    ShowKeyPictures(position, IsRemapped(session_.currentProfile(), position));
}

void CMainDlg::ShowKeyPictures(int position, bool remapped) {
    ordinary_[position]->SetRestsPressed(remapped);  // a remapped key looks pressed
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
