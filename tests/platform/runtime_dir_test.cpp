// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/debug_output.h"
#include "platform/runtime_dir.h"

namespace orvel {
namespace {

TEST(RuntimeDir, PrivateFolderUnderXdgRuntimeDir) {
    char tmpl[] = "/tmp/orvel-rt-XXXXXX";
    std::string base = mkdtemp(tmpl);
    setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
    auto dir = RuntimeDir();
    ASSERT_TRUE(dir);
    EXPECT_EQ(*dir, std::filesystem::path(base) / "orvel");
    struct stat st{};
    ASSERT_EQ(stat(dir->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    chmod(dir->c_str(), 0755);  // opened up by someone: closed again before use
    ASSERT_TRUE(RuntimeDir());
    stat(dir->c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::filesystem::remove_all(base);
}

// Without XDG_RUNTIME_DIR the folder is in the user's own cache, never a name in /tmp that
// another user could make first.
TEST(RuntimeDir, FallbackIsUnderTheUsersCache) {
    char tmpl[] = "/tmp/orvel-rt-XXXXXX";
    const std::filesystem::path base = mkdtemp(tmpl);
    unsetenv("XDG_RUNTIME_DIR");
    const std::string absolute = (base / "cache").string();
    const std::filesystem::path inHome = base / "home" / ".cache" / "orvel" / "run";
    struct Case {
        const char* cacheHome;  // nullptr: unset
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {nullptr, inHome},
        {"", inHome},
        {"cache", inHome},  // a relative path is no cache folder
        {absolute.c_str(), base / "cache" / "orvel" / "run"},
    };
    setenv("HOME", (base / "home").c_str(), 1);
    ScopedDebugCapture debug;
    std::optional<std::filesystem::path> dir;
    for (const Case& c : cases) {
        if (c.cacheHome) {
            setenv("XDG_CACHE_HOME", c.cacheHome, 1);
        } else {
            unsetenv("XDG_CACHE_HOME");
        }
        dir = RuntimeDir();
        ASSERT_TRUE(dir) << c.expected;
        EXPECT_EQ(*dir, c.expected);
    }
    struct stat st{};
    ASSERT_EQ(lstat(dir->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(lstat((base / "cache" / "orvel").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Said once, however often the folder is asked for.
    const std::string said = debug.text();
    const std::string line = "XDG_RUNTIME_DIR is not set";
    EXPECT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find(line), said.rfind(line)) << said;

    // A link in its place is not followed.
    std::filesystem::remove_all(base / "cache");
    std::filesystem::create_directories(base / "cache" / "orvel");
    std::filesystem::create_directory(base / "elsewhere");
    std::filesystem::create_directory_symlink(base / "elsewhere", base / "cache" / "orvel" / "run");
    EXPECT_FALSE(RuntimeDir());
    std::filesystem::remove_all(base);
}

// What cannot be used is named, with the reason, instead of one word for every case.
TEST(RuntimeDir, AFolderThatCannotBeUsedIsNamedWithItsReason) {
    char tmpl[] = "/tmp/orvel-rt-XXXXXX";
    const std::filesystem::path base = mkdtemp(tmpl);
    const std::filesystem::path folder = base / "orvel";
    setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
    struct Case {
        const char* what;
        std::function<bool()> plant;  // false: cannot be planted here
        std::string reason;
    };
    const Case cases[] = {
        {"another user's folder",
         [&] {
             std::filesystem::create_directory(folder);
             return chown(folder.c_str(), 65534, 65534) == 0;  // only root may give it away
         },
         "belongs to another user (uid 65534)"},
        {"a file", [&] { return bool(std::ofstream(folder)); }, "is not a folder"},
        {"a link to a folder",
         [&] {
             std::filesystem::create_directory(base / "elsewhere");
             std::filesystem::create_directory_symlink(base / "elsewhere", folder);
             return true;
         },
         "is not a folder"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder);
        if (!c.plant()) continue;
        std::string problem;
        EXPECT_FALSE(RuntimeDir(&problem)) << c.what;
        EXPECT_EQ(problem, "the runtime folder " + folder.string() + " " + c.reason) << c.what;
    }
    std::filesystem::remove_all(base);
}

TEST(RuntimeDir, ObjectNamesCannotLeaveTheFolder) {
    EXPECT_EQ(RuntimeObjectFileName("mutex", "Orvel_Gaming_Keyboard_MUTEX"),
              "mutex.Orvel_Gaming_Keyboard_MUTEX");
    EXPECT_EQ(RuntimeObjectFileName("win", "../x y"), "win...%2Fx%20y");
    EXPECT_EQ(RuntimeObjectFileName("win", "a/b").find('/'), std::string::npos);
}

}  // namespace
}  // namespace orvel

#include <unistd.h>

#include "platform/program_folder.h"

namespace orvel {
namespace {

TEST(ConfigFolder, BundleFolderWhenWritableElseUserConfig) {
    char tmpl[] = "/tmp/orvel-cf-XXXXXX";
    std::filesystem::path base = mkdtemp(tmpl);
    OverrideProgramFolder(base / "bundle");
    std::filesystem::create_directories(base / "bundle");
    EXPECT_EQ(ConfigFolder(), base / "bundle" / "Config");

    if (geteuid() != 0) {  // root writes everywhere
        std::filesystem::remove(base / "bundle" / "Config");
        chmod((base / "bundle").c_str(), 0500);
        setenv("XDG_CONFIG_HOME", (base / "home").c_str(), 1);
        EXPECT_EQ(ConfigFolder(), base / "home" / "orvel" / "Config");
        EXPECT_FALSE(std::filesystem::exists(base / "home")) << "made by the first file written";
        chmod((base / "bundle").c_str(), 0700);
    }
    OverrideProgramFolder({});
    std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace orvel
