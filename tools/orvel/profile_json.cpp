// SPDX-License-Identifier: MIT
#include "tools/orvel/profile_json.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "settings/record_defaults.h"
#include "tools/orvel/key_names.h"
#include "tools/orvel/profile_patches.h"
#include "tools/orvel/utf_text.h"

namespace orvel::tool {
namespace {

// The English captions of the factory functions, as a fresh profile shows them, so
// that a hand-written profile gets the same.
class BuiltInStrings final : public LanguageStrings {
  public:
    std::u16string LoadString(int id) const override {
        if (id >= kDefaultKeyCaptionString && id < kDefaultKeyCaptionString + 20) {
            return ToUtf16("G" + std::to_string(id - kDefaultKeyCaptionString + 1));
        }
        return {};
    }
};

template <std::size_t N>
std::string Text(const Utf16Text<N>& field) {
    return ToUtf8(field.str());
}

constexpr int kMinMacroRepeat = 1, kMaxMacroRepeat = 255;

enum class Function { kFactory, kCombination, kSingleKey, kMedia, kMacro, kOther };

constexpr std::pair<Function, const char*> kFunctionNames[] = {
    {Function::kFactory, "factory"},      {Function::kCombination, "combination"},
    {Function::kSingleKey, "single key"}, {Function::kMedia, "media"},
    {Function::kMacro, "macro"},          {Function::kOther, "other"},
};

const char* FunctionName(Function f) {
    for (auto [fn, name] : kFunctionNames) {
        if (fn == f) return name;
    }
    return "other";
}

Function Classify(const KeyEntry& e) {
    if (e.functionGroup == kGroupMedia) return Function::kMedia;
    if (e.functionGroup == kGroupFactory && e.functionKind == kKindFactory)
        return Function::kFactory;
    if (e.functionGroup == kGroupCombination && e.functionKind == kKindKeys) {
        return Function::kCombination;
    }
    if (e.functionGroup == kGroupSingleKey && e.functionKind == kKindKeys)
        return Function::kSingleKey;
    if (e.functionGroup == kGroupMacro && e.functionKind == kKindMacro) return Function::kMacro;
    return Function::kOther;
}

Json CodeJson(uint16_t code) {
    if (code <= 0xFF) {
        if (auto name = KeyCodeJsonName(uint8_t(code))) return *name;
    }
    return code;
}

// The keyboard gets one byte of a key code field; a high byte a file may hold travels in
// "extra", so that a hand-written code is checked against what can be sent.
Json SentCodeJson(uint16_t code) {
    return CodeJson(uint8_t(code));
}

std::string ActionText(uint8_t action) {
    if (action == kMacroActionPressed) return "pressed";
    if (action == kMacroActionReleased) return "released";
    return "#" + std::to_string(action);
}

MacroEvent ReadEvent(const Json& v, const std::string& path) {
    MacroEvent event{};
    if (v.is_object()) {
        ExpectObject(v, path, {"key", "action", "delay"});
        if (!v.contains("key")) Fail(Join(path, "key"), "missing");
        event.code = uint8_t(ReadCode(v["key"], Join(path, "key")));
        event.action = kMacroActionPressed;
        if (v.contains("action")) {
            const Json& a = v["action"];
            std::string ap = Join(path, "action");
            if (a.is_number_integer()) {
                event.action = uint8_t(ReadInt(a, ap, 0, 255));
            } else {
                std::string text = ReadString(a, ap);
                if (SameNameIgnoringCase(text, "pressed")) {
                    event.action = kMacroActionPressed;
                } else if (SameNameIgnoringCase(text, "released")) {
                    event.action = kMacroActionReleased;
                } else if (auto n = HashNumber(text)) {
                    event.action = uint8_t(NumberInRange(*n, ap, 255));
                } else {
                    Fail(ap, "must be \"pressed\" or \"released\"");
                }
            }
        }
        if (v.contains("delay"))
            event.delay = uint16_t(ReadInt(v["delay"], Join(path, "delay"), 0, 65535));
        return event;
    }
    // "<key> <pressed|released> <delay>"; the key name may hold blanks.
    std::string text = ReadString(v, path);
    std::size_t last = text.rfind(' ');
    std::size_t mid =
        last == std::string::npos || last == 0 ? std::string::npos : text.rfind(' ', last - 1);
    if (mid == std::string::npos) Fail(path, "must read \"<key> pressed|released <delay ms>\"");
    Json object = {{"key", text.substr(0, mid)}, {"action", text.substr(mid + 1, last - mid - 1)}};
    std::string delay = text.substr(last + 1);
    int64_t ms = -1;
    auto [end, ec] = std::from_chars(delay.data(), delay.data() + delay.size(), ms);
    if (ec != std::errc() || end != delay.data() + delay.size() || ms < 0 || ms > 65535) {
        Fail(path, "delay must be 0..65535 ms");
    }
    object["delay"] = ms;
    return ReadEvent(object, path);
}

std::u16string JoinedCaption(const KeyEntry& e, int count) {
    std::string caption;
    for (int i = 0; i < count; ++i) {
        if (i) caption += "+";
        if (e.keyCode(i) <= 0xFF) caption += KeyCaption(uint8_t(e.keyCode(i)));
    }
    return ToUtf16(caption);
}

template <typename T>
void ReadOptional(const Json& v, const std::string& path, const char* name, T& out,
                  int64_t lo = std::numeric_limits<T>::min(),
                  int64_t hi = std::numeric_limits<T>::max()) {
    if (v.contains(name)) out = T(ReadInt(v[name], Join(path, name), lo, hi));
}

// Each reader fills a zeroed entry and returns the caption the programs would give it.
std::u16string ReadFactory(const Json& v, const std::string& path, KeyEntry& e, int k) {
    ExpectObject(v, path, {"key", "function", "displayName"});
    e.functionKind = kKindFactory;
    e.functionGroup = kGroupFactory;
    e.lastKeyIndex = 1;
    return BuiltInStrings().LoadString(kDefaultKeyCaptionString + k);
}

std::u16string ReadCombination(const Json& v, const std::string& path, KeyEntry& e) {
    ExpectObject(v, path, {"key", "function", "sends", "displayName"});
    e.functionKind = kKindKeys;
    e.functionGroup = kGroupCombination;
    std::size_t n = 0;
    if (v.contains("sends")) {
        std::string sp = Join(path, "sends");
        const Json& keys = ExpectArray(v["sends"], sp, 4);
        for (n = 0; n < keys.size(); ++n) {
            e.setKeyCode(int(n), ReadCode(keys[n], Index(sp, n)));
        }
    }
    e.lastKeyIndex = uint16_t(n ? n - 1 : 0);
    return JoinedCaption(e, int(n));
}

std::u16string ReadSingleKey(const Json& v, const std::string& path, KeyEntry& e) {
    ExpectObject(v, path, {"key", "function", "sends", "displayName"});
    e.functionKind = kKindKeys;
    e.functionGroup = kGroupSingleKey;
    if (!v.contains("sends")) Fail(Join(path, "sends"), "missing");
    e.keyCode1 = ReadCode(v["sends"], Join(path, "sends"));
    return JoinedCaption(e, 1);
}

std::u16string ReadMedia(const Json& v, const std::string& path, KeyEntry& e) {
    ExpectObject(v, path, {"key", "function", "media", "displayName"});
    e.functionGroup = kGroupMedia;
    const MediaFunction* media = MediaByIdentifier(0xA4);  // the media page's default
    std::string mp = Join(path, "media");
    if (v.contains("media")) {
        const Json& m = v["media"];
        if (m.is_number_integer()) {
            // An identifier the page does not know is kept, with no device code.
            e.functionKind = uint8_t(ReadInt(m, mp, 0, 255));
            media = MediaByIdentifier(e.functionKind);
        } else if (!(media = MediaByName(ReadString(m, mp)))) {
            Fail(mp, "unknown media function \"" + m.get<std::string>() + "\"");
        }
    }
    if (!media) return {};
    e.functionKind = media->identifier;
    e.keyCode1 = media->deviceCode;
    return ToUtf16(media->name);
}

void ReadMacro(const Json& v, const std::string& path, KeyEntry& e) {
    ExpectObject(v, path, {"key", "function", "name", "repeat", "index", "flags", "events"});
    e.functionKind = kKindMacro;
    e.functionGroup = kGroupMacro;
    e.macroIndex = -1;
    e.macroRepeat = 1;
    if (v.contains("name")) ReadText(v["name"], Join(path, "name"), e.displayName);
    ReadOptional(v, path, "repeat", e.macroRepeat, kMinMacroRepeat, kMaxMacroRepeat);
    ReadOptional(v, path, "index", e.macroIndex);
    ReadOptional(v, path, "flags", e.macroFlags);
    if (v.contains("events")) {
        std::string ep = Join(path, "events");
        const Json& events = ExpectArray(v["events"], ep, kMacroEventCapacity);
        for (std::size_t i = 0; i < events.size(); ++i) {
            e.macroEvents[i] = ReadEvent(events[i], Index(ep, i));
        }
        e.setMacroEventCount(uint16_t(events.size()));
    }
}

void ReadOther(const Json& v, const std::string& path, KeyEntry& e) {
    ExpectObject(v, path, {"key", "function", "functionKind", "functionGroup", "displayName"});
    ReadOptional(v, path, "functionKind", e.functionKind);
    ReadOptional(v, path, "functionGroup", e.functionGroup);
}

void ReadKeyEntry(const Json& v, const std::string& path, KeyEntry& e, int k) {
    if (!v.is_object()) Fail(path, "must be an object");
    if (!v.contains("function")) Fail(Join(path, "function"), "missing");
    std::string fname = ReadString(v["function"], Join(path, "function"));
    auto it = std::find_if(std::begin(kFunctionNames), std::end(kFunctionNames),
                           [&](auto& f) { return SameNameIgnoringCase(f.second, fname); });
    if (it == std::end(kFunctionNames)) {
        Fail(Join(path, "function"),
             "must be factory, combination, single key, media, macro or other");
    }
    std::memset(&e, 0, sizeof e);
    std::u16string caption;
    switch (it->first) {
        case Function::kFactory:
            caption = ReadFactory(v, path, e, k);
            break;
        case Function::kCombination:
            caption = ReadCombination(v, path, e);
            break;
        case Function::kSingleKey:
            caption = ReadSingleKey(v, path, e);
            break;
        case Function::kMedia:
            caption = ReadMedia(v, path, e);
            break;
        case Function::kMacro:
            ReadMacro(v, path, e);
            return;  // the caption is the name
        case Function::kOther:
            ReadOther(v, path, e);
            break;
    }
    if (v.contains("displayName")) {
        ReadText(v["displayName"], Join(path, "displayName"), e.displayName);
    } else {
        e.displayName.assign(caption);
    }
}

Json DeviceStateToJson(const tagPROFILE& p) {
    Json j = Json::object();
    auto ints = [](const int32_t* v, int n) {
        Json a = Json::array();
        for (int i = 0; i < n; ++i) a.push_back(v[i]);
        return a;
    };
    auto allZero = [](const void* v, std::size_t n) {
        auto* b = static_cast<const uint8_t*>(v);
        return std::all_of(b, b + n, [](uint8_t x) { return x == 0; });
    };
    if (p.stateWord) j["stateWord"] = p.stateWord;
    if (!allZero(p.stateWords, sizeof p.stateWords)) j["stateWords"] = ints(p.stateWords, 9);
    if (p.stateFlag != 1) j["stateFlag"] = p.stateFlag;
    if (!allZero(p.statePair, sizeof p.statePair)) j["statePair"] = ints(p.statePair, 2);
    if (!allZero(p.stateBlocks, sizeof p.stateBlocks)) {
        Json blocks = Json::array();
        for (const auto& b : p.stateBlocks) blocks.push_back(Hex(b, sizeof b));
        j["stateBlocks"] = blocks;
    }
    if (p.deviceSetting2000) j["deviceSetting2000"] = p.deviceSetting2000;
    if (!allZero(p.stateTail, sizeof p.stateTail))
        j["stateTail"] = Hex(p.stateTail, sizeof p.stateTail);
    if (!allZero(p.stateBlockB, sizeof p.stateBlockB)) {
        j["stateBlockB"] = Hex(p.stateBlockB, sizeof p.stateBlockB);
    }
    return j;
}

void ReadDeviceState(const Json& v, const std::string& path, tagPROFILE& p) {
    ExpectObject(v, path,
                 {"stateWord", "stateWords", "stateFlag", "statePair", "stateBlocks",
                  "deviceSetting2000", "stateTail", "stateBlockB"});
    auto int32s = [&](const char* name, int32_t* out, std::size_t n) {
        if (!v.contains(name)) return;
        std::string ap = Join(path, name);
        const Json& a = ExpectArray(v[name], ap, n);
        if (a.size() != n) Fail(ap, "must have " + std::to_string(n) + " entries");
        for (std::size_t i = 0; i < n; ++i)
            out[i] = int32_t(ReadInt(a[i], Index(ap, i), INT32_MIN, INT32_MAX));
    };
    ReadOptional(v, path, "stateWord", p.stateWord);
    int32s("stateWords", p.stateWords, 9);
    ReadOptional(v, path, "stateFlag", p.stateFlag);
    int32s("statePair", p.statePair, 2);
    if (v.contains("stateBlocks")) {
        std::string bp = Join(path, "stateBlocks");
        const Json& a = ExpectArray(v["stateBlocks"], bp, 6);
        if (a.size() != 6) Fail(bp, "must have 6 entries");
        for (std::size_t i = 0; i < 6; ++i) ReadHexInto(a[i], Index(bp, i), p.stateBlocks[i]);
    }
    ReadOptional(v, path, "deviceSetting2000", p.deviceSetting2000);
    if (v.contains("stateTail")) ReadHexInto(v["stateTail"], Join(path, "stateTail"), p.stateTail);
    if (v.contains("stateBlockB"))
        ReadHexInto(v["stateBlockB"], Join(path, "stateBlockB"), p.stateBlockB);
}

// Everything but "extra".
void BuildReadable(const Json& v, tagPROFILE& p) {
    ExpectObject(v, "", {"name", "linkedProgram", "keyMap", "keys", "deviceState", "extra"});
    std::memset(&p, 0, sizeof p);
    LoadProfileDefaults(p, BuiltInStrings());
    if (v.contains("name")) ReadText(v["name"], "name", p.profileName);
    if (v.contains("linkedProgram")) ReadText(v["linkedProgram"], "linkedProgram", p.linkedProgram);
    if (v.contains("keyMap")) {
        const Json& map = v["keyMap"];
        if (!map.is_object()) Fail("keyMap", "must be an object");
        for (const auto& item : map.items()) {
            std::string ip = Join("keyMap", item.key());
            std::optional<int> pos = PositionFromName(item.key());
            if (!pos) {
                auto n = HashNumber(item.key());
                if (!n) Fail(ip, "unknown key position");
                pos = int(NumberInRange(*n, ip, kOrdinaryKeyCount - 1));
            }
            p.keyMap[*pos] = uint8_t(ReadCode(item.value(), ip));
        }
    }
    if (v.contains("deviceState")) ReadDeviceState(v["deviceState"], "deviceState", p);
    if (v.contains("keys")) {
        const Json& keys = v["keys"];
        ExpectArray(keys, "keys", kProgrammableKeyCount);
        bool seen[kProgrammableKeyCount] = {};
        for (std::size_t i = 0; i < keys.size(); ++i) {
            std::string kp = Index("keys", i);
            int k = int(i);
            if (keys[i].is_object() && keys[i].contains("key")) {
                k = int(ReadInt(keys[i]["key"], Join(kp, "key"), 1, kProgrammableKeyCount)) - 1;
            }
            if (seen[k]) Fail(kp, "key " + std::to_string(k + 1) + " is given twice");
            seen[k] = true;
            ReadKeyEntry(keys[i], kp, p.keys[k], k);
        }
    }
}

}  // namespace

std::string KeyCodeText(uint16_t code) {
    Json j = CodeJson(code);
    return j.is_string() ? j.get<std::string>() : "#" + std::to_string(code);
}

std::string MacroEventText(const MacroEvent& event) {
    return KeyCodeText(event.code) + " " + ActionText(event.action) + " " +
           std::to_string(event.delay);
}

Json KeyMapChangesToJson(const uint8_t (&keyMap)[kOrdinaryKeyCount]) {
    Json map = Json::object();
    for (int pos = 0; pos < kOrdinaryKeyCount; ++pos) {
        if (keyMap[pos] != factoryKeyMap[std::size_t(pos)]) {
            map[PositionName(pos)] = CodeJson(keyMap[pos]);
        }
    }
    return map;
}

Json KeyEntryToJson(const KeyEntry& e, int k) {
    Json j = {{"key", k + 1}};
    Function f = Classify(e);
    j["function"] = FunctionName(f);
    switch (f) {
        case Function::kFactory:
            break;
        case Function::kCombination: {
            Json sends = Json::array();
            int last = std::min<int>(e.lastKeyIndex, 3);
            for (int i = 0; i <= last; ++i) sends.push_back(SentCodeJson(e.keyCode(i)));
            j["sends"] = sends;
            break;
        }
        case Function::kSingleKey:
            j["sends"] = SentCodeJson(e.keyCode1);
            break;
        case Function::kMedia: {
            const MediaFunction* m = MediaByIdentifier(e.functionKind);
            j["media"] = m ? Json(m->name) : Json(e.functionKind);
            break;
        }
        case Function::kMacro: {
            j["name"] = Text(e.displayName);
            // A count the keyboard cannot play (it gets the low byte) is not offered as a
            // readable field: it travels in "extra", so that a hand-written file is checked.
            if (e.macroRepeat >= kMinMacroRepeat && e.macroRepeat <= kMaxMacroRepeat)
                j["repeat"] = e.macroRepeat;
            j["index"] = e.macroIndex;
            if (e.macroFlags) j["flags"] = e.macroFlags;
            Json events = Json::array();
            int n = std::min<int>(e.macroEventCount(), kMacroEventCapacity);
            for (int i = 0; i < n; ++i) events.push_back(MacroEventText(e.macroEvents[i]));
            j["events"] = events;
            return j;
        }
        case Function::kOther:
            j["functionKind"] = e.functionKind;
            j["functionGroup"] = e.functionGroup;
            break;
    }
    j["displayName"] = Text(e.displayName);
    return j;
}

Json ProfileToJson(const tagPROFILE& p) {
    Json j;
    j["name"] = Text(p.profileName);
    j["linkedProgram"] = Text(p.linkedProgram);
    j["keyMap"] = KeyMapChangesToJson(p.keyMap);
    Json keys = Json::array();
    for (int k = 0; k < kProgrammableKeyCount; ++k) keys.push_back(KeyEntryToJson(p.keys[k], k));
    j["keys"] = keys;
    Json state = DeviceStateToJson(p);
    if (!state.empty()) j["deviceState"] = state;

    tagPROFILE built;
    BuildReadable(j, built);
    Json extra = Patches(p, built);
    if (!extra.empty()) j["extra"] = extra;
    return j;
}

void ProfileFromJson(const Json& json, tagPROFILE& profile) {
    BuildReadable(json, profile);
    if (json.contains("extra")) ApplyPatches(json["extra"], "extra", profile);
}

}  // namespace orvel::tool
