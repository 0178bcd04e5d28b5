// SPDX-License-Identifier: MIT
// The installed games of a home folder made by the test: two Steam library folders (one
// reached twice through ~/.steam/steam), Flatpak roots of Steam and Heroic, a Lutris database
// with its game files, Heroic's JSON files, and a damaged file of each kind.
#include "games/game_catalog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "platform/debug_output.h"

namespace orvel::games {
namespace {
namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Manifest(const std::string& appId, const std::string& name) {
    return "\"AppState\"\n{\n\t\"appid\"\t\t\"" + appId + "\"\n\t\"name\"\t\t\"" + name +
           "\"\n\t\"installdir\"\t\t\"dir" + appId + "\"\n\t\"StateFlags\"\t\t\"4\"\n}\n";
}

void Sql(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
}

// Lutris's games table as Lutris makes it (the columns read, among the others it has),
// kept in WAL mode, in which a reader that takes locks leaves files beside the database.
void WriteLutrisDatabase(const fs::path& path, const std::string& rows) {
    fs::create_directories(path.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    Sql(db, "PRAGMA journal_mode=WAL");
    Sql(db,
        "CREATE TABLE games (id INTEGER PRIMARY KEY, name TEXT, slug TEXT, installer_slug TEXT, "
        "platform TEXT, runner TEXT, executable TEXT, directory TEXT, lastplayed INTEGER, "
        "installed INTEGER, installed_at INTEGER, year INTEGER, configpath TEXT, "
        "hidden INTEGER, service TEXT, service_id TEXT)");
    Sql(db, "INSERT INTO games (name, slug, runner, directory, installed, configpath) VALUES " +
                rows);
    sqlite3_close(db);
}

// Every file and folder under `root` with its size and time: what a reader must not change.
std::map<std::string, std::tuple<bool, uintmax_t, fs::file_time_type>> Snapshot(
    const fs::path& root) {
    std::map<std::string, std::tuple<bool, uintmax_t, fs::file_time_type>> all;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const bool file = e.is_regular_file();
        all[e.path().string()] = {file, file ? e.file_size() : 0, e.last_write_time()};
    }
    return all;
}

class GameCatalogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "orvel-games-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        home_ = tmpl;
    }
    void TearDown() override { fs::remove_all(home_); }

    void MakeLibraries() {
        const fs::path steam = home_ / ".local/share/Steam";
        const fs::path second = home_ / "More Games";
        Write(steam / "steamapps/libraryfolders.vdf",
              "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.string() +
                  "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + second.string() + "\"\n\t}\n}\n");
        Write(steam / "steamapps/appmanifest_570.acf", Manifest("570", "Dota 2"));
        Write(steam / "steamapps/appmanifest_1628350.acf",
              Manifest("1628350", "Steam Linux Runtime 3.0 (sniper)"));
        Write(steam / "steamapps/appmanifest_1493710.acf",
              Manifest("1493710", "Proton Experimental"));
        Write(steam / "steamapps/appmanifest_999.acf", "\"AppState\"\n{\n\t\"appid\" \"999\"\n");
        Write(steam / "appcache/librarycache/570_icon.jpg", "jpeg");
        Write(second / "steamapps/appmanifest_292030.acf",
              Manifest("292030", "The Witcher 3: \\\"Wild\\\" Hunt"));
        fs::create_directories(home_ / ".steam");
        fs::create_directory_symlink(steam, home_ / ".steam/steam");
        // Flatpak: its own games; its library list is damaged.
        const fs::path flatpakSteam = home_ / ".var/app/com.valvesoftware.Steam/.local/share/Steam";
        Write(flatpakSteam / "steamapps/appmanifest_620.acf", Manifest("620", "Portal 2"));
        Write(flatpakSteam / "steamapps/libraryfolders.vdf", "\"libraryfolders\" { } }");

        const fs::path lutris = home_ / ".local/share/lutris";
        WriteLutrisDatabase(lutris / "pga.db",
                            "('Diablo II', 'diablo-ii', 'wine', '/games/diablo-ii', 1, 'diablo-ii-1'),"
                            "('Gone Game', 'gone', 'linux', '/games/gone', 0, 'gone-2'),"
                            "('Dota via Lutris', 'dota', 'steam', '', 1, 'dota-3'),"
                            "('SuperTux', 'supertux', 'linux', '/games/st', 1, 'supertux-4'),"
                            "('No Exe', 'noexe', 'linux', '/games/ne', 1, 'noexe-5'),"
                            "('Escaping', 'esc', 'linux', '/games/esc', 1, '../../escape')");
        // Game files in the older folder and in the newer one.
        Write(home_ / ".config/lutris/games/diablo-ii-1.yml",
              "game:\n  exe: drive_c/Diablo II/Game.exe\n  prefix: /games/diablo-ii\nwine:\n  version: x\n");
        Write(lutris / "games/dota-3.yml", "game:\n  appid: 570\n");
        Write(lutris / "games/supertux-4.yml", "game:\n  exe: /usr/games/supertux2\n");
        Write(lutris / "games/noexe-5.yml", "game:\n  exe: 'unclosed\n");
        Write(home_ / "escape.yml", "game:\n  exe: /must/not/be/read\n");
        Write(home_ / ".var/app/net.lutris.Lutris/data/lutris/pga.db",
              "SQLite format 3 - but no database at all, cut short");

        const fs::path heroic = home_ / ".config/heroic";
        Write(heroic / "gog_store/installed.json",
              R"({"installed": [{"appName": "1207658924", "install_path": "/g/UG", "is_dlc": false},
                                {"appName": "1207658999", "install_path": "/g/DLC", "is_dlc": true}]})");
        Write(heroic / "gog_store/library.json",
              R"({"games": [{"app_name": "1207658924", "title": "Unreal Gold"}]})");
        Write(heroic / "legendaryConfig/legendary/installed.json",
              R"({"Fortnite": {"app_name": "Fortnite", "title": "Fortnite", "is_dlc": false}})");
        Write(heroic / "sideload_apps/library.json", R"({"games": [{"app_name": "x", )");
        const fs::path flatpakHeroic = home_ / ".var/app/com.heroicgameslauncher.hgl/config/heroic";
        Write(flatpakHeroic / "sideload_apps/library.json",
              R"({"games": [{"app_name": "sl1", "title": "homebrew Quest", "is_installed": true},
                            {"app_name": "sl2", "title": "Removed", "is_installed": false}]})");
        Write(flatpakHeroic / "gog_store/installed.json",
              R"({"installed": [{"appName": "1207658925", "install_path": "/g/Beneath a Steel Sky/"}]})");
        Write(flatpakHeroic / "store_cache/gog_library.json", R"(["not", "an", "object"])");
    }

    fs::path home_;
};

TEST_F(GameCatalogTest, ListsExactlyTheInstalledGamesAndSkipsEachDamagedFile) {
    MakeLibraries();
    const auto before = Snapshot(home_);
    ScopedDebugCapture debug;
    const std::vector<InstalledGame> games = ListInstalledGames(UserFolders::Under(home_));

    struct Expected {
        std::string name;
        GameLibrary library;
        std::string link;
    };
    const std::vector<Expected> expected = {
        {"Beneath a Steel Sky", GameLibrary::kHeroic, "heroic:1207658925"},
        {"Diablo II", GameLibrary::kLutris, "/games/diablo-ii/drive_c/Diablo II/Game.exe"},
        {"Dota 2", GameLibrary::kSteam, "steam:570"},
        {"Fortnite", GameLibrary::kHeroic, "heroic:Fortnite"},
        {"homebrew Quest", GameLibrary::kHeroic, "heroic:sl1"},
        {"Portal 2", GameLibrary::kSteam, "steam:620"},
        {"SuperTux", GameLibrary::kLutris, "/usr/games/supertux2"},
        {"The Witcher 3: \"Wild\" Hunt", GameLibrary::kSteam, "steam:292030"},
        {"Unreal Gold", GameLibrary::kHeroic, "heroic:1207658924"},
    };
    ASSERT_EQ(games.size(), expected.size()) << debug.text();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(games[i].name, expected[i].name) << i;
        EXPECT_EQ(games[i].library, expected[i].library) << i;
        EXPECT_EQ(games[i].link, expected[i].link) << i;
    }
    EXPECT_EQ(games[2].icon, home_ / ".local/share/Steam/appcache/librarycache/570_icon.jpg");

    const std::string said = debug.text();
    for (const fs::path& damaged : {
             home_ / ".local/share/Steam/steamapps/appmanifest_999.acf",
             home_ / ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/libraryfolders.vdf",
             home_ / ".var/app/net.lutris.Lutris/data/lutris/pga.db",
             home_ / ".local/share/lutris/games/noexe-5.yml",
             home_ / ".config/heroic/sideload_apps/library.json",
             home_ / ".var/app/com.heroicgameslauncher.hgl/config/heroic/store_cache/gog_library.json",
         })
        EXPECT_NE(said.find("games: skipped " + damaged.string() + ": "), std::string::npos)
            << damaged << "\n" << said;
    EXPECT_EQ(said.find("escape"), std::string::npos) << said;

    // Nothing was written, not even beside the database.
    EXPECT_EQ(Snapshot(home_), before);
}

TEST_F(GameCatalogTest, NoLibrariesNoGames) {
    ScopedDebugCapture debug;
    EXPECT_TRUE(ListInstalledGames(UserFolders::Under(home_)).empty());
    EXPECT_EQ(debug.text(), "");
}

TEST_F(GameCatalogTest, FindsAGameByItsLink) {
    const std::vector<InstalledGame> games = {
        {"Dota 2", GameLibrary::kSteam, "steam:570", {}},
        {"Fortnite", GameLibrary::kHeroic, "heroic:Fortnite", {}},
    };
    ASSERT_TRUE(FindGameByLink(games, "heroic:Fortnite"));
    EXPECT_EQ(FindGameByLink(games, "heroic:Fortnite")->name, "Fortnite");
    EXPECT_EQ(FindGameByLink(games, "steam:57"), nullptr);
    EXPECT_EQ(FindGameByLink(games, "heroic:fortnite"), nullptr);
}

}  // namespace
}  // namespace orvel::games
