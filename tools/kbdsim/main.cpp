// SPDX-License-Identifier: MIT
// kbdsim: the keyboard as the agent sees it, for tests, demos and development without the
// hardware. `serve` is the keyboard; every other command talks to the one that is serving.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "featlink/sim_wire.h"
#include "platform/common_options.h"
#include "tools/kbdsim/sim_server.h"
#include "platform/file_size_signal.h"

namespace {

constexpr const char* kUsage = R"(kbdsim: the simulated keyboard

usage:
  kbdsim serve [--log FILE]   be the keyboard until 'kbdsim quit' (or Ctrl-C); with --log,
                              append one line per feature report received:
                              "SET " + its bytes, "GET " + the bytes answered
  kbdsim event CODE VALUE     report an event; numbers are decimal or 0x-hex
                              (e.g. 'kbdsim event 0x1000 2' picks profile 2)
  kbdsim unplug               the keyboard leaves; reports are refused until 'plug'
  kbdsim plug                 the keyboard arrives
  kbdsim busy N|forever       the next N status reads answer busy (3); 'busy 0' ends it
  kbdsim refuse N             the next N feature reports are refused
  kbdsim fail-reads N         the next N feature reads fail
  kbdsim state [--json]       what the keyboard now holds, decoded
  kbdsim quit                 stop the simulator
  kbdsim -h, --help           print this help and exit
  kbdsim --version            print the version and exit

The simulator listens in the private runtime folder ($XDG_RUNTIME_DIR/orvel, or
~/.cache/orvel/run when XDG_RUNTIME_DIR is unset), one per folder. featlink.so talks to it when FEATLINK_BACKEND=sim is set
or featlink.ini says Backend=sim.
)";

int Serve(int argc, char** argv) {
    std::string log;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
            log = argv[++i];
        } else {
            std::fprintf(stderr, "kbdsim: usage: kbdsim serve [--log FILE]\n");
            return 2;
        }
    }
    std::string error;
    auto server = orvel::kbdsim::SimServer::Start(log, error);
    if (!server) {
        std::fprintf(stderr, "kbdsim: %s\n", error.c_str());
        return 1;
    }
    // Whoever started us may wait for this line: from now on the keyboard answers.
    std::printf("kbdsim: serving at %s\n", server->socketPath().c_str());
    std::fflush(stdout);
    server->Run();
    return 0;
}

int Command(int argc, char** argv) {
    int fd = orvel::simwire::Connect();
    if (fd < 0) {
        auto path = orvel::simwire::SocketPath();
        const std::string where = path ? path->string() : "the runtime folder";
        if (errno == EACCES)
            std::fprintf(stderr, "kbdsim: the simulator at %s belongs to another user\n",
                         where.c_str());
        else
            std::fprintf(stderr,
                         "kbdsim: no simulated keyboard is running (nothing answers at %s);\n"
                         "start one with 'kbdsim serve --log FILE'\n",
                         where.c_str());
        return 1;
    }
    std::vector<uint8_t> packet{orvel::simwire::kControl};
    for (int i = 1; i < argc; ++i) {
        if (i > 1) packet.push_back(0);
        packet.insert(packet.end(), argv[i], argv[i] + std::strlen(argv[i]));
    }
    // The answer is printed only once it is complete: a cut one must not pass for whole.
    std::string text;
    std::optional<std::vector<uint8_t>> reply;
    bool sent = orvel::simwire::Send(fd, packet);
    while (sent && (reply = orvel::simwire::Receive(fd)) && !reply->empty() &&
           (*reply)[0] == orvel::simwire::kControlText) {
        text.append(reply->begin() + 1, reply->end());
    }
    close(fd);
    if (!sent || !reply || reply->size() < 2 || (*reply)[0] != orvel::simwire::kControl) {
        std::fprintf(stderr, "kbdsim: the simulator did not answer%s\n",
                     text.empty() ? "" : " in full");
        return 1;
    }
    const int status = (*reply)[1];
    text.append(reply->begin() + 2, reply->end());
    std::fwrite(text.data(), 1, text.size(), status == 0 ? stdout : stderr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    orvel::IgnoreFileSizeLimitSignal();
    if (auto answered =
            orvel::AnswerCommonOptions(argc, argv, {"kbdsim", kUsage, orvel::OptionReach::FirstArgument}))
        return *answered;
    if (argc < 2 || std::strcmp(argv[1], "help") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    if (std::strcmp(argv[1], "serve") == 0) return Serve(argc, argv);
    static const char* const kCommands[] = {"event",  "unplug",     "plug",  "busy",
                                            "refuse", "fail-reads", "state", "quit"};
    for (const char* c : kCommands)
        if (std::strcmp(argv[1], c) == 0) return Command(argc, argv);
    std::fprintf(stderr, "kbdsim: unknown command '%s' (see 'kbdsim --help')\n", argv[1]);
    return 2;
}
