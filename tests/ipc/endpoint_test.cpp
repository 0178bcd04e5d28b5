// SPDX-License-Identifier: MIT
#include "platform/endpoint.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>

#include "platform/debug_output.h"
#include "platform/endpoint_outbox.h"
#include "tests/ipc/ipc_test_support.h"

namespace orvel {
namespace {

using testing::ChildProcess;
using testing::WaitReadable;

// Sends raw bytes to an endpoint, optionally with ancillary data, as a hostile or broken
// program would.
void SendRaw(const WindowHandle& to, const void* bytes, std::size_t size,
             const void* control = nullptr, std::size_t controlSize = 0) {
    int s = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(s, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, to.socket.c_str());
    iovec iov{const_cast<void*>(bytes), size};
    msghdr mh{};
    mh.msg_name = &addr;
    mh.msg_namelen = sizeof addr;
    mh.msg_iov = &iov;
    mh.msg_iovlen = 1;
    mh.msg_control = const_cast<void*>(control);
    mh.msg_controllen = controlSize;
    EXPECT_EQ(sendmsg(s, &mh, 0), ssize_t(size)) << std::strerror(errno);
    close(s);
}

class EndpointTest : public ::testing::Test {
  protected:
    testing::ScopedRuntimeDir runtime_;
};

TEST_F(EndpointTest, WireFormatIsThreeLittleEndianWords) {
    auto bytes = EncodeEndpointMessage({1224, 1, -2});
    const unsigned char expected[24] = {
        0xC8, 0x04, 0,    0,    0,    0,    0,    0,     // message number 1224
        0x01, 0,    0,    0,    0,    0,    0,    0,     // wParam 1
        0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // lParam -2
    };
    EXPECT_EQ(std::memcmp(bytes.data(), expected, 24), 0);
    EXPECT_EQ(DecodeEndpointMessage(bytes), (EndpointMessage{1224, 1, -2}));
}

TEST_F(EndpointTest, MessagesFromAnotherProcessArriveInOrder) {
    auto ep = Endpoint::Create("Receiver");
    ASSERT_TRUE(ep);
    constexpr int kCount = 1000;
    // More messages than the receiver's queue holds, so the sender waits for room too.
    ChildProcess sender([](const auto&) {
        for (int i = 0; i < kCount; ++i)
            if (!PostMessageTo("Receiver", 1024 + i, uint64_t(i), -int64_t(i))) return 1;
        // What the receiver had no room for yet still waits in this process.
        return FlushOutboxes(std::chrono::seconds(10)) ? 0 : 1;
    });
    std::vector<EndpointMessage> got;
    while (got.size() < kCount && WaitReadable(ep->fd()))
        for (auto& m : ep->Receive()) got.push_back(m);
    ASSERT_EQ(got.size(), std::size_t(kCount));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(got[i], (EndpointMessage{uint32_t(1024 + i), uint64_t(i), -int64_t(i)})) << i;
    EXPECT_EQ(sender.Wait(), 0);
}

TEST_F(EndpointTest, MalformedDatagramsAreDroppedAndTheNextMessageArrives) {
    auto ep = Endpoint::Create("Receiver");
    ASSERT_TRUE(ep);
    ScopedDebugCapture debug;
    auto good = EncodeEndpointMessage({1256, 0, 0});
    auto wideNumber = good;
    wideNumber[4] = std::byte{1};  // message number above 32 bits
    std::byte longer[25] = {};
    SendRaw(ep->handle(), "", 0);
    SendRaw(ep->handle(), good.data(), 5);
    SendRaw(ep->handle(), longer, sizeof longer);
    SendRaw(ep->handle(), wideNumber.data(), wideNumber.size());
    SendRaw(ep->handle(), good.data(), good.size());
    EXPECT_EQ(ep->Receive(), (std::vector<EndpointMessage>{{1256, 0, 0}}));
    EXPECT_NE(debug.text().find("malformed"), std::string::npos);
}

TEST_F(EndpointTest, DescriptorsSentAlongAreNotKept) {
    auto ep = Endpoint::Create("Receiver");
    ASSERT_TRUE(ep);
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    auto* c = reinterpret_cast<cmsghdr*>(control);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &p[1], sizeof(int));
    auto good = EncodeEndpointMessage({7, 8, 9});
    SendRaw(ep->handle(), good.data(), good.size(), control, sizeof control);
    close(p[1]);
    EXPECT_EQ(ep->Receive(), (std::vector<EndpointMessage>{{7, 8, 9}}));
    // The pipe reads end-of-file only if the receiver closed the write end it was handed.
    char byte;
    EXPECT_EQ(read(p[0], &byte, 1), 0);
    close(p[0]);
}

TEST_F(EndpointTest, OtherUsersAreRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "claiming another user id needs root";
    auto ep = Endpoint::Create("Receiver");
    ASSERT_TRUE(ep);
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))] = {};
    auto* c = reinterpret_cast<cmsghdr*>(control);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_CREDENTIALS;
    c->cmsg_len = CMSG_LEN(sizeof(ucred));
    ucred other{getpid(), 65534, 65534};
    std::memcpy(CMSG_DATA(c), &other, sizeof other);
    auto good = EncodeEndpointMessage({1224, 0, 0});
    SendRaw(ep->handle(), good.data(), good.size(), control, sizeof control);
    EXPECT_TRUE(ep->Receive().empty());
}

TEST_F(EndpointTest, PostingToAMissingWindowSendsNothing) {
    EXPECT_FALSE(FindWindowByTitle("Nobody"));
    EXPECT_FALSE(PostMessageTo("Nobody", 1224, 0, 0));
    EXPECT_FALSE(PostMessageToClass("Nobody", 1224, 0, 0));
    EXPECT_FALSE(FindWindow("", ""));
    EXPECT_FALSE(PostMessageTo(WindowHandle{runtime_.folder() / "win-title.Nobody"}, 1, 0, 0));
}

TEST_F(EndpointTest, FoundByTitleByClassOrBoth) {
    auto osd = Endpoint::Create("", "OsdClass");
    auto agent = Endpoint::Create("Agent", "AgentClass");
    ASSERT_TRUE(osd && agent);
    EXPECT_EQ(FindWindowByClass("OsdClass"), osd->handle());
    EXPECT_EQ(FindWindowByTitle("Agent"), agent->handle());
    EXPECT_TRUE(FindWindowByClass("AgentClass"));
    EXPECT_EQ(FindWindow("Agent", "AgentClass"), agent->handle());
    EXPECT_FALSE(FindWindow("Agent", "OsdClass"));  // two windows, not one with both names
    EXPECT_FALSE(FindWindowByTitle("AgentClass"));  // titles and classes are separate names

    ASSERT_TRUE(PostMessageToClass("AgentClass", 6001, 2, 3));
    ASSERT_TRUE(PostMessageTo("Agent", 6002, 0, 0));
    EXPECT_EQ(agent->Receive(), (std::vector<EndpointMessage>{{6001, 2, 3}, {6002, 0, 0}}));
}

TEST_F(EndpointTest, ALiveOwnersNameIsNotTakenAndIsFreedOnDestruction) {
    auto first = Endpoint::Create("Agent", "Cls");
    ASSERT_TRUE(first);
    EndpointError error;
    EXPECT_FALSE(Endpoint::Create("Agent", "", &error));
    EXPECT_EQ(error, EndpointError::NameInUse);
    EXPECT_FALSE(Endpoint::Create("Other", "Cls", &error));
    EXPECT_EQ(error, EndpointError::NameInUse);
    EXPECT_FALSE(FindWindowByTitle("Other"));  // the refused endpoint left nothing behind
    EXPECT_FALSE(Endpoint::Create("", "", &error));
    EXPECT_EQ(error, EndpointError::NoName);

    first.reset();
    EXPECT_FALSE(FindWindowByTitle("Agent"));
    EXPECT_FALSE(std::filesystem::exists(runtime_.folder() / "win-title.Agent"));
    EXPECT_TRUE(Endpoint::Create("Agent", "Cls"));
}

TEST_F(EndpointTest, AKilledOwnersNameCountsAsMissingAndIsTakenOver) {
    ChildProcess owner([](const auto& ready) {
        auto ep = Endpoint::Create("Agent", "Cls");
        if (!ep) return 1;
        ready();
        for (;;) pause();
    });
    ASSERT_TRUE(owner.WaitReady());
    ASSERT_TRUE(FindWindowByTitle("Agent"));
    owner.Kill();

    // Its socket files are still there, but nobody answers.
    EXPECT_TRUE(std::filesystem::exists(runtime_.folder() / "win-title.Agent"));
    EXPECT_FALSE(FindWindowByTitle("Agent"));
    EXPECT_FALSE(FindWindowByClass("Cls"));
    EXPECT_FALSE(PostMessageTo("Agent", 1224, 0, 0));

    // A new owner of the title alone: the dead owner's class name must not lead to it.
    auto next = Endpoint::Create("Agent");
    ASSERT_TRUE(next);
    EXPECT_FALSE(FindWindowByClass("Cls"));
    ASSERT_TRUE(PostMessageTo("Agent", 1224, 1, 0));
    EXPECT_EQ(next->Receive(), (std::vector<EndpointMessage>{{1224, 1, 0}}));
    EXPECT_TRUE(Endpoint::Create("", "Cls"));
}

// A runtime folder so deep that no socket name fits under it says so, with the limit.
TEST_F(EndpointTest, RuntimeFolderTooDeepForASocketSaysSo) {
    const std::filesystem::path deep = runtime_.folder().parent_path() / std::string(110, 'd');
    std::filesystem::create_directory(deep);
    setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    ScopedDebugCapture debug;
    EndpointError error = EndpointError::None;
    EXPECT_FALSE(Endpoint::Create("Agent", {}, &error));
    EXPECT_EQ(error, EndpointError::PathTooLong);
    EXPECT_STREQ(EndpointErrorText(error),
                 "the runtime folder's path is too long: a socket path holds at most 107 bytes");
    EXPECT_NE(debug.text().find((deep / "orvel").string()), std::string::npos) << debug.text();
    setenv("XDG_RUNTIME_DIR", runtime_.folder().parent_path().c_str(), 1);
}

TEST_F(EndpointTest, LongAndUnusualTitlesWork) {
    for (std::string title :
         {std::string(300, 'x') + "\xC3\xA9", std::string("../a b/c"), std::string("%41")}) {
        auto ep = Endpoint::Create(title);
        ASSERT_TRUE(ep) << title;
        EXPECT_EQ(ep->handle().socket.parent_path(), runtime_.folder());
        ASSERT_TRUE(PostMessageTo(title, 5, 6, 7)) << title;
        EXPECT_EQ(ep->Receive().size(), 1u);
    }
    EXPECT_FALSE(FindWindowByTitle("A"));  // "%41" is its own name, not an escape of "A"
}

}  // namespace
}  // namespace orvel
