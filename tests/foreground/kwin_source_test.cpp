// SPDX-License-Identifier: MIT
// The KWin source talks to KWin without waiting on the agent's thread: a KWin that takes its
// calls and never answers must not hold the agent up.

#include "platform/kwin/kwin_source.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <chrono>
#include <filesystem>

#include "desktop_session.h"

namespace orvel::e2e {
namespace {

// Takes every call to KWin's scripting object and answers none of them.
class SilentScripting final : public QDBusVirtualObject {
  public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        message.setDelayedReply(true);
        ++calls;
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
    int calls = 0;
};

TEST(KWinForegroundSource, AKWinThatNeverAnswersDoesNotHoldTheAgentsThread) {
    if (FindTool("dbus-daemon").empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    static int argc = 1;
    static char name[] = "kwin_source_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    char tmpl[] = "/tmp/orvel-kwin-source-XXXXXX";
    const std::filesystem::path folder = mkdtemp(tmpl);
    {
        PrivateBus bus(folder);
        ASSERT_FALSE(bus.address().empty());
        const QString address = QString::fromStdString(bus.address());
        QDBusConnection kwin = QDBusConnection::connectToBus(address, "silent-kwin");
        SilentScripting scripting;
        ASSERT_TRUE(kwin.registerVirtualObject("/Scripting", &scripting));
        ASSERT_TRUE(kwin.registerService(kKWinService));

        QDBusConnection agent = QDBusConnection::connectToBus(address, "agent");
        const auto start = std::chrono::steady_clock::now();
        {
            KWinForegroundSource source(agent, folder / "script.js");
            const auto made = std::chrono::steady_clock::now() - start;
            EXPECT_LT(made, std::chrono::milliseconds(500)) << "the source waited for KWin";
            // The agent's loop goes on; KWin has the first call and sits on it.
            for (int i = 0; i < 200 && scripting.calls == 0; ++i) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                usleep(10000);
            }
            for (int i = 0; i < 20; ++i) {  // time for a second call, which must not come
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                usleep(10000);
            }
            EXPECT_EQ(scripting.calls, 1) << "the next call waits for the first one's answer";
            EXPECT_FALSE(source.scriptLoaded());
            EXPECT_TRUE(source.Alive());
        }
        QDBusConnection::disconnectFromBus("agent");
        QDBusConnection::disconnectFromBus("silent-kwin");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace orvel::e2e
