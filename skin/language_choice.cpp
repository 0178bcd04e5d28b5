// SPDX-License-Identifier: MIT
#include "skin/language_choice.h"

#include <cstdlib>
#include <system_error>

#include "platform/bounded_file.h"
#include "platform/program_folder.h"
#include "skin/language_module.h"

namespace orvel {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
    const FileRead fa = ReadRegularFile(a, kLanguageModuleMaxBytes);
    const FileRead fb = ReadRegularFile(b, kLanguageModuleMaxBytes);
    return fa.ok() && fb.ok() && fa.bytes == fb.bytes;
}

}  // namespace

LocaleVariables LocaleVariables::FromEnvironment() {
    return {Env("LC_ALL"), Env("LC_MESSAGES"), Env("LANG")};
}

std::string MessagesLanguage(const LocaleVariables& locale) {
    // The first variable that is set decides, as for the C library's messages.
    const std::string& value = !locale.lcAll.empty()        ? locale.lcAll
                               : !locale.lcMessages.empty() ? locale.lcMessages
                                                            : locale.lang;
    std::string code;
    for (char c : value) {
        if (c == '_' || c == '.' || c == '@') break;
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c < 'a' || c > 'z') return {};
        code += c;
    }
    // Two or three letters (ISO 639); "C" and "POSIX" name no language.
    if (code.size() < 2 || code.size() > 3) return {};
    return code;
}

LanguageChoice ChooseLanguageModule(
    const std::filesystem::path& folder, bool installedCopy, const LocaleVariables& locale,
    const std::string& buildLanguage,
    const std::function<bool(const std::filesystem::path&)>& exists,
    const std::function<bool(const std::filesystem::path&, const std::filesystem::path&)>&
        sameFile) {
    const auto standard = folder / "lan.dll";
    const auto shipped = [&](const std::string& code) {
        return folder / "lang" / ("lan-" + code + ".dll");
    };
    const std::string wanted = MessagesLanguage(locale);
    if (!installedCopy && exists(standard)) {
        // Only the modules the build ships can be told apart by content; a lan.dll equal to
        // the build's default is the default, one equal to another shipped module was chosen.
        const bool isDefault =
            exists(shipped(buildLanguage)) && sameFile(standard, shipped(buildLanguage));
        if (!isDefault) return {standard, ""};
    }
    if (!wanted.empty() && exists(shipped(wanted))) return {shipped(wanted), wanted};
    return {standard, buildLanguage};
}

LanguageChoice ChooseProgramLanguageModule(const std::filesystem::path& folder) {
    return ChooseLanguageModule(
        folder, IsInstalledFolder(folder), LocaleVariables::FromEnvironment(),
        ORVEL_BUILD_LANGUAGE,
        [](const std::filesystem::path& p) {
            std::error_code ec;
            return std::filesystem::is_regular_file(p, ec);
        },
        SameBytes);
}

}  // namespace orvel
