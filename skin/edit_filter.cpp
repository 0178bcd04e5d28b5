// SPDX-License-Identifier: MIT
#include "skin/edit_filter.h"

#include <algorithm>
#include <string_view>

namespace orvel {
namespace {

constexpr std::u16string_view kSharedSet = u"0123456789,.ABCDEF";

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool Decimal(char16_t c) {
    return IsDigit(c) || c == u'.' || c == u',';
}
bool Hexadecimal(char16_t c) {
    return IsDigit(c) || (c >= u'A' && c <= u'F');
}

std::u16string Apply(std::u16string text, bool (*allowed)(char16_t)) {
    bool inShared = std::all_of(text.begin(), text.end(), [](char16_t c) {
        return kSharedSet.find(c) != std::u16string_view::npos;
    });
    if (inShared) return text;
    std::u16string kept;
    for (char16_t c : text)
        if (allowed(c)) kept.push_back(c);
    return kept;
}

}  // namespace

std::u16string FilterEditText(std::u16string text, const EditFilters& filters) {
    if (filters.decimal) text = Apply(std::move(text), Decimal);
    if (filters.hexadecimal) text = Apply(std::move(text), Hexadecimal);
    return text;
}

}  // namespace orvel
