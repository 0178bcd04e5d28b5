// SPDX-License-Identifier: MIT
#include "config/assign/core/media_functions.h"

#include <cstring>

namespace orvel {

namespace {

template <class Match>
std::optional<int> FindRow(Match match) {
    for (int i = 0; i < int(mediaFunctions.size()); ++i) {
        if (match(mediaFunctions[i])) return i;
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> MediaRowByMediaId(uint8_t mediaId) {
    return FindRow([&](const MediaFunction& f) { return f.mediaId == mediaId; });
}

std::optional<int> MediaRowByDeviceCode(uint8_t deviceCode) {
    return FindRow([&](const MediaFunction& f) { return f.deviceCode == deviceCode; });
}

std::optional<int> MediaRowForCommand(int command) {
    if (command < kMediaCommandRangeFirst || command > kMediaCommandRangeLast) return std::nullopt;
    return FindRow([&](const MediaFunction& f) { return f.command == command; }).value_or(0);
}

int ShowMediaPage(KeyEntry& entry, const LanguageStrings& strings) {
    if (entry.functionGroup != kGroupMedia) {
        std::memset(&entry, 0, sizeof entry);
        entry.functionGroup = kGroupMedia;
        SetMediaFunction(entry, 0, strings);
    }
    return MediaRowByMediaId(entry.functionKind).value_or(0);
}

void SetMediaFunction(KeyEntry& entry, int row, const LanguageStrings& strings) {
    const MediaFunction& f = mediaFunctions[row];
    entry.functionKind = f.mediaId;
    entry.keyCode1 = f.deviceCode;
    entry.displayName.assign(strings.LoadString(f.nameString));
}

int ShowNormalMediaPage(uint8_t& workingCode) {
    std::optional<int> row = MediaRowByDeviceCode(workingCode);
    if (!row) workingCode = kDefaultMediaFunction.deviceCode;
    return row.value_or(0);
}

void SetNormalMediaFunction(uint8_t& workingCode, int row) {
    workingCode = mediaFunctions[row].deviceCode;
}

}  // namespace orvel
