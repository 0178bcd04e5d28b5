// SPDX-License-Identifier: MIT
#pragma once
// The accessibility tree of a window as a screen reader walks it (Qt's QAccessible interface,
// which the desktop bridge serves over at-spi2): every shown node with its role, name,
// description and checked state.

#include <QAccessible>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

namespace orvel::testing {

struct AccessibleNode {
    QAccessible::Role role;
    QString name;
    QString description;
    bool checkable;
    bool checked;
    QObject* object;  // the widget, or null for items (rows, cells)
};

inline void CollectAccessible(QAccessibleInterface* node, std::vector<AccessibleNode>& out,
                              int depth = 0) {
    if (!node || !node->isValid() || depth > 32) return;
    const QAccessible::State state = node->state();
    if (state.invisible) return;
    out.push_back({node->role(), node->text(QAccessible::Name),
                   node->text(QAccessible::Description), bool(state.checkable),
                   bool(state.checked), node->object()});
    for (int i = 0; i < node->childCount(); ++i) CollectAccessible(node->child(i), out, depth + 1);
}

inline std::vector<AccessibleNode> AccessibleTree(QWidget* window) {
    std::vector<AccessibleNode> nodes;
    CollectAccessible(QAccessible::queryAccessibleInterface(window), nodes);
    return nodes;
}

// The roles a user acts on, which a screen reader must be able to name.
inline bool IsInteractive(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::PageTab:
        case QAccessible::EditableText:
        case QAccessible::ComboBox:
        case QAccessible::ButtonDropDown:
        case QAccessible::ButtonMenu:
        case QAccessible::List:
        case QAccessible::ListItem:
        case QAccessible::Table:
        case QAccessible::Cell:
        case QAccessible::ColumnHeader:
        case QAccessible::MenuItem:
        case QAccessible::Link:
        case QAccessible::SpinBox:
            return true;
        default:
            return false;
    }
}

// "role class objectName" of every interactive node without a name.
inline std::vector<std::string> UnnamedControls(const std::vector<AccessibleNode>& nodes) {
    std::vector<std::string> unnamed;
    for (const AccessibleNode& n : nodes) {
        if (!IsInteractive(n.role) || !n.name.trimmed().isEmpty()) continue;
        QString what = QString::number(int(n.role));
        if (n.object)
            what += QLatin1Char(' ') + QLatin1String(n.object->metaObject()->className()) +
                    QLatin1Char(' ') + n.object->objectName();
        unnamed.push_back(what.toStdString());
    }
    return unnamed;
}

inline const AccessibleNode* NodeOf(const std::vector<AccessibleNode>& nodes, const QObject* o) {
    for (const AccessibleNode& n : nodes)
        if (n.object == o) return &n;
    return nullptr;
}

}  // namespace orvel::testing
