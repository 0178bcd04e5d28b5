// SPDX-License-Identifier: MIT
#include "games/lutris_library.h"

#include <sqlite3.h>

#include <memory>
#include <system_error>

#include "games/library_files.h"
#include "games/yaml_value.h"

namespace orvel::games {
namespace fs = std::filesystem;
namespace {

// SQLite's URI form of a path: every byte that could end the path or start a query escaped.
std::string FileUri(const fs::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' ||
                           c == '.' || c == '~';
        if (plain) {
            uri += char(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    // immutable: the file is not changed by anyone while it is read, so no lock is taken and
    // no journal or shared-memory file is made beside it.
    return uri + "?mode=ro&immutable=1";
}

std::string Column(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// A plain file name: what Lutris writes, and nothing that leads out of its folder.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool IsDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

fs::path FirstExisting(const std::vector<fs::path>& candidates) {
    std::error_code ec;
    for (const fs::path& p : candidates)
        if (fs::is_regular_file(p, ec)) return p;
    return {};
}

}  // namespace

std::vector<LutrisFolders> LutrisRoots(const UserFolders& folders) {
    const fs::path flatpak = folders.home / ".var/app/net.lutris.Lutris";
    return {{folders.dataHome / "lutris", folders.configHome / "lutris"},
            {flatpak / "data/lutris", flatpak / "config/lutris"}};
}

std::optional<std::vector<LutrisRow>> ReadLutrisDatabase(const fs::path& database) {
    std::error_code ec;
    if (!fs::exists(database, ec)) return std::nullopt;
    if (!fs::is_regular_file(database, ec)) {
        SkipFile(database, "not a regular file");
        return std::nullopt;
    }
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(FileUri(database).c_str(), &raw,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    if (opened != SQLITE_OK) {
        SkipFile(database, db ? sqlite3_errmsg(db.get()) : "cannot be opened");
        return std::nullopt;
    }
    sqlite3_stmt* rawStatement = nullptr;
    const char* query =
        "SELECT name, slug, runner, configpath, directory FROM games WHERE installed = 1";
    if (sqlite3_prepare_v2(db.get(), query, -1, &rawStatement, nullptr) != SQLITE_OK) {
        SkipFile(database, sqlite3_errmsg(db.get()));
        return std::nullopt;
    }
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(rawStatement,
                                                                         &sqlite3_finalize);
    std::vector<LutrisRow> rows;
    int step;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = statement.get();
        rows.push_back({Column(s, 0), Column(s, 1), Column(s, 2), Column(s, 3), Column(s, 4)});
    }
    if (step != SQLITE_DONE) {
        // Part of a damaged file is no list to trust.
        SkipFile(database, sqlite3_errmsg(db.get()));
        return std::nullopt;
    }
    return rows;
}

std::optional<InstalledGame> LutrisGame(const LutrisRow& row, std::string_view gameFile) {
    std::string name = row.name.empty() ? row.slug : row.name;
    if (name.empty()) return std::nullopt;
    if (row.runner == "steam") {
        const auto appId = YamlValue(gameFile, "game", "appid");
        if (!appId || !IsDigits(*appId)) return std::nullopt;
        return InstalledGame{std::move(name), GameLibrary::kLutris,
                             std::string(kSteamLinkPrefix) + *appId, {}};
    }
    const auto exe = YamlValue(gameFile, "game", "exe");
    if (!exe || exe->empty()) return std::nullopt;
    fs::path path(*exe);
    // A relative executable is found in the game's folder, as Lutris starts it.
    if (path.is_relative()) {
        if (row.directory.empty() || row.directory.front() != '/') return std::nullopt;
        path = fs::path(row.directory) / path;
    }
    return InstalledGame{std::move(name), GameLibrary::kLutris, path.lexically_normal().string(),
                         {}};
}

std::vector<InstalledGame> ReadLutrisGames(const UserFolders& folders) {
    std::vector<InstalledGame> games;
    for (const LutrisFolders& root : LutrisRoots(folders)) {
        auto rows = ReadLutrisDatabase(root.data / "pga.db");
        if (!rows) continue;
        for (const LutrisRow& row : *rows) {
            if (!IsPlainName(row.configPath)) continue;
            const std::string file = row.configPath + ".yml";
            const fs::path gameFile =
                FirstExisting({root.data / "games" / file, root.config / "games" / file});
            auto text = gameFile.empty() ? std::nullopt : ReadLibraryFile(gameFile);
            if (!text) continue;
            auto game = LutrisGame(row, *text);
            if (!game) {
                SkipFile(gameFile, "names no executable");
                continue;
            }
            if (IsPlainName(row.slug)) {
                game->icon = FirstExisting(
                    {folders.dataHome / "icons/hicolor/128x128/apps" / ("lutris_" + row.slug + ".png"),
                     root.data / "coverart" / (row.slug + ".jpg")});
            }
            games.push_back(std::move(*game));
        }
    }
    return games;
}

}  // namespace orvel::games
