// SPDX-License-Identifier: MIT
// The tray icon against a real notification area: trayer (an XEmbed tray) on a private X
// server. Clicks come from xdotool, as from a user's mouse.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "tests/support/xvfb_server.h"
#include "../settings/test_strings.h"
#include "agent/customizer.h"
#include "agent/tray_icon.h"
#include "child_process.h"

namespace orvel {
namespace {

using testing::Child;

// Runs the event loop until `condition` holds; the limit only guards against a hang.
bool ProcessEventsUntil(const std::function<bool()>& condition) {
    QDeadlineTimer limit(20000);
    while (!condition()) {
        if (limit.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    Child tool(std::move(args));
    ASSERT_TRUE(tool.started());
    ASSERT_TRUE(ProcessEventsUntil([&] { return tool.Finished(); }));
}

// Where the icon sits on the screen once the tray has taken it in, if it has.
std::optional<QPoint> EmbeddedIconCentre(xcb_connection_t* x) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qstrcmp(w->metaObject()->className(), "QSystemTrayIconSys") != 0) continue;
        const auto window = xcb_window_t(w->winId());
        auto* tree = xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr);
        const bool embedded = tree && tree->parent != root;
        free(tree);
        // Viewable: the tray has mapped it inside its own mapped window.
        auto* attrs =
            xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, window), nullptr);
        const bool viewable = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attrs);
        if (!embedded || !viewable) continue;
        auto* at = xcb_translate_coordinates_reply(
            x, xcb_translate_coordinates(x, window, root, 0, 0), nullptr);
        if (!at) continue;
        QPoint centre(at->dst_x + w->width() / 2, at->dst_y + w->height() / 2);
        free(at);
        return centre;
    }
    return std::nullopt;
}

TEST(TrayHost, IconShowsInATrayAndItsClicksOpenConfigAndTheMenu) {
    testing::XvfbServer server("1024x768x24");
    if (server.display().empty()) GTEST_SKIP() << "Xvfb is not available";
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // No session bus: the icon goes to the XEmbed tray, the one this test runs.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);

    Child tray({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                "24", "--SetDockType", "true"});
    if (!tray.started()) GTEST_SKIP() << "trayer is not available";

    int argc = 1;
    char name[] = "tray_host_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ASSERT_TRUE(ProcessEventsUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));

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
    QObject::connect(&icon, &CTrayIcon::leftClicked, [&] { OnCustomizer(services, "/opt/orvel"); });

    xcb_connection_t* x = xcb_connect(server.display().c_str(), nullptr);
    icon.SetDeviceState(1);
    std::optional<QPoint> centre;
    ASSERT_TRUE(ProcessEventsUntil([&] { return (centre = EmbeddedIconCentre(x)).has_value(); }))
        << "the tray never took the icon in";
    // The tray lays out its panel again after taking the icon in; click where it settles.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        const auto before = EmbeddedIconCentre(x);
        QDeadlineTimer settle(300);
        while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        centre = EmbeddedIconCentre(x);
        return centre && before == centre;
    }));

    Xdotool({"mousemove", std::to_string(centre->x()), std::to_string(centre->y()), "click", "1"});
    ASSERT_TRUE(ProcessEventsUntil([&] { return !started.empty(); }));
    EXPECT_EQ(started, std::vector<std::filesystem::path>{"/opt/orvel/config"});

    Xdotool({"click", "3"});
    ASSERT_TRUE(ProcessEventsUntil([&] { return icon.menu().isVisible(); }));
    const QList<QAction*> items = icon.menu().actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "S1000");
    EXPECT_EQ(icon.menu().defaultAction(), items[0]);
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), "S1001");
    icon.menu().close();

    // The keyboard leaves: the icon leaves the tray.
    icon.SetDeviceState(2);
    EXPECT_TRUE(ProcessEventsUntil([&] { return !EmbeddedIconCentre(x).has_value(); }));
    xcb_disconnect(x);
}

}  // namespace
}  // namespace orvel
