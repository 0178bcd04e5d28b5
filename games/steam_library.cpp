// SPDX-License-Identifier: MIT
#include "games/steam_library.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <system_error>

#include "games/library_files.h"

namespace orvel::games {
namespace fs = std::filesystem;
namespace {

// Steam's tools by id: the ones whose names do not say so.
constexpr std::array<std::string_view, 6> kToolIds = {
    "228980",   // Steamworks Common Redistributables
    "1070560",  // Steam Linux Runtime 1.0 (scout)
    "1391110",  // Steam Linux Runtime 2.0 (soldier)
    "1628350",  // Steam Linux Runtime 3.0 (sniper)
    "1161040",  // Proton BattlEye Runtime
    "1826330",  // Proton EasyAntiCheat Runtime
};
constexpr std::array<std::string_view, 3> kToolNamePrefixes = {
    "Proton ", "Steam Linux Runtime", "Steamworks Common Redistributables"};

bool AllDigits(std::string_view text) {
    return !text.empty() && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<VdfNode> ReadVdfFile(const fs::path& path) {
    auto text = ReadLibraryFile(path);
    if (!text) return std::nullopt;
    std::string error;
    auto document = ParseVdf(*text, &error);
    if (!document) SkipFile(path, error);
    return document;
}

// One game from its manifest; nullopt for a damaged manifest or one of Steam's tools.
std::optional<InstalledGame> ReadManifest(const fs::path& path, const fs::path& root) {
    auto document = ReadVdfFile(path);
    if (!document) return std::nullopt;
    const VdfNode* app = document->Find("AppState");
    if (!app || !app->block) {
        SkipFile(path, "no AppState block");
        return std::nullopt;
    }
    const std::string appId = app->Value("appid").value_or("");
    if (!AllDigits(appId)) {
        SkipFile(path, "no app id");
        return std::nullopt;
    }
    std::string name = app->Value("name").value_or("");
    if (name.empty()) name = app->Value("installdir").value_or("");
    if (name.empty()) {
        SkipFile(path, "no name");
        return std::nullopt;
    }
    if (IsSteamTool(appId, name)) return std::nullopt;
    InstalledGame game{std::move(name), GameLibrary::kSteam, std::string(kSteamLinkPrefix) + appId,
                       {}};
    std::error_code ec;
    const fs::path icon = root / "appcache/librarycache" / (appId + "_icon.jpg");
    if (fs::is_regular_file(icon, ec)) game.icon = icon;
    return game;
}

std::vector<fs::path> Manifests(const fs::path& library) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(library / "steamapps", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.starts_with("appmanifest_") && file.ends_with(".acf")) found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The same folder reached twice (~/.steam/steam is mostly a link to ~/.local/share/Steam).
fs::path Identity(const fs::path& folder) {
    std::error_code ec;
    fs::path canonical = fs::canonical(folder, ec);
    return ec ? folder.lexically_normal() : canonical;
}

}  // namespace

std::vector<fs::path> SteamRoots(const UserFolders& folders) {
    return {
        folders.dataHome / "Steam",
        folders.home / ".steam/steam",
        folders.home / ".steam/debian-installation",
        folders.home / ".var/app/com.valvesoftware.Steam/.local/share/Steam",
        folders.home / "snap/steam/common/.local/share/Steam",
    };
}

std::vector<fs::path> LibraryFoldersOf(const VdfNode& document) {
    std::vector<fs::path> libraries;
    const VdfNode* list = document.Find("libraryfolders");
    if (!list || !list->block) return libraries;
    for (const VdfNode& entry : list->children) {
        if (!AllDigits(entry.key)) continue;  // "contentstatsid", "TimeNextStatsReport"
        const std::string path = entry.block ? entry.Value("path").value_or("") : entry.value;
        if (!path.empty() && path.front() == '/') libraries.emplace_back(path);
    }
    return libraries;
}

bool IsSteamTool(std::string_view appId, std::string_view name) {
    if (std::find(kToolIds.begin(), kToolIds.end(), appId) != kToolIds.end()) return true;
    return std::any_of(kToolNamePrefixes.begin(), kToolNamePrefixes.end(),
                       [&](std::string_view prefix) { return name.starts_with(prefix); });
}

std::vector<InstalledGame> ReadSteamGames(const UserFolders& folders) {
    std::vector<InstalledGame> games;
    std::set<fs::path> seenLibraries;
    std::set<std::string> seenLinks;
    for (const fs::path& root : SteamRoots(folders)) {
        std::error_code ec;
        if (!fs::is_directory(root / "steamapps", ec)) continue;
        std::vector<fs::path> libraries{root};
        for (const char* list : {"steamapps/libraryfolders.vdf", "config/libraryfolders.vdf"}) {
            if (auto document = ReadVdfFile(root / list)) {
                for (fs::path& library : LibraryFoldersOf(*document))
                    libraries.push_back(std::move(library));
            }
        }
        for (const fs::path& library : libraries) {
            if (!seenLibraries.insert(Identity(library)).second) continue;
            for (const fs::path& manifest : Manifests(library)) {
                auto game = ReadManifest(manifest, root);
                // A game in two roots' lists (a moved library) is one game.
                if (game && seenLinks.insert(game->link).second) games.push_back(std::move(*game));
            }
        }
    }
    return games;
}

}  // namespace orvel::games
