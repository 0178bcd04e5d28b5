// SPDX-License-Identifier: MIT
// featlink.so loaded by path, driving a real kbdsim through the simulator backend.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/featlink/sim_harness.h"

namespace orvel::test {
namespace {

constexpr uint32_t kEventMsg = 1325;
constexpr uint32_t kPresenceMsg = 1326;

class FeatlinkSim : public ::testing::Test {
  protected:
    FeatlinkSim() { setenv("FEATLINK_BACKEND", "sim", 1); }

    ~FeatlinkSim() override {
        lib.Close_DevMonitor();
        lib.Close_FeatureDevice();
    }

    std::vector<std::string> Log() { return ReadLines(log); }

    int Set(std::vector<uint8_t> report) {
        return lib.SetFeature(report.data(), uint32_t(report.size()));
    }

    // The status read as the agent makes it: a zeroed 100-byte buffer, length 3.
    struct Status {
        int result;
        std::array<uint8_t, 100> buffer;
    };
    Status ReadStatus() {
        Status s{0, {}};
        s.buffer[0] = 0x04;
        s.result = lib.GetFeature(s.buffer.data(), 3);
        return s;
    }

    TempRuntimeDir runtime;
    PostQueue posts;  // outlives the watch, which the destructor closes
    std::filesystem::path log = runtime.path() / "kbdsim.log";
    Featlink lib;
};

std::vector<uint8_t> Report(uint8_t id, std::size_t length, uint8_t fill) {
    std::vector<uint8_t> r(length, fill);
    r[0] = id;
    return r;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (auto b : bytes) s += std::string(s.empty() ? "" : " ") + digits[b >> 4] + digits[b & 15];
    return s;
}

TEST_F(FeatlinkSim, ReportsOfEveryLengthAreLoggedByteExact) {
    KbdsimProcess sim(log);
    ASSERT_EQ(lib.Open_FeatureDevice(), 1);

    const std::vector<std::vector<uint8_t>> reports = {
        {0x05, 0x04, 0x02, 0x05},           // profile select
        {0x04, 0x01, 0xFF, 0, 0, 0, 0, 0},  // sync begin
        Report(0x08, 104, 0xA5),
        Report(0x09, 130, 0x00),
        Report(0x06, 240, 0xFF),
        {0x08},        // short: still logged and taken
        {0x7E, 0x01},  // an id the keyboard does not know
    };
    for (const auto& r : reports) EXPECT_EQ(Set(r), 1);
    auto status = ReadStatus();
    EXPECT_EQ(status.result, 1);
    EXPECT_EQ(status.buffer[1], 1);
    // Only the three bytes asked for are written.
    EXPECT_EQ(status.buffer[2], 0);
    for (std::size_t i = 3; i < status.buffer.size(); ++i) ASSERT_EQ(status.buffer[i], 0);

    auto lines = Log();
    ASSERT_EQ(lines.size(), reports.size() + 1);
    EXPECT_EQ(lines[0], "SET 05 04 02 05");
    EXPECT_EQ(lines[1], "SET 04 01 FF 00 00 00 00 00");
    std::string keyFunctions = "SET 08";
    for (int i = 1; i < 104; ++i) keyFunctions += " A5";
    EXPECT_EQ(lines[2], keyFunctions);
    EXPECT_EQ(lines[3].size(), 4 + 130 * 3 - 1);
    EXPECT_EQ(lines[4].substr(0, 12), "SET 06 FF FF");
    EXPECT_EQ(lines[4].size(), 4 + 240 * 3 - 1);
    EXPECT_EQ(lines[5], "SET 08");
    EXPECT_EQ(lines[6], "SET 7E 01");
    EXPECT_EQ(lines[7], "GET 04 01 00");
}

TEST_F(FeatlinkSim, StatusAnswersBusyWhileToldThenDone) {
    KbdsimProcess sim(log);
    ASSERT_EQ(lib.Open_FeatureDevice(), 1);

    ASSERT_EQ(RunKbdsim({"busy", "2"}).status, 0);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) seen.push_back(ReadStatus().buffer[1]);
    EXPECT_EQ(seen, (std::vector<int>{3, 3, 1}));

    ASSERT_EQ(RunKbdsim({"busy", "forever"}).status, 0);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(ReadStatus().buffer[1], 3);
    ASSERT_EQ(RunKbdsim({"busy", "0"}).status, 0);
    EXPECT_EQ(ReadStatus().buffer[1], 1);
}

TEST_F(FeatlinkSim, RefusedReportsAndFailedReads) {
    KbdsimProcess sim(log);
    ASSERT_EQ(lib.Open_FeatureDevice(), 1);

    ASSERT_EQ(RunKbdsim({"refuse", "1"}).status, 0);
    EXPECT_EQ(Set({0x05, 0x04, 0x00, 0x05}), 0);
    EXPECT_EQ(Set({0x05, 0x04, 0x01, 0x05}), 1);

    ASSERT_EQ(RunKbdsim({"fail-reads", "2"}).status, 0);
    auto failed = ReadStatus();
    EXPECT_EQ(failed.result, 0);
    EXPECT_EQ(failed.buffer[1], 0) << "a failed read leaves the buffer alone";
    EXPECT_EQ(ReadStatus().result, 0);
    EXPECT_EQ(ReadStatus().result, 1);

    // The refused report reached the keyboard and is logged; failed reads answered nothing.
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"SET 05 04 00 05", "SET 05 04 01 05", "GET 04 01 00"}));
}

TEST_F(FeatlinkSim, CallsOutsideAnOpenDeviceFail) {
    EXPECT_EQ(lib.Open_FeatureDevice(), 0) << "no simulator runs yet";
    KbdsimProcess sim(log);
    uint8_t report[4] = {0x05, 0x04, 0x00, 0x05};
    EXPECT_EQ(lib.SetFeature(report, 4), 0);
    EXPECT_EQ(ReadStatus().result, 0);

    ASSERT_EQ(lib.Open_FeatureDevice(), 1);
    EXPECT_EQ(lib.SetFeature(nullptr, 4), 0);
    EXPECT_EQ(lib.SetFeature(report, 0), 0);
    EXPECT_EQ(lib.GetFeature(nullptr, 3), 0);
    lib.Close_FeatureDevice();
    EXPECT_EQ(lib.SetFeature(report, 4), 0);
    EXPECT_EQ(ReadStatus().result, 0);
    lib.Close_FeatureDevice();  // twice is harmless

    ASSERT_EQ(RunKbdsim({"unplug"}).status, 0);
    EXPECT_EQ(lib.Open_FeatureDevice(), 0) << "an unplugged keyboard cannot be opened";
    EXPECT_TRUE(Log().empty());
}

TEST_F(FeatlinkSim, EventsAndPresenceArriveInOrder) {
    auto sim = std::make_unique<KbdsimProcess>(log);
    ASSERT_EQ(lib.Open_DevMonitor(posts.target(), kEventMsg, kPresenceMsg), 1);
    ASSERT_EQ(lib.Open_FeatureDevice(), 1);

    ASSERT_EQ(RunKbdsim({"event", "0x1000", "2"}).status, 0);
    ASSERT_EQ(RunKbdsim({"event", "4096", "0xFFFF"}).status, 0);
    ASSERT_EQ(RunKbdsim({"unplug"}).status, 0);
    EXPECT_EQ(RunKbdsim({"event", "0x1000", "1"}).status, 1) << "an unplugged keyboard is quiet";
    EXPECT_EQ(Set({0x05, 0x04, 0x00, 0x05}), 0) << "and takes no reports";
    ASSERT_EQ(RunKbdsim({"plug"}).status, 0);
    ASSERT_EQ(RunKbdsim({"event", "0x5000", "1"}).status, 0);
    sim->Quit();                                 // the keyboard goes away with its simulator
    sim = std::make_unique<KbdsimProcess>(log);  // and a new one arrives

    const std::vector<Posted> expected = {
        {kEventMsg, 0x1000, 2}, {kEventMsg, 0x1000, 0xFFFF}, {kPresenceMsg, 0, 0},
        {kPresenceMsg, 1, 0},   {kEventMsg, 0x5000, 1},      {kPresenceMsg, 0, 0},
        {kPresenceMsg, 1, 0},
    };
    EXPECT_EQ(posts.WaitFor(expected.size()), expected);

    // Reopened after the arrival, as the agent does, the new keyboard takes reports.
    ASSERT_EQ(lib.Open_FeatureDevice(), 1);
    EXPECT_EQ(Set({0x05, 0x04, 0x03, 0x05}), 1);
}

TEST_F(FeatlinkSim, TwoThreadsSendingAtOnceAreSerialised) {
    KbdsimProcess sim(log);
    ASSERT_EQ(lib.Open_FeatureDevice(), 1);
    constexpr int kEach = 300;
    std::atomic<int> failures{0};
    // One thread sends key function reports and polls, as the worker does; the other sends
    // link state reports, as the window thread does at exit.
    std::thread worker([&] {
        for (int i = 0; i < kEach; ++i) {
            if (Set(Report(0x08, 104, uint8_t(i))) != 1) ++failures;
            auto s = ReadStatus();
            if (s.result != 1 || s.buffer[0] != 0x04 || s.buffer[1] != 1) ++failures;
        }
    });
    std::thread window([&] {
        for (int i = 0; i < kEach; ++i)
            if (Set({0x10, 0x08, uint8_t(i), 0, 0, 0, 0, 0}) != 1) ++failures;
    });
    worker.join();
    window.join();
    EXPECT_EQ(failures, 0);

    // Every report arrived whole, and each thread's reports in its own order.
    int nextKeys = 0, nextLink = 0, gets = 0;
    for (const auto& line : Log()) {
        if (line.rfind("SET 08", 0) == 0) {
            ASSERT_EQ(line, "SET " + Hex(Report(0x08, 104, uint8_t(nextKeys))));
            ++nextKeys;
        } else if (line.rfind("SET 10 08 ", 0) == 0) {
            ASSERT_EQ(line, "SET " + Hex({0x10, 0x08, uint8_t(nextLink), 0, 0, 0, 0, 0}));
            ++nextLink;
        } else {
            ASSERT_EQ(line, "GET 04 01 00");
            ++gets;
        }
    }
    EXPECT_EQ(nextKeys, kEach);
    EXPECT_EQ(nextLink, kEach);
    EXPECT_EQ(gets, kEach);
}

TEST_F(FeatlinkSim, StateShowsWhatTheReportsPutOnTheKeyboard) {
    KbdsimProcess sim(log);
    ASSERT_EQ(lib.Open_FeatureDevice(), 1);
    auto keys = Report(0x08, 104, 0x00);
    keys[1] = 0x68;
    keys[2] = 1;  // profile 1
    const uint8_t macroKey[5] = {0x03, 0x00, 27, 0, 0};
    std::copy(std::begin(macroKey), std::end(macroKey), keys.begin() + 4 + 5 * 6);
    ASSERT_EQ(Set({0x05, 0x04, 0x01, 0x05}), 1);
    ASSERT_EQ(Set(keys), 1);
    ASSERT_EQ(Set({0x10, 0x08, 0x01, 0, 0, 0, 0, 0}), 1);

    auto text = RunKbdsim({"state"});
    ASSERT_EQ(text.status, 0) << text.out;
    EXPECT_NE(text.out.find("current profile: 2\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("link state: 01\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("    key 7: macro slot 27\n"), std::string::npos) << text.out;

    auto json = RunKbdsim({"state", "--json"});
    ASSERT_EQ(json.status, 0);
    auto state = nlohmann::json::parse(json.out);
    EXPECT_EQ(state["currentProfile"], 1);
    EXPECT_EQ(state["profiles"][1]["keyFunctions"][6]["slot"], 27);
    EXPECT_TRUE(state["profiles"][0]["keyFunctions"].is_null());
}

// Twenty full macros make a state far larger than one packet: both forms come whole.
TEST_F(FeatlinkSim, StateOfAKeyboardFullOfMacrosIsPrintedWhole) {
    KbdsimProcess sim(log);
    ASSERT_EQ(lib.Open_FeatureDevice(), 1);
    for (int j = 0; j < 20; ++j) {
        auto macro = Report(0x09, 130, 0x00);
        macro[1] = 0x82;
        macro[2] = 0;
        macro[3] = uint8_t(j + 1);  // slot
        macro[4] = 1;
        std::memset(&macro[5], 'A' + j, 23);
        macro[29] = 50;
        for (int k = 0; k < 50; ++k) {
            macro[30 + 2 * k] = uint8_t(k % 2 ? 0x85 : 0x05);  // released / pressed, 25 ms
            macro[31 + 2 * k] = 0x04;
        }
        ASSERT_EQ(Set(macro), 1);
    }

    auto json = RunKbdsim({"state", "--json"});
    ASSERT_EQ(json.status, 0);
    EXPECT_GT(json.out.size(), 8192u);
    auto state = nlohmann::json::parse(json.out);  // throws when cut
    const auto& macros = state["profiles"][0]["macros"];
    ASSERT_EQ(macros.size(), 20u);
    EXPECT_EQ(macros[19]["slot"], 20);
    EXPECT_EQ(macros[19]["events"].size(), 50u);

    auto text = RunKbdsim({"state"});
    ASSERT_EQ(text.status, 0);
    EXPECT_GT(text.out.size(), 8192u);
    EXPECT_NE(text.out.find(std::string(23, 'T')), std::string::npos) << "the last macro's name";
    EXPECT_EQ(text.out.back(), '\n');
}

TEST(KbdsimCommand, SaysSoWhenNoSimulatorRuns) {
    TempRuntimeDir runtime;
    auto r = RunKbdsim({"plug"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("no simulated keyboard is running"), std::string::npos) << r.out;
    EXPECT_EQ(RunKbdsim({"frobnicate"}).status, 2);
    auto help = RunKbdsim({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("~/.cache/orvel/run when XDG_RUNTIME_DIR is unset"), std::string::npos)
        << help.out;
}

// A runtime folder that cannot hold the simulator's socket is named, with the limit.
TEST(KbdsimCommand, RuntimeFolderTooDeepForItsSocketSaysSo) {
    TempRuntimeDir runtime;
    const std::filesystem::path deep = runtime.path() / std::string(100, 'd');
    std::filesystem::create_directory(deep);
    setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    auto r = RunKbdsim({"serve"});
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    EXPECT_EQ(r.status, 1);
    const std::string socket = (deep / "orvel" / "kbdsim.socket.new").string();
    EXPECT_NE(r.out.find("the runtime folder's path is too long: " + socket + " is " +
                         std::to_string(socket.size()) + " bytes, a socket path holds at most 107"),
              std::string::npos)
        << r.out;
}

TEST(KbdsimCommand, OneSimulatorPerRuntimeFolder) {
    TempRuntimeDir runtime;
    KbdsimProcess sim(runtime.path() / "log");
    auto second = RunKbdsim({"serve"});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.out.find("already running"), std::string::npos) << second.out;
    EXPECT_EQ(RunKbdsim({"busy", "-1"}).status, 2);
    EXPECT_EQ(RunKbdsim({"event", "0x10000", "0"}).status, 2);
}

// The settings file is read from the library's own folder, wherever that is; the
// environment wins over it.
TEST(FeatlinkSettings, FileBesideTheLibraryChoosesTheBackend) {
    TempRuntimeDir runtime;
    const auto folder = runtime.path() / "bundle";
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(BundleDir() / "featlink.so", folder / "featlink.so");
    std::ofstream(folder / "featlink.ini") << "[Device]\r\nBackend=sim\r\n";
    KbdsimProcess sim(runtime.path() / "log");

    unsetenv("FEATLINK_BACKEND");
    {
        Featlink lib(folder / "featlink.so");
        EXPECT_EQ(lib.Open_FeatureDevice(), 1);
        lib.Close_FeatureDevice();
    }
    // A second copy, so that the first one's settings are not reused.
    std::filesystem::copy_file(folder / "featlink.so", folder / "featlink2.so");
    setenv("FEATLINK_BACKEND", "hid", 1);
    Featlink lib(folder / "featlink2.so");
    EXPECT_EQ(lib.Open_FeatureDevice(), 0) << "no hidraw keyboard here: the file was overruled";
}

// The real backend's watch (udev and hidapi enumeration) starts and stops cleanly on a
// machine without the keyboard, and reports calls on a closed device as failures.
TEST(FeatlinkHid, WatchStartsAndStopsWithoutAKeyboard) {
    TempRuntimeDir runtime;
    setenv("FEATLINK_BACKEND", "hid", 1);
    // A copy of its own, so that no earlier test's backend is reused.
    std::filesystem::copy_file(BundleDir() / "featlink.so", runtime.path() / "featlink.so");
    PostQueue posts;
    Featlink lib(runtime.path() / "featlink.so");
    EXPECT_EQ(lib.Open_DevMonitor(posts.target(), kEventMsg, kPresenceMsg), 1);
    EXPECT_EQ(lib.Open_DevMonitor(posts.target(), kEventMsg, kPresenceMsg), 0) << "already open";
    uint8_t status[3] = {0x04, 0, 0};
    EXPECT_EQ(lib.GetFeature(status, 3), 0);
    lib.Close_DevMonitor();
    lib.Close_DevMonitor();
    EXPECT_EQ(lib.Open_DevMonitor(posts.target(), kEventMsg, kPresenceMsg), 1) << "reopens";
    lib.Close_DevMonitor();
}

// The runtime folder keeps others out; the simulator checks its peers all the same. Opened up
// on purpose here, a connection from another user must get no answer.
TEST(KbdsimCommand, RefusesAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
    TempRuntimeDir runtime;
    KbdsimProcess sim(runtime.path() / "log");
    const auto socketPath = runtime.path() / "orvel" / "kbdsim.socket";
    ASSERT_EQ(chmod(runtime.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(socketPath.parent_path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(socketPath.c_str(), 0666), 0);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 0: refused as it should be; 1: answered; 2: could not even try.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, socketPath.c_str());
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(2);
        const char request[] = "Cstate";
        if (send(fd, request, sizeof request - 1, MSG_NOSIGNAL) < 0) _exit(0);
        char reply[64];
        _exit(recv(fd, reply, sizeof reply, 0) > 0 ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(RunKbdsim({"state"}).status, 0) << "and still serves its own user";
}

}  // namespace
}  // namespace orvel::test
