#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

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
        EXPECT_TRUE(std::filesystem::is_directory(base / "home" / "orvel" / "Config"));
        chmod((base / "bundle").c_str(), 0700);
    }
    OverrideProgramFolder({});
    std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace orvel
