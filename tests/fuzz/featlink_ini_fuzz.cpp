// SPDX-License-Identifier: MIT
// Any featlink.ini (and any backend name in the environment): the device selection that comes
// out is one the library can use.
#include <cstdint>
#include <string>
#include <string_view>

#include "featlink/featlink_config.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvel::featlink;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first line, when short, stands for FEATLINK_BACKEND.
    std::string backend(text.substr(0, std::min<std::size_t>(text.find('\n'), 16)));
    FeatlinkConfig c = ParseConfig(orvel::IniFile::Parse(text), backend.c_str());
    if (c.backend != BackendKind::Hid && c.backend != BackendKind::Sim) __builtin_trap();
    if (c.match.interfaceNumber < -1 || c.match.interfaceNumber > 255) __builtin_trap();
    return 0;
}
