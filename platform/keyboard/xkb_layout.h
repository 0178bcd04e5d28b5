// SPDX-License-Identifier: MIT
#pragma once
// Keyboard layouts from the layout engine: the user's current one, or any named layout.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/keyboard/mapped_layout.h"

struct xcb_connection_t;

namespace orvel {

struct LayoutNames {
    std::string layout;  // "us", "fr", "de", or a list "us,de" (the first is used)
    std::string variant;
    std::string model;
    std::string options;
};

// A layout compiled from the installed layout data; null when it cannot be compiled.
std::unique_ptr<MappedKeyboardLayout> LoadNamedKeyboardLayout(const LayoutNames& names);

// The keyboard of an X server, in its current layout group; null when there is no server or
// it lacks the keyboard extension. `display` null means $DISPLAY.
std::unique_ptr<MappedKeyboardLayout> LoadXServerKeyboardLayout(const char* display);
std::unique_ptr<MappedKeyboardLayout> LoadXServerKeyboardLayout(xcb_connection_t* connection);

// The XKB_DEFAULT_* environment when it names a layout, else the system keyboard setting
// (XKBLAYOUT and friends in `settingFile`); null when neither names one.
std::unique_ptr<MappedKeyboardLayout> LoadConfiguredKeyboardLayout(
    const std::filesystem::path& settingFile = "/etc/default/keyboard");

// The user's layout: the X server's, else the configured one, else the fixed US layout.
// The debug output says which it took.
std::unique_ptr<MappedKeyboardLayout> LoadCurrentKeyboardLayout();

// Reads KEY=value lines of a shell-style setting file (quotes removed); missing file: empty.
LayoutNames ReadKeyboardSettingFile(const std::filesystem::path& path);

}  // namespace orvel
