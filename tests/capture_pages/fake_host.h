// SPDX-License-Identifier: MIT
#pragma once
// The assignment dialog as its child pages see it: the working entry and the strings.

#include <cstring>

#include "capture_fakes.h"
#include "config/assign/assign_page.h"

namespace orvel::testing {

class FakeHost final : public AssignPageHost {
  public:
    FakeHost() { std::memset(&entry, 0, sizeof entry); }
    KeyEntry& WorkingEntry() override { return entry; }
    int KeyIndex() const override { return 0; }
    const LanguageStrings& Strings() const override { return strings; }

    KeyEntry entry;
    MapStrings strings;
};

}  // namespace orvel::testing
