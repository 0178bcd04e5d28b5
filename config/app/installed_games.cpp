// SPDX-License-Identifier: MIT
#include "config/app/installed_games.h"

#include <QImageReader>

#include "platform/debug_output.h"

namespace orvel {
namespace {

constexpr int kIconSide = 24;

QImage SmallPicture(const std::filesystem::path& path) {
    if (path.empty()) return {};
    QImageReader reader(QString::fromStdString(path.string()));
    QImage image = reader.read();
    if (image.isNull()) return {};
    return image.scaled(kIconSide, kIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

InstalledGames::InstalledGames(QObject* parent, Reader read)
    : QObject(parent), read_(std::move(read)) {
    if (!read_)
        read_ = [] { return games::ListInstalledGames(games::UserFolders::FromEnvironment()); };
}

InstalledGames::~InstalledGames() {
    if (thread_) thread_->wait();
}

void InstalledGames::Start() {
    if (thread_) return;
    thread_.reset(QThread::create([this] {
        auto rows = std::make_shared<std::vector<GameRow>>();
        for (games::InstalledGame& game : read_()) {
            QImage icon = SmallPicture(game.icon);
            rows->push_back({std::move(game), std::move(icon)});
        }
        DebugPrintf("config: %zu installed games\n", rows->size());
        // Handed over on the window's thread; this object outlives the thread.
        QMetaObject::invokeMethod(
            this,
            [this, rows] {
                rows_ = std::move(*rows);
                ready_ = true;
                emit loaded();
            },
            Qt::QueuedConnection);
    }));
    thread_->start();
}

LinkedGameNames InstalledGames::names() const {
    LinkedGameNames names;
    for (const GameRow& row : rows_) {
        const std::string_view library = games::LibraryTitle(row.game.library);
        names.emplace(QString::fromStdString(row.game.link).toStdU16String(),
                      LinkedGameName{QString::fromStdString(row.game.name).toStdU16String(),
                                     QString::fromLatin1(library.data(), qsizetype(library.size()))
                                         .toStdU16String()});
    }
    return names;
}

}  // namespace orvel
