// SPDX-License-Identifier: MIT
#pragma once
// CBmpStatic: a static text over its piece of the window's Normal image. The text is also its
// tooltip; a click is reported as clicked().

#include <QImage>
#include <QWidget>
#include <cstdint>

namespace orvel {

class CBmpStatic : public QWidget {
    Q_OBJECT
  public:
    enum Alignment { kCentre = 0, kLeft = 1, kRight = 2 };

    explicit CBmpStatic(QWidget* parent = nullptr);

    void SetBackground(const QImage& image);
    void SetText(const QString& text);
    QString Text() const { return text_; }
    void SetTextSize(double pixels);
    void SetTextColor(uint32_t argb);
    void SetAlignment(int alignment);

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QImage background_;
    QString text_;
    double textSize_ = 13.0;
    uint32_t textColor_ = 0xFFFFFFFF;
    int alignment_ = kLeft;
};

}  // namespace orvel
