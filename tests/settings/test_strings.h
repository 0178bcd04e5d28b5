// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "settings/language_strings.h"

namespace orvel::testing {

// Language strings "S<id>", so tests can see which string went where.
class NumberedStrings final : public LanguageStrings {
public:
    std::u16string LoadString(int id) const override {
        std::string s = "S" + std::to_string(id);
        return std::u16string(s.begin(), s.end());
    }
};

}  // namespace orvel::testing
