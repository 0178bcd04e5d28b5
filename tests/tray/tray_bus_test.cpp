// SPDX-License-Identifier: MIT
// The agent's own StatusNotifierItem, as on a Wayland session where the agent holds no display
// connection: the toolkit on its offscreen platform, a private session bus with a watcher of
// the test's own, and the host's calls made with dbus-send.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "../settings/test_strings.h"
#include "agent/shell/bus_tray_icon.h"
#include "child_process.h"
#include "platform/window_messages.h"
#include "sni_host.h"

namespace orvel {
namespace {

using testing::DbusSend;
using testing::PrivateBus;
using testing::ProcessEventsUntil;

TEST(BusTray, ItemRegistersItsClicksAndMenuCommandsComeBackAndItLeavesWithTheKeyboard) {
    PrivateBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not available";
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    char folderPattern[] = "/tmp/orvel-bus-tray-XXXXXX";
    const std::filesystem::path folder = mkdtemp(folderPattern);

    testing::WatcherOnBus watcher(bus.address());
    ASSERT_TRUE(watcher.registered());

    {
        int argc = 1;
        char name[] = "tray_bus_tests";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        ASSERT_EQ(QGuiApplication::platformName(), "offscreen");

        testing::NumberedStrings strings;
        BusTrayIcon icon(strings, QIcon(ORVEL_BUNDLE_DIR "/icons/orvel.png"),
                         QDBusConnection::sessionBus());
        int clicks = 0;
        std::vector<int> commands;
        QObject::connect(&icon, &BusTrayIcon::leftClicked, [&] { ++clicks; });
        QObject::connect(&icon, &BusTrayIcon::command, [&](int id) { commands.push_back(id); });

        EXPECT_FALSE(icon.shown());
        icon.SetDeviceState(1);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !watcher.items().isEmpty(); }));
        const std::string item = watcher.items().front().toStdString();
        EXPECT_EQ(item, icon.serviceName().toStdString());
        EXPECT_EQ(item.rfind("org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-", 0),
                  0u);

        DbusSend(folder, {"--dest=" + item, "/StatusNotifierItem",
                          "org.kde.StatusNotifierItem.Activate", "int32:10", "int32:10"});
        ASSERT_TRUE(ProcessEventsUntil([&] { return clicks == 1; }));

        const auto property = [&](const std::string& which) {
            return DbusSend(folder, {"--dest=" + item, "/StatusNotifierItem",
                                     "org.freedesktop.DBus.Properties.Get",
                                     "string:org.kde.StatusNotifierItem", "string:" + which});
        };
        for (const char* which : {"Id", "Title"})
            EXPECT_NE(property(which).find("\"Orvel\""), std::string::npos) << which;
        EXPECT_NE(property("Menu").find("object path \"/MenuBar\""), std::string::npos);
        EXPECT_NE(property("ToolTip").find("\"S1002\""), std::string::npos) << property("ToolTip");
        // The icon's pixels, since a bundle's icon has no name in the theme: 16 x 16 first,
        // four bytes a pixel.
        const std::string pixmap = property("IconPixmap");
        EXPECT_NE(pixmap.find("int32 16\n"), std::string::npos) << pixmap.substr(0, 300);

        // The host draws the menu from the exported layout, and sends its clicks back.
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
        for (const char* id : {"int32:1", "int32:3"})
            DbusSend(folder, {"--dest=" + item, "/MenuBar", "com.canonical.dbusmenu.Event", id,
                              "string:clicked", "variant:int32:0", "uint32:0"});
        ASSERT_TRUE(ProcessEventsUntil([&] { return commands.size() == 2; }));
        EXPECT_EQ(commands, (std::vector<int>{int(IDM_OPEN_CONFIG), int(IDM_EXIT)}));

        icon.SetDeviceState(2);
        EXPECT_FALSE(icon.shown());
        EXPECT_NE(DbusSend(folder, {"--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus.NameHasOwner", "string:" + item})
                      .find("boolean false"),
                  std::string::npos);
        // Back with the keyboard, under the same name.
        icon.SetDeviceState(1);
        ASSERT_TRUE(ProcessEventsUntil([&] { return watcher.items().size() == 2; }));
        EXPECT_EQ(watcher.items().back().toStdString(), item);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace orvel
