// SPDX-License-Identifier: MIT
// The hidraw backend: matching and hotplug through a directory of our own, and feature and
// input reports through unmodified hidapi on a FUSE node that answers like hidraw.

#include "featlink/hid_backend.h"

#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>

#include "featlink/event_report.h"
#include "featlink/featlink_config.h"
#include "featlink/feature_link.h"
#include "platform/ini_file.h"
#include "tests/featlink/fuse_hidraw.h"

namespace orvel::featlink {
namespace {

constexpr DeviceMatch kMatch{0x4F52, 0x564C, 1, 0xFF00};

HidNode Keyboard(std::string path) {
    return {std::move(path), 0x4F52, 0x564C, 1, 0xFF00};
}

// A directory whose nodes and changes the test sets.
class FakeDirectory final : public DeviceDirectory {
  public:
    struct Shared {
        std::mutex lock;
        std::vector<HidNode> nodes;
        std::deque<NodeChange> changes;
        int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        ~Shared() { close(fd); }
        void Change(NodeChange::Kind kind, std::string path) {
            {
                std::lock_guard l(lock);
                changes.push_back({kind, std::move(path)});
            }
            uint64_t one = 1;
            (void)!write(fd, &one, sizeof one);
        }
    };
    explicit FakeDirectory(std::shared_ptr<Shared> shared) : s_(std::move(shared)) {}

    std::vector<HidNode> Enumerate() override {
        std::lock_guard l(s_->lock);
        return s_->nodes;
    }
    int OpenMonitor() override { return s_->fd; }
    std::optional<NodeChange> ReadChange() override {
        std::lock_guard l(s_->lock);
        if (s_->changes.empty()) {
            uint64_t count;
            (void)!read(s_->fd, &count, sizeof count);
            return std::nullopt;
        }
        auto c = s_->changes.front();
        s_->changes.pop_front();
        return c;
    }
    void CloseMonitor() override {}

  private:
    std::shared_ptr<Shared> s_;
};

struct Heard {
    char what;  // 'E' event, '+' arrival, '-' removal
    uint16_t code = 0;
    uint16_t value = 0;
    bool operator==(const Heard&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Heard& h) {
    return os << h.what << std::hex << h.code << "/" << h.value;
}

class RecordingListener final : public DeviceListener {
  public:
    void OnDeviceEvent(uint16_t code, uint16_t value) override { Add({'E', code, value}); }
    void OnPresence(bool arrived) override { Add({arrived ? '+' : '-'}); }
    std::vector<Heard> WaitFor(std::size_t n) {
        std::unique_lock l(lock_);
        cv_.wait_for(l, std::chrono::seconds(20), [&] { return heard_.size() >= n; });
        return heard_;
    }

  private:
    void Add(Heard h) {
        std::lock_guard l(lock_);
        heard_.push_back(h);
        cv_.notify_all();
    }
    std::mutex lock_;
    std::condition_variable cv_;
    std::vector<Heard> heard_;
};

TEST(DeviceMatch, FirstNodeThatIsTheConfiguredKeyboard) {
    struct Case {
        const char* what;
        DeviceMatch match;
        std::vector<HidNode> nodes;
        const char* found;  // nullptr: none
    };
    const std::vector<Case> cases = {
        {"exact", kMatch, {Keyboard("/dev/hidraw1")}, "/dev/hidraw1"},
        {"other vendor", kMatch, {{"/dev/hidraw1", 0x1234, 0x564C, 1, 0xFF00}}, nullptr},
        {"other product", kMatch, {{"/dev/hidraw1", 0x4F52, 0x0001, 1, 0xFF00}}, nullptr},
        {"other interface", kMatch, {{"/dev/hidraw1", 0x4F52, 0x564C, 0, 0xFF00}}, nullptr},
        {"other usage page", kMatch, {{"/dev/hidraw1", 0x4F52, 0x564C, 1, 0x0001}}, nullptr},
        {"any interface",
         {0x4F52, 0x564C, -1, 0xFF00},
         {{"/dev/hidraw1", 0x4F52, 0x564C, 0, 0x0001}, {"/dev/hidraw2", 0x4F52, 0x564C, 3, 0xFF00}},
         "/dev/hidraw2"},
        {"any usage page",
         {0x4F52, 0x564C, 1, 0},
         {{"/dev/hidraw4", 0x4F52, 0x564C, 1, 0x000C}},
         "/dev/hidraw4"},
        {"first of two",
         kMatch,
         {Keyboard("/dev/hidraw7"), Keyboard("/dev/hidraw8")},
         "/dev/hidraw7"},
        {"nothing there", kMatch, {}, nullptr},
    };
    for (const auto& c : cases) {
        auto found = FindKeyboard(c.nodes, c.match);
        if (c.found) {
            ASSERT_TRUE(found) << c.what;
            EXPECT_EQ(found->path, c.found) << c.what;
        } else {
            EXPECT_FALSE(found) << c.what;
        }
    }
}

TEST(FeatlinkConfig, FileAndEnvironment) {
    auto defaults = ParseConfig(IniFile::Parse(""), nullptr);
    EXPECT_EQ(defaults.backend, BackendKind::Hid);
    EXPECT_EQ(defaults.match.vendorId, 0x4F52);
    EXPECT_EQ(defaults.match.productId, 0x564C);
    EXPECT_EQ(defaults.match.interfaceNumber, -1);
    EXPECT_EQ(defaults.match.usagePage, 0xFF00);

    auto file = IniFile::Parse(
        "[device]\r\nbackend = SIM\r\nVendorId=0x1209\r\nProductId=4660\r\nInterface=2\r\n"
        "UsagePage=0\r\n");
    auto fromFile = ParseConfig(file, nullptr);
    EXPECT_EQ(fromFile.backend, BackendKind::Sim);
    EXPECT_EQ(fromFile.match.vendorId, 0x1209);
    EXPECT_EQ(fromFile.match.productId, 4660);
    EXPECT_EQ(fromFile.match.interfaceNumber, 2);
    EXPECT_EQ(fromFile.match.usagePage, 0);

    EXPECT_EQ(ParseConfig(file, "hid").backend, BackendKind::Hid) << "the environment wins";
    EXPECT_EQ(ParseConfig(file, "").backend, BackendKind::Sim);
    EXPECT_EQ(ParseConfig(file, "bogus").backend, BackendKind::Sim);
    auto bad = ParseConfig(
        IniFile::Parse("[Device]\nBackend=usb\nVendorId=0x10000\nInterface=-5\n"), nullptr);
    EXPECT_EQ(bad.backend, BackendKind::Hid);
    EXPECT_EQ(bad.match.vendorId, 0x4F52);
    EXPECT_EQ(bad.match.interfaceNumber, -1);
}

TEST(FeatlinkConfig, SystemFileComesBeforeTheOneBesideTheLibrary) {
    char tmpl[] = "/tmp/featlink-config-XXXXXX";
    std::filesystem::path root = mkdtemp(tmpl);
    std::filesystem::create_directories(root / "etc");
    EXPECT_EQ(ConfigFilePath(root / "lib", root / "etc"), root / "lib" / "featlink.ini")
        << "no administrator's file yet";
    std::ofstream(root / "etc" / "featlink.ini") << "[Device]\nBackend=sim\n";
    EXPECT_EQ(ConfigFilePath(root / "lib", root / "etc"), root / "etc" / "featlink.ini");
    EXPECT_EQ(ConfigFilePath(root / "lib", std::nullopt), root / "lib" / "featlink.ini")
        << "a bundle has no system folder";
    std::filesystem::remove_all(root);
}

TEST(EventReport, IdCodeValue) {
    const uint8_t event[] = {0x20, 0x00, 0x10, 0x02, 0x00, 0xEE};
    auto e = DecodeEventReport(event);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, 0x1000);
    EXPECT_EQ(e->value, 2);
    const uint8_t otherId[] = {0x21, 0x00, 0x10, 0x02, 0x00};
    const uint8_t tooShort[] = {0x20, 0x00, 0x10, 0x02};
    EXPECT_FALSE(DecodeEventReport(otherId));
    EXPECT_FALSE(DecodeEventReport(tooShort));
    EXPECT_FALSE(DecodeEventReport({}));
}

TEST(HidHotplug, ArrivalAndRemovalOfTheKeyboardOnly) {
    auto dir = std::make_shared<FakeDirectory::Shared>();
    HidBackend backend(kMatch, std::make_unique<FakeDirectory>(dir));
    RecordingListener heard;
    ASSERT_TRUE(backend.StartMonitor(heard));

    // Paths that cannot be opened: the reader gives up on them quietly. Each step waits for
    // its notice, as the watch enumerates what is there when it handles a change.
    const HidNode other{"/nonexistent/hidraw1", 0x1111, 0x2222, 0, 1};
    {
        std::lock_guard l(dir->lock);
        dir->nodes = {other};
    }
    dir->Change(NodeChange::Added, other.path);  // not the keyboard
    {
        std::lock_guard l(dir->lock);
        dir->nodes = {other, Keyboard("/nonexistent/hidraw2")};
    }
    dir->Change(NodeChange::Added, "/nonexistent/hidraw2");
    ASSERT_EQ(heard.WaitFor(1).size(), 1u);
    dir->Change(NodeChange::Added, "/nonexistent/hidraw2");  // seen twice: one arrival
    dir->Change(NodeChange::Removed, other.path);
    dir->Change(NodeChange::Removed, "/nonexistent/hidraw2");
    ASSERT_EQ(heard.WaitFor(2).size(), 2u);
    {
        std::lock_guard l(dir->lock);
        dir->nodes = {other, Keyboard("/nonexistent/hidraw3")};
    }
    dir->Change(NodeChange::Added, "/nonexistent/hidraw3");
    EXPECT_EQ(heard.WaitFor(3), (std::vector<Heard>{{'+'}, {'-'}, {'+'}}));
    backend.StopMonitor();
}

TEST(HidHotplug, KeyboardPresentAtStartIsNotAnnounced) {
    auto dir = std::make_shared<FakeDirectory::Shared>();
    dir->nodes = {Keyboard("/nonexistent/hidraw0")};
    HidBackend backend(kMatch, std::make_unique<FakeDirectory>(dir));
    RecordingListener heard;
    ASSERT_TRUE(backend.StartMonitor(heard));
    dir->Change(NodeChange::Removed, "/nonexistent/hidraw0");
    EXPECT_EQ(heard.WaitFor(1), (std::vector<Heard>{{'-'}}));
    backend.StopMonitor();
}

class HidOverFuse : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        node_ = test::FuseHidraw::Mount(why);
        if (!node_) {
            if (why.rfind("/dev/fuse", 0) == 0)
                GTEST_SKIP() << "hidraw backend not tested: " << why;
            FAIL() << why;
        }
        dir_ = std::make_shared<FakeDirectory::Shared>();
        dir_->nodes = {Keyboard(node_->nodePath())};
    }

    std::unique_ptr<HidBackend> MakeBackend() {
        return std::make_unique<HidBackend>(kMatch, std::make_unique<FakeDirectory>(dir_));
    }

    std::unique_ptr<test::FuseHidraw> node_;
    std::shared_ptr<FakeDirectory::Shared> dir_;
};

TEST_F(HidOverFuse, FeatureReportsByteExactBothWays) {
    FeatureLink link(MakeBackend());
    ASSERT_TRUE(link.OpenDevice());

    std::vector<uint8_t> keyMap(240);
    for (std::size_t i = 0; i < keyMap.size(); ++i) keyMap[i] = uint8_t(i * 7);
    keyMap[0] = 0x06;
    const std::vector<uint8_t> select = {0x05, 0x04, 0x02, 0x05};
    EXPECT_EQ(link.SetFeature(keyMap.data(), uint32_t(keyMap.size())), 1);
    EXPECT_EQ(link.SetFeature(select.data(), uint32_t(select.size())), 1);
    EXPECT_EQ(node_->setReports(), (std::vector<std::vector<uint8_t>>{keyMap, select}));

    node_->SetFeatureAnswer({0x04, 0x03, 0x00, 0x99, 0x99});
    uint8_t status[100] = {0x04};
    EXPECT_EQ(link.GetFeature(status, 3), 1);
    EXPECT_EQ(status[0], 0x04);
    EXPECT_EQ(status[1], 0x03);
    EXPECT_EQ(status[3], 0x00) << "nothing beyond the length asked for";

    link.CloseDevice();
    EXPECT_EQ(link.SetFeature(select.data(), 4), 0);
    EXPECT_EQ(node_->setReports().size(), 2u);
}

TEST_F(HidOverFuse, InputReportsBecomeEventsInOrder) {
    auto backend = MakeBackend();
    RecordingListener heard;
    ASSERT_TRUE(backend->StartMonitor(heard));
    node_->QueueInput({0x20, 0x00, 0x10, 0x02, 0x00});
    node_->QueueInput({0x01, 0x02, 0x03});  // another report of the device: ignored
    node_->QueueInput({0x20, 0x00, 0x40});  // too short: ignored
    node_->QueueInput({0x20, 0x00, 0x50, 0x01, 0x00, 0x00, 0x00, 0x00});
    node_->QueueInput({0x20, 0x00, 0x90, 0x34, 0x12});
    EXPECT_EQ(heard.WaitFor(3),
              (std::vector<Heard>{{'E', 0x1000, 2}, {'E', 0x5000, 1}, {'E', 0x9000, 0x1234}}));
    backend->StopMonitor();
}

}  // namespace
}  // namespace orvel::featlink
