// SPDX-License-Identifier: MIT
#include "skin/qt/skin_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QWidget>

#include "skin/qt/bitmap_btn.h"
#include "skin/qt/bmp_static.h"

namespace orvel {
namespace {

class BitmapButtonAccessible final : public QAccessibleWidget {
  public:
    explicit BitmapButtonAccessible(CBitmapBtn* b) : QAccessibleWidget(b, b->AccessibleRole()) {}

    QAccessible::Role role() const override { return button()->AccessibleRole(); }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const QAccessible::Role r = role();
        if (button()->IsToggle() || r == QAccessible::CheckBox || r == QAccessible::PageTab ||
            r == QAccessible::RadioButton) {
            s.checkable = true;
            s.checked = button()->IsChecked();
        }
        s.pressed = button()->isDown();
        return s;
    }

    QString text(QAccessible::Text t) const override {
        const CBitmapBtn* b = button();
        if (t == QAccessible::Name) {
            if (!b->accessibleName().isEmpty()) return b->accessibleName();
            if (!b->Caption().isEmpty()) return b->Caption();
            return b->toolTip();
        }
        if (t == QAccessible::Description) {
            if (!b->accessibleDescription().isEmpty()) return b->accessibleDescription();
            // A caption is its own tooltip: said once is enough.
            const QString tip = b->toolTip();
            return tip == text(QAccessible::Name) ? QString() : tip;
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (button()->isEnabled()) names.prepend(button()->IsToggle() ? toggleAction() : pressAction());
        return names;
    }

    void doAction(const QString& name) override {
        if (name == pressAction() || name == toggleAction())
            button()->Press();
        else
            QAccessibleWidget::doAction(name);
    }

  private:
    CBitmapBtn* button() const { return static_cast<CBitmapBtn*>(widget()); }
};

class StaticTextAccessible final : public QAccessibleWidget {
  public:
    explicit StaticTextAccessible(CBmpStatic* s) : QAccessibleWidget(s, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        const auto* s = static_cast<const CBmpStatic*>(widget());
        if (t == QAccessible::Name)
            return s->accessibleName().isEmpty() ? s->Text() : s->accessibleName();
        return QAccessibleWidget::text(t);
    }
};

// A skinned window is a plain widget with a window of its own (a class built straight on
// QWidget), which Qt calls a client area. It is described when asked at its own class, the
// first name asked: Qt's own description of QWidget is asked before the skin's at that name
// once the application has installed it after the skin's (see below).
bool IsPlainWindow(const QString& className, const QWidget* widget) {
    const QMetaObject* own = widget->metaObject();
    return widget->isWindow() && className == QLatin1String(own->className()) &&
           (own == &QWidget::staticMetaObject || own->superClass() == &QWidget::staticMetaObject);
}

QAccessibleInterface* DescribeSkinned(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String(CBitmapBtn::staticMetaObject.className()))
        return new BitmapButtonAccessible(static_cast<CBitmapBtn*>(widget));
    if (className == QLatin1String(CBmpStatic::staticMetaObject.className()))
        return new StaticTextAccessible(static_cast<CBmpStatic*>(widget));
    if (IsPlainWindow(className, widget)) return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

}  // namespace

void UseSkinAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(DescribeSkinned);
        return true;
    }();
    (void)installed;
}

namespace {
// Installed as the application is made, before any window exists: Qt keeps the first
// description of a window, and Qt 6.8 asks for one as soon as the window is made, before any
// skinned control calls the function above.
void UseSkinAccessibilityFromTheStart() { UseSkinAccessibility(); }
Q_COREAPP_STARTUP_FUNCTION(UseSkinAccessibilityFromTheStart)
}  // namespace

}  // namespace orvel
