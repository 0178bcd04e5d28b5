// SPDX-License-Identifier: MIT
#pragma once
// Texts from records and the language module as Qt strings.

#include <QString>
#include <string>

namespace orvel {

inline QString ToQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

}  // namespace orvel
