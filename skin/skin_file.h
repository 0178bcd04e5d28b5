// SPDX-License-Identifier: MIT
#pragma once
// A window's skin file: section "SCREEN" names its five images, section "BUTTONPOS" gives the
// rectangle of each control under a decimal key. A missing file or key reads as empty: an
// empty image name and the rectangle (0, 0, 0, 0).

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/ini_file.h"
#include "skin/button_pos.h"

namespace orvel {

// The five images of a skin, in the order a window loads them.
enum class SkinImage { Mask, Normal, Over, Down, Disable };
inline constexpr SkinImage kSkinImageLoadOrder[] = {
    SkinImage::Mask, SkinImage::Normal, SkinImage::Over, SkinImage::Down, SkinImage::Disable};
const char* SkinImageKey(SkinImage image);

// Values are cut like the classic profile-string call with a 4096-character buffer.
inline constexpr std::size_t kSkinValueMax = 4095;

inline constexpr const char* kSkinFolderName = "skins";

// The skin files, one per window.
inline constexpr const char* kSkinConfig = "skin_Config.ini";
inline constexpr const char* kSkinMain = "skin_Main.ini";
inline constexpr const char* kSkinFunction = "skin_function.ini";
inline constexpr const char* kSkinNkeyFunction = "skin_Nkey_function.ini";
inline constexpr const char* kSkinMedia = "skin_media.ini";
inline constexpr const char* kSkinKey = "skin_key.ini";
inline constexpr const char* kSkinShortcut = "skin_shortcut.ini";
inline constexpr const char* kSkinMacro = "skin_macro.ini";
inline constexpr const char* kSkinMacro2 = "skin_macro2.ini";
// The drop-down list's only image, beside the skin files.
inline constexpr const char* kListMaskImage = "list_mask.bmp";

class SkinFile {
  public:
    // `folder` is the skin folder; `fileName` one of the names above.
    static SkinFile Load(const std::filesystem::path& folder, std::string_view fileName);
    static SkinFile Parse(const std::filesystem::path& folder, std::string_view text);

    // The value of "SCREEN"/key, as written (possibly empty).
    std::string ImageName(SkinImage image) const;
    // The image's path: the skin folder with the value appended as it stands. Back-slashes,
    // the separator of the skins' original platform, are taken as "/". Empty for an empty
    // value.
    std::filesystem::path ImagePath(SkinImage image) const;

    ButtonPos Position(int key) const;
    SkinRect Rect(int key) const { return Position(key).rect; }
    // Whether "BUTTONPOS" has a value for `key`.
    bool HasPosition(int key) const;

    const std::filesystem::path& folder() const { return folder_; }

    // Any other value of the file, cut like the rest; empty when missing.
    std::string String(std::string_view section, std::string_view key) const {
        return Value(section, key);
    }

  private:
    std::string Value(std::string_view section, std::string_view key) const;

    std::filesystem::path folder_;
    IniFile ini_;
};

// The skin folder of the running program.
std::filesystem::path ProgramSkinFolder();

// The picture of `image` drawn at twice the density, for screens of a device pixel ratio above
// 1: "main_normal.png" becomes "main_normal@2x.png" beside it. A skin without such files is
// shown from its 1x pictures.
std::filesystem::path HiDpiImagePath(const std::filesystem::path& image);

}  // namespace orvel
