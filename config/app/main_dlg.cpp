#include "config/app/main_dlg.h"

#include <QMouseEvent>
#include <QPainter>

#include "config/app/qt_text.h"

namespace orvel {

CMainDlg::CMainDlg(ConfigSession& session, const std::filesystem::path& skinFolder, QWidget* parent)
    : QWidget(parent), session_(session) {
    SkinFile skin = SkinFile::Load(skinFolder, kSkinMain);
    SkinImages images = SkinImages::Load(skin);
    background_ = QPixmap::fromImage(images.normal);
    resize(background_.size());
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int k = 0; k < kProgrammableKeyCount; ++k) {
        keys_[k] = new SkinButton(this, images, skin.Rect(kMainProgrammableKeyBase + k));
        connect(keys_[k], &QAbstractButton::clicked, this,
                [this, k] { session_.ClickProgrammableKey(k); });
    }
    for (int i = 0; i < kOrdinaryKeyCount; ++i) {
        ordinary_[i] = new SkinButton(this, images, skin.Rect(kMainOrdinaryKeyBase + i));
        connect(ordinary_[i], &QAbstractButton::clicked, this,
                [this, i] { session_.ClickOrdinaryKey(i); });
    }
    setMask(images.Region());
}

void CMainDlg::RefreshMainPage() {
    MainPageView page = session_.mainPage();
    for (int k = 0; k < kProgrammableKeyCount; ++k)
        keys_[k]->setCaption(ToQString(page.captions[k]));
    for (int i = 0; i < kOrdinaryKeyCount; ++i) ordinary_[i]->setRestOnDown(page.remapped[i]);
}

void CMainDlg::RefreshProgrammableKey(int key) {
    keys_[key]->setCaption(ToQString(session_.currentProfile().keys[key].displayName.str()));
}

void CMainDlg::RefreshOrdinaryKey(int position) {
    ordinary_[position]->setRestOnDown(IsRemapped(session_.currentProfile(), position));
}

void CMainDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_);
}

void CMainDlg::mousePressEvent(QMouseEvent* event) {
    // The page's surface moves the whole window: leave the press to the top-level window.
    event->ignore();
}

}  // namespace orvel
