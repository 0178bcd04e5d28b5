// SPDX-License-Identifier: MIT
#pragma once
// The installed games, read once on a thread of their own (a library may sit on a slow
// disk), with their pictures decoded there too; told to the window when they are in.

#include <QImage>
#include <QObject>
#include <QThread>
#include <memory>
#include <vector>

#include "config/core/profile_bar.h"
#include "games/game_catalog.h"

namespace orvel {

struct GameRow {
    games::InstalledGame game;
    QImage icon;  // small, ready to show; null where the library has none
};

class InstalledGames final : public QObject {
    Q_OBJECT
  public:
    // `read` lists the games; by default, those of this user's libraries.
    using Reader = std::function<std::vector<games::InstalledGame>()>;
    explicit InstalledGames(QObject* parent = nullptr, Reader read = {});
    // Waits for a reading still under way: its result has nowhere to go.
    ~InstalledGames() override;

    void Start();
    bool ready() const { return ready_; }
    const std::vector<GameRow>& rows() const { return rows_; }
    // Link text -> name and library, for the profile bar.
    LinkedGameNames names() const;

  signals:
    void loaded();

  private:
    Reader read_;
    std::unique_ptr<QThread> thread_;
    std::vector<GameRow> rows_;
    bool ready_ = false;
};

}  // namespace orvel
