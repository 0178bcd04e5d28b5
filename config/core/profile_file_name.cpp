// SPDX-License-Identifier: MIT
#include "config/core/profile_file_name.h"

#include "config/core/profile_bar.h"
#include "skin/string_ids.h"
#include "skin/text_format.h"

namespace orvel {
namespace {

constexpr std::u16string_view kRefused = u"/\\:*?\"<>|";

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool IsRefused(char16_t c) {
    return c < 0x20 || c == 0x7F || kRefused.find(c) != std::u16string_view::npos;
}

bool IsTrimmed(char16_t c) {
    return c == u' ' || c == u'.';
}

// Bytes of UTF-8 for a character of `units` UTF-16 units starting with `first`.
std::size_t Utf8Bytes(char16_t first, std::size_t units) {
    if (units == 2) return 4;
    return first < 0x80 ? 1 : first < 0x800 ? 2 : 3;
}

// A name that already ends with the extension (in any case) is not given it twice.
std::u16string WithoutExtension(std::u16string stem) {
    const std::size_t n = kProfileFileExtension.size();
    if (stem.size() < n) return stem;
    for (std::size_t i = 0; i < n; ++i) {
        char16_t c = stem[stem.size() - n + i];
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        if (c != kProfileFileExtension[i]) return stem;
    }
    return SafeFileStem(std::u16string_view(stem).substr(0, stem.size() - n));
}

}  // namespace

std::u16string SafeFileStem(std::u16string_view caption) {
    std::u16string safe;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const char16_t c = caption[i];
        if (IsHighSurrogate(c) && i + 1 < caption.size() && IsLowSurrogate(caption[i + 1])) {
            safe += caption.substr(i, 2);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c) || IsRefused(c)) {
            safe += u'_';  // half a character cannot be written as UTF-8 either
        } else {
            safe += c;
        }
    }
    std::size_t from = 0, to = safe.size();
    while (from < to && IsTrimmed(safe[from])) ++from;
    while (to > from && IsTrimmed(safe[to - 1])) --to;

    const std::size_t room = kFileNameMaxBytes - kProfileFileExtension.size();
    std::size_t bytes = 0, end = from;
    while (end < to) {
        const std::size_t units = IsHighSurrogate(safe[end]) ? 2 : 1;
        bytes += Utf8Bytes(safe[end], units);
        if (bytes > room) break;
        end += units;
    }
    // A cut may leave blanks or dots at the new end.
    while (end > from && IsTrimmed(safe[end - 1])) --end;
    return safe.substr(from, end - from);
}

std::u16string ProposedProfileFileName(const tagPROFILE& profile, int index,
                                       const LanguageStrings& strings) {
    std::u16string stem = WithoutExtension(SafeFileStem(ProfileCaption(profile, index, strings)));
    if (stem.empty()) stem = SafeFileStem(NumberedProfileCaption(index, strings));
    if (stem.empty()) stem = DecimalText(index + 1);
    return stem + std::u16string(kProfileFileExtension);
}

}  // namespace orvel
