// SPDX-License-Identifier: MIT
#include "platform/sway/sway_messages.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/sway/sway_windows.h"

namespace orvel::sway {
namespace {

std::string Header(uint32_t length, uint32_t type) {
    std::string h = "i3-ipc";
    h.append(reinterpret_cast<const char*>(&length), 4);
    h.append(reinterpret_cast<const char*>(&type), 4);
    return h;
}

TEST(SwayMessages, FramesAreCutFromAStreamWhateverTheChunks) {
    std::string stream = EncodeMessage(kGetTree, "{}") + EncodeMessage(kWindowEvent, "[1]");
    EXPECT_EQ(stream.substr(0, 14), Header(2, kGetTree));

    std::string buffer;
    std::vector<Frame> frames;
    for (char c : stream) {  // one byte at a time, as a slow socket may hand them over
        buffer += c;
        Frame frame;
        const Decode d = DecodeFrame(buffer, frame);
        ASSERT_NE(d, Decode::Invalid);
        if (d == Decode::Complete) frames.push_back(frame);
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].type, kGetTree);
    EXPECT_EQ(frames[0].payload, "{}");
    EXPECT_EQ(frames[1].type, kWindowEvent);
    EXPECT_EQ(frames[1].payload, "[1]");
    EXPECT_TRUE(buffer.empty());

    Frame frame;
    std::string wrongMagic = "i3-ipX" + Header(0, 4).substr(6);
    EXPECT_EQ(DecodeFrame(wrongMagic, frame), Decode::Invalid);
    std::string garbage = "GET /";
    EXPECT_EQ(DecodeFrame(garbage, frame), Decode::Invalid);
    // A length no tree reaches is refused before anything is allocated for it.
    std::string huge = Header(kMaxPayload + 1, kGetTree);
    EXPECT_EQ(DecodeFrame(huge, frame), Decode::Invalid);
}

constexpr const char* kTree = R"({"id":1,"type":"root","nodes":[
  {"id":3,"type":"output","nodes":[{"id":4,"type":"workspace","nodes":[
    {"id":7,"type":"con","focused":false,"pid":100,"app_id":"foot","name":"one"},
    {"id":8,"type":"con","nodes":[
      {"id":9,"type":"con","focused":false,"pid":200,"app_id":null,
       "window_properties":{"class":"Game.exe"},"name":"Game"}]}],
    "floating_nodes":[{"id":10,"type":"floating_con","focused":true,"pid":300,
       "app_id":"float","name":"on top"}]}]}]})";

TEST(SwayMessages, TheTreeNamesTheFocusedWindowWhereverItSits) {
    auto focus = FocusFromTree(kTree);
    ASSERT_TRUE(focus && focus->window);
    EXPECT_EQ(focus->containerId, 10);
    EXPECT_EQ(focus->window->pid, 300);
    EXPECT_EQ(focus->window->appId, "float");
    EXPECT_EQ(focus->window->title, "on top");

    // An empty workspace with the focus: no window.
    focus = FocusFromTree(R"({"id":1,"nodes":[{"id":4,"type":"workspace","focused":true}]})");
    ASSERT_TRUE(focus);
    EXPECT_FALSE(focus->window);

    EXPECT_FALSE(FocusFromTree("not json"));
    EXPECT_FALSE(FocusFromTree("[]"));
}

TEST(SwayMessages, TheTreeListsEveryClientWindowTiledOrFloating) {
    const std::vector<ForegroundWindow> windows = WindowsFromTree(kTree);
    ASSERT_EQ(windows.size(), 3u);  // outputs, workspaces and the split container are no windows
    EXPECT_EQ(windows[0].pid, 100);
    EXPECT_EQ(windows[0].appId, "foot");
    EXPECT_EQ(windows[0].title, "one");
    EXPECT_EQ(windows[1].pid, 200);
    EXPECT_EQ(windows[1].appId, "Game.exe") << "an Xwayland window by its class";
    EXPECT_EQ(windows[2].pid, 300);
    EXPECT_EQ(windows[2].title, "on top");
    EXPECT_TRUE(WindowsFromTree("not json").empty());
    EXPECT_TRUE(WindowsFromTree(R"({"id":1,"nodes":[{"id":4,"type":"workspace"}]})").empty());
}

// A sway of the test's own on a socket: it answers GET_TREE after an unrelated message, in
// pieces; one that never answers costs the caller its time limit and nothing more.
TEST(SwayWindows, AskedOnceOverTheSocketWithinItsTime) {
    char tmpl[] = "/tmp/orvel-sway-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string path = dir + "/ipc.sock";
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(server, 2), 0);

    std::thread sway([&] {
        int client = accept(server, nullptr, nullptr);
        char request[64];
        EXPECT_EQ(recv(client, request, sizeof request, 0), ssize_t(kHeaderSize));
        const std::string reply =
            EncodeMessage(kWindowEvent, "{}") + EncodeMessage(kGetTree, kTree);
        for (std::size_t at = 0; at < reply.size(); at += 100)
            send(client, reply.data() + at, std::min<std::size_t>(100, reply.size() - at), 0);
        close(client);
        client = accept(server, nullptr, nullptr);  // this time nothing comes back
        recv(client, request, sizeof request, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        close(client);
    });
    const std::vector<ForegroundWindow> windows = ListWindows(path);
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[1].appId, "Game.exe");

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ListWindows(path, std::chrono::milliseconds(150)).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(350));
    sway.join();
    close(server);
    EXPECT_TRUE(ListWindows(dir + "/nobody.sock").empty());
    std::filesystem::remove_all(dir);
}

TEST(SwayMessages, WindowEventsMoveTheFocus) {
    Focus focus = *FocusFromTree(kTree);
    // Another window's title or closing changes nothing.
    ApplyWindowEvent(R"({"change":"title","container":{"id":7,"name":"new","app_id":"foot"}})",
                     focus);
    ApplyWindowEvent(R"({"change":"close","container":{"id":7,"app_id":"foot"}})", focus);
    ASSERT_TRUE(focus.window);
    EXPECT_EQ(focus.window->title, "on top");

    // An Xwayland window: its class stands for the app id; a pid out of range is none.
    ApplyWindowEvent(R"({"change":"focus","container":{"id":9,"pid":4294967296,"app_id":null,
                         "window_properties":{"class":"Game.exe"},"name":"Game"}})",
                     focus);
    ASSERT_TRUE(focus.window);
    EXPECT_EQ(focus.containerId, 9);
    EXPECT_EQ(focus.window->pid, 0);
    EXPECT_EQ(focus.window->appId, "Game.exe");

    ApplyWindowEvent(R"({"change":"title","container":{"id":9,"name":"Game - level 2"}})", focus);
    EXPECT_EQ(focus.window->title, "Game - level 2");

    // Events that cannot be read leave the focus alone.
    for (const char* bad :
         {"", "{", R"({"change":"focus"})", R"({"change":"focus","container":3})"})
        ApplyWindowEvent(bad, focus);
    EXPECT_EQ(focus.containerId, 9);

    ApplyWindowEvent(R"({"change":"close","container":{"id":9}})", focus);
    EXPECT_FALSE(focus.window);
}

}  // namespace
}  // namespace orvel::sway
