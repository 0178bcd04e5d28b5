// SPDX-License-Identifier: MIT
// The tray icon as a StatusNotifierItem, the way KDE Plasma and GNOME's AppIndicator extension
// show it: a private session bus with a small StatusNotifierWatcher, and the host's calls made
// with dbus-send.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "tests/support/xvfb_server.h"
#include "../settings/test_strings.h"
#include "agent/customizer.h"
#include "agent/tray_icon.h"
#include "child_process.h"
#include "sni_host.h"

namespace orvel {
namespace {

using testing::Child;
using testing::ReadWholeFile;
using testing::DbusSend;
using testing::PrivateBus;
using testing::ProcessEventsUntil;

TEST(TraySni, ItemRegistersActivateOpensConfigAndTheMenuListsBothItems) {
    testing::XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb is not available";
    PrivateBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not available";
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    char folderPattern[] = "/tmp/orvel-sni-XXXXXX";
    const std::filesystem::path folder = mkdtemp(folderPattern);

    testing::WatcherOnBus watcher(bus.address());
    ASSERT_TRUE(watcher.registered());

    {
        int argc = 1;
        char name[] = "tray_sni_tests";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());

        testing::NumberedStrings strings;
        CTrayIcon icon(strings, QIcon(ORVEL_BUNDLE_DIR "/icons/orvel.png"));
        std::vector<std::filesystem::path> started;
        const CustomizerServices services{
            [](std::string_view) { return false; },
            [](std::string_view, uint32_t, uint64_t, int64_t) { return false; },
            [&](const std::filesystem::path& p) {
                started.push_back(p);
                return true;
            }};
        QObject::connect(&icon, &CTrayIcon::leftClicked,
                         [&] { OnCustomizer(services, "/opt/orvel"); });

        icon.SetDeviceState(1);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !watcher.items().isEmpty(); }));
        const std::string item = watcher.items().front().toStdString();

        // The host's left click.
        DbusSend(folder, {"--dest=" + item, "/StatusNotifierItem",
                          "org.kde.StatusNotifierItem.Activate", "int32:10", "int32:10"});
        ASSERT_TRUE(ProcessEventsUntil([&] { return !started.empty(); }));
        EXPECT_EQ(started, std::vector<std::filesystem::path>{"/opt/orvel/config"});

        // The host names the item by its Id and Title.
        for (const char* property : {"Id", "Title"}) {
            const std::string reply = DbusSend(
                folder, {"--dest=" + item, "/StatusNotifierItem",
                         "org.freedesktop.DBus.Properties.Get",
                         "string:org.kde.StatusNotifierItem", std::string("string:") + property});
            EXPECT_NE(reply.find("\"Orvel\""), std::string::npos) << property << ": " << reply;
        }

        // The host draws the menu from the item's exported layout.
        const std::string layout =
            DbusSend(folder, {"--dest=" + item, "/MenuBar", "com.canonical.dbusmenu.GetLayout",
                              "int32:0", "int32:-1", "array:string:"});
        const auto open = layout.find("\"S1000\"");
        const auto separator = layout.find("\"separator\"");
        const auto exit = layout.find("\"S1001\"");
        ASSERT_NE(open, std::string::npos) << layout;
        ASSERT_NE(separator, std::string::npos) << layout;
        ASSERT_NE(exit, std::string::npos) << layout;
        EXPECT_LT(open, separator);
        EXPECT_LT(separator, exit);

        // The keyboard leaves: the item leaves the bus.
        icon.SetDeviceState(2);
        EXPECT_TRUE(ProcessEventsUntil([&] {
            return DbusSend(folder, {"--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus.NameHasOwner", "string:" + item})
                       .find("boolean false") != std::string::npos;
        }));
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace orvel

