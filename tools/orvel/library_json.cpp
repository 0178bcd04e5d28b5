// SPDX-License-Identifier: MIT
#include "tools/orvel/library_json.h"

#include <algorithm>

#include "tools/orvel/utf_text.h"

namespace orvel::tool {

Json MacroLibraryToJson(const MacroLibrary& library) {
    Json macros = Json::array();
    for (std::size_t i = 0; i < library.size(); ++i) {
        const tagElement& m = library[i];
        Json events = Json::array();
        int n = std::clamp<int>(m.eventCount, 0, kMacroEventCapacity);
        for (int e = 0; e < n; ++e) events.push_back(MacroEventText(m.events[e]));
        macros.push_back({{"index", i},
                          {"name", ToUtf8(m.name.str())},
                          {"repeat", m.repeatCount},
                          {"eventCount", m.eventCount},
                          {"events", events}});
    }
    return macros;
}

}  // namespace orvel::tool
