// SPDX-License-Identifier: MIT
// Installed copy or bundle of its own: where each keeps its users' files.
#include "platform/program_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

namespace orvel {
namespace {

namespace fs = std::filesystem;

class ProgramFolderRule : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvel-folder-XXXXXX";
        root_ = mkdtemp(tmpl);
        fs::create_directories(root_ / "usr/lib/orvel");
        fs::create_directories(root_ / "home/me");
        fs::create_directories(root_ / "unpacked");
        fs::create_directory_symlink(root_ / "usr/lib/orvel", root_ / "link");
        const char* old = getenv("XDG_CONFIG_HOME");
        oldXdg_ = old ? old : "";
        hadXdg_ = old != nullptr;
        setenv("XDG_CONFIG_HOME", (root_ / "home/me/.config").c_str(), 1);
    }
    void TearDown() override {
        if (hadXdg_) setenv("XDG_CONFIG_HOME", oldXdg_.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(root_);
    }
    fs::path root_;
    std::string oldXdg_;
    bool hadXdg_ = false;
};

TEST_F(ProgramFolderRule, InstalledCopyIsTheInstallFolderByAnyPath) {
    const fs::path installed = root_ / "usr/lib/orvel";
    struct Case {
        fs::path folder;
        bool installed;
    } cases[] = {
        {installed, true},
        {root_ / "usr/lib/orvel/", true},
        {root_ / "usr/lib/../lib/orvel", true},
        {root_ / "link", true},
        {root_ / "unpacked", false},
        {root_ / "usr/lib", false},
        {root_ / "usr/lib/orvel/skins", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsInstalledFolder(c.folder, installed), c.installed) << c.folder;
}

TEST_F(ProgramFolderRule, InstalledCopyKeepsUserFilesInTheUsersFolderEvenWhenWritable) {
    // The test runs with write access to the "installed" tree, as root has to /usr.
    const fs::path installed = root_ / "usr/lib/orvel";
    EXPECT_EQ(ConfigFolderOf(installed, installed), root_ / "home/me/.config/orvel/Config");
    EXPECT_EQ(ConfigFolderOf(root_ / "link", installed), root_ / "home/me/.config/orvel/Config");
    EXPECT_FALSE(fs::exists(root_ / "home/me/.config")) << "finding the folder makes nothing";
    EXPECT_FALSE(fs::exists(installed / "Config")) << "nothing is made in the installed tree";
}

TEST_F(ProgramFolderRule, BundleKeepsUserFilesBesideItsPrograms) {
    const fs::path installed = root_ / "usr/lib/orvel";
    EXPECT_EQ(ConfigFolderOf(root_ / "unpacked", installed), root_ / "unpacked/Config");
    EXPECT_FALSE(fs::exists(root_ / "unpacked/Config")) << "made by the first file written";
    EXPECT_FALSE(fs::exists(root_ / "home/me/.config/orvel"));
    fs::create_directories(root_ / "unpacked/Config");
    EXPECT_EQ(ConfigFolderOf(root_ / "unpacked", installed), root_ / "unpacked/Config");
}

TEST_F(ProgramFolderRule, ReadOnlyBundleFallsBackToTheUsersFolder) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    fs::permissions(root_ / "unpacked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(ConfigFolderOf(root_ / "unpacked", root_ / "usr/lib/orvel"),
              root_ / "home/me/.config/orvel/Config");
    fs::permissions(root_ / "unpacked", fs::perms::owner_all);
}

TEST_F(ProgramFolderRule, TheBuildsBundleIsNotAnInstalledCopy) {
    EXPECT_FALSE(IsInstalledFolder(ORVEL_BUNDLE_DIR));
    EXPECT_EQ(SystemConfigFolder(), std::nullopt) << "the test binary is no installed copy";
}

}  // namespace
}  // namespace orvel
