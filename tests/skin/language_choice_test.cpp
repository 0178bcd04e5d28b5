// SPDX-License-Identifier: MIT
// Which language module the programs read, from the locale and the bundle's files.
#include "skin/language_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace orvel {
namespace {

TEST(LanguageChoice, LocaleVariablesInTheirOrder) {
    struct Case {
        LocaleVariables locale;
        std::string code;
    } cases[] = {
        {{"", "", "de_DE.UTF-8"}, "de"},
        {{"", "fr_FR", "de_DE.UTF-8"}, "fr"},
        {{"en_GB.UTF-8", "fr_FR", "de_DE"}, "en"},
        {{"", "", "de@euro"}, "de"},
        {{"", "", "DE_at"}, "de"},
        {{"", "", "fil_PH"}, "fil"},
        {{"C", "", "de_DE"}, ""},
        {{"", "POSIX", "de_DE"}, ""},
        {{"", "", "C.UTF-8"}, ""},
        {{"", "", "../../x"}, ""},
        {{"", "", ""}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessagesLanguage(c.locale), c.code)
            << c.locale.lcAll << "|" << c.locale.lcMessages << "|" << c.locale.lang;
}

TEST(LanguageChoice, Precedence) {
    // Files by name; equal contents share a tag.
    const std::map<std::string, std::string> shippedOnly = {
        {"/b/lan.dll", "en"}, {"/b/lang/lan-en.dll", "en"}, {"/b/lang/lan-de.dll", "de"}};
    auto with = [&](std::string lan) {
        auto files = shippedOnly;
        if (lan.empty()) files.erase("/b/lan.dll");
        else files["/b/lan.dll"] = lan;
        return files;
    };
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        bool installed;
        std::string lang;
        std::string module, code;
    } cases[] = {
        {"locale's module", shippedOnly, false, "de_DE.UTF-8", "/b/lang/lan-de.dll", "de"},
        {"installed, locale's module", shippedOnly, true, "de_DE.UTF-8", "/b/lang/lan-de.dll",
         "de"},
        {"no module for the locale", shippedOnly, false, "fr_FR.UTF-8", "/b/lan.dll", "en"},
        {"no language", shippedOnly, false, "C", "/b/lan.dll", "en"},
        {"owner's own translation", with("fr"), false, "de_DE.UTF-8", "/b/lan.dll", ""},
        {"owner switched to German", with("de"), false, "en_US.UTF-8", "/b/lan.dll", ""},
        {"installed ignores a changed lan.dll", with("fr"), true, "de_DE.UTF-8",
         "/b/lang/lan-de.dll", "de"},
        {"installed, no locale module", with("fr"), true, "it_IT", "/b/lan.dll", "en"},
        {"no lan.dll", with(""), false, "de_DE", "/b/lang/lan-de.dll", "de"},
    };
    for (const auto& c : cases) {
        auto exists = [&](const std::filesystem::path& p) { return c.files.count(p.string()) > 0; };
        auto same = [&](const std::filesystem::path& a, const std::filesystem::path& b) {
            return c.files.at(a.string()) == c.files.at(b.string());
        };
        LanguageChoice got =
            ChooseLanguageModule("/b", c.installed, {"", "", c.lang}, "en", exists, same);
        EXPECT_EQ(got.module, c.module) << c.what;
        EXPECT_EQ(got.code, c.code) << c.what;
    }
}

}  // namespace
}  // namespace orvel
