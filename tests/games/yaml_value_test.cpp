// SPDX-License-Identifier: MIT
#include "games/yaml_value.h"

#include <gtest/gtest.h>

namespace orvel::games {
namespace {

TEST(YamlValue, TheKeyOfTheSectionOnly) {
    const char* file = R"(# Lutris game file
exe: /top/level/is/not/it
game:
  args: -windowed
  working_dir: /games/x
  nested:
    exe: /deeper/is/not/it
  exe: '/games/it''s #1/Game.exe'   # the one
  prefix: /games/x
system:
  exe: /not/this/either
)";
    EXPECT_EQ(YamlValue(file, "game", "exe"), "/games/it's #1/Game.exe");
    EXPECT_EQ(YamlValue(file, "game", "prefix"), "/games/x");
    EXPECT_EQ(YamlValue(file, "system", "exe"), "/not/this/either");
    EXPECT_EQ(YamlValue(file, "game", "missing"), std::nullopt);
    EXPECT_EQ(YamlValue(file, "wine", "exe"), std::nullopt);
}

TEST(YamlValue, ScalarForms) {
    struct Case {
        const char* text;
        std::optional<std::string> exe;
    } cases[] = {
        {"game:\n  exe: /a/b c.exe\n", "/a/b c.exe"},
        {"game:\r\n  exe: /a/b#c.exe # note\r\n", "/a/b#c.exe"},
        {"game:\n    exe: \"/a/\\\"q\\\".exe\"\n", "/a/\"q\".exe"},
        {"game:\n  exe: 'unclosed\n", std::nullopt},
        {"game:\n  exe:\n    nested: 1\n", std::nullopt},
        {"game:\n  exe: {a: 1}\n", std::nullopt},
        {"game: {exe: /flow/is/not/read}\n", std::nullopt},
        {"game:\n  executable: /other/key\n", std::nullopt},
        {"gamer:\n  exe: /other/section\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(YamlValue(c.text, "game", "exe"), c.exe) << c.text;
}

}  // namespace
}  // namespace orvel::games
