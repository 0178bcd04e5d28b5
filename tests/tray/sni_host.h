// SPDX-License-Identifier: MIT
#pragma once
// A StatusNotifier host's side for the tray tests: a private session bus, the watcher that a
// host keeps on it, and the host's calls made with dbus-send.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"

namespace orvel {
namespace testing {

// The registry that a tray host keeps on the session bus. It lives on a thread of its own, so
// that it answers while the test's thread waits for it.
class StatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
  public:
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const {
        QMutexLocker lock(&mutex_);
        return items_;
    }

  public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        QMutexLocker lock(&mutex_);
        items_.append(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

  private:
    mutable QMutex mutex_;
    QStringList items_;
};

// The watcher on a thread of its own and a connection of its own to the bus at `address`,
// under the name that hosts take; it leaves the bus and its thread ends when it goes.
class WatcherOnBus {
  public:
    explicit WatcherOnBus(const std::string& address)
        : bus_(QDBusConnection::connectToBus(QString::fromStdString(address), "watcher")) {
        thread_.start();
        watcher_.moveToThread(&thread_);
        registered_ = bus_.registerService("org.kde.StatusNotifierWatcher") &&
                      bus_.registerObject("/StatusNotifierWatcher", &watcher_,
                                          QDBusConnection::ExportAllSlots |
                                              QDBusConnection::ExportAllProperties);
    }
    ~WatcherOnBus() {
        bus_.unregisterObject("/StatusNotifierWatcher");
        QDBusConnection::disconnectFromBus("watcher");
        thread_.quit();
        thread_.wait();
    }
    WatcherOnBus(const WatcherOnBus&) = delete;
    WatcherOnBus& operator=(const WatcherOnBus&) = delete;

    bool registered() const { return registered_; }
    QStringList items() const { return watcher_.items(); }

  private:
    QThread thread_;
    StatusNotifierWatcher watcher_;
    QDBusConnection bus_;
    bool registered_ = false;
};

// A session bus of the test's own.
class PrivateBus {
  public:
    PrivateBus() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 3);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
                   "--print-address=3", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') address_ += c;
        close(fds[0]);
    }
    ~PrivateBus() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& address() const { return address_; }

  private:
    pid_t pid_ = -1;
    std::string address_;
};

inline bool ProcessEventsUntil(const std::function<bool()>& condition) {
    QDeadlineTimer limit(20000);
    while (!condition()) {
        if (limit.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs dbus-send on the private bus while the event loop answers; its printed reply.
inline std::string DbusSend(const std::filesystem::path& folder, std::vector<std::string> args) {
    args.insert(args.begin(), {"dbus-send", "--session", "--print-reply"});
    const std::string output = (folder / "dbus-send.out").string();
    Child tool(std::move(args), output);
    EXPECT_TRUE(tool.started());
    EXPECT_TRUE(ProcessEventsUntil([&] { return tool.Finished(); }));
    EXPECT_TRUE(tool.Succeeded()) << ReadWholeFile(output);
    return ReadWholeFile(output);
}

}  // namespace testing
}  // namespace orvel
