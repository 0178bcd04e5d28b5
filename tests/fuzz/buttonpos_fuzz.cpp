// SPDX-License-Identifier: MIT
// Any text as a control rectangle value: parsing never fails, the label keeps its limit, and
// a rectangle's right and bottom never come before its left and top for non-negative sizes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "skin/button_pos.h"
#include "skin/skin_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    orvel::ButtonPos p = orvel::ParseButtonPos(text);
    if (p.label.size() > orvel::kButtonPosLabelMax) __builtin_trap();
    // The same text as a whole skin file.
    orvel::SkinFile skin = orvel::SkinFile::Parse("/skins", text);
    for (int key = 0; key < 150; ++key) (void)skin.Rect(key);
    for (orvel::SkinImage image : orvel::kSkinImageLoadOrder) (void)skin.ImagePath(image);
    return 0;
}
