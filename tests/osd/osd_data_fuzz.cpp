// SPDX-License-Identifier: MIT
// Any bytes as osd.data: the style stays in range, texts stay within their limit, and the
// notices built from the file neither crash nor read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "osd/osd_core.h"
#include "osd_fakes.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const IniFile file = IniFile::Parse(text);

    const OsdStyle style = ReadOsdStyle(file);
    if (!IsOsdColourIndex(style.colour) || !IsOsdTransparencyIndex(style.transparency))
        __builtin_trap();
    if (ReadOsdMessage(file).size() > kOsdTextLimit) __builtin_trap();

    testing::FakeNoticeWindow window;
    testing::VirtualTimers timers;
    OsdCore core({window, timers, [] { return OsdSize{1920, 1080}; },
                  [] { return OsdRect{0, 0, 1920, 1040}; },  // a 40-pixel panel at the bottom
                  [&] { return IniFile::Parse(text); }, [] {}});
    core.Start();
    for (uint64_t kind : {OSD_MESSAGE, OSD_MACRO, OSD_PROFILE, OSD_MACRO})
        core.OnCommand(kind, int64_t(size) << 16);
    timers.Advance(2100, core);
    if (window.exists) __builtin_trap();
    return 0;
}
