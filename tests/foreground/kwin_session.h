// SPDX-License-Identifier: MIT
#pragma once
// A headless KWin of the tests' own on a private session bus; clients are
// focused by small KWin scripts.

#include <signal.h>

#include <fstream>

#include "desktop_session.h"
#include "switch_scenario.h"

namespace orvel::e2e {

using namespace std::chrono_literals;

// Without Xwayland clients: KWin 5.27's Xwayland, started beside the suite's many Xvfb
// servers, made another test's freshly started Xvfb unreachable (seen with config_e2e), so the
// KWin tests keep to Wayland clients; Xwayland windows are the X11 source's, tested under sway
// and GNOME. The session's DISPLAY is still handed on, as a Plasma session has it.
//
// Where the installed binary carries file capabilities that a container refuses, a plain
// copy starts; KWin picks its own platform plugin only under its own file name.
class KWinSession final : public FocusDesktop {
  public:
    // `xwayland`: with KWin's Xwayland, as a Plasma session has it.
    explicit KWinSession(bool xwayland = false)
        : folder_(self_), bus_(folder_.path()), xwayland_(xwayland) {
        const std::string kwin = FindTool("kwin_wayland");
        gdbus_ = FindTool("gdbus");
        if (kwin.empty() || gdbus_.empty() || bus_.address().empty())
            return;
        installed_ = true;
        const fs::path run = folder_.path();
        fs::create_directories(run / "bin");
        fs::copy_file(kwin, run / "bin" / "kwin_wayland");
        // KWin's first client tells the test the Xwayland display it was given.
        {
            std::ofstream tell(run / "tell-display");
            tell << "#!/bin/sh\necho \"$DISPLAY\" > '" << (run / "display.tmp").string()
                 << "' && mv '" << (run / "display.tmp").string() << "' '"
                 << (run / "display").string() << "'\n";
        }
        fs::permissions(run / "tell-display", fs::perms::owner_all);
        started_ = Start();
    }
    ~KWinSession() override {
        clients_.clear();
        process_.Signal(SIGTERM);
        process_.Wait(5s);
    }

    // Ends KWin (and with it its clients and its Xwayland) and starts a new one on the same bus.
    bool Restart(int signal = SIGTERM) {
        clients_.clear();
        process_.Signal(signal);
        process_.Wait(10s);
        fs::remove(folder_.path() / "display");
        started_ = Start();
        return started_;
    }

  private:
    bool Start() {
        const fs::path run = folder_.path();
        std::vector<std::string> args{"--virtual", "--no-lockscreen", "--socket", "wayland-orvel",
                                      "--width", "1280", "--height", "800"};
        if (xwayland_) args.push_back("--xwayland");
        args.push_back((run / "tell-display").string());
        process_ = Process::Start(
            run / "bin" / "kwin_wayland", args,
            {{"XDG_RUNTIME_DIR", run.string()},
             {"HOME", run.string()},
             {"XDG_CONFIG_HOME", (run / "config").string()},
             {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
             {"KWIN_COMPOSE", "Q"},  // software painting
             {"QT_LOGGING_RULES", "kwin_scripting.debug=true"},
             {"QT_QPA_PLATFORM", ""},
             {"DISPLAY", ""},
             {"WAYLAND_DISPLAY", ""}},
            run / "kwin.log");
        const bool up = WaitUntil(
            [&] {
                return fs::exists(run / "display") &&
                       Gdbus({"call", "--session", "-d", "org.freedesktop.DBus", "-o",
                              "/org/freedesktop/DBus", "-m", "org.freedesktop.DBus.NameHasOwner",
                              "org.kde.KWin"})
                               .find("true") != std::string::npos;
            },
            30s);
        display_ = ReadText(run / "display");
        while (!display_.empty() && display_.back() == '\n') display_.pop_back();
        return up;
    }

  public:
    bool installed() const { return installed_; }
    bool started() const { return started_; }
    std::string Log() const override { return ReadText(folder_.path() / "kwin.log"); }
    std::map<std::string, std::string> ClientEnv() const override {
        return {{"XDG_RUNTIME_DIR", folder_.path().string()},
                {"WAYLAND_DISPLAY", "wayland-orvel"},
                {"DISPLAY", display_},
                {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
                {"SWAYSOCK", ""}};
    }
    pid_t StartClient(const fs::path& program, const std::vector<std::string>& args,
                      const std::string& title) override {
        clients_.push_back(Process::Start(program, args, ClientEnv(),
                                          folder_.path() / (program.filename().string() + ".log")));
        const pid_t pid = clients_.back().pid();
        titles_[pid] = title;
        return WaitUntil([&] { return RunScript(pid, false); }, 20s) ? pid : -1;
    }
    bool Focus(pid_t pid) override { return RunScript(pid, true); }
    // Loads and starts a script of the caller's; it stays loaded.
    void StartScript(const std::string& name, const std::string& script) {
        const fs::path file = folder_.path() / (name + ".js");
        {
            std::ofstream out(file);
            out << script;
        }
        for (std::vector<std::string> call :
             {std::vector<std::string>{"org.kde.kwin.Scripting.loadScript", file.string(), name},
              std::vector<std::string>{"org.kde.kwin.Scripting.start"}}) {
            std::vector<std::string> all{"call", "--session", "-d", "org.kde.KWin", "-o",
                                         "/Scripting", "-m"};
            all.insert(all.end(), call.begin(), call.end());
            Gdbus(all);
        }
    }
    const std::string& busAddress() const { return bus_.address(); }
    pid_t pid() const { return process_.pid(); }
    // The Wayland display's socket by its full path, for a client with a runtime folder of
    // its own.
    std::string DisplayPath() const { return (folder_.path() / "wayland-orvel").string(); }
    // What a script of the caller's prints as `expression`; nullopt when KWin did not run it.
    std::optional<std::string> Evaluate(const std::string& expression) {
        const std::string name = "orvel-eval-" + std::to_string(++scripts_);
        const fs::path file = folder_.path() / (name + ".js");
        {
            std::ofstream out(file);
            out << "print('" << name << " [' + (" << expression << ") + ']');\n";
        }
        Scripting({"org.kde.kwin.Scripting.loadScript", file.string(), name});
        Scripting({"org.kde.kwin.Scripting.start"});
        const std::string marker = name + " [";
        std::optional<std::string> result;
        WaitUntil(
            [&] {
                const std::string log = Log();
                const auto at = log.find(marker);
                if (at == std::string::npos) return false;
                const auto end = log.find("]\n", at);
                if (end == std::string::npos) return false;
                result = log.substr(at + marker.size(), end - at - marker.size());
                return true;
            },
            5s);
        Scripting({"org.kde.kwin.Scripting.unloadScript", name});
        return result;
    }

  private:
    // Finds the window of `pid` (and activates it), and says in KWin's log whether it did.
    // KWin knows no pid for an Xwayland window without _NET_WM_PID: the title finds it then.
    std::string FocusScript(pid_t pid, bool activate, const std::string& marker) {
        const std::string p = std::to_string(pid);
        return "var list = workspace.windowList ? workspace.windowList() : workspace.clientList();\n"
               "var found = false;\n"
               "for (var i = 0; i < list.length; ++i) {\n"
               "  if (list[i].pid != " + p + " && !(list[i].pid == 0 && list[i].caption == '" +
               titles_[pid] + "')) continue;\n"
               "  found = true;\n" +
               (activate ? "  if (workspace.activeWindow !== undefined) workspace.activeWindow = list[i];\n"
                           "  else workspace.activeClient = list[i];\n"
                         : "") +
               "}\n"
               "var pids = []; for (var j = 0; j < list.length; ++j) pids.push(list[j].pid);\n"
               "print('" + marker + " ' + (found ? 'found' : 'missing') + ' among ' + pids.join(','));\n";
    }
    // Loads a script into KWin, runs it and unloads it again.
    bool RunScript(pid_t pid, bool activate) {
        const std::string name = "orvel-test-" + std::to_string(++scripts_);
        const fs::path file = folder_.path() / (name + ".js");
        {
            std::ofstream out(file);
            out << FocusScript(pid, activate, name);
        }
        const auto scripting = [&](std::vector<std::string> args) {
            std::vector<std::string> all{"call", "--session", "-d", "org.kde.KWin", "-o",
                                         "/Scripting", "-m"};
            all.insert(all.end(), args.begin(), args.end());
            return Gdbus(all);
        };
        scripting({"org.kde.kwin.Scripting.loadScript", file.string(), name});
        scripting({"org.kde.kwin.Scripting.start"});
        bool found = false;
        WaitUntil(
            [&] {
                const std::string log = Log();
                found = log.find(name + " found") != std::string::npos;
                return found || log.find(name + " missing") != std::string::npos;
            },
            5s);
        scripting({"org.kde.kwin.Scripting.unloadScript", name});
        return found;
    }
    std::string Scripting(std::vector<std::string> call) {
        std::vector<std::string> all{"call", "--session", "-d", "org.kde.KWin", "-o",
                                     "/Scripting", "-m"};
        all.insert(all.end(), call.begin(), call.end());
        return Gdbus(all);
    }
    std::string Gdbus(const std::vector<std::string>& args) {
        return RunCommand(gdbus_, args, ClientEnv()).value_or("");
    }

    SessionUser self_{SessionUser::Self()};
    SessionFolder folder_;
    PrivateBus bus_;
    std::string gdbus_, display_;
    Process process_;
    std::vector<Process> clients_;
    bool xwayland_ = false;
    bool installed_ = false, started_ = false;
    int scripts_ = 0;
    std::map<pid_t, std::string> titles_;
};

}  // namespace orvel::e2e
