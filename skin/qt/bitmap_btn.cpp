// SPDX-License-Identifier: MIT
#include "skin/qt/bitmap_btn.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "skin/qt/skin_accessible.h"
#include "skin/qt/skin_font.h"

namespace orvel {

CBitmapBtn::CBitmapBtn(QWidget* parent) : QAbstractButton(parent) {
    // Nothing is erased behind the pictures (no auto-filled background): where a picture is
    // missing the window's own background shows.
    // Tab reaches every button; a ring shows where it is (see paintEvent).
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    UseSkinAccessibility();
}

void CBitmapBtn::SetImages(const ButtonImages& images) {
    images_ = images;
    complete_ = nullptr;
    shown_ = nullptr;
    besidesHover_ = false;
    update();
}

void CBitmapBtn::SetImages(const QImage& normal, std::function<ButtonImages()> complete,
                           std::function<ButtonImages()> shown) {
    images_ = {};
    images_.normal = normal;
    complete_ = std::move(complete);
    shown_ = std::move(shown);
    besidesHover_ = false;
    update();
}

const ButtonImages& CBitmapBtn::Images() const {
    if (complete_) {
        ButtonImages all = complete_();
        // Pictures already handed out stay the same ones: only the hover picture is added.
        if (besidesHover_) {
            images_.hover = std::move(all.hover);
        } else {
            images_ = std::move(all);
        }
        complete_ = nullptr;
        shown_ = nullptr;
        besidesHover_ = false;
    }
    return images_;
}

const ButtonImages& CBitmapBtn::ImagesBesidesHover() const {
    if (besidesHover_ || !complete_) return images_;
    if (!shown_) return Images();
    images_ = shown_();
    shown_ = nullptr;
    besidesHover_ = true;
    return images_;
}

void CBitmapBtn::SetRestingLook(RestingLook look) {
    if (look == look_) return;
    look_ = look;
    update();
}

const QImage& CBitmapBtn::RestingImage() const { return ImageFor(ButtonImage::Normal); }

const QImage& CBitmapBtn::ImageFor(ButtonImage which) const {
    if (which == ButtonImage::Normal && look_ == RestingLook::Own) return images_.normal;
    const bool hover = which == ButtonImage::Hover && look_ != RestingLook::Dimmed;
    const ButtonImages& all = hover ? Images() : ImagesBesidesHover();
    if (look_ == RestingLook::Dimmed) return all.disabled;
    switch (which) {
        case ButtonImage::Normal:
        case ButtonImage::Pressed:
            return all.pressed;
        case ButtonImage::Hover:
            return all.hover;
        case ButtonImage::Disabled:
            return all.disabled;
        case ButtonImage::Checked:
            return all.checked;
    }
    return all.normal;
}

void CBitmapBtn::SetCaption(const QString& caption) {
    setText(caption);
    // No caption, no tooltip.
    setToolTip(caption);
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
}

void CBitmapBtn::SetCaptionSize(double pixels) {
    captionSize_ = pixels;
    update();
}

void CBitmapBtn::SetCaptionColors(const CaptionColors& colors) {
    colors_ = colors;
    update();
}

void CBitmapBtn::SetAlignmentMode(int mode) {
    alignmentMode_ = mode;
    update();
}

void CBitmapBtn::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    update();
    ReportChecked();
}

void CBitmapBtn::ReportChecked() {
    if (!QAccessible::isActive()) return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void CBitmapBtn::ClearHover() {
    hover_ = false;
    setDown(false);
    update();
}

ButtonState CBitmapBtn::State() const {
    return {toggle_, isEnabled(), isDown(), checked_, hover_};
}

ButtonImage CBitmapBtn::CurrentImage() const {
    return ChooseButtonImage(State());
}

void CBitmapBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& image = ImageFor(CurrentImage());
    DrawSkinImage(p, {0, 0}, image);
    if (keyboardFocus_ && hasFocus()) {
        // Only for focus that came by keyboard: a click shows where it went already.
        p.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight).lighter(130), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
    if (text().isEmpty()) return;

    QRect area = rect().translated(0, 1);
    CaptionPlacement place = CaptionPlacementFor(alignmentMode_);
    if (!place.centred) area.adjust(place.leftInset, 0, 0, 0);
    p.setFont(SkinFont(FittingSkinFontSize(text(), area.width() - kCaptionMargin, captionSize_)));
    p.setPen(QColor::fromRgba(CaptionColor(State(), colors_)));
    DrawSkinText(p, area, place.centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter,
                 text());
}

double CBitmapBtn::ShownCaptionSize() const {
    QRect area = rect();
    CaptionPlacement place = CaptionPlacementFor(alignmentMode_);
    if (!place.centred) area.adjust(place.leftInset, 0, 0, 0);
    return FittingSkinFontSize(text(), area.width() - kCaptionMargin, captionSize_);
}

void CBitmapBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && window() && !window()->isActiveWindow())
        window()->activateWindow();
    QAbstractButton::mousePressEvent(event);
}

void CBitmapBtn::mouseReleaseEvent(QMouseEvent* event) {
    if (!toggle_ || event->button() != Qt::LeftButton) {
        QAbstractButton::mouseReleaseEvent(event);
        return;
    }
    // A toggle flips and shows its new state before anyone hears of the click; the ordinary
    // click of the base class is not generated.
    bool inside = isDown() && hitButton(event->position().toPoint());
    setDown(false);
    if (inside)
        FlipAndReport();
    else
        update();
    event->accept();
}

void CBitmapBtn::keyReleaseEvent(QKeyEvent* event) {
    // The space bar works a toggle the way the mouse does.
    if (toggle_ && event->key() == Qt::Key_Space && !event->isAutoRepeat() && isDown()) {
        setDown(false);
        FlipAndReport();
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void CBitmapBtn::Press() {
    if (!isEnabled()) return;
    if (toggle_)
        FlipAndReport();
    else
        click();
}

void CBitmapBtn::FlipAndReport() {
    checked_ = !checked_;
    repaint();
    ReportChecked();
    emit clicked(checked_);
}

void CBitmapBtn::TrackHover(Qt::MouseButtons buttons) {
    // Dragging in from elsewhere with the left button held does not light a button up.
    if (hover_ || (buttons & Qt::LeftButton)) return;
    hover_ = true;
    update();
}

void CBitmapBtn::mouseMoveEvent(QMouseEvent* event) {
    if (rect().contains(event->position().toPoint())) TrackHover(event->buttons());
    QAbstractButton::mouseMoveEvent(event);
}

void CBitmapBtn::enterEvent(QEnterEvent* event) {
    TrackHover(QGuiApplication::mouseButtons());
    QAbstractButton::enterEvent(event);
}

void CBitmapBtn::leaveEvent(QEvent* event) {
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CBitmapBtn::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason r = event->reason();
    keyboardFocus_ = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason ||
                     r == Qt::ShortcutFocusReason;
    update();
    QAbstractButton::focusInEvent(event);
}

void CBitmapBtn::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    hover_ = false;
    update();
    QAbstractButton::focusOutEvent(event);
}

}  // namespace orvel
