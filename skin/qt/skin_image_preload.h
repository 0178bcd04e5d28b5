// SPDX-License-Identifier: MIT
#pragma once
// Pictures decoded ahead, while the program's toolkit comes up: a program that knows which
// skinned windows it opens first names them before it creates its QApplication, and their
// pictures are decoded on a thread of its own (every window's Normal and Mask first, then its
// Disable and Down pictures), without making any Qt object
// (DecodePngFileWithoutQObjects). LoadSkinImage then takes a preloaded picture instead of
// decoding the file again; one asked for before the thread got to it, or one in a format
// only Qt's readers take, is decoded by the asker; one under way is waited for. Each picture
// is taken once; one never asked for stays until the program ends.
//
//   PreloadSkinWindows(ProgramSkinFolder(), {kSkinConfig, kSkinMain});
//   QApplication app(argc, argv);

#include <QImage>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace orvel {

// Starts decoding the pictures of each skin file's window: Normal and Mask of every window,
// then Disable and Down of every window.
void PreloadSkinWindows(const std::filesystem::path& skinFolder,
                        std::initializer_list<std::string_view> skinFiles);

// The picture preloaded from `path`, once: nullopt when it was never named or was already
// taken. Waits while it is being decoded.
std::optional<QImage> TakePreloadedSkinImage(const std::filesystem::path& path);

}  // namespace orvel
