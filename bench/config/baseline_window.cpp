// SPDX-License-Identifier: MIT
// The yardstick for the configuration application's start: a bare Qt window of the same
// size, one picture and 124 plain buttons, nothing read from disk but the picture.
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) return 2;  // baseline PICTURE TITLE
    QWidget window;
    window.setWindowTitle(QString::fromLocal8Bit(argv[2]));
    QPixmap picture(QString::fromLocal8Bit(argv[1]));
    auto* background = new QLabel(&window);
    background->setPixmap(picture);
    window.setFixedSize(picture.size().isEmpty() ? QSize(1000, 500) : picture.size());
    background->setGeometry(window.rect());
    const int columns = 16;
    const int w = window.width() / columns;
    for (int i = 0; i < 124; ++i) {
        auto* button = new QPushButton(QString::number(i), &window);
        button->setGeometry((i % columns) * w, 40 + (i / columns) * 30, w - 2, 28);
    }
    window.show();
    return app.exec();
}
