// SPDX-License-Identifier: MIT
#include "layout.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "platform/ini_file.h"

namespace orvel::skingen {
namespace {

// Splits off the first `count` comma-separated fields; the rest of the text (commas
// included) is the last element.
std::vector<std::string> SplitFields(const std::string& value, int count) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (int i = 0; i < count; ++i) {
        std::size_t comma = value.find(',', start);
        if (comma == std::string::npos) {
            out.push_back(value.substr(start));
            return out;
        }
        out.push_back(value.substr(start, comma - start));
        start = comma + 1;
    }
    out.push_back(value.substr(start));
    return out;
}

double Number(const std::string& text, const std::string& where) {
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size())
        throw std::runtime_error(where + ": bad number '" + text + "'");
    return v;
}

std::vector<int> Ints(const std::string& value, const std::string& where) {
    std::vector<int> out;
    std::stringstream in(value);
    std::string part;
    while (std::getline(in, part, ',')) out.push_back(int(Number(part, where)));
    return out;
}

}  // namespace

WindowLayout LoadLayout(const std::filesystem::path& path) {
    IniFile ini = IniFile::Load(path);
    const std::string file = path.filename().string();
    if (!ini.HasSection("window")) throw std::runtime_error(file + ": no [window] section");

    WindowLayout w;
    w.skinFile = ini.GetString("window", "skin");
    w.images = ini.GetString("window", "images");
    std::vector<int> size = Ints(ini.GetString("window", "size"), file + " size");
    if (w.skinFile.empty() || w.images.empty() || size.size() != 2 || size[0] <= 0 || size[1] <= 0)
        throw std::runtime_error(file + ": skin, images and size are required");
    w.size = QSize(size[0], size[1]);
    w.background = ini.GetString("window", "background", "frame");
    w.header = ini.GetInt("window", "header", 0);
    w.radius = ini.GetInt("window", "radius", 0);
    const double unit = ini.GetInt("window", "unit", 0);
    std::vector<int> origin = Ints(ini.GetString("window", "origin", "0,0"), file + " origin");
    if (origin.size() != 2) throw std::runtime_error(file + ": origin needs x,y");

    for (const std::string& key : ini.Keys("controls")) {
        const std::string where = file + " [controls] " + key;
        std::vector<std::string> f = SplitFields(ini.GetString("controls", key), 5);
        if (f.size() < 5) throw std::runtime_error(where + ": needs kind,x,y,width,height");
        Control c;
        c.key = int(Number(key, where));
        c.kind = f[0];
        double x = Number(f[1], where), y = Number(f[2], where);
        double cw = Number(f[3], where), ch = Number(f[4], where);
        if (c.kind == "key" || c.kind == "gkey") {
            if (unit <= 0) throw std::runtime_error(where + ": key units need a unit");
            // A key owns its unit cell; the cap leaves a gap of 4 pixels to its neighbours.
            int left = origin[0] + int(std::lround(x * unit));
            int top = origin[1] + int(std::lround(y * unit));
            int right = origin[0] + int(std::lround((x + cw) * unit)) - 4;
            int bottom = origin[1] + int(std::lround((y + ch) * unit)) - 4;
            c.rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        } else {
            c.rect = QRect(int(x), int(y), int(cw), int(ch));
        }
        if (f.size() > 5) c.text = f[5];
        w.controls.push_back(c);
    }
    for (const std::string& key : ini.Keys("decor")) {
        std::vector<std::string> f = SplitFields(ini.GetString("decor", key), 1);
        Decor d;
        d.kind = f[0];
        if (f.size() > 1) d.numbers = Ints(f[1], file + " [decor] " + key);
        w.decor.push_back(d);
    }
    return w;
}

}  // namespace orvel::skingen
