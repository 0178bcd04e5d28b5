// SPDX-License-Identifier: MIT
#include "games/vdf.h"

#include <gtest/gtest.h>

#include "games/steam_library.h"

namespace orvel::games {
namespace {

TEST(Vdf, ReadsNestedBlocksEscapesCommentsAndConditions) {
    const auto doc = ParseVdf(R"(// written by Steam
"AppState"
{
	"appid"		"292030"
	"name"		"Say \"Hi\"\\Bye"
	bare	value
	"UserConfig" { "language" "english" }
	"LauncherPath" "C:\\x" [$WIN32]
	"after"	"condition"
}
)");
    ASSERT_TRUE(doc);
    const VdfNode* app = doc->Find("appstate");  // keys are found without regard to case
    ASSERT_TRUE(app && app->block);
    EXPECT_EQ(app->Value("appid"), "292030");
    EXPECT_EQ(app->Value("name"), "Say \"Hi\"\\Bye");
    EXPECT_EQ(app->Value("bare"), "value");
    EXPECT_EQ(app->Find("UserConfig")->Value("language"), "english");
    EXPECT_EQ(app->Value("LauncherPath"), "C:\\x");
    EXPECT_EQ(app->Value("after"), "condition");
    EXPECT_EQ(app->Value("UserConfig"), std::nullopt);  // a block is no value
}

TEST(Vdf, RefusesWhatIsNotVdf) {
    std::string deep;
    for (int i = 0; i < kVdfMaxDepth + 1; ++i) deep += "\"k\" {";
    for (const char* text : {"\"a\" {", "\"a\" \"b", "\"a\"", "}", "\"a\" { } }", "\"a\" [$X",
                             "\"a\" [$X] \"b\""}) {
        std::string error;
        EXPECT_FALSE(ParseVdf(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    EXPECT_FALSE(ParseVdf(deep));
    EXPECT_TRUE(ParseVdf(""));
}

TEST(Vdf, LibraryFoldersInBothLayouts) {
    const auto current = ParseVdf(R"("libraryfolders"
{
	"contentstatsid"	"-123"
	"0" { "path" "/home/u/.local/share/Steam" "apps" { "570" "123" } }
	"1" { "path" "/mnt/games" }
	"2" { "label" "no path" }
})");
    const auto old = ParseVdf(R"("LibraryFolders" { "TimeNextStatsReport" "1" "1" "/mnt/old" "2" "relative" })");
    ASSERT_TRUE(current && old);
    using P = std::vector<std::filesystem::path>;
    EXPECT_EQ(LibraryFoldersOf(*current), (P{"/home/u/.local/share/Steam", "/mnt/games"}));
    EXPECT_EQ(LibraryFoldersOf(*old), (P{"/mnt/old"}));
}

TEST(Vdf, SteamsToolsAreKnownByIdOrName) {
    EXPECT_TRUE(IsSteamTool("1493710", "Proton Experimental"));
    EXPECT_TRUE(IsSteamTool("2805730", "Proton 9.0"));
    EXPECT_TRUE(IsSteamTool("1628350", "Steam Linux Runtime 3.0 (sniper)"));
    EXPECT_TRUE(IsSteamTool("228980", "Steamworks Common Redistributables"));
    EXPECT_TRUE(IsSteamTool("1826330", "Proton EasyAntiCheat Runtime"));
    EXPECT_FALSE(IsSteamTool("570", "Dota 2"));
    EXPECT_FALSE(IsSteamTool("1", "Protonic Storm"));  // a word of its own, not a prefix
}

}  // namespace
}  // namespace orvel::games
