// SPDX-License-Identifier: MIT
#include "tools/orvel/cli.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "settings/macro_library.h"
#include "settings/settings_file.h"
#include "tools/orvel/control_commands.h"
#include "tools/orvel/games_command.h"
#include "tools/orvel/library_json.h"
#include "tools/orvel/profile_json.h"

namespace orvel::tool {
namespace {

constexpr int kOk = 0, kFileError = 1, kUsageError = 2;
// Far above any real input; a bound so that a wrong file named by mistake is not read whole.
constexpr std::size_t kMaxInputFile = 256u << 20;

}  // namespace

const char* const kMainHelp =
    "usage: orvel <command> ...\n"
    "\n"
    "Readable views of the keyboard's files, and profile files made from them.\n"
    "\n"
    "  orvel profile to-json FILE.gkp           print a profile file as JSON\n"
    "  orvel profile from-json FILE.json OUT.gkp write a profile file from JSON\n"
    "  orvel macros list [sequence.dat]         print the macro library as JSON\n"
    "  orvel settings show [Config.data]        print the settings record as JSON\n"
    "  orvel games [--json]                     list the installed games and their links\n"
    "  orvel status [--json]                    the agent, the keyboard and the profiles\n"
    "  orvel use N|next|previous                select a profile now\n"
    "  orvel name N TEXT                        name a profile\n"
    "  orvel link N TARGET|--none               link a profile to a program, or unlink it\n"
    "\n"
    "Each command takes --help. Exit status: 0 done, 1 a file could not be read or\n"
    "written, 2 a wrong command line or an input that is not valid (nothing is changed),\n"
    "3 the agent is not running, 4 the keyboard is not connected.\n"
    "\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n";

namespace {

constexpr const char* kToJsonHelp =
    "usage: orvel profile to-json FILE.gkp\n"
    "\n"
    "Prints the profile as JSON: name, linked program, the ordinary keys that send\n"
    "another code than from the factory (\"keyMap\": position name -> key), the twenty\n"
    "programmable keys' functions, the device-state words, and in \"extra\" every\n"
    "further byte the file holds, so that from-json gives the same file back.\n"
    "Key names are fixed US-layout names; a key without a name is \"#<code>\".\n";

constexpr const char* kFromJsonHelp =
    "usage: orvel profile from-json FILE.json OUT.gkp\n"
    "\n"
    "Writes the profile file that FILE.json describes (the format of to-json). Only the\n"
    "fields given are needed: a key not listed keeps its factory function, and so does\n"
    "everything else. Keys are given by name (any case), \"#<code>\" or a number.\n"
    "Functions: factory; combination {\"sends\": [up to 4 keys]}; single key\n"
    "{\"sends\": key}; media {\"media\": name}; macro {\"name\", \"repeat\" (1..255),\n"
    "\"index\", \"events\": [\"<key> pressed|released <delay ms>\"]}; other\n"
    "{\"functionKind\", \"functionGroup\"}. An invalid file is reported with the field at\n"
    "fault, exit status 2, and OUT.gkp is not written.\n";

constexpr const char* kMacrosHelp =
    "usage: orvel macros list [sequence.dat]\n"
    "\n"
    "Prints the macro library (default: the one the programs use, sequence.dat in\n"
    "~/.config/orvel/Config for an installed copy, in Config/ for a bundle) as JSON:\n"
    "index, name, repeat count and events of every macro, in library order; an empty\n"
    "list when there is no library yet.\n";

constexpr const char* kSettingsHelp =
    "usage: orvel settings show [Config.data]\n"
    "\n"
    "Prints the settings record (default: the programs' Config/Config.data) as JSON:\n"
    "the current profile, the header words and change flags, and each profile's name,\n"
    "linked program, remapped keys and key functions.\n";

bool WantsHelp(const std::vector<std::string>& args) {
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

int Usage(std::ostream& err, const char* help) {
    err << help;
    return kUsageError;
}

std::optional<std::string> ReadFile(const std::string& path, std::size_t limit) {
    FileRead file = ReadRegularFilePrefix(path, limit);
    if (!file.ok()) {
        // The callers say why with errno.
        errno = file.status == FileReadStatus::Unreadable ? file.error
                : file.status == FileReadStatus::Missing  ? ENOENT
                                                          : EINVAL;
        return std::nullopt;
    }
    return std::move(file.bytes);
}

void Print(std::ostream& out, const Json& j) {
    // Replacement characters were put in by the UTF-16 conversion already; dump never throws.
    out << j.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
}

int ProfileToJsonCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
    if (args.size() != 1) return Usage(err, kToJsonHelp);
    auto data = ReadFile(args[0], kProfileSize + 1);
    if (!data) {
        err << "orvel: cannot read " << args[0] << ": " << std::strerror(errno) << "\n";
        return kFileError;
    }
    // A file of another length is not a profile: showing it padded or cut would pass a
    // wrong file off as a real one.
    if (data->size() != kProfileSize) {
        err << "orvel: " << args[0] << " is not a profile file: it has "
            << (data->size() > kProfileSize ? "more than " : "")
            << std::min(data->size(), kProfileSize) << " bytes, a profile " << kProfileSize
            << "\n";
        return kFileError;
    }
    auto profile = std::make_unique<tagPROFILE>();
    std::memcpy(profile.get(), data->data(), kProfileSize);
    Print(out, ProfileToJson(*profile));
    return kOk;
}

int ProfileFromJsonCommand(const std::vector<std::string>& args, std::ostream& err) {
    if (args.size() != 2) return Usage(err, kFromJsonHelp);
    auto text = ReadFile(args[0], kMaxInputFile);
    if (!text) {
        err << "orvel: cannot read " << args[0] << ": " << std::strerror(errno) << "\n";
        return kFileError;
    }
    if (text->size() == kMaxInputFile) {
        err << "orvel: " << args[0] << ": larger than any profile's JSON\n";
        return kUsageError;
    }
    std::filesystem::path out(args[1]);
    if (out.has_parent_path() && !std::filesystem::is_directory(out.parent_path())) {
        err << "orvel: cannot write " << args[1] << ": no such folder\n";
        return kFileError;
    }
    Json json;
    try {
        json = Json::parse(*text);
    } catch (const Json::exception& e) {
        err << "orvel: " << args[0] << ": not valid JSON: " << e.what() << "\n";
        return kUsageError;
    }
    auto profile = std::make_unique<tagPROFILE>();
    try {
        ProfileFromJson(json, *profile);
    } catch (const JsonInputError& e) {
        err << "orvel: " << args[0] << ": " << e.what() << "\n";
        return kUsageError;
    }
    if (!ReplaceFileContents(args[1], std::as_bytes(std::span(profile.get(), 1)))) {
        err << "orvel: cannot write " << args[1] << ": " << std::strerror(errno) << "\n";
        return kFileError;
    }
    return kOk;
}

int MacrosListCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() > 1) return Usage(err, kMacrosHelp);
    std::filesystem::path path = args.empty() ? MacroLibraryPath() : std::filesystem::path(args[0]);
    // A user who has recorded nothing yet has no library file: that is an empty library.
    // A file named on the command line must exist.
    std::error_code ec;
    if (args.empty() && !std::filesystem::exists(path, ec)) {
        Print(out, {{"file", path.string()}, {"macros", Json::array()}});
        return kOk;
    }
    // Read here rather than by the library loader, so that a folder or an unreadable file is
    // reported instead of shown as an empty library.
    // Whole or not at all: a file larger than any library is damaged, not a library to cut.
    const FileRead file = ReadRegularFile(path, kMacroLibraryMaxBytes);
    if (!file.ok()) {
        err << "orvel: cannot read " << path.string() << ": "
            << FileReadReason(file, kMacroLibraryMaxBytes) << "\n";
        return kFileError;
    }
    MacroLibrary library;
    LoadMacroLibrary(library, IniFile::Parse(file.bytes));
    Print(out, {{"file", path.string()}, {"macros", MacroLibraryToJson(library)}});
    return kOk;
}

int SettingsShowCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
    if (args.size() > 1) return Usage(err, kSettingsHelp);
    std::string path = args.empty() ? SettingsFilePath().string() : args[0];
    auto data = ReadFile(path, kSettingsRecordSize);
    if (!data) {
        err << "orvel: cannot read " << path << ": " << std::strerror(errno) << "\n";
        return kFileError;
    }
    auto record = std::make_unique<SettingsRecord>();
    std::memset(record.get(), 0, sizeof *record);
    std::memcpy(record.get(), data->data(), data->size());
    Json j = {{"file", path}};
    j.update(SettingsToJson(*record, data->size()));
    Print(out, j);
    return kOk;
}

}  // namespace

int RunOrvel(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             AgentLink* agent) {
    if (args.empty()) return Usage(err, kMainHelp);
    const std::string& group = args[0];
    if (group == "--help" || group == "-h" || group == "help") {
        out << kMainHelp;
        return kOk;
    }
    if (group == "games") {
        const std::vector<std::string> options(args.begin() + 1, args.end());
        if (!WantsHelp(options)) return GamesCommand(options, out, err);
        out << kGamesHelp;
        return kOk;
    }
    if (IsControlCommand(group)) {
        if (!agent) {
            err << "orvel: " << group << ": no way to reach the agent here\n";
            return kFileError;
        }
        return RunControlCommand(args, *agent, out, err);
    }
    std::string command = args.size() > 1 ? args[1] : "";
    std::vector<std::string> rest(
        args.begin() + std::min<std::ptrdiff_t>(2, std::ptrdiff_t(args.size())), args.end());
    struct Command {
        const char* group;
        const char* name;
        const char* help;
    };
    static constexpr Command kCommands[] = {
        {"profile", "to-json", kToJsonHelp},
        {"profile", "from-json", kFromJsonHelp},
        {"macros", "list", kMacrosHelp},
        {"settings", "show", kSettingsHelp},
    };
    for (const auto& c : kCommands) {
        if (group != c.group || command != c.name) continue;
        if (WantsHelp(rest)) {
            out << c.help;
            return kOk;
        }
        try {
            if (command == "to-json") return ProfileToJsonCommand(rest, out, err);
            if (command == "from-json") return ProfileFromJsonCommand(rest, err);
            if (command == "list") return MacrosListCommand(rest, out, err);
            return SettingsShowCommand(rest, out, err);
        } catch (const std::exception& e) {
            err << "orvel: " << e.what() << "\n";
            return kFileError;
        }
    }
    // "orvel profile --help" and the like: the help of that group's commands.
    bool knownGroup = false;
    for (const auto& c : kCommands) {
        if (group != c.group) continue;
        knownGroup = true;
        if (command == "--help" || command == "-h") out << c.help << "\n";
    }
    if (knownGroup && (command == "--help" || command == "-h")) return kOk;
    err << "orvel: unknown command \"" << group << (command.empty() ? "" : " " + command)
        << "\"\n\n";
    return Usage(err, kMainHelp);
}

}  // namespace orvel::tool
