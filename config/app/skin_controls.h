#pragma once
// Stand-in for the skinned controls until they land: the few operations the windows use.

#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <array>
#include <filesystem>

#include "skin/skin_file.h"

namespace orvel {

struct SkinImages {
    QImage mask, normal, over, down, disable;
    static SkinImages Load(const SkinFile& skin) {
        auto load = [&](SkinImage i) {
            return QImage(QString::fromStdString(skin.ImagePath(i).string()));
        };
        return {load(SkinImage::Mask), load(SkinImage::Normal), load(SkinImage::Over),
                load(SkinImage::Down), load(SkinImage::Disable)};
    }
    QRegion Region() const {
        if (mask.isNull()) return {};
        return QRegion(
            QBitmap::fromImage(mask.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskInColor)));
    }
};

inline QRect ToQRect(const SkinRect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

class SkinButton : public QAbstractButton {
  public:
    SkinButton(QWidget* parent, const SkinImages& images, const SkinRect& rect)
        : QAbstractButton(parent) {
        QRect r = ToQRect(rect);
        setGeometry(r);
        normal_ = QPixmap::fromImage(images.normal.copy(r));
        over_ = QPixmap::fromImage(images.over.copy(r));
        down_ = QPixmap::fromImage(images.down.copy(r));
        disable_ = QPixmap::fromImage(images.disable.copy(r));
        rest_ = normal_;
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
    }
    void setCaption(const QString& text) {
        setText(text);
        setToolTip(text);
        update();
    }
    void setCaptionSize(double px) {
        size_ = px;
        update();
    }
    void setOwnerChecked(bool on) {
        if (on != checked_) {
            checked_ = on;
            update();
        }
    }
    bool ownerChecked() const { return checked_; }
    void setRestOnDown(bool on) {
        rest_ = on ? down_ : normal_;
        update();
    }
    bool restsOnDown() const { return rest_.cacheKey() == down_.cacheKey(); }
    void clearHover() { update(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QPixmap& img = !isEnabled()           ? disable_
                             : checked_ || isDown() ? down_
                             : underMouse()         ? over_
                                                    : rest_;
        p.drawPixmap(0, 0, img);
        if (!text().isEmpty()) {
            QFont f("Arial");
            f.setPixelSize(int(size_));
            p.setFont(f);
            p.setPen(checked_ || isDown() || underMouse() ? QColor(0x00, 0xA3, 0xFE)
                     : isEnabled()                        ? Qt::white
                                                          : QColor(0x6E, 0x6E, 0x6E));
            p.drawText(rect().translated(0, 1), Qt::AlignCenter, text());
        }
    }

  private:
    QPixmap normal_, over_, down_, disable_, rest_;
    double size_ = 13.0;
    bool checked_ = false;
};

}  // namespace orvel
