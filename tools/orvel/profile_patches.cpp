// SPDX-License-Identifier: MIT
#include "tools/orvel/profile_patches.h"

#include <string>
#include <vector>

namespace orvel::tool {
namespace {

struct FieldSpan {
    std::size_t offset, size;
    std::string name;
};

const std::vector<FieldSpan>& ProfileFields() {
    static const std::vector<FieldSpan> fields = [] {
        std::vector<FieldSpan> f = {
            {0, 500, "profileName"},    {500, 1000, "linkedProgram"},
            {1500, 8, "reserved"},      {1508, 4, "stateWord"},
            {1512, 36, "stateWords"},   {1548, 1, "stateFlag"},
            {1549, 3, "reserved"},      {1552, 8, "statePair"},
            {1560, 192, "stateBlocks"}, {1752, 4, "deviceSetting2000"},
            {1756, 20, "stateTail"},    {1776, 24, "stateBlockB"},
            {1800, 104, "keyMap"},
        };
        const FieldSpan keyFields[] = {
            {0, 1, "reserved"},      {1, 1, "functionKind"},    {2, 1, "functionGroup"},
            {3, 1, "reserved"},      {4, 4, "macroIndex"},      {8, 1, "macroFlags"},
            {9, 3, "reserved"},      {12, 1, "extraCode"},      {13, 1, "reserved"},
            {14, 8, "keyCodes"},     {22, 200, "displayName"},  {222, 2, "lastKeyIndex"},
            {224, 4, "macroRepeat"}, {228, 200, "macroEvents"}, {428, 520, "reserved"},
        };
        for (int k = 0; k < kProgrammableKeyCount; ++k) {
            for (const auto& kf : keyFields) {
                f.push_back({1904 + std::size_t(k) * kKeyEntrySize + kf.offset, kf.size,
                             "keys[" + std::to_string(k) + "]." + kf.name});
            }
        }
        return f;
    }();
    return fields;
}

}  // namespace

Json Patches(const tagPROFILE& want, const tagPROFILE& built) {
    auto* a = reinterpret_cast<const uint8_t*>(&want);
    auto* b = reinterpret_cast<const uint8_t*>(&built);
    Json patches = Json::array();
    for (const auto& f : ProfileFields()) {
        std::size_t first = f.offset, last = f.offset + f.size;
        while (first < last && a[first] == b[first]) ++first;
        if (first == last) continue;
        while (a[last - 1] == b[last - 1]) --last;
        patches.push_back(
            {{"field", f.name}, {"offset", first}, {"bytes", Hex(a + first, last - first)}});
    }
    return patches;
}

void ApplyPatches(const Json& v, const std::string& path, tagPROFILE& p) {
    auto* bytes = reinterpret_cast<uint8_t*>(&p);
    const Json& patches = ExpectArray(v, path, 100000);
    for (std::size_t i = 0; i < patches.size(); ++i) {
        std::string pp = Index(path, i);
        ExpectObject(patches[i], pp, {"field", "offset", "bytes"});
        if (patches[i].contains("field")) ReadString(patches[i]["field"], Join(pp, "field"));
        if (!patches[i].contains("offset")) Fail(Join(pp, "offset"), "missing");
        if (!patches[i].contains("bytes")) Fail(Join(pp, "bytes"), "missing");
        auto offset =
            std::size_t(ReadInt(patches[i]["offset"], Join(pp, "offset"), 0, kProfileSize - 1));
        auto data = ReadHex(patches[i]["bytes"], Join(pp, "bytes"), 0);
        if (data.size() > kProfileSize - offset)
            Fail(Join(pp, "bytes"), "runs past the profile's end");
        std::copy(data.begin(), data.end(), bytes + offset);
    }
}

}  // namespace orvel::tool
