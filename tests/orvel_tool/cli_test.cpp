// SPDX-License-Identifier: MIT
// The orvel command line: files in and out, exit statuses and messages.
#include "tools/orvel/cli.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/program_folder.h"
#include "settings/macro_library.h"
#include "settings/profile_file.h"
#include "settings/record_defaults.h"
#include "tools/orvel/profile_json.h"

extern char** environ;

namespace orvel::tool {
namespace {

namespace fs = std::filesystem;

class OrvelCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvel-cli-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir_); }

    int Run(std::vector<std::string> args) {
        out_.str({});
        err_.str({});
        return RunOrvel(args, out_, err_);
    }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir_;
    std::ostringstream out_, err_;
};

TEST_F(OrvelCliTest, EveryCommandHasHelp) {
    for (std::vector<std::string> args :
         std::vector<std::vector<std::string>>{{"--help"},
                                               {"profile", "--help"},
                                               {"profile", "to-json", "--help"},
                                               {"profile", "from-json", "--help"},
                                               {"macros", "list", "--help"},
                                               {"settings", "show", "-h"}}) {
        EXPECT_EQ(Run(args), 0) << args.back();
        EXPECT_NE(out_.str().find("usage: orvel"), std::string::npos) << args[0];
    }
    EXPECT_EQ(Run({}), 2);
    EXPECT_EQ(Run({"profile", "to-yaml"}), 2);
    EXPECT_NE(err_.str().find("unknown command"), std::string::npos);
    EXPECT_EQ(Run({"profile", "to-json"}), 2) << "missing file argument";
}

TEST_F(OrvelCliTest, ProfileFileRoundTripsThroughJsonFiles) {
    std::string bytes(kProfileSize, '\0');
    std::mt19937 rng(99);
    for (auto& b : bytes) b = char(rng());
    Write(Path("in.gkp"), bytes);
    ASSERT_EQ(Run({"profile", "to-json", Path("in.gkp")}), 0) << err_.str();
    Write(Path("p.json"), out_.str());
    ASSERT_EQ(Run({"profile", "from-json", Path("p.json"), Path("out.gkp")}), 0) << err_.str();
    EXPECT_EQ(Read(Path("out.gkp")), bytes);
}

TEST_F(OrvelCliTest, InvalidJsonExitsTwoNamesTheFaultAndWritesNothing) {
    struct {
        const char* json;
        const char* message;
    } cases[] = {
        {"{\"name\": ", "not valid JSON"},
        {"", "not valid JSON"},
        {"{\"keys\": [{\"function\": \"macro\", \"repeat\": \"x\"}]}", "keys[0].repeat"},
        {"{\"linkedProgram\": [1]}", "linkedProgram: must be a string"},
        {"{\"name\": \"\xff\"}", "not valid JSON"},
    };
    for (const auto& c : cases) {
        Write(Path("bad.json"), c.json);
        EXPECT_EQ(Run({"profile", "from-json", Path("bad.json"), Path("out.gkp")}), 2) << c.json;
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
        EXPECT_FALSE(fs::exists(Path("out.gkp"))) << c.json;
    }
    EXPECT_EQ(Run({"profile", "from-json", Path("missing.json"), Path("out.gkp")}), 1);
    Write(Path("good.json"), "{}");
    EXPECT_EQ(Run({"profile", "from-json", Path("good.json"), Path("no/such/out.gkp")}), 1);
    EXPECT_FALSE(fs::exists(Path("no")));
    EXPECT_EQ(Run({"profile", "to-json", Path("missing.gkp")}), 1);
}

TEST_F(OrvelCliTest, ProfileFileOfAnotherLengthIsRefused) {
    for (std::size_t size : {std::size_t(0), std::size_t(4), kProfileSize - 1, kProfileSize + 1}) {
        Write(Path("odd.gkp"), std::string(size, 'R'));
        EXPECT_EQ(Run({"profile", "to-json", Path("odd.gkp")}), 1) << size;
        EXPECT_NE(err_.str().find("not a profile file"), std::string::npos) << err_.str();
        EXPECT_EQ(out_.str(), "") << size;
    }
    Write(Path("exact.gkp"), std::string(20864, '\0'));
    EXPECT_EQ(Run({"profile", "to-json", Path("exact.gkp")}), 0) << err_.str();
}

TEST_F(OrvelCliTest, MacrosListWithoutALibraryIsAnEmptyList) {
    OverrideProgramFolder(dir_);
    ASSERT_FALSE(fs::exists(MacroLibraryPath()));
    EXPECT_EQ(Run({"macros", "list"}), 0) << err_.str();
    EXPECT_EQ(Json::parse(out_.str())["macros"], Json::array());
    EXPECT_TRUE(fs::is_empty(dir_)) << "a command that reads makes no folder";
    OverrideProgramFolder({});
}

TEST_F(OrvelCliTest, MacrosListShowsTheLibraryInOrder) {
    MacroLibrary lib;
    tagElement m = EmptyMacro();
    m.name.assign(u"Dash");
    m.repeatCount = 2;
    m.eventCount = 1;
    m.events[0] = {0xE1, kMacroActionPressed, 40};
    lib.Append(m);
    lib.Append(EmptyMacro());
    ASSERT_TRUE(SaveMacroLibrary(lib, Path("sequence.dat")));
    ASSERT_EQ(Run({"macros", "list", Path("sequence.dat")}), 0) << err_.str();
    Json j = Json::parse(out_.str());
    EXPECT_EQ(j["macros"][0], Json::parse(R"({"index": 0, "name": "Dash", "repeat": 2,
        "eventCount": 1, "events": ["Left Shift pressed 40"]})"));
    EXPECT_EQ(j["macros"][1]["index"], 1);
    EXPECT_EQ(Run({"macros", "list", Path("none.dat")}), 1);
    EXPECT_EQ(Run({"macros", "list", dir_.string()}), 1) << "a folder";
    EXPECT_NE(err_.str().find("cannot read"), std::string::npos);
}

TEST_F(OrvelCliTest, SettingsShowSummarisesHeaderAndProfiles) {
    auto record = std::make_unique<SettingsRecord>();
    MakeDefaultRecord(*record, NoLanguageStrings());
    record->currentProfile = 2;
    record->keyChanged[1][3] = 1;
    record->profiles[2].profileName.assign(u"Third");
    Write(Path("Config.data"),
          std::string(reinterpret_cast<const char*>(record.get()), kSettingsRecordSize));
    ASSERT_EQ(Run({"settings", "show", Path("Config.data")}), 0) << err_.str();
    Json j = Json::parse(out_.str());
    EXPECT_EQ(j["currentProfile"], 2);
    EXPECT_EQ(j["reservedA"], 4);
    EXPECT_EQ(j["flags"]["keyChanged"][1], "000100000000000000000000000000");
    EXPECT_EQ(j["profiles"][2]["name"], "Third");
    EXPECT_EQ(j["profiles"][0]["keys"][0], "1: combination Left Ctrl+1, caption \"\"");
    EXPECT_FALSE(j.contains("bytesRead"));

    Write(Path("short.data"), "\x01");
    ASSERT_EQ(Run({"settings", "show", Path("short.data")}), 0);
    EXPECT_EQ(Json::parse(out_.str())["bytesRead"], 1);
}

// The installed program itself, as a script would run it.
// The games of the libraries under $HOME: each with its name, library and link, in the
// chooser's order.
TEST_F(OrvelCliTest, GamesListsTheInstalledGamesAsTextOrJson) {
    const fs::path steamApps = dir_ / ".local/share/Steam/steamapps";
    const fs::path heroic = dir_ / ".config/heroic/legendaryConfig/legendary";
    fs::create_directories(steamApps);
    fs::create_directories(heroic);
    Write((steamApps / "appmanifest_570.acf").string(),
          "\"AppState\" { \"appid\" \"570\" \"name\" \"Dota 2\" \"installdir\" \"dota 2 beta\" }");
    Write((steamApps / "appmanifest_1493710.acf").string(),
          "\"AppState\" { \"appid\" \"1493710\" \"name\" \"Proton Experimental\" }");
    Write((heroic / "installed.json").string(), R"({"Sugar": {"app_name": "Sugar", "title": "Alan's Sugar"}})");
    const char* saved = std::getenv("HOME");
    const std::string oldHome = saved ? saved : "";
    setenv("HOME", dir_.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");

    EXPECT_EQ(Run({"games"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "Alan's Sugar\theroic\theroic:Sugar\nDota 2\tsteam\tsteam:570\n");
    EXPECT_EQ(Run({"games", "--json"}), 0) << err_.str();
    EXPECT_EQ(nlohmann::json::parse(out_.str()),
              nlohmann::json::parse(R"([{"name": "Alan's Sugar", "library": "heroic", "link": "heroic:Sugar"},
                                        {"name": "Dota 2", "library": "steam", "link": "steam:570"}])"));
    EXPECT_EQ(Run({"games", "--yaml"}), 2);
    EXPECT_NE(err_.str().find("usage: orvel games"), std::string::npos);
    EXPECT_EQ(Run({"games", "--help"}), 0);
    EXPECT_NE(out_.str().find("usage: orvel games"), std::string::npos);
    setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(OrvelCliTest, ProgramExitStatusAndStreams) {
    Write(Path("bad.json"), "{\"keys\": 3}");
    std::string program = std::string(ORVEL_BUNDLE_DIR) + "/orvel";
    std::string errPath = Path("stderr.txt"), outPath = Path("stdout.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT, 0600);
    std::string a0 = "orvel", a1 = "profile", a2 = "from-json", a3 = Path("bad.json"),
                a4 = Path("out.gkp");
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(Read(errPath), "orvel: " + Path("bad.json") + ": keys: must be an array\n");
    EXPECT_EQ(Read(outPath), "");
    EXPECT_FALSE(fs::exists(Path("out.gkp")));
}

}  // namespace
}  // namespace orvel::tool
