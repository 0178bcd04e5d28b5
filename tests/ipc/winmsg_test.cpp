// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "platform/endpoint.h"
#include "tests/ipc/ipc_test_support.h"
#include "tools/winmsg/winmsg_cli.h"

namespace orvel::winmsg {
namespace {

TEST(WinmsgNumbers, DecimalOrHex) {
    struct Case {
        const char* text;
        bool negative;
        std::optional<uint64_t> value;
    } cases[] = {
        {"1224", false, 1224},
        {"0x4C8", false, 0x4C8},
        {"0XffffFFFFffffFFFF", false, UINT64_MAX},
        {"18446744073709551616", false, std::nullopt},  // one past 64 bits
        {"-1", true, UINT64_MAX},
        {"-0x10", true, uint64_t(-16)},
        {"-9223372036854775808", true, uint64_t(INT64_MIN)},
        {"-9223372036854775809", true, std::nullopt},
        {"-1", false, std::nullopt},
        {"", false, std::nullopt},
        {"0x", false, std::nullopt},
        {"12a", false, std::nullopt},
        {" 1", false, std::nullopt},
        {"+1", false, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text, c.negative), c.value) << c.text;
}

TEST(WinmsgCommandLine, ParsesEachForm) {
    auto post = ParseCommandLine({"post", "Orvel", "1256", "1", "-2"}).invocation;
    ASSERT_TRUE(post);
    EXPECT_EQ(post->command, Command::Post);
    EXPECT_EQ(post->title, "Orvel");
    EXPECT_EQ(post->msg, 1256u);
    EXPECT_EQ(post->wParam, 1u);
    EXPECT_EQ(post->lParam, -2);

    // With --class the first word is the message, not a title.
    auto byClass = ParseCommandLine({"post", "--class", "Osd", "1324", "0x5"}).invocation;
    ASSERT_TRUE(byClass);
    EXPECT_EQ(byClass->title, "");
    EXPECT_EQ(byClass->cls, "Osd");
    EXPECT_EQ(byClass->msg, 1324u);
    EXPECT_EQ(byClass->wParam, 5u);

    auto listen =
        ParseCommandLine({"listen", "T", "--class", "C", "--count", "3", "--timeout", "0.5"})
            .invocation;
    ASSERT_TRUE(listen);
    EXPECT_EQ(listen->title, "T");
    EXPECT_EQ(listen->cls, "C");
    EXPECT_EQ(listen->count, 3u);
    EXPECT_EQ(listen->timeout, 0.5);

    for (std::vector<std::string> bad : {
             std::vector<std::string>{},
             {"send", "T", "1"},
             {"post", "T"},
             {"post", "T", "0x100000000"},  // message numbers are 32-bit
             {"post", "T", "1", "2", "3", "4"},
             {"post", "T", "1", "-2"},  // wParam is unsigned
             {"find"},
             {"find", "--class"},
             {"listen", "T", "--count", "0"},
             {"listen", "T", "--timeout", "-1"},
             {"listen", "T", "--bogus"},
         })
        EXPECT_FALSE(ParseCommandLine(bad).invocation) << (bad.empty() ? "" : bad[0]);
}

// Runs the real tool and returns its exit status.
int RunWinmsg(std::vector<std::string> args) {
    std::string line = std::string(ORVEL_BUNDLE_DIR) + "/winmsg";
    for (auto& a : args) line += " '" + a + "'";
    return WEXITSTATUS(std::system((line + " 2>/dev/null").c_str()));
}

TEST(WinmsgTool, ListenPrintsWhatFindAndPostDeliver) {
    testing::ScopedRuntimeDir runtime;
    std::string command =
        std::string(ORVEL_BUNDLE_DIR) + "/winmsg listen Orvel --class Cfg --count 3 --timeout 20";
    FILE* listener = popen(command.c_str(), "r");
    ASSERT_TRUE(listener);
    // The listener's window exists once find says so; the loop bounds a broken run.
    for (int i = 0; i < 2000 && !FindWindowByTitle("Orvel"); ++i) usleep(10000);
    EXPECT_EQ(RunWinmsg({"find", "Orvel"}), 0);
    EXPECT_EQ(RunWinmsg({"find", "--class", "Cfg", "--title", "Orvel"}), 0);
    EXPECT_EQ(RunWinmsg({"find", "Nobody"}), 1);
    EXPECT_EQ(RunWinmsg({"post", "Nobody", "1"}), 1);
    EXPECT_EQ(RunWinmsg({"post", "x"}), 2);
    EXPECT_EQ(RunWinmsg({"post", "Orvel", "1256"}), 0);
    EXPECT_EQ(RunWinmsg({"post", "--class", "Cfg", "0x4E7", "0xFFFFFFFFFFFFFFFF", "-9"}), 0);
    EXPECT_EQ(RunWinmsg({"post", "Orvel", "16", "0", "1"}), 0);
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, listener)) out += buf;
    EXPECT_EQ(WEXITSTATUS(pclose(listener)), 0);
    EXPECT_EQ(out, "1256 0 0\n1255 18446744073709551615 -9\n16 0 1\n");
}

TEST(WinmsgTool, ListenTimesOutAndRefusesATakenName) {
    testing::ScopedRuntimeDir runtime;
    auto owner = Endpoint::Create("Taken");
    ASSERT_TRUE(owner);
    EXPECT_EQ(RunWinmsg({"listen", "Taken", "--timeout", "0"}), 3);
    EXPECT_EQ(RunWinmsg({"listen", "Free", "--timeout", "0"}), 0);
    EXPECT_EQ(RunWinmsg({"listen", "Free", "--count", "1", "--timeout", "0"}), 1);
}

}  // namespace
}  // namespace orvel::winmsg
