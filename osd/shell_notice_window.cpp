// SPDX-License-Identifier: MIT
#include "osd/shell_notice_window.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QFontMetrics>

#include "osd/notice_window.h"

namespace orvel {
namespace {

QDBusMessage ShellCall(const char* method) {
    return QDBusMessage::createMethodCall(kShellService, kShellPath, kShellInterface, method);
}

}  // namespace

QString HexColour(Rgb colour) {
    return QString::asprintf("#%02x%02x%02x", colour.r, colour.g, colour.b);
}

ShellNoticeWindow::ShellNoticeWindow(QDBusConnection bus)
    : bus_(std::move(bus)), font_(NoticeFont()) {}

ShellNoticeWindow::~ShellNoticeWindow() {
    Destroy();
}

bool ShellNoticeWindow::Available(const QDBusConnection& bus) {
    if (!bus.isConnected() || !bus.interface()) return false;
    return bus.interface()->isServiceRegistered(kShellService).value();
}

void ShellNoticeWindow::Create(OsdSize, uint8_t alpha) {
    Destroy();
    alpha_ = alpha;
}

void ShellNoticeWindow::Destroy() {
    if (!shown_) return;
    // Sent without waiting for the answer: osd must never stall on the shell.
    bus_.send(ShellCall("HideNotice"));
    shown_.reset();
}

void ShellNoticeWindow::Paint(const OsdFrame& frame) {
    // Each draw tick repaints the same picture; the shell hears only of changes.
    if (shown_ && shown_->alpha == alpha_ && shown_->frame.text == frame.text &&
        shown_->frame.background == frame.background &&
        shown_->frame.textColour == frame.textColour)
        return;
    QDBusMessage call = ShellCall("ShowNotice");
    call << QString::fromUtf8(frame.text.data(), qsizetype(frame.text.size()))
         << HexColour(frame.textColour) << HexColour(frame.background) << alpha_ / 255.0
         << int(font_.pixelSize());
    bus_.send(call);
    shown_ = Shown{frame, alpha_};
}

FollowingShellNoticeWindow::FollowingShellNoticeWindow(QDBusConnection bus,
                                                       std::unique_ptr<OsdNoticeWindow> fallback,
                                                       NoticeDesktop desktop)
    : shell_(bus), fallback_(std::move(fallback)), desktop_(desktop) {
    watcher_ = std::make_unique<QDBusServiceWatcher>(
        kShellService, bus, QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged,
                     [this](const QString&, const QString&, const QString& owner) {
                         desktop_.shellExtension = !owner.isEmpty();
                     });
    desktop_.shellExtension = ShellNoticeWindow::Available(bus);
    useShell_ = ChooseNoticeSurface(desktop_).surface == NoticeSurface::ShellExtension;
}

FollowingShellNoticeWindow::~FollowingShellNoticeWindow() = default;

void FollowingShellNoticeWindow::Create(OsdSize screen, uint8_t alpha) {
    current().Destroy();
    useShell_ = ChooseNoticeSurface(desktop_).surface == NoticeSurface::ShellExtension;
    current().Create(screen, alpha);
}

int ShellNoticeWindow::TextWidth(const std::string& text) {
    return QFontMetrics(font_).horizontalAdvance(
        QString::fromUtf8(text.data(), qsizetype(text.size())));
}

int ShellNoticeWindow::TextHeight() {
    return QFontMetrics(font_).height();
}

}  // namespace orvel
