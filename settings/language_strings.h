// SPDX-License-Identifier: MIT
#pragma once
// Numbered user-visible texts. Every text a window or a record default shows comes from the
// language module; a missing module or number yields empty text.

#include <string>

namespace orvel {

class LanguageStrings {
public:
    virtual ~LanguageStrings() = default;
    virtual std::u16string LoadString(int id) const = 0;
};

// The texts available before any language module is loaded: none.
class NoLanguageStrings final : public LanguageStrings {
public:
    std::u16string LoadString(int) const override { return {}; }
};

}  // namespace orvel
