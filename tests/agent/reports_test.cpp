// SPDX-License-Identifier: MIT
#include "agent/reports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "settings/device_key_matrix.h"
#include "agent/macro_name.h"
#include "settings/record_defaults.h"

namespace orvel {
namespace {

using Bytes = std::vector<uint8_t>;

std::unique_ptr<SettingsRecord> DefaultRecord() {
    auto r = std::make_unique<SettingsRecord>();
    std::memset(r.get(), 0, sizeof *r);
    MakeDefaultRecord(*r, NoLanguageStrings());
    return r;
}

KeyEntry& Key(SettingsRecord& r, int p, int j) {
    return r.profiles[p].keys[j];
}

TEST(FixedReports, HeadersAndLengths) {
    auto r = DefaultRecord();
    r->currentProfile = 0x0102;  // only the low byte goes out
    EXPECT_EQ(EncodeSyncBegin(*r), (Bytes{0x04, 0x02, 0xFF, 0, 0, 0, 0, 0}));
    EXPECT_EQ(EncodeProfileSelect(*r), (Bytes{0x05, 0x04, 0x02, 0x05}));
    EXPECT_EQ(EncodeLinkState(kLinkStateSynced), (Bytes{0x10, 0x08, 0x01, 0, 0, 0, 0, 0}));
    EXPECT_EQ(EncodeLinkState(kLinkStateExit), (Bytes{0x10, 0x08, 0x00, 0, 0, 0, 0, 0}));
}

struct KindCase {
    const char* what;
    uint8_t kind;
    uint8_t group;
    std::array<uint8_t, 5> bytes;
};

TEST(KeyFunctionEncoding, EveryRowOfTheTable) {
    // Key 7 of profile 2 (slot 48) with key codes 0x1104, 0x1205, 0x1306, 0x1407, macro
    // flags 0x5A and extra code 0x77: only the low bytes of the codes count.
    const KindCase cases[] = {
        {"media, whatever the kind", 2, kGroupMedia, {0x06, 0x04, 0, 0, 0}},
        {"media with kind 3", 3, kGroupMedia, {0x06, 0x04, 0, 0, 0}},
        {"factory", 1, kGroupFactory, {0x01, 0, 0, 0, 0}},
        {"keys", 2, kGroupCombination, {0x02, 0x04, 0x05, 0x06, 0x07}},
        {"keys, kind 48", 48, kGroupSingleKey, {0x02, 0x04, 0x05, 0x06, 0x07}},
        {"macro", 3, kGroupMacro, {0x03, 0x5A, 48, 0, 0}},
        {"kind 11", 11, 0, {0x0B, 0x77, 0, 0, 0}},
        {"kind 16", 16, 0, {0x04, 0x01, 0, 0, 0}},
        {"kind 17", 17, 0, {0x04, 0x02, 0, 0, 0}},
        {"kind 18", 18, 0, {0x04, 0x03, 0, 0, 0}},
        {"Alt+F4", 49, 0, {0x02, 0xE2, 0x3D, 0, 0}},
        {"GUI+D", 52, 0, {0x02, 0xE3, 0x07, 0, 0}},
        {"Ctrl+C", 58, 0, {0x02, 0xE0, 0x06, 0, 0}},
        {"Ctrl+X", 59, 0, {0x02, 0xE0, 0x1B, 0, 0}},
        {"Ctrl+V", 60, 0, {0x02, 0xE0, 0x19, 0, 0}},
        {"Ctrl+Z", 61, 0, {0x02, 0xE0, 0x1D, 0, 0}},
        {"Alt+Tab", 64, 0, {0x02, 0xE2, 0x2B, 0, 0}},
        {"GUI+E", 65, 0, {0x02, 0xE3, 0x08, 0, 0}},
        {"Ctrl+Shift+Esc", 66, 0, {0x02, 0xE0, 0xE1, 0x29, 0}},
        {"other kind 0", 0, 0, {0x00, 0, 0, 0, 0}},
        {"other kind 50", 50, 0, {50, 0, 0, 0, 0}},
        {"other kind 200", 200, 0, {200, 0, 0, 0, 0}},
    };
    for (const KindCase& c : cases) {
        KeyEntry e{};
        e.functionKind = c.kind;
        e.functionGroup = c.group;
        e.keyCode1 = 0x1104;
        e.keyCode2 = 0x1205;
        e.keyCode3 = 0x1306;
        e.keyCode4 = 0x1407;
        e.macroFlags = 0x5A;
        e.extraCode = 0x77;
        EXPECT_EQ(EncodeKeyFunction(e, 2, 7), c.bytes) << c.what;
    }
}

TEST(KeyFunctionEncoding, ReportPlacesKeyJAtFourPlusFiveJ) {
    auto r = DefaultRecord();
    Key(*r, 4, 19) = KeyEntry{};
    Key(*r, 4, 19).functionKind = kKindMacro;
    Bytes report = EncodeKeyFunctions(*r, 4);
    ASSERT_EQ(report.size(), 104u);
    EXPECT_EQ(Bytes(report.begin(), report.begin() + 4), (Bytes{0x08, 0x68, 0x04, 0x00}));
    // Default key 0: Left Control + 1.
    EXPECT_EQ(Bytes(report.begin() + 4, report.begin() + 9), (Bytes{0x02, 0xE0, 0x1E, 0, 0}));
    // Key 19 of profile 4 is slot 100, the last one.
    EXPECT_EQ(Bytes(report.begin() + 99, report.end()), (Bytes{0x03, 0, 100, 0, 0}));
}

TEST(MacroSlots, RunFromOneToHundred) {
    EXPECT_EQ(MacroSlot(0, 0), 1);
    EXPECT_EQ(MacroSlot(0, 19), 20);
    EXPECT_EQ(MacroSlot(1, 0), 21);
    EXPECT_EQ(MacroSlot(4, 19), 100);
}

TEST(KeyMapReport, OnlyMatrixKeysReachTheKeyboard) {
    auto r = DefaultRecord();
    Bytes unchanged = EncodeKeyMap(*r, 1);
    ASSERT_EQ(unchanged.size(), 240u);
    EXPECT_EQ(Bytes(unchanged.begin(), unchanged.begin() + 4), (Bytes{0x06, 0xF0, 0x01, 0x00}));
    EXPECT_EQ(Bytes(unchanged.begin() + 4, unchanged.begin() + 64), Bytes(60, 0));
    // The factory map sends the matrix as it stands.
    EXPECT_EQ(Bytes(unchanged.begin() + 64, unchanged.end()),
              Bytes(deviceMatrix.begin(), deviceMatrix.end()));

    // Escape (entry 0) is not in the matrix: the report does not change.
    r->profiles[1].keyMap[0] = 0x04;
    EXPECT_EQ(EncodeKeyMap(*r, 1), unchanged);

    // Q (0x14) sits at matrix position 64, F2 (0xD1) at 104, Space (0x2C) at 111.
    auto index = [](uint8_t code) {
        return int(std::find(keyMapOrder.begin(), keyMapOrder.end(), code) - keyMapOrder.begin());
    };
    r->profiles[1].keyMap[index(0x14)] = 0x29;
    r->profiles[1].keyMap[index(0xD1)] = 0x3A;
    r->profiles[1].keyMap[index(0x2C)] = 0x00;
    Bytes changed = EncodeKeyMap(*r, 1);
    EXPECT_EQ(changed[64 + 64], 0x29);
    EXPECT_EQ(changed[64 + 104], 0x3A);
    EXPECT_EQ(changed[64 + 111], 0x00);
    int differences = 0;
    for (int i = 0; i < 240; ++i) differences += changed[i] != unchanged[i];
    EXPECT_EQ(differences, 3);
    // Codes of no ordinary key stay as they are.
    EXPECT_EQ(changed[64 + 110], 0x98);
    EXPECT_EQ(changed[64 + 120], 0xBE);
}

class MacroReportTest : public ::testing::Test {
  protected:
    void SetUp() override { record_ = DefaultRecord(); }
    KeyEntry& Macro(std::vector<MacroEvent> events, int repeat = 1, int p = 1, int j = 2) {
        KeyEntry& e = Key(*record_, p, j);
        e.functionKind = kKindMacro;
        e.functionGroup = kGroupMacro;
        e.macroRepeat = repeat;
        e.displayName.assign(u"M1");
        for (std::size_t k = 0; k < events.size(); ++k) e.macroEvents[k] = events[k];
        e.setMacroEventCount(uint16_t(events.size()));
        return e;
    }
    Bytes Encode(int p = 1, int j = 2) { return EncodeMacro(*record_, p, j); }
    static Bytes Pairs(const Bytes& r, int count) {
        return Bytes(r.begin() + 30, r.begin() + 30 + 2 * count);
    }
    std::unique_ptr<SettingsRecord> record_;
};

TEST_F(MacroReportTest, HeaderNameAndRepeat) {
    Macro({{0x04, 1, 0}}, 3);
    Bytes r = Encode();
    ASSERT_EQ(r.size(), 130u);
    // 09, 82, profile 1, slot 23, repeat 03.
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 5), (Bytes{0x09, 0x82, 0x01, 23, 0x03}));
    EXPECT_EQ(Bytes(r.begin() + 5, r.begin() + 29),
              (Bytes{'M', '1', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(MacroReportTest, RepeatCountsOutsideTheByteAreSentAsTheManagerShowsThem) {
    // A hand-edited record may hold any count; the macro manager shows it clamped to 1..255,
    // and the keyboard plays what the manager shows.
    const struct {
        int32_t stored;
        uint8_t sent;
    } cases[] = {{1, 1}, {255, 255}, {0, 1}, {-5, 1}, {256, 255}, {0x0103, 255}, {100000, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Macro({{0x04, 1, 0}}, c.stored);
        EXPECT_EQ(Encode()[4], c.sent);
    }
}

TEST_F(MacroReportTest, OnlyMacroKeysHaveAReport) {
    EXPECT_TRUE(EncodeMacro(*record_, 0, 0).empty());
    Key(*record_, 0, 0).functionKind = kKindMacro;
    EXPECT_FALSE(EncodeMacro(*record_, 0, 0).empty());
}

struct DelayCase {
    uint16_t delay;
    uint8_t action;
    Bytes pairs;
};

TEST_F(MacroReportTest, OneEventTimings) {
    // One event: its own delay is the pause before it (the macro repeating).
    const DelayCase cases[] = {
        {0, 1, {0x01, 0x04}},    // 0 ms still counts as one unit
        {0, 2, {0x81, 0x04}},    // release sets bit 7
        {6, 1, {0x01, 0x04}},    // 6 ms: 1 unit, remainder 1 rounds down
        {7, 1, {0x02, 0x04}},    // 7 ms: remainder 2 rounds up
        {635, 1, {0x7F, 0x04}},  // the longest plain pair
        {635, 2, {0xFF, 0x04}},
        {636, 1, {0x06, 0x02, 0x07, 0x04}},    // 6 x 100 ms, then 36 ms = 7 units
        {65535, 2, {0x8F, 0x02, 0x87, 0x04}},  // 655 x 100 ms (low byte 8F), then 35 ms
    };
    for (const DelayCase& c : cases) {
        Macro({{0x04, c.action, c.delay}});
        Bytes r = Encode();
        EXPECT_EQ(r[29], c.pairs.size() / 2) << c.delay;
        EXPECT_EQ(Pairs(r, int(c.pairs.size() / 2)), c.pairs) << c.delay;
        EXPECT_EQ(Bytes(r.begin() + 30 + c.pairs.size(), r.end()), Bytes(100 - c.pairs.size(), 0))
            << c.delay;
    }
}

TEST_F(MacroReportTest, EachEventTakesTheDelayStoredBeforeIt) {
    // A press (delay 50 to the release), a release (delay 700 before the macro repeats).
    Macro({{0x04, 1, 50}, {0x04, 2, 700}});
    Bytes r = Encode();
    EXPECT_EQ(r[29], 3);
    EXPECT_EQ(Pairs(r, 3), (Bytes{0x07, 0x02, 0x01, 0x04,  // 7 x 100 ms, then 0 ms
                                  0x8A, 0x04}));           // 50 ms = 10 units, released
}

TEST_F(MacroReportTest, FiftyLongDelaysCountSixtyPairsAndSendFifty) {
    std::vector<MacroEvent> events(50, MacroEvent{0x05, 1, 1234});
    Macro(events);
    Bytes r = Encode();
    ASSERT_EQ(r.size(), 130u);
    EXPECT_EQ(r[29], 60);
    // Ten events with a long-delay pair each (12 x 100 ms, then 34 ms = 7 units) fill 20 pairs.
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(Bytes(r.begin() + 30 + 4 * k, r.begin() + 34 + 4 * k), (Bytes{12, 0x02, 7, 0x05}))
            << k;
    }
    // Then plain pairs only: 34 ms kept, the hundreds dropped.
    for (int i = 20; i < 50; ++i) {
        EXPECT_EQ(r[30 + 2 * i], 7) << i;
        EXPECT_EQ(r[31 + 2 * i], 0x05) << i;
    }
}

TEST_F(MacroReportTest, EventCountBeyondCapacityReadsOnlyTheArray) {
    KeyEntry& e = Macro({{0x04, 1, 10}});
    for (auto& ev : e.macroEvents) ev = {0x06, 1, 10};
    e.setMacroEventCount(0xFFFF);  // a damaged file
    Bytes r = Encode();
    EXPECT_EQ(r[29], 50);
    EXPECT_EQ(r[30 + 98], 2);
    EXPECT_EQ(r[31 + 98], 0x06);
}

TEST_F(MacroReportTest, NoEventsNoPairs) {
    Macro({});
    Bytes r = Encode();
    EXPECT_EQ(r[29], 0);
    EXPECT_EQ(Bytes(r.begin() + 30, r.end()), Bytes(100, 0));
}

TEST(MacroName, SingleByteTextCutAtTwentyThree) {
    struct Case {
        std::u16string name;
        std::string bytes;
    } cases[] = {
        {u"Reload", "Reload"},
        {u"Caf\u00E9", "Caf\xE9"},
        {u"Cafe\u0301", "Caf\xE9"},  // combining accent composed
        {u"\u20AC 5", "\x80 5"},     // the euro sign has a single byte
        {u"\u65E5\u672C", "??"},     // no single-byte form
        {u"a\U0001F600b", "a?b"},    // one character outside the basic plane
        {u"x\u0301", "x?"},          // a mark with no precomposed form
        {u"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvw"},
        {std::u16string(22, u'a') + u"e\u0301z", std::string(22, 'a') + "\xE9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MacroNameBytes(c.name, 23), c.bytes);
    }
}

TEST(MacroName, FiftyCharacterNameFillsTheFieldAndKeepsItsTerminator) {
    auto r = DefaultRecord();
    KeyEntry& e = r->profiles[0].keys[0];
    e.functionKind = kKindMacro;
    e.displayName.assign(std::u16string(50, u'N'));
    Bytes report = EncodeMacro(*r, 0, 0);
    EXPECT_EQ(std::string(report.begin() + 5, report.begin() + 28), std::string(23, 'N'));
    EXPECT_EQ(report[28], 0);
}

}  // namespace
}  // namespace orvel
