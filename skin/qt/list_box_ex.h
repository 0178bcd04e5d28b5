// SPDX-License-Identifier: MIT
#pragma once
// CListBoxEx: the owner-drawn list of the drop-down list. Rows are 22 pixels high, the skin face
// at 15 pixels; the row under the pointer carries a small triangle, the selected row is filled
// with the highlight colour. A row's item data (Qt::UserRole), when not 0, names a small
// picture drawn before the text, magenta being transparent. Selection and double click are
// QListWidget's own signals.

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QListWidget>
#include <functional>

namespace orvel {

class CListBoxEx : public QListWidget {
    Q_OBJECT
  public:
    explicit CListBoxEx(QWidget* parent = nullptr);

    static constexpr int kRowHeight = 22;

    void SetHighlightColor(const QColor& c);
    void SetTextColor(const QColor& c);
    void SetHighlightTextColor(const QColor& c);
    void SetBackgroundBrush(const QBrush& b);
    // Pictures by resource number, for item data.
    void SetBitmapLookup(std::function<QImage(int)> lookup);

    int HoverRow() const { return hoverRow_; }

    // For the row painter.
    struct Look {
        QColor highlight, text, highlightText, disabledText;
        QBrush background;
    };
    const Look& look() const { return look_; }
    QImage Bitmap(int number) const;

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void SetHoverRow(int row);

    Look look_;
    std::function<QImage(int)> lookup_;
    int hoverRow_ = -1;
};

}  // namespace orvel
