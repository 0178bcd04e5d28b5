// SPDX-License-Identifier: MIT
#include "config/nkey/core/normal_pages.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/keyboard/xkb_layout.h"

namespace orvel::nkey {
namespace {

constexpr int64_t kExtended = 0x01;
constexpr int64_t kReleased = 0x80;

class NoStrings final : public LanguageStrings {
  public:
    std::u16string LoadString(int) const override { return {}; }
};

class SingleKeyCapture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { layout_ = LoadNamedKeyboardLayout({"us", "", "", ""}); }
    static void TearDownTestSuite() { layout_.reset(); }
    static const KeyboardLayout& Layout() { return *layout_; }
    static inline std::unique_ptr<MappedKeyboardLayout> layout_;
    NoStrings strings_;
};

TEST_F(SingleKeyCapture, KeysBecomeTheirCodesWhetherPressedOrReleased) {
    ASSERT_NE(layout_, nullptr);
    struct Case {
        uint32_t vk;
        int64_t flags;
        uint8_t code;
        const char16_t* name;
    } cases[] = {
        {0x0D, 0, 0x28, u"Enter"},         // main Enter
        {0x0D, kExtended, 0x58, nullptr},  // keypad Enter
        {0x0D, kExtended | kReleased, 0x58, nullptr},
        {0xA3, kExtended, 0xE4, u"Ctrl"},  // right Ctrl alone
        {0x41, kReleased, 0x04, u"A"},
        {0x70, 0, 0x3A, u"F1"},
    };
    for (const Case& c : cases) {
        uint8_t code = 0x99;
        EXPECT_TRUE(CaptureSingleKey(c.vk, c.flags, Layout(), code)) << c.vk;
        EXPECT_EQ(code, c.code) << c.vk;
        if (c.name) {
            EXPECT_EQ(SingleKeyText(code, Layout(), strings_), c.name) << c.vk;
        }
    }
}

TEST_F(SingleKeyCapture, TheLastReportWins) {
    auto run = [&](std::initializer_list<std::pair<uint32_t, int64_t>> reports) {
        uint8_t code = 0;
        for (auto [vk, flags] : reports) CaptureSingleKey(vk, flags, Layout(), code);
        return code;
    };
    // A down, A up, B down, B up.
    EXPECT_EQ(run({{0x41, 0}, {0x41, kReleased}, {0x42, 0}, {0x42, kReleased}}), 0x05);
    // A held while B goes down and up: A's release comes last.
    EXPECT_EQ(run({{0x41, 0}, {0x42, 0}, {0x42, kReleased}, {0x41, kReleased}}), 0x04);
}

TEST_F(SingleKeyCapture, UnknownKeysLeaveTheCodeAlone) {
    for (uint64_t vk : {uint64_t(0xFF), uint64_t(0x07), uint64_t(0x1'0000'0041)}) {
        uint8_t code = 0x2B;
        EXPECT_FALSE(CaptureSingleKey(vk, 0, Layout(), code)) << vk;
        EXPECT_EQ(code, 0x2B) << vk;
    }
}

TEST_F(SingleKeyCapture, TheKeyboardsOwnFunctionRowCodeHasNoName) {
    EXPECT_EQ(SingleKeyText(0xD0, Layout(), strings_), u"");
}

}  // namespace
}  // namespace orvel::nkey
