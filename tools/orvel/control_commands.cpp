// SPDX-License-Identifier: MIT
#include "tools/orvel/control_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/bounded_file.h"
#include "platform/named_mutex.h"
#include "platform/runtime_dir.h"
#include "platform/window_messages.h"
#include "settings/profile_labels.h"
#include "settings/settings_file.h"
#include "tools/orvel/json_input.h"
#include "tools/orvel/utf_text.h"

namespace orvel::tool {
namespace {

using Outcome = AgentAnswer::Outcome;

constexpr int kOk = 0, kFailed = 1, kUsageError = 2;

constexpr const char* kStatusHelp =
    "usage: orvel status [--json]\n"
    "\n"
    "Says whether the agent runs and the keyboard is connected, which profile is in use,\n"
    "each profile's name and linked program, and the program in front as the agent sees it\n"
    "(with the desktop that told it, and the profile linked to it). Without the agent, the\n"
    "profiles come from the settings file. --json prints the same as one JSON object for\n"
    "scripts; orvel(1) lists its fields.\n";

constexpr const char* kUseHelp =
    "usage: orvel use N|next|previous\n"
    "\n"
    "Selects profile N (1 to 5) now, as choosing it on the keyboard does: the keyboard is\n"
    "told, the choice is saved, the notice shows it and the window follows. next and\n"
    "previous go round 1 to 5 from the profile in use. Needs the running agent (exit\n"
    "status 3 without it) and the keyboard (exit status 4 without it).\n";

constexpr const char* kNameHelp =
    "usage: orvel name N TEXT\n"
    "\n"
    "Names profile N (1 to 5), as the window's Apply does: saved, and shown by an open\n"
    "window at once; nothing is sent to the keyboard. Blanks around TEXT are dropped; an\n"
    "empty TEXT gives the profile back its numbered name. A name holds at most 50\n"
    "characters. Without the agent, the settings file is changed.\n";

constexpr const char* kLinkHelp =
    "usage: orvel link N TARGET\n"
    "       orvel link N --none\n"
    "\n"
    "Links profile N (1 to 4) to a program: while the keyboard is connected, the agent\n"
    "selects the profile whenever that program is in front. TARGET is the program's path\n"
    "or file name (only its file name is compared); --none removes the link. Profile 5 is\n"
    "never linked. Applied as the window's Apply applies it; without the agent, the\n"
    "settings file is changed.\n";

struct Parsed {
    std::vector<std::string> words;  // operands, in order
    bool help = false;
    bool json = false;
    bool none = false;
    std::string unknown;  // the first option not known
};

// `allowed` lists the options this command takes besides --help; after "--" every word is an
// operand, so a name may begin with a dash.
Parsed ParseArgs(const std::vector<std::string>& args, std::initializer_list<const char*> allowed) {
    Parsed p;
    bool operandsOnly = false;
    for (const std::string& a : args) {
        if (operandsOnly || a.size() < 2 || a[0] != '-') {
            p.words.push_back(a);
            continue;
        }
        if (a == "--") {
            operandsOnly = true;
        } else if (a == "--help" || a == "-h") {
            p.help = true;
        } else if (std::find(allowed.begin(), allowed.end(), a) == allowed.end()) {
            if (p.unknown.empty()) p.unknown = a;
        } else if (a == "--json") {
            p.json = true;
        } else if (a == "--none") {
            p.none = true;
        }
    }
    return p;
}

int Refuse(std::ostream& err, const std::string& why) {
    err << "orvel: " << why << "; nothing was changed\n";
    return kUsageError;
}

// "1" to "5" only: no signs, blanks or leading zeros that another reader would take otherwise.
std::optional<int> ProfileNumber(const std::string& word) {
    if (word.size() != 1 || word[0] < '1' || word[0] > '0' + kProfileCount) return std::nullopt;
    return word[0] - '0';
}

// The text as the record will hold it; nullopt when it is not valid UTF-8.
std::optional<std::u16string> RecordText(const std::string& utf8) {
    std::u16string text = ToUtf16(utf8);
    if (ToUtf8(text) != utf8) return std::nullopt;
    return TrimBlanks(text);
}

int NoAgent(AgentLink& agent, std::ostream& err, const char* doing) {
    if (agent.AgentWindowExists()) {
        err << "orvel: the agent runs, but not on a session bus that this command can reach;\n"
               "       "
            << doing << "\n";
    } else {
        err << "orvel: the agent is not running (start it with orvel-agent); " << doing << "\n";
    }
    return kExitNoAgent;
}

// The answer of a call that changes something, as an exit status.
int Finish(const AgentAnswer& answer, AgentLink& agent, std::ostream& err) {
    switch (answer.outcome) {
        case Outcome::kReply:
            return kOk;
        case Outcome::kNoAgent:
            return NoAgent(agent, err, "nothing was changed");
        case Outcome::kRefused:
            return Refuse(err, answer.text);
        case Outcome::kNoKeyboard:
            err << "orvel: the keyboard is not connected; nothing was changed\n";
            return kExitNoKeyboard;
        case Outcome::kFailed:
            break;
    }
    err << "orvel: the agent did not do it: " << answer.text << "\n";
    return kFailed;
}

std::string Utf8(const std::u16string& text) {
    return ToUtf8(text);
}

// The settings file's record; null (errno says why, when it can) when it cannot be read.
std::unique_ptr<SettingsRecord> ReadRecord(const std::filesystem::path& path) {
    errno = 0;
    // Read as every file of ours is: a fifo or a device at the name is not waited on.
    const FileRead file = ReadRegularFilePrefix(path, sizeof(SettingsRecord));
    if (!file.ok()) {
        errno = file.status == FileReadStatus::Unreadable ? file.error
                : file.status == FileReadStatus::Missing  ? ENOENT
                                                          : EINVAL;
        return nullptr;
    }
    if (file.bytes.empty()) return nullptr;
    auto record = std::make_unique<SettingsRecord>();
    std::memset(record.get(), 0, sizeof *record);
    // A shorter file fills the beginning, as the programs read it.
    std::memcpy(record.get(), file.bytes.data(), file.bytes.size());
    return record;
}

Json OfflineStatus() {
    Json j = {{"agent_running", false}, {"keyboard_connected", false}, {"current_profile", 1}};
    std::unique_ptr<SettingsRecord> record = ReadRecord(SettingsFilePath());
    if (record && record->currentProfile >= 0 && record->currentProfile < kProfileCount) {
        j["current_profile"] = record->currentProfile + 1;
    }
    Json profiles = Json::array();
    for (int p = 0; p < kProfileCount; ++p) {
        profiles.push_back({{"number", p + 1},
                            {"name", record ? Utf8(TrimBlanks(record->profiles[p].profileName.str())) : ""},
                            {"link", record ? Utf8(record->profiles[p].linkedProgram.str()) : ""}});
    }
    j["profiles"] = profiles;
    j["front"] = nullptr;
    return j;
}

void PrintStatusText(const Json& j, std::ostream& out) {
    const bool running = j["agent_running"].get<bool>();
    out << "agent: " << (running ? "running" : "not running") << "\n";
    if (running) {
        out << "keyboard: " << (j["keyboard_connected"].get<bool>() ? "connected" : "not connected")
            << "\n";
    }
    const int current = j["current_profile"].get<int>();
    out << "profile in use: " << current << (running ? "" : " (as last saved)") << "\n";
    for (const Json& p : j["profiles"]) {
        const int number = p["number"].get<int>();
        const std::string name = p["name"].get<std::string>();
        const std::string link = p["link"].get<std::string>();
        out << (number == current ? "* " : "  ") << number << "  "
            << (name.empty() ? "Profile " + std::to_string(number) : name);
        if (!link.empty()) out << "  (follows " << link << ")";
        out << "\n";
    }
    if (!running) return;
    const Json& front = j["front"];
    if (front.is_null()) {
        out << "in front: nothing the desktop tells of\n";
        return;
    }
    out << "in front: " << front["program"].get<std::string>();
    if (front["pid"].get<long long>() > 0) out << " (pid " << front["pid"].get<long long>() << ")";
    out << ", told by " << front["source"].get<std::string>() << "; ";
    if (front["profile"].is_null()) {
        out << "no profile follows it\n";
    } else {
        out << "profile " << front["profile"].get<int>() << " follows it\n";
    }
}

int StatusCommand(const Parsed& p, AgentLink& agent, std::ostream& out, std::ostream& err) {
    if (!p.words.empty()) return Refuse(err, "status takes no operands");
    const AgentAnswer answer = agent.Call("Status", {});
    Json j;
    if (answer.outcome == Outcome::kNoAgent) {
        if (agent.AgentWindowExists()) return NoAgent(agent, err, "its state is unknown");
        j = OfflineStatus();
    } else if (answer.outcome != Outcome::kReply) {
        return Finish(answer, agent, err);
    } else {
        Json reply = Json::parse(answer.text, nullptr, false);
        if (!reply.is_object() || !reply.contains("current_profile") || !reply.contains("profiles")) {
            err << "orvel: the agent's status is not what this orvel reads\n";
            return kFailed;
        }
        j = {{"agent_running", true}};
        j.update(reply);
    }
    if (p.json) {
        out << j.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
    } else {
        PrintStatusText(j, out);
    }
    return kOk;
}

int UseCommand(const Parsed& p, AgentLink& agent, std::ostream& out, std::ostream& err) {
    if (p.words.size() != 1) return Refuse(err, "use takes one profile: 1 to 5, next or previous");
    const std::string& which = p.words[0];
    AgentAnswer answer;
    if (which == "next") {
        answer = agent.Call("NextProfile", {});
    } else if (which == "previous") {
        answer = agent.Call("PreviousProfile", {});
    } else if (auto number = ProfileNumber(which)) {
        answer = agent.Call("SelectProfile", {*number});
    } else {
        return Refuse(err, "no profile \"" + which + "\": profiles are 1 to 5, next or previous");
    }
    const int status = Finish(answer, agent, err);
    if (status == kOk) out << "profile " << answer.text << "\n";
    return status;
}

// A name or link for the settings file itself, under the lock the agent holds while it
// runs, so that no agent starts from the file while it is being replaced.
int ChangeFileOffline(int index, bool name, const std::u16string& text, AgentLink& agent,
                      std::ostream& err) {
    const auto dir = RuntimeDir();
    NamedLock lock;
    const LockAttempt attempt =
        dir ? NamedLock::TryAcquire(*dir / RuntimeObjectFileName("mutex", kShareMutexName), lock)
            : LockAttempt::Failed;
    if (attempt == LockAttempt::HeldElsewhere) {
        if (agent.AgentWindowExists()) return NoAgent(agent, err, "nothing was changed");
        // An agent between its start and its window, or another orvel changing the file.
        err << "orvel: the settings are in use by another program just now; nothing was "
               "changed\n";
        return kExitNoAgent;
    }
    if (attempt == LockAttempt::Failed) {
        err << "orvel: cannot take the settings lock in the runtime folder; nothing was changed\n";
        return kFailed;
    }
    const std::filesystem::path path = SettingsFilePath();
    std::unique_ptr<SettingsRecord> record = ReadRecord(path);
    if (!record) {
        err << "orvel: cannot read " << path.string() << ": "
            << (errno ? std::strerror(errno) : "it is empty")
            << " (the agent or the window makes it at their first start); nothing was changed\n";
        return kFailed;
    }
    tagPROFILE& profile = record->profiles[index];
    if (name) {
        profile.profileName.assign(text);
    } else {
        profile.linkedProgram.assign(text);
    }
    int error = 0;
    if (!WriteSettingsFile(*record, path, &error)) {
        err << "orvel: cannot write " << path.string() << ": "
            << (error < 0 ? "it could not be read, and is kept: " : "")
            << std::strerror(error < 0 ? -error : error) << "; it is as it was\n";
        return kFailed;
    }
    return kOk;
}

int LabelCommand(const Parsed& p, bool name, AgentLink& agent, std::ostream& err) {
    const char* usage = name ? "name takes a profile (1 to 5) and a text"
                             : "link takes a profile (1 to 4) and a program, or --none";
    const std::size_t operands = name || !p.none ? 2 : 1;
    if (p.words.size() != operands || (name && p.none)) return Refuse(err, usage);
    const std::optional<int> number = ProfileNumber(p.words[0]);
    if (!number) return Refuse(err, "no profile \"" + p.words[0] + "\": profiles are 1 to 5");
    const int index = *number - 1;
    const std::string utf8 = p.none ? std::string() : p.words[1];
    const std::optional<std::u16string> text = RecordText(utf8);
    if (!text) return Refuse(err, "the text is not valid UTF-8");
    if (!name && !p.none && text->empty()) {
        return Refuse(err, "an empty program links nothing; --none removes a link");
    }
    const LabelFault fault = name ? CheckProfileName(index, *text) : CheckProfileLink(index, *text);
    if (fault != LabelFault::kNone) return Refuse(err, LabelFaultText(fault));

    const AgentAnswer answer = agent.Call(name ? "SetName" : "SetLink", {*number, utf8});
    if (answer.outcome != Outcome::kNoAgent || agent.AgentWindowExists()) {
        return Finish(answer, agent, err);
    }
    return ChangeFileOffline(index, name, *text, agent, err);
}

}  // namespace

bool IsControlCommand(const std::string& word) {
    return word == "status" || word == "use" || word == "name" || word == "link";
}

int RunControlCommand(const std::vector<std::string>& args, AgentLink& agent, std::ostream& out,
                      std::ostream& err) {
    const std::string& command = args.at(0);
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const char* help = command == "status" ? kStatusHelp
                       : command == "use"  ? kUseHelp
                       : command == "name" ? kNameHelp
                                           : kLinkHelp;
    const Parsed p = ParseArgs(rest, command == "status" ? std::initializer_list<const char*>{"--json"}
                                     : command == "link" ? std::initializer_list<const char*>{"--none"}
                                                         : std::initializer_list<const char*>{});
    if (p.help) {
        out << help;
        return kOk;
    }
    if (!p.unknown.empty()) {
        err << "orvel: " << command << ": unknown option " << p.unknown << "; nothing was changed\n\n"
            << help;
        return kUsageError;
    }
    if (command == "status") return StatusCommand(p, agent, out, err);
    if (command == "use") return UseCommand(p, agent, out, err);
    return LabelCommand(p, command == "name", agent, err);
}

}  // namespace orvel::tool
