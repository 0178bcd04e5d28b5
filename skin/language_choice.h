// SPDX-License-Identifier: MIT
#pragma once
// Which language module a program reads at start-up: the user's language from the locale,
// unless the owner of a bundle put a module of their own into it.

#include <filesystem>
#include <functional>
#include <string>

namespace orvel {

// The locale variables in the order that decides the language of messages.
struct LocaleVariables {
    std::string lcAll, lcMessages, lang;
    static LocaleVariables FromEnvironment();
};

// "de" for de_DE.UTF-8, de_AT@euro or de; empty for C, POSIX, unset or malformed values.
std::string MessagesLanguage(const LocaleVariables& locale);

struct LanguageChoice {
    std::filesystem::path module;  // the file to read
    std::string code;              // its language where known ("" for an owner's module)
};

// The precedence, first match wins:
//  1. in a bundle of its own, a lan.dll that is not the build's default module (its owner's
//     own translation, or another shipped module they copied over it): that lan.dll;
//  2. lang/lan-<ll>.dll for the locale's language, when it exists;
//  3. lan.dll (the build's default language).
// An installed copy skips 1: nobody puts files into /usr. `sameFile` compares two files'
// bytes (injected, so the table of cases needs no real modules).
LanguageChoice ChooseLanguageModule(
    const std::filesystem::path& folder, bool installedCopy, const LocaleVariables& locale,
    const std::string& buildLanguage,
    const std::function<bool(const std::filesystem::path&)>& exists,
    const std::function<bool(const std::filesystem::path&, const std::filesystem::path&)>&
        sameFile);

// The choice for the programs in `folder`, from the environment and the files there.
LanguageChoice ChooseProgramLanguageModule(const std::filesystem::path& folder);

}  // namespace orvel
