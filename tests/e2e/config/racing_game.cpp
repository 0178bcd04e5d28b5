// SPDX-License-Identifier: MIT
// A stand-in for a game: one window titled "Racing Game" with an icon, as an ordinary X
// client shows it (the toolkit sets the window's pid and icon properties).
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPixmap icon(32, 32);
    icon.fill(QColor(0xD0, 0x30, 0x30));
    QPainter(&icon).fillRect(8, 8, 16, 16, Qt::white);
    app.setWindowIcon(QIcon(icon));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Racing Game"));
    window.resize(320, 200);
    window.move(900, 560);
    window.show();
    return app.exec();
}
