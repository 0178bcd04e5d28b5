// SPDX-License-Identifier: MIT
#pragma once
// An icon or picture from a file of the program folder, read the way every file of ours is
// read (a regular file of bounded size, never waited on) rather than by the toolkit, which
// would open a fifo at the name and wait there.

#include <QIcon>
#include <QPixmap>
#include <filesystem>

namespace orvel {

// A null pixmap (and an empty icon) when the file is not a regular picture file.
QPixmap PixmapFromFile(const std::filesystem::path& path);
QIcon IconFromFile(const std::filesystem::path& path);

}  // namespace orvel
