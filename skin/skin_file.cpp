// SPDX-License-Identifier: MIT
#include "skin/skin_file.h"

#include <algorithm>

#include "platform/program_folder.h"

namespace orvel {

const char* SkinImageKey(SkinImage image) {
    switch (image) {
        case SkinImage::Mask:
            return "Mask";
        case SkinImage::Normal:
            return "Normal";
        case SkinImage::Over:
            return "Over";
        case SkinImage::Down:
            return "Down";
        case SkinImage::Disable:
            return "Disable";
    }
    return "";
}

SkinFile SkinFile::Load(const std::filesystem::path& folder, std::string_view fileName) {
    SkinFile skin;
    skin.folder_ = folder;
    skin.ini_ = IniFile::Load(folder / fileName);
    return skin;
}

SkinFile SkinFile::Parse(const std::filesystem::path& folder, std::string_view text) {
    SkinFile skin;
    skin.folder_ = folder;
    skin.ini_ = IniFile::Parse(text);
    return skin;
}

std::string SkinFile::Value(std::string_view section, std::string_view key) const {
    std::string value = ini_.GetString(section, key);
    if (value.size() > kSkinValueMax) value.resize(kSkinValueMax);
    return value;
}

std::string SkinFile::ImageName(SkinImage image) const {
    return Value("SCREEN", SkinImageKey(image));
}

std::filesystem::path SkinFile::ImagePath(SkinImage image) const {
    std::string name = ImageName(image);
    if (name.empty()) return {};
    std::replace(name.begin(), name.end(), '\\', '/');
    return std::filesystem::path(folder_.string() + "/" + name);
}

ButtonPos SkinFile::Position(int key) const {
    return ParseButtonPos(Value("BUTTONPOS", std::to_string(key)));
}

bool SkinFile::HasPosition(int key) const {
    return !Value("BUTTONPOS", std::to_string(key)).empty();
}

std::filesystem::path ProgramSkinFolder() {
    return ProgramFolder() / kSkinFolderName;
}

std::filesystem::path HiDpiImagePath(const std::filesystem::path& image) {
    if (image.empty() || !image.has_filename()) return {};
    std::filesystem::path name = image.stem();
    name += "@2x";
    name += image.extension();
    return image.parent_path() / name;
}

}  // namespace orvel
