// SPDX-License-Identifier: MIT
#pragma once
// A headless sway of the tests' own, run as an unprivileged user (sway refuses root), with
// Xwayland; clients are focused with swaymsg.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <fstream>

#include "desktop_session.h"
#include "switch_scenario.h"

namespace orvel::e2e {

using namespace std::chrono_literals;

// Lets the tests' own user (root in CI) in to the Xwayland server, which admits only the
// compositor's user; done as that user, from a child that changes its ids.
inline bool AdmitOwnUser(const SessionUser& user, const std::string& display) {
    if (!user.switches()) return true;
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(user.gid) != 0 || setuid(user.uid) != 0) _exit(2);
        xcb_connection_t* x = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(x)) _exit(3);
        static const char address[] = "localuser\0root";
        xcb_generic_error_t* error = xcb_request_check(
            x, xcb_change_hosts_checked(x, XCB_HOST_MODE_INSERT, XCB_FAMILY_SERVER_INTERPRETED,
                                        sizeof address - 1, reinterpret_cast<const uint8_t*>(address)));
        const bool ok = !error;
        free(error);
        xcb_disconnect(x);
        _exit(ok ? 0 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class SwaySession final : public FocusDesktop {
  public:
    SwaySession() : folder_(user_) {
        sway_ = FindTool("sway");
        swaymsg_ = FindTool("swaymsg");
        if (sway_.empty() || swaymsg_.empty() || FindTool("Xwayland").empty() ||
            (user_.switches() && FindTool("setpriv").empty()))
            return;
        const fs::path run = folder_.path();
        {
            std::ofstream config(run / "config");
            config << "xwayland enable\n"
                   << "exec sh -c 'echo \"$DISPLAY\" > " << (run / "display.tmp").string()
                   << " && mv " << (run / "display.tmp").string() << " "
                   << (run / "display").string() << "'\n";
        }
        process_ = StartAs(user_, sway_, {"-c", (run / "config").string()},
                           {{"XDG_RUNTIME_DIR", run.string()},
                            {"HOME", run.string()},
                            {"WLR_BACKENDS", "headless"},
                            {"WLR_LIBINPUT_NO_DEVICES", "1"},
                            {"WLR_RENDERER", "pixman"},
                            {"DISPLAY", ""},
                            {"WAYLAND_DISPLAY", ""},
                            {"SWAYSOCK", ""}},
                           run / "sway.log");
        started_ = WaitUntil(
            [&] {
                for (const auto& entry : fs::directory_iterator(run))
                    if (entry.path().filename().string().starts_with("sway-ipc."))
                        socket_ = entry.path().string();
                return !socket_.empty() && fs::exists(run / "wayland-1") &&
                       fs::exists(run / "display");
            },
            20s);
        if (!started_) return;
        display_ = ReadText(run / "display");
        while (!display_.empty() && (display_.back() == '\n' || display_.back() == ' '))
            display_.pop_back();
        started_ = WaitUntil([&] { return AdmitOwnUser(user_, display_); }, 20s);
    }
    ~SwaySession() {
        clients_.clear();
        process_.Signal(SIGTERM);
        process_.Wait(5s);
    }

    bool installed() const { return !sway_.empty() && !swaymsg_.empty(); }
    bool started() const { return started_; }
    std::string Log() const override { return ReadText(folder_.path() / "sway.log"); }
    const std::string& socket() const { return socket_; }
    const std::string& display() const { return display_; }
    std::map<std::string, std::string> ClientEnv() const override {
        return {{"XDG_RUNTIME_DIR", folder_.path().string()},
                {"WAYLAND_DISPLAY", "wayland-1"},
                {"DISPLAY", display_},
                {"SWAYSOCK", socket_}};
    }

    // Starts a client and waits until sway shows its window.
    pid_t StartClient(const fs::path& program, const std::vector<std::string>& args,
                      const std::string&) override {
        clients_.push_back(Process::Start(program, args, ClientEnv(),
                                          folder_.path() / (program.filename().string() + ".log")));
        const pid_t pid = clients_.back().pid();
        const bool shown =
            WaitUntil([&] { return Swaymsg({"[pid=" + std::to_string(pid) + "]", "nop"}); }, 20s);
        return shown ? pid : -1;
    }
    bool Focus(pid_t pid) override { return Swaymsg({"[pid=" + std::to_string(pid) + "] focus"}); }

  private:
    bool Swaymsg(const std::vector<std::string>& args) {
        std::vector<std::string> all{"-s", socket_};
        all.insert(all.end(), args.begin(), args.end());
        auto out = RunCommand(swaymsg_, all, ClientEnv());
        return out && out->find("\"success\": true") != std::string::npos;
    }

    SessionUser user_;
    SessionFolder folder_;
    std::string sway_, swaymsg_, socket_, display_;
    Process process_;
    std::vector<Process> clients_;
    bool started_ = false;
};

}  // namespace orvel::e2e
