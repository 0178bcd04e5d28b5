// SPDX-License-Identifier: MIT
#include "agent/tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

#include "platform/qt/file_icon.h"
#include "platform/program_folder.h"
#include "platform/window_messages.h"

namespace orvel {
namespace {

QString ToQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

}  // namespace

QIcon LoadOrvelIcon() {
    // By name from the icon theme where the package installed it, so that a StatusNotifier
    // host draws it at its own size; the pixmap beside the programs for a bundle.
    return QIcon::fromTheme(
        QStringLiteral("orvel"),
        IconFromFile(ProgramFolder() / "icons" / "orvel.png"));
}

QString TrayTipText(const std::u16string& text) {
    std::size_t n = std::min<std::size_t>(text.size(), kTrayTipLimit);
    if (n > 0 && n < text.size() && QChar::isHighSurrogate(text[n - 1])) --n;
    return ToQString(text.substr(0, n));
}

CTrayIcon::CTrayIcon(const LanguageStrings& strings, const QIcon& icon, QObject* parent)
    : QObject(parent), menu_(std::make_unique<QMenu>()), tray_(new QSystemTrayIcon(icon, this)) {
    // A StatusNotifier host shows the application's name as the item's Id and Title.
    QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
    QAction* open = menu_->addAction(ToQString(strings.LoadString(kTrayOpenConfigString)));
    menu_->setDefaultAction(open);
    menu_->addSeparator();
    QAction* exit = menu_->addAction(ToQString(strings.LoadString(kTrayExitString)));
    open->setData(int(IDM_OPEN_CONFIG));
    exit->setData(int(IDM_EXIT));
    connect(open, &QAction::triggered, this, [this] { emit command(IDM_OPEN_CONFIG); });
    connect(exit, &QAction::triggered, this, [this] { emit command(IDM_EXIT); });

    tray_->setContextMenu(menu_.get());
    tray_->setToolTip(TrayTipText(strings.LoadString(kTrayTipString)));
    connect(tray_, &QSystemTrayIcon::activated, this, &CTrayIcon::OnActivated);
}

CTrayIcon::~CTrayIcon() {
    // The icon goes before its menu.
    tray_->hide();
    delete tray_;
}

void CTrayIcon::SetDeviceState(int deviceState) {
    tray_->setVisible(deviceState == 1);
}

bool CTrayIcon::shown() const {
    return tray_->isVisible();
}

QWidget* LastActivePopup(QWidget* owner) {
    if (!owner) return nullptr;
    QWidget* modal = QApplication::activeModalWidget();
    for (QWidget* up = modal ? modal->parentWidget() : nullptr; up; up = up->parentWidget())
        if (up == owner) return modal;
    return owner;
}

void BringToFront(QWidget* window, bool restore) {
    if (!window) return;
    if (restore && window->isMinimized()) window->showNormal();
    if (!window->isVisible()) return;
    window->raise();
    window->activateWindow();
}

void CTrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
    // The context menu opens by itself on the right button, before this signal; activating
    // another window now would take it away again, so that click only raises.
    if (reason == QSystemTrayIcon::Trigger) {
        BringToFront(LastActivePopup(owner_), true);
        emit leftClicked();
    } else if (reason == QSystemTrayIcon::Context) {
        if (QWidget* popup = LastActivePopup(owner_); popup && popup->isVisible()) popup->raise();
    }
}

}  // namespace orvel
