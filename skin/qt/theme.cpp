// SPDX-License-Identifier: MIT
#include "skin/qt/theme.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <optional>

#include "skin/qt/ex_menu.h"
#include "skin/qt/first_frame.h"

namespace orvel {
namespace {

std::optional<Theme>& Applied() {
    static std::optional<Theme> theme;
    return theme;
}

QString Css(ThemeColor c) {
    return ToQColor(c).name();
}

// A style sheet held back, and the window whose first frame lets it go on.
struct HeldStyleSheet {
    QString sheet;
    QPointer<QWidget> firstWindow;
    bool held = false;
    bool due = false;
};

HeldStyleSheet& Held() {
    static HeldStyleSheet held;
    return held;
}

// Queued, so that a show under way ends first; the application then restyles every widget
// it has.
void StyleSheetDue() {
    HeldStyleSheet& h = Held();
    if (!h.held || h.due) return;
    h.due = true;
    QTimer::singleShot(0, qApp, [] {
        HeldStyleSheet& later = Held();
        if (!later.held) return;
        later.held = false;
        qApp->setStyleSheet(later.sheet);
    });
}

// Shown dialogs lose the maximise and minimise buttons. The show event comes before the
// window is mapped, so the window manager sees the final hints. A held style sheet goes on
// when a window other than the first one is shown.
class ThemeEventFilter final : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow()) UseDialogButtons(dialog);
        }
        if (Held().held) WatchForStyleSheet(watched, event);
        return QObject::eventFilter(watched, event);
    }

  private:
    static void WatchForStyleSheet(QObject* watched, QEvent* event) {
        if (!watched->isWidgetType()) return;
        const HeldStyleSheet& h = Held();
        if (event->type() == QEvent::Show && watched != h.firstWindow &&
            static_cast<QWidget*>(watched)->isWindow())
            StyleSheetDue();
    }
};

Qt::WindowFlags WithDialogButtons(Qt::WindowFlags flags) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    flags &= ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint |
               Qt::WindowContextHelpButtonHint);
    return flags;
}

}  // namespace

QColor ToQColor(ThemeColor c) {
    return QColor(c.r, c.g, c.b);
}

QPalette ThemePalette(const Theme& t) {
    QPalette p;
    const QColor window = ToQColor(t.window), panel = ToQColor(t.panel), text = ToQColor(t.text),
                 field = ToQColor(t.field), fieldText = ToQColor(t.fieldText),
                 border = ToQColor(t.border), disabled = ToQColor(t.disabled);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = g == QPalette::Disabled;
        p.setColor(g, QPalette::Window, window);
        p.setColor(g, QPalette::WindowText, off ? disabled : text);
        p.setColor(g, QPalette::Base, field);
        p.setColor(g, QPalette::AlternateBase, panel);
        p.setColor(g, QPalette::Text, off ? disabled : fieldText);
        p.setColor(g, QPalette::PlaceholderText, disabled);
        p.setColor(g, QPalette::Button, panel);
        p.setColor(g, QPalette::ButtonText, off ? disabled : text);
        p.setColor(g, QPalette::BrightText, fieldText);
        p.setColor(g, QPalette::ToolTipBase, panel);
        p.setColor(g, QPalette::ToolTipText, text);
        p.setColor(g, QPalette::Highlight, off ? border : ToQColor(t.selection));
        p.setColor(g, QPalette::HighlightedText, ToQColor(t.selectionText));
        p.setColor(g, QPalette::Link, ToQColor(t.accent).lighter(140));
        p.setColor(g, QPalette::LinkVisited, ToQColor(t.accent).lighter(120));
        p.setColor(g, QPalette::Light, border.lighter(130));
        p.setColor(g, QPalette::Midlight, border);
        p.setColor(g, QPalette::Mid, border);
        p.setColor(g, QPalette::Dark, border.darker(130));
        p.setColor(g, QPalette::Shadow, window.darker(150));
    }
    return p;
}

QString ThemeStyleSheet(const Theme& t) {
    // Rules only for the stock widgets: the skinned controls paint themselves, and the menus
    // keep their own style (a QMenu rule here would take their drawing over). The focus ring's
    // wider border takes its pixel from the padding: a layout sizes a button once, so a box
    // that grew with the focus would cut its caption ("Abbreche").
    QString css = QStringLiteral(R"(
QDialog, QMessageBox, QFileDialog { background: %window; color: %text; }
QLabel { color: %text; background: transparent; }
QToolTip { background: %panel; color: %text; border: 1px solid %accent; padding: 3px 5px; }
QLineEdit { background: %field; color: %fieldText; border: 1px solid %border; border-radius: 3px;
    padding: 0 4px; selection-background-color: %selection; selection-color: %selectionText; }
QLineEdit:focus { border-color: %accent; }
QLineEdit:disabled { color: %disabled; }
QAbstractItemView { background: %field; color: %fieldText; border: 1px solid %border;
    alternate-background-color: %panel; gridline-color: %border;
    selection-background-color: %selection; selection-color: %selectionText; outline: 0; }
QAbstractItemView:focus { border-color: %accent; }
QHeaderView { background: %panel; }
QHeaderView::section { background: %panel; color: %text; border: 0;
    border-right: 1px solid %border; border-bottom: 1px solid %border; padding: 2px 6px; }
QTableCornerButton::section { background: %panel; border: 0; }
QComboBox { background: %field; color: %fieldText; border: 1px solid %border; border-radius: 3px;
    padding: 2px 6px; }
QComboBox:focus { border-color: %accent; }
QComboBox QAbstractItemView { background: %field; color: %fieldText; border: 1px solid %accent; }
QPushButton, QToolButton { background: %panel; color: %text; border: 1px solid %border;
    border-radius: 4px; padding: 4px 12px; }
QToolButton { padding: 3px; }
QPushButton { min-width: 64px; }
QPushButton:hover, QToolButton:hover { border-color: %accent; }
QPushButton:pressed, QToolButton:pressed, QToolButton:checked { background: %selection;
    color: %selectionText; }
QPushButton:default { border-color: %accent; }
QPushButton:focus { border: 2px solid %accent; padding: 3px 11px; }
QToolButton:focus { border: 2px solid %accent; padding: 2px; }
QPushButton:disabled, QToolButton:disabled { color: %disabled; }
QCheckBox, QRadioButton { color: %text; }
QSplitter::handle { background: %window; }
QScrollBar:vertical { background: %window; width: 12px; margin: 0; }
QScrollBar:horizontal { background: %window; height: 12px; margin: 0; }
QScrollBar::handle { background: %border; border-radius: 4px; margin: 2px; }
QScrollBar::handle:vertical { min-height: 24px; }
QScrollBar::handle:horizontal { min-width: 24px; }
QScrollBar::handle:hover { background: %accent; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)");
    const std::pair<const char*, ThemeColor> names[] = {
        {"%window", t.window},       {"%panel", t.panel},
        {"%text", t.text},           {"%fieldText", t.fieldText},
        {"%field", t.field},         {"%accent", t.accent},
        {"%border", t.border},       {"%disabled", t.disabled},
        {"%selectionText", t.selectionText}, {"%selection", t.selection},
    };
    // Longer names first where one starts another (%fieldText before %field).
    for (const auto& [name, color] : names) css.replace(QLatin1String(name), Css(color));
    return css;
}

void ApplyTheme(QApplication& app, const Theme& theme, StyleSheetTiming timing) {
    Applied() = theme;
    app.setPalette(ThemePalette(theme));
    HeldStyleSheet& held = Held();
    held = {};
    if (timing == StyleSheetTiming::kNow) {
        app.setStyleSheet(ThemeStyleSheet(theme));
    } else {
        held.sheet = ThemeStyleSheet(theme);
        held.held = true;
    }
    SetMenuRowColors({ToQColor(theme.panel), ToQColor(theme.selection), ToQColor(theme.accent),
                      ToQColor(theme.text), ToQColor(theme.selectionText)});
    static ThemeEventFilter* filter = nullptr;
    if (!filter) {
        filter = new ThemeEventFilter(&app);
        app.installEventFilter(filter);
    }
}

void ReleaseStyleSheetAfterFirstFrameOf(QWidget* window) {
    Held().firstWindow = window;
    RunAfterFirstFrame(window, StyleSheetDue);
}

MenuFrameColors ThemedMenuFrameColors() {
    if (!Applied()) return {QColor(0, 122, 204), Qt::white, Qt::white};
    const QColor rows = ToQColor(Applied()->panel);
    return {ToQColor(Applied()->accent), rows, rows};
}

void UseDialogButtons(QDialog* dialog) {
    if (dialog->windowFlags() & Qt::FramelessWindowHint) return;  // skinned: draws its own
    const Qt::WindowFlags flags = WithDialogButtons(dialog->windowFlags());
    if (flags == dialog->windowFlags()) return;
    // A native window that exists takes new hints in place; setting the widget's flags would
    // hide and re-create it.
    if (QWindow* window = dialog->windowHandle()) window->setFlags(flags);
    else dialog->setWindowFlags(flags);
}

}  // namespace orvel
