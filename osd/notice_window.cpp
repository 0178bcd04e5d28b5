// SPDX-License-Identifier: MIT
#include "osd/notice_window.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "osd/notice_painter.h"
#include "platform/debug_output.h"

namespace orvel {
namespace {

constexpr int kFontCellHeight = 25;

QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Platforms without a window stack (no display at all) complain at every raise, and there is
// nothing to stay above on them.
bool PlatformStacksWindows() {
    const QString name = QGuiApplication::platformName();
    return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

QPoint ScreenOrigin() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().topLeft() : QPoint();
}

Qt::WindowFlags NoticeFlags() {
    const Qt::WindowFlags common = Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
    if (PlatformStacksWindows()) return common | Qt::ToolTip | Qt::WindowStaysOnTopHint;
    // Qt raises tool windows as it shows them; where nothing stacks, a plain window will do.
    return common | Qt::Window;
}

}  // namespace

QFont NoticeFont() {
    QFont font = QGuiApplication::font();
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    // Pixel sizes name the em, not the cell; take the largest whose cell still fits.
    for (int size = kFontCellHeight; size > 1; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= kFontCellHeight) break;
    }
    return font;
}

NoticeWidget::NoticeWidget(const QFont& font, bool alphaVisual)
    : QWidget(nullptr, NoticeFlags()), font_(font) {
    if (alphaVisual) setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QString());
}

void NoticeWidget::SetFrame(OsdFrame frame) {
    // Once per notice (each has a widget of its own): what a test or a user's log can see of
    // a strip that is on screen for two seconds.
    if (frame.text != frame_.text) DebugPrintf("osd: notice %s\n", frame.text.c_str());
    frame_ = std::move(frame);
    update();
}

void NoticeWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, PaintNotice(size(), font_, frame_, paintedAlpha_));
}

QtNoticeWindow::QtNoticeWindow(bool alphaVisual) : font_(NoticeFont()), alphaVisual_(alphaVisual) {}

QtNoticeWindow::~QtNoticeWindow() {
    Destroy();
}

void QtNoticeWindow::Create(OsdSize screen, uint8_t alpha) {
    Destroy();
    widget_ = new NoticeWidget(font_, alphaVisual_);
    widget_->setGeometry(QRect(ScreenOrigin(), QSize(screen.width, screen.height)));
    if (alphaVisual_)
        widget_->SetPaintedAlpha(alpha);
    else
        widget_->setWindowOpacity(alpha / 255.0);
}

void QtNoticeWindow::Destroy() {
    if (widget_) widget_->close();  // deletes itself
    widget_ = nullptr;
}

void QtNoticeWindow::Place(const OsdRect& rect) {
    if (!widget_) return;
    widget_->setGeometry(
        QRect(ScreenOrigin() + QPoint(rect.x, rect.y), QSize(rect.width, rect.height)));
    if (!widget_->isVisible()) widget_->show();
    // Each tick puts the strip back above windows that were raised since.
    if (PlatformStacksWindows()) widget_->raise();
}

void QtNoticeWindow::Paint(const OsdFrame& frame) {
    if (widget_) widget_->SetFrame(frame);
}

int QtNoticeWindow::TextWidth(const std::string& text) {
    return QFontMetrics(font_).horizontalAdvance(ToQString(text));
}

int QtNoticeWindow::TextHeight() {
    return QFontMetrics(font_).height();
}

UnshownNoticeWindow::UnshownNoticeWindow() : font_(NoticeFont()) {}

int UnshownNoticeWindow::TextWidth(const std::string& text) {
    return QFontMetrics(font_).horizontalAdvance(ToQString(text));
}

int UnshownNoticeWindow::TextHeight() {
    return QFontMetrics(font_).height();
}

}  // namespace orvel
