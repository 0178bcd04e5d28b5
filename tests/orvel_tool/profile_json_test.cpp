// SPDX-License-Identifier: MIT
// Profiles as JSON: nothing lost on the way there and back, readable fields as a person
// expects them, and hand-written files that give only some fields.
#include "tools/orvel/profile_json.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "settings/macro_library.h"
#include "settings/record_defaults.h"
#include "tools/orvel/key_names.h"

namespace orvel::tool {
namespace {

std::unique_ptr<tagPROFILE> ZeroProfile() {
    auto p = std::make_unique<tagPROFILE>();
    std::memset(p.get(), 0, sizeof *p);
    return p;
}

// The English texts a fresh profile shows, as the English language module has them.
class EnglishCaptions final : public LanguageStrings {
  public:
    std::u16string LoadString(int id) const override {
        if (id < 50 || id >= 70) return {};
        std::string s = "G" + std::to_string(id - 49);
        return {s.begin(), s.end()};
    }
};

// What the programs make: factory profile, then a renamed profile with the old name's tail,
// a remapped key, a combination, a media key, a macro key synced from a library.
std::unique_ptr<tagPROFILE> ProgramMadeProfile() {
    auto p = ZeroProfile();
    p->profileName.assign(u"A rather long first name");
    LoadProfileDefaults(*p, EnglishCaptions());
    p->profileName.assign(u"Raid");
    p->linkedProgram.assign(u"/usr/games/raid");
    p->keyMap[44] = 0xE0;  // Caps Lock sends Left Ctrl
    p->keyMap[1] = 0x7C;   // F1 plays or pauses
    KeyEntry& combo = p->keys[0];
    combo.keyCode3 = 0x06;
    combo.lastKeyIndex = 2;
    combo.displayName.assign(u"Ctrl+1+C");
    KeyEntry& media = p->keys[1];
    std::memset(&media, 0, sizeof media);
    media.functionGroup = kGroupMedia;
    media.functionKind = 0xAB;
    media.keyCode1 = 0x69;
    media.displayName.assign(u"Volume Up");
    KeyEntry& macro = p->keys[7];
    macro.functionKind = kKindMacro;
    macro.functionGroup = kGroupMacro;
    macro.displayName.assign(u"Burst");
    p->stateWords[1] = 3;
    p->deviceSetting2000 = 5;

    auto record = std::make_unique<SettingsRecord>();
    std::memset(record.get(), 0, sizeof *record);
    record->profiles[0] = *p;
    MacroLibrary lib;
    tagElement m = EmptyMacro();
    m.name.assign(u"Burst");
    m.repeatCount = 3;
    m.eventCount = 2;
    m.events[0] = {0x2C, kMacroActionPressed, 30};
    m.events[1] = {0x2C, kMacroActionReleased, 0};
    lib.Append(m);
    SyncKeyMacros(*record, lib);
    record->profiles[0].keys[7].macroIndex = 0;
    *p = record->profiles[0];
    return p;
}

void ExpectRoundTrip(const tagPROFILE& p, const char* what) {
    Json j = ProfileToJson(p);
    Json reparsed = Json::parse(j.dump());  // through text, as the files go
    auto back = ZeroProfile();
    ProfileFromJson(reparsed, *back);
    auto* a = reinterpret_cast<const uint8_t*>(&p);
    auto* b = reinterpret_cast<const uint8_t*>(back.get());
    auto diff = std::mismatch(a, a + kProfileSize, b).first - a;
    EXPECT_EQ(diff, std::ptrdiff_t(kProfileSize)) << what << ": first difference at " << diff;
}

TEST(ProfileJsonTest, RandomProfilesRoundTripByteForByte) {
    for (unsigned seed : {1u, 2u, 3u, 42u, 20864u}) {
        auto p = ZeroProfile();
        std::mt19937 rng(seed);
        auto* bytes = reinterpret_cast<uint8_t*>(p.get());
        for (std::size_t i = 0; i < kProfileSize; ++i) bytes[i] = uint8_t(rng());
        ExpectRoundTrip(*p, ("seed " + std::to_string(seed)).c_str());
    }
}

TEST(ProfileJsonTest, StructuredOddProfilesRoundTrip) {
    // Random bytes rarely hit the readable paths; these do, each with a twist.
    auto p = ProgramMadeProfile();
    ExpectRoundTrip(*p, "program-made");
    struct Twist {
        const char* what;
        void (*apply)(tagPROFILE&);
    } twists[] = {
        {"unterminated name", [](tagPROFILE& q) { std::fill_n(q.profileName.units, 250, u'x'); }},
        {"lone surrogate",
         [](tagPROFILE& q) {
             q.linkedProgram.assign(
                 u"a\xD800"
                 "b");
         }},
        {"macro count above 50", [](tagPROFILE& q) { q.keys[7].lastKeyIndex = 51; }},
        {"combination index above 3", [](tagPROFILE& q) { q.keys[0].lastKeyIndex = 9; }},
        {"unknown media id", [](tagPROFILE& q) { q.keys[1].functionKind = 0x01; }},
        {"16-bit key code", [](tagPROFILE& q) { q.keys[0].keyCode2 = 0x1234; }},
        {"16-bit single key",
         [](tagPROFILE& q) {
             q.keys[2].functionGroup = kGroupSingleKey;
             q.keys[2].functionKind = kKindKeys;
             q.keys[2].keyCode1 = 0x0104;
         }},
        {"odd action", [](tagPROFILE& q) { q.keys[7].macroEvents[0].action = 7; }},
        {"repeat count the keyboard cannot play",
         [](tagPROFILE& q) { q.keys[7].macroRepeat = 300; }},
        {"repeat count 0", [](tagPROFILE& q) { q.keys[7].macroRepeat = 0; }},
        {"reserved bytes",
         [](tagPROFILE& q) {
             q.keys[19].reserved428[519] = 1;
             q.reserved1500[0] = 9;
         }},
        {"factory key of kind 0", [](tagPROFILE& q) { std::memset(&q.keys[5], 0, kKeyEntrySize); }},
        {"stateFlag 0", [](tagPROFILE& q) { q.stateFlag = 0; }},
    };
    for (const auto& t : twists) {
        auto q = ProgramMadeProfile();
        t.apply(*q);
        ExpectRoundTrip(*q, t.what);
    }
}

TEST(ProfileJsonTest, ProgramMadeProfileReadsAsWords) {
    Json j = ProfileToJson(*ProgramMadeProfile());
    EXPECT_EQ(j["name"], "Raid");
    EXPECT_EQ(j["linkedProgram"], "/usr/games/raid");
    EXPECT_EQ(j["keyMap"], Json::parse(R"({"F1": "Play/Pause", "Caps Lock": "Left Ctrl"})"));
    EXPECT_EQ(j["keys"][0], Json::parse(R"({"key": 1, "function": "combination",
        "sends": ["Left Ctrl", "1", "C"], "displayName": "Ctrl+1+C"})"));
    EXPECT_EQ(j["keys"][1]["media"], "Volume Up");
    EXPECT_EQ(j["keys"][5],
              Json::parse(R"({"key": 6, "function": "factory", "displayName": "G6"})"));
    EXPECT_EQ(j["keys"][7], Json::parse(R"({"key": 8, "function": "macro", "name": "Burst",
        "repeat": 3, "index": 0, "events": ["Space pressed 30", "Space released 0"]})"));
    EXPECT_EQ(j["deviceState"], Json::parse(R"({"stateWords": [0,3,0,0,0,0,0,0,0],
        "deviceSetting2000": 5})"));
    ASSERT_EQ(j["extra"].size(), 1u) << j["extra"].dump();
    EXPECT_EQ(j["extra"][0]["field"], "profileName") << "the old name's tail is carried";
}

TEST(ProfileJsonTest, HandWrittenFieldsGiveASoundProfile) {
    Json j = Json::parse(R"({
        "name": "Mine",
        "keyMap": {"caps lock": "#224", "#0": 41},
        "keys": [
            {"key": 3, "function": "single key", "sends": "A"},
            {"key": 4, "function": "combination", "sends": ["left ctrl", "Left Shift", "Esc"]},
            {"key": 5, "function": "media", "media": "mute"},
            {"key": 9, "function": "macro", "name": "Hi", "events": [
                "H pressed 10", {"key": "I", "action": "released", "delay": 0}]}
        ]})");
    auto built = ZeroProfile();
    ProfileFromJson(j, *built);

    auto expected = ZeroProfile();
    LoadProfileDefaults(*expected, EnglishCaptions());
    expected->profileName.assign(u"Mine");
    expected->keyMap[44] = 0xE0;
    KeyEntry& single = expected->keys[2];
    std::memset(&single, 0, sizeof single);
    single.functionKind = kKindKeys;
    single.functionGroup = kGroupSingleKey;
    single.keyCode1 = 0x04;
    single.displayName.assign(u"A");
    KeyEntry& combo = expected->keys[3];
    std::memset(&combo, 0, sizeof combo);
    combo.functionKind = kKindKeys;
    combo.functionGroup = kGroupCombination;
    combo.keyCode1 = 0xE0;
    combo.keyCode2 = 0xE1;
    combo.keyCode3 = 0x29;
    combo.lastKeyIndex = 2;
    combo.displayName.assign(u"Ctrl+Shift+Esc");
    KeyEntry& media = expected->keys[4];
    std::memset(&media, 0, sizeof media);
    media.functionGroup = kGroupMedia;
    media.functionKind = 0xA8;
    media.keyCode1 = 0x71;
    media.displayName.assign(u"Mute");
    KeyEntry& macro = expected->keys[8];
    std::memset(&macro, 0, sizeof macro);
    macro.functionKind = kKindMacro;
    macro.functionGroup = kGroupMacro;
    macro.macroIndex = -1;
    macro.macroRepeat = 1;
    macro.displayName.assign(u"Hi");
    macro.setMacroEventCount(2);
    macro.macroEvents[0] = {0x0B, kMacroActionPressed, 10};
    macro.macroEvents[1] = {0x0C, kMacroActionReleased, 0};

    for (std::size_t k = 0; k < kProgrammableKeyCount; ++k) {
        EXPECT_EQ(0, std::memcmp(&built->keys[k], &expected->keys[k], kKeyEntrySize))
            << "key " << k + 1;
    }
    EXPECT_EQ(0, std::memcmp(built.get(), expected.get(), kProfileSize));
}

TEST(ProfileJsonTest, InvalidFieldsAreNamed) {
    struct {
        const char* json;
        const char* field;
    } cases[] = {
        {R"([])", "top level"},
        {R"({"nmae": "x"})", "nmae"},
        {R"({"name": 5})", "name"},
        {R"({"keyMap": {"Nope": "A"}})", "keyMap.Nope"},
        {R"({"keyMap": {"#104": "A"}})", "keyMap.#104"},
        {R"({"keyMap": {"Esc": 256}})", "keyMap.Esc"},
        {R"({"keyMap": {"Esc": "Ctrl"}})", "keyMap.Esc"},
        {R"({"keys": [{"function": "teleport"}]})", "keys[0].function"},
        {R"({"keys": [{"key": 21, "function": "factory"}]})", "keys[0].key"},
        {R"({"keys": [{"key": 2, "function": "factory"}, {"key": 2, "function": "factory"}]})",
         "keys[1]"},
        {R"({"keys": [{"function": "single key"}]})", "keys[0].sends"},
        {R"({"keys": [{"function": "combination", "sends": ["A","B","C","D","E"]}]})",
         "keys[0].sends"},
        {R"({"keys": [{"function": "combination", "sends": ["A", 256]}]})", "keys[0].sends[1]"},
        {R"({"keys": [{"function": "single key", "sends": "#300"}]})", "keys[0].sends"},
        {R"({"keys": [{"function": "media", "media": "Louder"}]})", "keys[0].media"},
        {R"({"keys": [{"function": "macro", "events": ["A pushed 5"]}]})",
         "keys[0].events[0].action"},
        {R"({"keys": [{"function": "macro", "events": ["A pressed 70000"]}]})",
         "keys[0].events[0]"},
        {R"({"keys": [{"function": "macro", "repeat": 1.5}]})", "keys[0].repeat"},
        {R"({"keys": [{"function": "macro", "repeat": 99999999999}]})", "keys[0].repeat"},
        {R"({"keys": [{"function": "macro", "repeat": 0}]})", "keys[0].repeat"},
        {R"({"keys": [{"function": "macro", "repeat": 256}]})", "keys[0].repeat"},
        {R"({"deviceState": {"stateBlocks": ["00"]}})", "deviceState.stateBlocks"},
        {R"({"deviceState": {"stateTail": "zz"}})", "deviceState.stateTail"},
        {R"({"extra": [{"offset": 20860, "bytes": "0102030405"}]})", "extra[0].bytes"},
        {R"({"extra": [{"offset": -1, "bytes": "00"}]})", "extra[0].offset"},
    };
    for (const auto& c : cases) {
        auto p = ZeroProfile();
        try {
            ProfileFromJson(Json::parse(c.json), *p);
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const JsonInputError& e) {
            EXPECT_EQ(e.field().empty() ? "top level" : e.field(), c.field)
                << c.json << ": " << e.what();
        }
    }
    auto p = ZeroProfile();
    Json tooLong = {{"name", std::string(251, 'x')}};
    EXPECT_THROW(ProfileFromJson(tooLong, *p), JsonInputError);
}

TEST(KeyNamesTest, NamesAreUniqueAndInvertible) {
    for (int c = 0; c < 256; ++c) {
        if (auto name = KeyCodeJsonName(uint8_t(c))) {
            EXPECT_EQ(KeyCodeFromJsonName(*name), c) << *name;
        }
    }
    for (int pos = 0; pos < kOrdinaryKeyCount; ++pos) {
        EXPECT_FALSE(PositionName(pos).empty()) << pos;
        EXPECT_EQ(PositionFromName(PositionName(pos)), pos) << PositionName(pos);
    }
    EXPECT_EQ(KeyCaption(0xE4), "Ctrl");
    EXPECT_EQ(KeyCaption(0xD0), "");
    EXPECT_EQ(*KeyCodeJsonName(0x04), "A") << "US names whatever the user's layout";
}

TEST(KeyNamesTest, FileNamesStayFixed) {
    // Names are part of the file format: files written earlier must read the same, whichever
    // table a name comes from. "" stands for a code written as a number.
    struct {
        uint8_t code;
        const char* json;
        const char* caption;
    } cases[] = {
        {0x04, "A", "A"},
        {0x27, "0", "0"},
        {0x2A, "Backspace", "Backspace"},
        {0x31, "\\", "\\"},
        {0x39, "Caps Lock", "Caps Lock"},
        {0x45, "F12", "F12"},
        {0x48, "Break", "Break"},
        {0x59, "Num_1", "Num_1"},
        {0x63, "Num_.", "Num_."},
        {0x64, "Non-US \\", "\\"},
        {0x65, "Menu", "Menu"},
        {0x7C, "Play/Pause", ""},
        {0x82, "Sleep", "Sleep"},
        {0xB7, "L Button", "L Button"},
        {0xD0, "Device F1", ""},
        {0xDC, "Fn", "Fn"},
        {0xDD, "", "]"},
        {0xE5, "Right Shift", "Shift"},
        {0xE8, "", "Caps Lock"},
        {0xF4, "Special 5", "Special 5"},
        {0xFF, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyCodeJsonName(c.code).value_or(""), c.json) << int(c.code);
        EXPECT_EQ(KeyCaption(c.code), c.caption) << int(c.code);
    }
    // Files written while the tables still said "APP" and "BackSpace" read as they did.
    EXPECT_EQ(KeyCodeFromJsonName("APP"), std::optional<uint8_t>(0x65));
    EXPECT_EQ(KeyCodeFromJsonName("BackSpace"), std::optional<uint8_t>(0x2A));
}

}  // namespace
}  // namespace orvel::tool
