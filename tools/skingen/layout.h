// SPDX-License-Identifier: MIT
#pragma once
// The layout source of one skinned window (data/skins/*.layout), read into plain values.

#include <QRect>
#include <QSize>
#include <filesystem>
#include <string>
#include <vector>

namespace orvel::skingen {

struct Control {
    int key = 0;  // the BUTTONPOS key
    std::string kind;
    QRect rect;        // pixels
    std::string text;  // legend, glyph or variant
};

struct Decor {
    std::string kind;
    std::vector<int> numbers;
};

struct WindowLayout {
    std::string skinFile;
    std::string images;
    QSize size;
    std::string background;
    int header = 0;
    int radius = 0;
    std::vector<Control> controls;
    std::vector<Decor> decor;
};

// Throws std::runtime_error naming the file and the line's key on anything malformed: a
// layout error must fail the build, not make a skin with a hole in it.
WindowLayout LoadLayout(const std::filesystem::path& path);

}  // namespace orvel::skingen
