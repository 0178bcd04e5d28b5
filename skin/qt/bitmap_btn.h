// SPDX-License-Identifier: MIT
#pragma once
// CBitmapBtn: the skinned push button and toggle. Its five pictures come from the window's
// state images; its caption is drawn over them and is also its tooltip. A push button reports
// a click as clicked(); a toggle flips its checked state, redraws, and only then emits
// clicked(), so whoever handles the click reads the new state.

#include <QAbstractButton>
#include <QAccessible>
#include <QString>
#include <functional>

#include "skin/button_look.h"
#include "skin/qt/skin_image.h"

namespace orvel {

enum class RestingLook { Own, Pressed, Dimmed };

class CBitmapBtn : public QAbstractButton {
    Q_OBJECT
  public:
    explicit CBitmapBtn(QWidget* parent = nullptr);

    void SetImages(const ButtonImages& images);
    // The resting picture now, the other four when first needed: a window shows its buttons
    // at rest before the pictures of their other states are decoded. `shown`, when given,
    // makes every picture but the hover one, which a window's first frame never shows: a
    // button that is drawn pressed, checked or disabled takes those without waiting for it.
    void SetImages(const QImage& normal, std::function<ButtonImages()> complete,
                   std::function<ButtonImages()> shown = {});
    // All five pictures (waits for them when they are still being made).
    const ButtonImages& Images() const;
    // A button that rests on its pressed picture (a key that no longer sends its own code),
    // or that shows its disabled picture whatever happens to it (a key that cannot react).
    void SetRestingLook(RestingLook look);
    // What it shows while nothing happens to it.
    const QImage& RestingImage() const;

    void SetCaption(const QString& caption);
    QString Caption() const { return text(); }
    void SetCaptionSize(double pixels);
    void SetCaptionColors(const CaptionColors& colors);
    // 0 centred; 1, 13, 8 left-aligned 10, 20, 35 pixels in; anything else centred.
    void SetAlignmentMode(int mode);

    void SetToggle(bool toggle) { toggle_ = toggle; }
    bool IsToggle() const { return toggle_; }
    // Redraws only when the state changes.
    void SetChecked(bool checked);
    bool IsChecked() const { return checked_; }
    // What a click does, from the keyboard: a toggle flips and reports, a push button clicks.
    void Press();

    // What a screen reader calls it: a push button unless told (a tab, a check box, one of
    // a set of radio buttons).
    void SetAccessibleRole(QAccessible::Role role) { accessibleRole_ = role; }
    QAccessible::Role AccessibleRole() const { return accessibleRole_; }

    bool IsHover() const { return hover_; }
    // Back to the resting look, as after a menu it opened has closed.
    void ClearHover();

    ButtonImage CurrentImage() const;
    // The pixel size the caption is drawn at: its own size, or smaller where it does not fit.
    double ShownCaptionSize() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    ButtonState State() const;
    void FlipAndReport();
    void ReportChecked();
    void TrackHover(Qt::MouseButtons buttons);

    const QImage& ImageFor(ButtonImage which) const;

    mutable ButtonImages images_;
    // The set without its hover picture, until the whole set is made.
    const ButtonImages& ImagesBesidesHover() const;

    mutable std::function<ButtonImages()> complete_;
    mutable std::function<ButtonImages()> shown_;
    mutable bool besidesHover_ = false;  // images_ holds all but the hover picture
    RestingLook look_ = RestingLook::Own;
    double captionSize_ = 13.0;
    CaptionColors colors_;
    int alignmentMode_ = 0;
    bool toggle_ = false;
    bool checked_ = false;
    bool hover_ = false;
    bool keyboardFocus_ = false;
    QAccessible::Role accessibleRole_ = QAccessible::PushButton;
    // Room left free on either side of a caption that is made to fit.
    static constexpr int kCaptionMargin = 4;
};

}  // namespace orvel
