// SPDX-License-Identifier: MIT
#include "platform/qt/file_icon.h"

#include <QByteArrayView>
#include <QImage>

#include "platform/bounded_file.h"

namespace orvel {

QPixmap PixmapFromFile(const std::filesystem::path& path) {
    const FileRead file = ReadRegularFile(path, kIconMaxBytes);
    if (!file.ok()) return {};
    return QPixmap::fromImage(
        QImage::fromData(QByteArrayView(file.bytes.data(), qsizetype(file.bytes.size()))));
}

QIcon IconFromFile(const std::filesystem::path& path) {
    const QPixmap pixmap = PixmapFromFile(path);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

}  // namespace orvel
