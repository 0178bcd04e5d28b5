// SPDX-License-Identifier: MIT
#pragma once
// The notice strip as a real window: frameless, above other windows, never taking the focus,
// on every desktop, with a constant opacity where the desktop composites.

#include <QFont>
#include <QPointer>
#include <QWidget>

#include "osd/osd_core.h"

namespace orvel {

class NoticeWidget : public QWidget {
  public:
    // `alphaVisual`: a 32-bit window whose pixels carry the alpha, for compositors that
    // ignore the opacity property.
    NoticeWidget(const QFont& font, bool alphaVisual);
    void SetPaintedAlpha(uint8_t alpha) { paintedAlpha_ = alpha; }
    void SetFrame(OsdFrame frame);
    const OsdFrame& frame() const { return frame_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QFont font_;
    OsdFrame frame_;
    uint8_t paintedAlpha_ = 255;
};

class QtNoticeWindow final : public OsdNoticeWindow {
  public:
    // Positions are relative to the primary screen's top-left corner.
    explicit QtNoticeWindow(bool alphaVisual = false);
    ~QtNoticeWindow() override;

    void Create(OsdSize screen, uint8_t alpha) override;
    void Destroy() override;
    void Place(const OsdRect& rect) override;
    void Paint(const OsdFrame& frame) override;
    int TextWidth(const std::string& text) override;
    int TextHeight() override;

    NoticeWidget* widget() const { return widget_; }

  private:
    QFont font_;
    bool alphaVisual_;
    QPointer<NoticeWidget> widget_;
};

// A notice that nothing shows: the desktop offers no surface for it.
class UnshownNoticeWindow final : public OsdNoticeWindow {
  public:
    UnshownNoticeWindow();
    void Create(OsdSize, uint8_t) override {}
    void Destroy() override {}
    void Place(const OsdRect&) override {}
    void Paint(const OsdFrame&) override {}
    int TextWidth(const std::string& text) override;
    int TextHeight() override;

  private:
    QFont font_;
};

// The notice font: the desktop's default face, 25 pixels from the top of its tallest glyph
// cell to the bottom of its lowest.
QFont NoticeFont();

}  // namespace orvel
