// SPDX-License-Identifier: MIT
#include "paint.h"

#include <QPainter>
#include <QPainterPath>

namespace orvel::skingen {
namespace {

// The palette, in one place.
namespace color {
const QColor kWindow(0x1E, 0x1E, 0x1E);
const QColor kBand(0x25, 0x25, 0x26);
const QColor kPanel(0x25, 0x25, 0x26);
const QColor kPanelLine(0x33, 0x33, 0x37);
const QColor kFrameLine(0x3A, 0x3A, 0x3F);
const QColor kControl(0x2D, 0x2D, 0x30);
const QColor kControlLine(0x3F, 0x3F, 0x46);
const QColor kControlOver(0x37, 0x37, 0x3D);
const QColor kPressed(0x0F, 0x2F, 0x47);
const QColor kDisabled(0x26, 0x26, 0x28);
const QColor kDisabledLine(0x30, 0x30, 0x33);
const QColor kAccent(0, 122, 204);
const QColor kAccentLight(0x3A, 0xA8, 0xF5);
const QColor kGlyph(0xC8, 0xC8, 0xC8);
const QColor kGlyphDisabled(0x4A, 0x4A, 0x4E);
const QColor kField(0x33, 0x33, 0x37);
const QColor kDanger(0xC4, 0x2B, 0x1C);
const QColor kPlate(0x17, 0x17, 0x19);
const QColor kPlateLine(0x2A, 0x2A, 0x2E);
}  // namespace color

constexpr double kRadius = 5;

QRectF Inner(const QRect& r, double by = 0.5) {
    return QRectF(r).adjusted(by, by, -by, -by);
}

void Box(QPainter& p, const QRect& r, const QColor& fill, const QColor& line,
         double radius = kRadius, double lineWidth = 1) {
    p.setPen(line.isValid() ? QPen(line, lineWidth) : Qt::NoPen);
    p.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
    p.drawRoundedRect(Inner(r, lineWidth / 2), radius, radius);
}

// Fill and outline of the ordinary raised control in each state.
void Raised(QPainter& p, const QRect& r, State s, bool primary) {
    switch (s) {
        case State::Normal:
            Box(p, r, color::kControl, primary ? color::kAccent : color::kControlLine);
            break;
        case State::Over:
            Box(p, r, color::kControlOver, color::kAccent);
            break;
        case State::Down:
            Box(p, r, color::kPressed, color::kAccent, kRadius, 2);
            break;
        case State::Disable:
            Box(p, r, color::kDisabled, color::kDisabledLine);
            break;
    }
}

QColor GlyphColor(State s) {
    switch (s) {
        case State::Normal:
            return color::kGlyph;
        case State::Over:
            return color::kAccentLight;
        case State::Down:
            return color::kAccentLight;
        case State::Disable:
            return color::kGlyphDisabled;
    }
    return color::kGlyph;
}

void Chevron(QPainter& p, QPointF c, double size, bool up, const QColor& col) {
    p.setPen(QPen(col, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    double dy = up ? -size / 2 : size / 2;
    QPointF pts[3] = {{c.x() - size, c.y() - dy}, {c.x(), c.y() + dy}, {c.x() + size, c.y() - dy}};
    p.drawPolyline(pts, 3);
}

void Glyph(QPainter& p, const std::string& name, QPointF c, const QColor& col) {
    QPen pen(col, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    double x = c.x(), y = c.y();
    if (name == "minimise") {
        p.drawLine(QPointF(x - 6, y + 4), QPointF(x + 6, y + 4));
    } else if (name == "close") {
        p.drawLine(QPointF(x - 6, y - 6), QPointF(x + 6, y + 6));
        p.drawLine(QPointF(x - 6, y + 6), QPointF(x + 6, y - 6));
    } else if (name == "menu") {
        for (int i = -1; i <= 1; ++i)
            p.drawLine(QPointF(x - 7, y + 5 * i), QPointF(x + 7, y + 5 * i));
    } else if (name == "keyboard") {
        p.drawRoundedRect(QRectF(x - 11, y - 7, 22, 14), 2, 2);
        p.setPen(QPen(col, 1.6, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 5; ++i) p.drawPoint(QPointF(x - 7 + 3.5 * i, y - 3));
        for (int i = 0; i < 4; ++i) p.drawPoint(QPointF(x - 5.25 + 3.5 * i, y + 0.5));
        p.drawLine(QPointF(x - 5, y + 4), QPointF(x + 5, y + 4));
    } else if (name == "restore") {
        // A circular arrow: back to the factory function.
        p.drawArc(QRectF(x - 7, y - 7, 14, 14), 100 * 16, 290 * 16);
        QPointF tip(x - 1.5, y - 7);
        p.drawLine(tip, tip + QPointF(4, -3.5));
        p.drawLine(tip, tip + QPointF(4, 3.5));
    } else if (name == "plus") {
        p.drawLine(QPointF(x - 7, y), QPointF(x + 7, y));
        p.drawLine(QPointF(x, y - 7), QPointF(x, y + 7));
    } else if (name == "trash") {
        p.drawLine(QPointF(x - 8, y - 5), QPointF(x + 8, y - 5));
        p.drawLine(QPointF(x - 3, y - 8), QPointF(x + 3, y - 8));
        p.drawRoundedRect(QRectF(x - 6, y - 5, 12, 13), 1.5, 1.5);
        p.drawLine(QPointF(x - 2, y - 1), QPointF(x - 2, y + 5));
        p.drawLine(QPointF(x + 2, y - 1), QPointF(x + 2, y + 5));
    } else if (name == "pencil") {
        p.drawLine(QPointF(x - 6, y + 6), QPointF(x + 5, y - 5));
        p.drawLine(QPointF(x + 3, y - 7), QPointF(x + 7, y - 3));
        p.drawLine(QPointF(x - 6, y + 6), QPointF(x - 7, y + 7));
    }
}

void IconButton(QPainter& p, const Control& c, State s) {
    if (c.text == "pencil") {
        // The profile-name button: a field with the pencil at its right end.
        QColor line = s == State::Normal    ? color::kControlLine
                      : s == State::Disable ? color::kDisabledLine
                                            : color::kAccent;
        QColor fill = s == State::Disable ? color::kDisabled
                      : s == State::Down  ? color::kPressed
                                          : color::kField;
        Box(p, c.rect, fill, line);
        Glyph(p, c.text, QPointF(c.rect.right() - 16, c.rect.center().y() + 0.5), GlyphColor(s));
        return;
    }
    bool wide = c.rect.width() > 56;
    bool close = c.text == "close";
    switch (s) {
        case State::Normal:
            if (wide) Box(p, c.rect, color::kControl, color::kControlLine);
            break;
        case State::Over:
            Box(p, c.rect, close ? color::kDanger : color::kControlOver,
                close ? QColor() : color::kAccent);
            break;
        case State::Down:
            Box(p, c.rect, close ? color::kDanger.darker(130) : color::kPressed,
                close ? QColor() : color::kAccent, kRadius, 2);
            break;
        case State::Disable:
            if (wide) Box(p, c.rect, color::kDisabled, color::kDisabledLine);
            break;
    }
    QColor glyph = close && (s == State::Over || s == State::Down) ? Qt::white : GlyphColor(s);
    Glyph(p, c.text, QRectF(c.rect).center(), glyph);
}

void Tab(QPainter& p, const QRect& r, State s) {
    switch (s) {
        case State::Normal:
            break;
        case State::Over:
            Box(p, r, color::kControl, QColor());
            break;
        case State::Down:
            Box(p, r, color::kControl, QColor());
            p.setPen(Qt::NoPen);
            p.setBrush(color::kAccent);
            p.drawRoundedRect(QRectF(r.left() + 8, r.bottom() - 2, r.width() - 16, 3), 1.5, 1.5);
            break;
        case State::Disable:
            p.setPen(QPen(color::kDisabledLine, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(Inner(r), kRadius, kRadius);
            break;
    }
}

void Toggle(QPainter& p, const QRect& r, State s) {
    QRect box(0, 0, 18, 18);
    box.moveCenter(r.center());
    switch (s) {
        case State::Normal:
            Box(p, box, color::kWindow, QColor(0x6E, 0x6E, 0x6E), 3);
            break;
        case State::Over:
            Box(p, box, color::kControlOver, color::kAccent, 3);
            break;
        case State::Down: {
            Box(p, box, color::kAccent, color::kAccent, 3);
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPointF c = QRectF(box).center();
            QPointF tick[3] = {c + QPointF(-4.5, 0), c + QPointF(-1.5, 3.5),
                               c + QPointF(4.5, -3.5)};
            p.drawPolyline(tick, 3);
            break;
        }
        case State::Disable:
            Box(p, box, color::kDisabled, color::kDisabledLine, 3);
            break;
    }
}

void Field(QPainter& p, const QRect& r, State s, bool arrow) {
    QColor line = s == State::Normal    ? color::kControlLine
                  : s == State::Disable ? color::kDisabledLine
                                        : color::kAccent;
    QColor fill = s == State::Down      ? color::kPressed
                  : s == State::Disable ? color::kDisabled
                                        : color::kField;
    Box(p, r, fill, line);
    if (arrow)
        Chevron(p, QPointF(r.right() - 17, r.center().y() + 1), 5, s == State::Down, GlyphColor(s));
}

// The box behind an edit field; the field paints its own colour inside its rectangle.
void EditFrame(QPainter& p, const QRect& r, bool white) {
    QRect frame = r.adjusted(-3, -3, 3, 3);
    Box(p, frame, white ? Qt::white : QColor(0x4D, 0x4D, 0x4D),
        white ? QColor(0x5A, 0x5A, 0x60) : color::kControlLine, 4);
}

void KeyCap(QPainter& p, const Control& c, State s, bool programmable) {
    QColor base, face, line, legend;
    switch (s) {
        case State::Normal:
            base = programmable ? QColor(0x22, 0x2C, 0x36) : QColor(0x2A, 0x2A, 0x2E);
            face = programmable ? QColor(0x29, 0x36, 0x43) : QColor(0x34, 0x34, 0x39);
            line = programmable ? QColor(0x33, 0x4C, 0x63) : QColor(0x3C, 0x3C, 0x42);
            legend = QColor(0xDA, 0xDA, 0xDA);
            break;
        case State::Over:
            base = programmable ? QColor(0x25, 0x34, 0x42) : QColor(0x30, 0x30, 0x35);
            face = programmable ? QColor(0x2E, 0x41, 0x53) : QColor(0x3E, 0x3E, 0x44);
            line = color::kAccent;
            legend = Qt::white;
            break;
        case State::Down:
            base = QColor(0x0C, 0x2A, 0x42);
            face = QColor(0x10, 0x3C, 0x5F);
            line = color::kAccent;
            legend = QColor(0x8C, 0xCB, 0xFF);
            break;
        case State::Disable:
            base = QColor(0x22, 0x22, 0x24);
            face = QColor(0x27, 0x27, 0x2A);
            line = QColor(0x2C, 0x2C, 0x30);
            legend = QColor(0x55, 0x55, 0x5A);
            break;
    }
    Box(p, c.rect, base, line, 5);
    QRectF top = QRectF(c.rect).adjusted(3, 2, -3, -5);
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawRoundedRect(top, 4, 4);
    if (programmable) {
        p.setBrush(s == State::Disable ? color::kDisabledLine : color::kAccent);
        p.drawRoundedRect(QRectF(c.rect.left() + 6, c.rect.bottom() - 3.5, c.rect.width() - 12, 2),
                          1, 1);
        return;
    }
    if (c.text.empty()) return;
    QString text = QString::fromStdString(c.text);
    QFont font(kImageFontFace);
    bool single = text.size() == 1;
    bool narrow = c.rect.width() < 45;
    font.setPixelSize(single ? 14 : narrow ? 9 : 10);
    font.setWeight(single ? QFont::DemiBold : QFont::Normal);
    p.setFont(font);
    p.setPen(legend);
    // Letters sit centred, as do words on one-unit caps; words on wider caps sit top-left as
    // on a real keyboard.
    if (single || narrow)
        p.drawText(top, Qt::AlignCenter, text);
    else
        p.drawText(top.adjusted(4, 2, -3, 0), Qt::AlignLeft | Qt::AlignTop, text);
}

void Control1(QPainter& p, const Control& c, State s) {
    const std::string& k = c.kind;
    if (k == "button")
        Raised(p, c.rect, s, false);
    else if (k == "primary")
        Raised(p, c.rect, s, true);
    else if (k == "icon")
        IconButton(p, c, s);
    else if (k == "tab")
        Tab(p, c.rect, s);
    else if (k == "toggle")
        Toggle(p, c.rect, s);
    else if (k == "dropdown")
        Field(p, c.rect, s, true);
    else if (k == "field")
        Field(p, c.rect, s, false);
    else if (k == "edit")
        EditFrame(p, c.rect, c.text == "white");
    else if (k == "area" || k == "grid")
        Box(p, c.rect, color::kPanel, color::kPanelLine, 6);
    else if (k == "key")
        KeyCap(p, c, s, false);
    else if (k == "gkey")
        KeyCap(p, c, s, true);
    // static, page, none: the window's own background shows.
}

void Wordmark(QPainter& p, int x, int y) {
    p.setPen(Qt::NoPen);
    p.setBrush(color::kAccent);
    p.drawRoundedRect(QRectF(x, y, 24, 24), 6, 6);
    p.setPen(QPen(Qt::white, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(x + 6, y + 6, 12, 12));
    QFont font(kImageFontFace);
    font.setPixelSize(19);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(font);
    p.setPen(QColor(0xF0, 0xF0, 0xF0));
    p.drawText(QRectF(x + 34, y - 2, 140, 28), Qt::AlignLeft | Qt::AlignVCenter, "ORVEL");
}

void Background(QPainter& p, const WindowLayout& w) {
    QRect all(QPoint(0, 0), w.size);
    if (w.background == "page") {
        p.fillRect(all, color::kPanel);
        return;
    }
    p.fillRect(all, color::kWindow);
    if (w.background == "keyboard") {
        QRect keys;
        for (const Control& c : w.controls) keys = keys.united(c.rect);
        Box(p, keys.adjusted(-8, -8, 8, 8), color::kPlate, color::kPlateLine, 10);
        return;
    }
    if (w.header > 0) {
        QPainterPath band;
        band.addRoundedRect(QRectF(0, 0, w.size.width(), w.header + w.radius), w.radius, w.radius);
        QPainterPath cut;
        cut.addRect(QRectF(0, w.header, w.size.width(), w.radius + 1));
        p.fillPath(band.subtracted(cut), color::kBand);
        p.setPen(QPen(color::kPanelLine, 1));
        p.drawLine(QPointF(0, w.header - 0.5), QPointF(w.size.width(), w.header - 0.5));
    }
    p.setPen(QPen(color::kFrameLine, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(all).adjusted(0.5, 0.5, -0.5, -0.5), w.radius, w.radius);
}

void Decorate(QPainter& p, const WindowLayout& w) {
    for (const Decor& d : w.decor) {
        if (d.kind == "wordmark" && d.numbers.size() >= 2) {
            Wordmark(p, d.numbers[0], d.numbers[1]);
        } else if (d.kind == "panel" && d.numbers.size() >= 4) {
            // A box behind texts that sit inset in it (their statics are the smaller rectangle).
            Box(p, QRect(d.numbers[0], d.numbers[1], d.numbers[2], d.numbers[3]), color::kPanel,
                color::kPanelLine, 6);
        } else if (d.kind == "line" && d.numbers.size() >= 4) {
            p.setPen(QPen(color::kPanelLine, 1));
            p.drawLine(QPointF(d.numbers[0], d.numbers[1] + 0.5),
                       QPointF(d.numbers[2], d.numbers[3] + 0.5));
        }
    }
}

}  // namespace

QImage PaintWindow(const WindowLayout& layout, State state, int scale) {
    QImage image(layout.size * scale, QImage::Format_RGB32);
    QPainter p(&image);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    Background(p, layout);
    Decorate(p, layout);
    for (const Control& c : layout.controls) Control1(p, c, state);
    return image;
}

QImage PaintMask(const WindowLayout& layout, int scale) {
    QImage image(layout.size * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(scale, scale);
    // No antialiasing: the mask is a clean inside/outside decision.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    int r = layout.background == "page" ? 6 : layout.radius;
    p.drawRoundedRect(QRect(QPoint(0, 0), layout.size), r, r);
    return image;
}

QImage PaintListMask() {
    QImage image(244, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(image.rect(), color::kWindow);
    p.setPen(color::kAccent);
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

}  // namespace orvel::skingen
