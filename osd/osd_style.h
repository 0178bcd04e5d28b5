// SPDX-License-Identifier: MIT
#pragma once
// Colours, transparency and the texts of the on-screen notices.

#include <cstdint>
#include <string>
#include <string_view>

namespace orvel {

class IniFile;

// The notice kinds carried in wParam of WM_OSD_COMMAND.
inline constexpr uint64_t OSD_CLOSE = 30;
inline constexpr uint64_t OSD_PROFILE = 40;
inline constexpr uint64_t OSD_MESSAGE = 50;
inline constexpr uint64_t OSD_MACRO = 70;
// Any other kind, but this one does not even end a notice that is showing.
inline constexpr uint64_t OSD_KIND_KEEP = 20;

inline constexpr int kOsdColourCount = 7;
inline constexpr int kOsdTransparencyCount = 10;
inline constexpr int kOsdDefaultColour = 6;
inline constexpr int kOsdDefaultTransparency = 5;

// Texts read from osd.data are cut to this many bytes.
inline constexpr std::size_t kOsdTextLimit = 99;

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Out-of-range indices fall back to the defaults; callers only store valid ones.
Rgb OsdBackgroundColour(int colourIndex);
Rgb OsdTextColour(int colourIndex);
// Constant window alpha for a transparency index: 0 is opaque, 9 almost clear.
uint8_t OsdAlpha(int transparencyIndex);

inline bool IsOsdColourIndex(int64_t i) {
    return i >= 0 && i < kOsdColourCount;
}
inline bool IsOsdTransparencyIndex(int64_t i) {
    return i >= 0 && i < kOsdTransparencyCount;
}

struct OsdStyle {
    int colour = kOsdDefaultColour;
    int transparency = kOsdDefaultTransparency;
};

// "M<n>" for the profile in the high 16 bits of lParam (index 0 shows "M1").
std::string OsdProfileText(int64_t lParam);
// "M_<nn>: <name>" for numbers 0..19 (as unsigned), "F_<nn>: <name>" above.
std::string OsdMacroText(int32_t number, std::string_view name);

// What osd.data says. A missing file, section or key, or a config block of the wrong length
// or checksum, leaves the defaults; indices out of range are ignored one by one.
OsdStyle ReadOsdStyle(const IniFile& file);
std::string ReadOsdMessage(const IniFile& file);
std::string ReadOsdMacroText(const IniFile& file);

// At most `limit` bytes of `text`, never ending inside a UTF-8 sequence.
std::string CutOsdText(std::string_view text, std::size_t limit = kOsdTextLimit);

}  // namespace orvel
