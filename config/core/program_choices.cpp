// SPDX-License-Identifier: MIT
#include "config/core/program_choices.h"

#include <algorithm>

namespace orvel {
namespace {

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

std::string Folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), FoldAscii);
    return text;
}

bool EndsWithExe(const std::string& name) {
    return name.size() > 4 && Folded(name.substr(name.size() - 4)) == ".exe";
}

}  // namespace

std::string LinkNameOf(const ProcessNames& names) {
    if (EndsWithExe(names.argv0Name)) return names.argv0Name;
    if (!names.exeName.empty()) return names.exeName;
    return names.comm;
}

std::vector<ProgramChoice> MakeProgramChoices(const std::vector<WindowOwner>& windows,
                                              const std::string& excludedName) {
    std::vector<ProgramChoice> choices;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (!windows[i].names) continue;
        std::string name = LinkNameOf(*windows[i].names);
        if (name.empty() || (!excludedName.empty() && name == excludedName)) continue;
        const std::string key = Folded(name);
        bool known = std::any_of(choices.begin(), choices.end(),
                                 [&](const ProgramChoice& c) { return Folded(c.name) == key; });
        if (!known) choices.push_back({std::move(name), windows[i].title, i});
    }
    std::stable_sort(choices.begin(), choices.end(),
                     [](const ProgramChoice& a, const ProgramChoice& b) {
                         return Folded(a.name) < Folded(b.name);
                     });
    return choices;
}

}  // namespace orvel
