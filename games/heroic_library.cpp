// SPDX-License-Identifier: MIT
#include "games/heroic_library.h"

#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "games/library_files.h"

namespace orvel::games {
namespace fs = std::filesystem;
using Json = nlohmann::json;
namespace {

std::optional<Json> Parse(std::string_view text) {
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

std::string Text(const Json& object, const char* key) {
    if (!object.is_object()) return {};
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool Flag(const Json& object, const char* key, bool otherwise) {
    if (!object.is_object()) return otherwise;
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() ? it->get<bool>() : otherwise;
}

// The array under `key` of a top-level object.
const Json* ArrayOf(const Json& json, const char* key) {
    if (!json.is_object()) return nullptr;
    auto it = json.find(key);
    return it != json.end() && it->is_array() ? &*it : nullptr;
}

InstalledGame Game(std::string name, const std::string& appName) {
    return {std::move(name), GameLibrary::kHeroic, std::string(kHeroicLinkPrefix) + appName, {}};
}

// What to call a game whose title no file gives: the folder it is installed in.
std::string FolderName(const std::string& installPath) {
    fs::path path = fs::path(installPath).lexically_normal();
    if (path.filename().empty()) path = path.parent_path();  // "/games/Name/"
    return path.filename().string();
}

using Reader = std::function<std::optional<std::vector<InstalledGame>>(std::string_view)>;

void ReadInto(std::vector<InstalledGame>& games, const fs::path& file, const Reader& reader) {
    auto text = ReadLibraryFile(file);
    if (!text) return;
    auto read = reader(*text);
    if (!read) {
        SkipFile(file, "not the file expected");
        return;
    }
    for (InstalledGame& game : *read) games.push_back(std::move(game));
}

}  // namespace

std::vector<fs::path> HeroicRoots(const UserFolders& folders) {
    return {folders.configHome / "heroic",
            folders.home / ".var/app/com.heroicgameslauncher.hgl/config/heroic"};
}

std::optional<std::map<std::string, std::string>> HeroicLibraryTitles(std::string_view text) {
    auto json = Parse(text);
    const Json* list = json ? ArrayOf(*json, "games") : nullptr;
    if (!list) return std::nullopt;
    std::map<std::string, std::string> titles;
    for (const Json& entry : *list) {
        std::string appName = Text(entry, "app_name"), title = Text(entry, "title");
        if (!appName.empty() && !title.empty()) titles.emplace(std::move(appName), std::move(title));
    }
    return titles;
}

std::optional<std::vector<InstalledGame>> HeroicGogInstalled(
    std::string_view text, const std::map<std::string, std::string>& titles) {
    auto json = Parse(text);
    const Json* list = json ? ArrayOf(*json, "installed") : nullptr;
    if (!list) return std::nullopt;
    std::vector<InstalledGame> games;
    for (const Json& entry : *list) {
        const std::string appName = Text(entry, "appName");
        if (appName.empty() || Flag(entry, "is_dlc", false)) continue;
        auto title = titles.find(appName);
        std::string name =
            title != titles.end() ? title->second : FolderName(Text(entry, "install_path"));
        games.push_back(Game(name.empty() ? appName : std::move(name), appName));
    }
    return games;
}

std::optional<std::vector<InstalledGame>> LegendaryInstalled(std::string_view text) {
    auto json = Parse(text);
    if (!json || !json->is_object()) return std::nullopt;
    std::vector<InstalledGame> games;
    for (const auto& [key, entry] : json->items()) {
        std::string appName = Text(entry, "app_name");
        if (appName.empty()) appName = key;
        if (appName.empty() || Flag(entry, "is_dlc", false)) continue;
        std::string title = Text(entry, "title");
        games.push_back(Game(title.empty() ? appName : std::move(title), appName));
    }
    return games;
}

std::optional<std::vector<InstalledGame>> HeroicSideloaded(std::string_view text) {
    auto json = Parse(text);
    const Json* list = json ? ArrayOf(*json, "games") : nullptr;
    if (!list) return std::nullopt;
    std::vector<InstalledGame> games;
    for (const Json& entry : *list) {
        const std::string appName = Text(entry, "app_name");
        if (appName.empty() || !Flag(entry, "is_installed", true)) continue;
        std::string title = Text(entry, "title");
        games.push_back(Game(title.empty() ? appName : std::move(title), appName));
    }
    return games;
}

std::vector<InstalledGame> ReadHeroicGames(const UserFolders& folders) {
    std::vector<InstalledGame> games;
    for (const fs::path& root : HeroicRoots(folders)) {
        // GOG's installed list carries no titles; Heroic's library caches do.
        std::map<std::string, std::string> titles;
        for (const char* cache : {"gog_store/library.json", "store_cache/gog_library.json"}) {
            const fs::path file = root / cache;
            auto text = ReadLibraryFile(file);
            if (!text) continue;
            auto read = HeroicLibraryTitles(*text);
            if (!read) {
                SkipFile(file, "not the file expected");
                continue;
            }
            titles.merge(*read);
        }
        ReadInto(games, root / "gog_store/installed.json",
                 [&](std::string_view text) { return HeroicGogInstalled(text, titles); });
        ReadInto(games, root / "legendaryConfig/legendary/installed.json", LegendaryInstalled);
        ReadInto(games, root / "sideload_apps/library.json", HeroicSideloaded);
    }
    // legendary's own folder, which Heroic uses when told to share it.
    ReadInto(games, folders.configHome / "legendary/installed.json", LegendaryInstalled);
    return games;
}

}  // namespace orvel::games
