// SPDX-License-Identifier: MIT
#pragma once
// How the orvel tool reaches the running agent: one call of the agent's control interface
// (org.orvel.Agent1 on the session bus) and its answer. The program calls over the bus; the
// tests answer in-process.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvel::tool {

struct AgentAnswer {
    enum class Outcome {
        kReply,       // done; `text` holds the reply (a JSON text, or a profile number)
        kNoAgent,     // no session bus, or no agent on it
        kRefused,     // the agent found the input wrong; `text` says why
        kNoKeyboard,  // the keyboard is not connected; nothing was changed
        kFailed,      // no answer, or an answer of another kind; `text` says what happened
    };
    Outcome outcome = Outcome::kFailed;
    std::string text;
};

using AgentArgument = std::variant<int, std::string>;

class AgentLink {
  public:
    virtual ~AgentLink() = default;
    virtual AgentAnswer Call(std::string_view method, const std::vector<AgentArgument>& args) = 0;
    // The agent's window endpoint answers: it runs, whether or not the bus reaches it.
    virtual bool AgentWindowExists() = 0;
};

}  // namespace orvel::tool
