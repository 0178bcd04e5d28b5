// SPDX-License-Identifier: MIT
#include "config/core/profile_file_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/settings/test_strings.h"

namespace orvel {
namespace {

TEST(ProfileFileName, ProposedNameIsASafeFileName) {
    const std::u16string euros(249, u'\u20AC');  // three bytes each in UTF-8
    const std::u16string emoji = u"\U0001F3CE";  // a surrogate pair, four bytes
    struct Case {
        const char* what;
        std::u16string name;
        std::u16string file;
    } cases[] = {
        {"own name", u"Racing", u"Racing.gkp"},
        {"no name", u"", u"S3.gkp"},
        {"blanks only", u"   ", u"S3.gkp"},
        {"dots only", u"..", u"S3.gkp"},
        {"leading dot hides a file", u" .hidden ", u"hidden.gkp"},
        {"trailing dots", u"Race...", u"Race.gkp"},
        {"the extension already there", u"Race.GKP", u"Race.gkp"},
        {"only the extension", u".gkp", u"gkp.gkp"},
        {"separators and refused characters", u"a/b\\c:d*e?f\"g<h>i|j", u"a_b_c_d_e_f_g_h_i_j.gkp"},
        {"control characters", u"tab\there\x7F", u"tab_here_.gkp"},
        {"whole characters kept", u"Gran " + emoji, u"Gran " + emoji + u".gkp"},
        {"half a character", std::u16string(u"x") + char16_t(0xD83C) + u"y", u"x_y.gkp"},
        {"cut to 255 bytes with the extension", euros, euros.substr(0, 83) + u".gkp"},
        {"cut before a pair", std::u16string(125, u'\u00E9') + emoji, std::u16string(125, u'\u00E9') + u".gkp"},
    };
    testing::NumberedStrings strings;
    auto profile = std::make_unique<tagPROFILE>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(profile.get(), 0, sizeof *profile);
        profile->profileName.assign(c.name);
        EXPECT_EQ(ProposedProfileFileName(*profile, 2, strings), c.file);
    }
}

TEST(ProfileFileName, WithoutAnyTextTheNumberIsTheName) {
    NoLanguageStrings none;
    auto profile = std::make_unique<tagPROFILE>();
    std::memset(profile.get(), 0, sizeof *profile);
    EXPECT_EQ(ProposedProfileFileName(*profile, 4, none), u"5.gkp");
}

}  // namespace
}  // namespace orvel
