// SPDX-License-Identifier: MIT
// The commands that steer the agent, against an agent that answers in-process: what each
// command asks for, how answers become exit statuses, and bad input refused before anything
// is asked.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/orvel/cli.h"
#include "tools/orvel/json_input.h"

namespace orvel::tool {
namespace {

using Outcome = AgentAnswer::Outcome;

class FakeAgent final : public AgentLink {
  public:
    AgentAnswer Call(std::string_view method, const std::vector<AgentArgument>& args) override {
        std::string call(method);
        for (const AgentArgument& a : args) {
            call += " [" + (std::holds_alternative<int>(a) ? std::to_string(std::get<int>(a))
                                                          : std::get<std::string>(a)) + "]";
        }
        calls.push_back(call);
        return answer;
    }
    bool AgentWindowExists() override { return windowExists; }

    AgentAnswer answer{Outcome::kReply, "3"};
    bool windowExists = false;
    std::vector<std::string> calls;
};

class OrvelControlTest : public ::testing::Test {
  protected:
    int Run(std::vector<std::string> args) {
        out_.str({});
        err_.str({});
        agent_.calls.clear();
        return RunOrvel(args, out_, err_, &agent_);
    }

    FakeAgent agent_;
    std::ostringstream out_, err_;
};

TEST_F(OrvelControlTest, CommandsAskTheAgentForWhatTheySay) {
    struct Case {
        std::vector<std::string> args;
        std::string call;
    };
    const Case cases[] = {
        {{"use", "3"}, "SelectProfile [3]"},
        {{"use", "next"}, "NextProfile"},
        {{"use", "previous"}, "PreviousProfile"},
        {{"name", "2", "  Racing "}, "SetName [2] [  Racing ]"},
        {{"name", "2", ""}, "SetName [2] []"},
        {{"name", "1", "--", "-dash-"}, "SetName [1] [-dash-]"},
        {{"name", "1", std::string(50, 'x')},
         "SetName [1] [" + std::string(50, 'x') + "]"},
        {{"link", "2", "/usr/bin/xterm"}, "SetLink [2] [/usr/bin/xterm]"},
        {{"link", "4", "--none"}, "SetLink [4] []"},
        {{"link", "5", "--none"}, "SetLink [5] []"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), 0) << c.call << ": " << err_.str();
        EXPECT_EQ(agent_.calls, std::vector<std::string>{c.call});
    }
    Run({"use", "3"});
    EXPECT_EQ(out_.str(), "profile 3\n");
}

TEST_F(OrvelControlTest, BadInputIsRefusedBeforeTheAgentIsAsked) {
    // "é" is one UTF-16 unit in two bytes: fifty of them still fit the name field.
    std::string fiftyE;
    for (int i = 0; i < 50; ++i) fiftyE += "\xC3\xA9";
    ASSERT_EQ(Run({"name", "1", fiftyE}), 0);

    const std::vector<std::vector<std::string>> cases = {
        {"use"},
        {"use", "0"},
        {"use", "6"},
        {"use", "03"},
        {"use", "3", "4"},
        {"use", "last"},
        {"use", "--fast", "3"},
        {"status", "--verbose"},
        {"status", "now"},
        {"name", "6", "x"},
        {"name", "1"},
        {"name", "1", std::string(51, 'x')},
        {"name", "1", fiftyE + "e"},
        {"name", "1", "\xFF\xFE"},
        {"name", "1", "--none"},
        {"link", "5", "/usr/bin/xterm"},
        {"link", "1", std::string(500, 'l')},
        {"link", "1", "  "},
        {"link", "1"},
        {"link", "1", "--none", "/usr/bin/xterm"},
        {"link", "x", "--none"},
    };
    for (const auto& args : cases) {
        std::string line;
        for (const auto& a : args) line += a.substr(0, 20) + " ";
        EXPECT_EQ(Run(args), 2) << line;
        EXPECT_TRUE(agent_.calls.empty()) << line;
        EXPECT_NE(err_.str().find("orvel: "), std::string::npos) << line;
        EXPECT_EQ(out_.str(), "") << line;
    }
}

TEST_F(OrvelControlTest, AnswersBecomeExitStatuses) {
    struct Case {
        AgentAnswer answer;
        bool windowExists;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{Outcome::kReply, "1"}, false, 0, ""},
        {{Outcome::kNoAgent, "no session bus"}, false, 3, "the agent is not running"},
        {{Outcome::kNoAgent, "no session bus"}, true, 3, "not on a session bus"},
        {{Outcome::kNoKeyboard, "x"}, false, 4, "the keyboard is not connected"},
        {{Outcome::kRefused, "profiles are numbered 1 to 5"}, false, 2, "profiles are numbered"},
        {{Outcome::kFailed, "org.x.Timeout: late"}, false, 1, "late"},
    };
    for (const Case& c : cases) {
        agent_.answer = c.answer;
        agent_.windowExists = c.windowExists;
        EXPECT_EQ(Run({"use", "next"}), c.status) << c.says;
        EXPECT_NE(err_.str().find(c.says), std::string::npos) << err_.str();
    }
}

TEST_F(OrvelControlTest, StatusAddsThatTheAgentRuns) {
    agent_.answer = {Outcome::kReply,
                     R"({"keyboard_connected":true,"current_profile":3,"profiles":[)"
                     R"({"number":1,"name":"","link":""},{"number":2,"name":"Racing","link":"/usr/bin/xterm"},)"
                     R"({"number":3,"name":"","link":""},{"number":4,"name":"","link":""},)"
                     R"({"number":5,"name":"","link":""}],)"
                     R"("front":{"program":"xterm","pid":42,"source":"X11","profile":2}})"};
    ASSERT_EQ(Run({"status", "--json"}), 0) << err_.str();
    const Json j = Json::parse(out_.str());
    EXPECT_EQ(j["agent_running"], true);
    EXPECT_EQ(j["keyboard_connected"], true);
    EXPECT_EQ(j["current_profile"], 3);
    EXPECT_EQ(j["profiles"][1]["link"], "/usr/bin/xterm");
    EXPECT_EQ(j["front"]["profile"], 2);

    ASSERT_EQ(Run({"status"}), 0);
    EXPECT_EQ(out_.str(),
              "agent: running\n"
              "keyboard: connected\n"
              "profile in use: 3\n"
              "  1  Profile 1\n"
              "  2  Racing  (follows /usr/bin/xterm)\n"
              "* 3  Profile 3\n"
              "  4  Profile 4\n"
              "  5  Profile 5\n"
              "in front: xterm (pid 42), told by X11; profile 2 follows it\n");

    agent_.answer = {Outcome::kReply, "not json"};
    EXPECT_EQ(Run({"status"}), 1);
}

}  // namespace
}  // namespace orvel::tool
