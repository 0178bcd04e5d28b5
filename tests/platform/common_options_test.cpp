// SPDX-License-Identifier: MIT
// The options every program answers before it starts anything.
#include "platform/common_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel {
namespace {

std::string Drain(std::FILE* f) {
    std::string text;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
    std::fclose(f);
    return text;
}

struct Outcome {
    std::optional<int> status;
    std::string out, err;
};

Outcome Answer(std::vector<const char*> args, OptionReach reach) {
    args.insert(args.begin(), "prog");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    auto status = AnswerCommonOptions(int(args.size()), args.data(),
                                      {"prog", "usage: prog [1]\n", reach}, out, err);
    return {status, Drain(out), Drain(err)};
}

TEST(CommonOptions, AnsweredOrRefusedBeforeTheProgramStarts) {
    const auto every = OptionReach::EveryArgument, first = OptionReach::FirstArgument;
    const std::string version = std::string("prog (Orvel) ") + ORVEL_EXPECTED_VERSION + "\n";
    struct Case {
        std::vector<const char*> args;
        OptionReach reach;
        std::optional<int> status;
        std::string out;
        bool error;
    } cases[] = {
        {{}, every, std::nullopt, "", false},
        {{"1"}, every, std::nullopt, "", false},
        {{"--help"}, every, 0, "usage: prog [1]\n", false},
        {{"-h"}, every, 0, "usage: prog [1]\n", false},
        {{"1", "--help"}, every, 0, "usage: prog [1]\n", false},
        {{"--version"}, every, 0, version, false},
        {{"--verbose"}, every, 2, "", true},
        {{"-x", "--help"}, every, 2, "", true},
        {{"--", "-x"}, every, std::nullopt, "", false},
        {{"-"}, every, std::nullopt, "", false},
        {{"post", "T", "-1"}, first, std::nullopt, "", false},
        {{"post", "--help"}, first, std::nullopt, "", false},
        {{"--version", "x"}, first, 0, version, false},
        {{"--bogus"}, first, 2, "", true},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const char* a : c.args) line += std::string(a) + " ";
        Outcome o = Answer(c.args, c.reach);
        EXPECT_EQ(o.status, c.status) << line;
        EXPECT_EQ(o.out, c.out) << line;
        EXPECT_EQ(!o.err.empty(), c.error) << line << o.err;
    }
    EXPECT_NE(Answer({"--verbose"}, every).err.find("'--verbose'"), std::string::npos);
}

}  // namespace
}  // namespace orvel
