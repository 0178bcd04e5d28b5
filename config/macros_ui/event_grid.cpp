// SPDX-License-Identifier: MIT
#include "config/macros_ui/event_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

#include "config/macros_ui/core/macro_editor.h"
#include "config/macros_ui/open_macro_manager.h"
#include "platform/window_messages.h"
#include "skin/qt/posted_message.h"

namespace orvel {
namespace {

constexpr int kHeaderHeight = 25;
constexpr int kRowHeight = 20;
constexpr int kArrowColumnWidth = 123;
constexpr int kDelayColumnWidth = 123;
constexpr char16_t kPressedArrow = u'\u2193';
constexpr char16_t kReleasedArrow = u'\u2191';
constexpr const char* kInitialText = "initialText";

std::u16string ToU16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

// The in-place editor of the delay cells.
class DelayCellDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setAlignment(Qt::AlignCenter);
        editor->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), editor));
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* line = static_cast<QLineEdit*>(editor);
        line->setText(index.data().toString());
        line->setProperty(kInitialText, line->text());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const int value = DelayFromCellText(ToU16(static_cast<QLineEdit*>(editor)->text()));
        model->setData(index, QString::number(value));
        // The row travels with the value: by the time the manager reads it, a click that took
        // the focus from the editor may have selected another row.
        PostWindowMessage(OpenMacroManagerWindow(), WM_DELAY_EDITED, value, index.row() + 1);
    }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QLineEdit*>(object);
        if (editor && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Escape gives up the typing: the cell keeps its former value, which is committed
            // as any other.
            editor->setText(editor->property(kInitialText).toString());
            emit commitData(editor);
            emit closeEditor(editor, NoHint);
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

QTableWidgetItem* ReadOnlyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

CGridCtrl::CGridCtrl(KeyNamer keyNamer, ActionNames actionNames, QWidget* parent)
    : QTableWidget(0, 3, parent),
      keyNamer_(std::move(keyNamer)),
      actionNames_(std::move(actionNames)) {
    setObjectName(QString::number(kEventGridControlId));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setFixedHeight(kHeaderHeight);
    // A press on the header selects grid row 0, so that the next recording starts a new list
    // instead of inserting after an event.
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionResizeMode(kEventGridKeyColumn, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(kEventGridActionColumn, QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(kEventGridDelayColumn, QHeaderView::Fixed);
    setColumnWidth(kEventGridActionColumn, kArrowColumnWidth);
    setColumnWidth(kEventGridDelayColumn, kDelayColumnWidth);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setItemDelegateForColumn(kEventGridDelayColumn, new DelayCellDelegate(this));
    setWordWrap(false);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row >= 0) emit selectionNotified(row + 1, column);
    });
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int column) {
        {
            // The table's own handling selected the column's cells; the header row is no cell.
            const QSignalBlocker quiet(this);
            setCurrentCell(-1, -1);
            clearSelection();
        }
        emit selectionNotified(0, column);
    });
}

void CGridCtrl::SetHeader(const QStringList& texts) {
    setHorizontalHeaderLabels(texts);
}

void CGridCtrl::CommitOpenEditor() {
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void CGridCtrl::ShowEvents(const MacroEvent* events, int count) {
    CommitOpenEditor();
    const QSignalBlocker quiet(this);
    clearContents();
    setRowCount(count);
    for (int i = 0; i < count; ++i) {
        const MacroEvent& e = events[i];
        setItem(i, kEventGridKeyColumn, ReadOnlyItem(keyNamer_(e.code)));
        const bool pressed = e.action == kMacroActionPressed;
        QTableWidgetItem* action =
            ReadOnlyItem(QString(QChar(pressed ? kPressedArrow : kReleasedArrow)));
        action->setData(Qt::AccessibleTextRole,
                        pressed ? actionNames_.pressed : actionNames_.released);
        setItem(i, kEventGridActionColumn, action);
        auto* delay = new QTableWidgetItem(QString::number(e.delay));
        delay->setTextAlignment(Qt::AlignCenter);
        setItem(i, kEventGridDelayColumn, delay);
    }
}

void CGridCtrl::FocusRow(int row) {
    const QSignalBlocker quiet(this);
    if (row < 1 || row > rowCount()) {
        setCurrentCell(-1, -1);
        scrollToTop();
        return;
    }
    setCurrentCell(row - 1, kEventGridKeyColumn);
    scrollToItem(item(row - 1, kEventGridKeyColumn));
}

QString CGridCtrl::CellText(int row, int column) const {
    if (row == 0) {
        QTableWidgetItem* header = horizontalHeaderItem(column);
        return header ? header->text() : QString();
    }
    QTableWidgetItem* cell = item(row - 1, column);
    return cell ? cell->text() : QString();
}

}  // namespace orvel
