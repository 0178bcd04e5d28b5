// SPDX-License-Identifier: MIT
#include "platform/keyboard/xkb_layout.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/bounded_file.h"
#include "platform/debug_output.h"

namespace orvel {
namespace {

struct ContextDeleter {
    void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct KeymapDeleter {
    void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};
struct StateDeleter {
    void operator()(xkb_state* s) const { xkb_state_unref(s); }
};
using Context = std::unique_ptr<xkb_context, ContextDeleter>;
using Keymap = std::unique_ptr<xkb_keymap, KeymapDeleter>;
using State = std::unique_ptr<xkb_state, StateDeleter>;

// The engine's own complaints belong on the debug output, not on the user's terminal.
void LogToDebugOutput(xkb_context*, xkb_log_level, const char* format, va_list args) {
    char buf[512];
    std::vsnprintf(buf, sizeof buf, format, args);
    DebugPrintf("xkb: %s", buf);
}

Context NewContext(xkb_context_flags flags) {
    Context context(xkb_context_new(flags));
    if (context) xkb_context_set_log_fn(context.get(), LogToDebugOutput);
    return context;
}

// The spacing character a dead key shows, as the platform names dead keys.
char32_t DeadKeySpacing(xkb_keysym_t sym) {
    switch (sym) {
        case XKB_KEY_dead_grave:
            return U'`';
        case XKB_KEY_dead_acute:
            return U'\u00B4';
        case XKB_KEY_dead_circumflex:
            return U'^';
        case XKB_KEY_dead_tilde:
            return U'~';
        case XKB_KEY_dead_macron:
            return U'\u00AF';
        case XKB_KEY_dead_breve:
            return U'\u02D8';
        case XKB_KEY_dead_abovedot:
            return U'\u02D9';
        case XKB_KEY_dead_diaeresis:
            return U'\u00A8';
        case XKB_KEY_dead_abovering:
            return U'\u00B0';
        case XKB_KEY_dead_doubleacute:
            return U'\u02DD';
        case XKB_KEY_dead_caron:
            return U'\u02C7';
        case XKB_KEY_dead_cedilla:
            return U'\u00B8';
        case XKB_KEY_dead_ogonek:
            return U'\u02DB';
        default:
            return 0;
    }
}

// What a key types in `group` with no modifier down: its first shift level.
char32_t TypedWithoutModifiers(xkb_keymap* keymap, xkb_keycode_t keycode,
                               xkb_layout_index_t group) {
    xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(keymap, keycode);
    if (groups == 0) return 0;
    const xkb_keysym_t* syms = nullptr;
    int n = xkb_keymap_key_get_syms_by_level(keymap, keycode, group % groups, 0, &syms);
    if (n < 1) return 0;
    if (char32_t spacing = DeadKeySpacing(syms[0])) return spacing;
    return xkb_keysym_to_utf32(syms[0]);
}

std::unique_ptr<MappedKeyboardLayout> FromKeymap(xkb_keymap* keymap, xkb_layout_index_t group) {
    std::vector<TypedKey> keys;
    for (const LinuxKey& key : kLinuxKeys)
        keys.push_back({&key, TypedWithoutModifiers(keymap, key.linuxCode + 8, group)});
    return std::make_unique<MappedKeyboardLayout>(AssignVirtualKeys(keys));
}

const char* OrNull(const std::string& s) {
    return s.empty() ? nullptr : s.c_str();
}

std::string Unquote(std::string v) {
    while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '\t')) v.pop_back();
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

std::unique_ptr<MappedKeyboardLayout> LoadNamedKeyboardLayout(const LayoutNames& names) {
    // Environment defaults would otherwise fill in what the caller left empty.
    Context context = NewContext(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!context) return nullptr;
    xkb_rule_names rules{"evdev", OrNull(names.model), OrNull(names.layout), OrNull(names.variant),
                         OrNull(names.options)};
    Keymap keymap(xkb_keymap_new_from_names(context.get(), &rules, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) return nullptr;
    return FromKeymap(keymap.get(), 0);
}

std::unique_ptr<MappedKeyboardLayout> LoadXServerKeyboardLayout(xcb_connection_t* connection) {
    if (!xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0) return nullptr;
    Context context = NewContext(XKB_CONTEXT_NO_FLAGS);
    if (!context) return nullptr;
    Keymap keymap(xkb_x11_keymap_new_from_device(context.get(), connection, device,
                                                 XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) return nullptr;
    State state(xkb_x11_state_new_from_device(keymap.get(), connection, device));
    xkb_layout_index_t group =
        state ? xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE) : 0;
    return FromKeymap(keymap.get(), group);
}

std::unique_ptr<MappedKeyboardLayout> LoadXServerKeyboardLayout(const char* display) {
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    std::unique_ptr<MappedKeyboardLayout> layout;
    if (!xcb_connection_has_error(connection)) layout = LoadXServerKeyboardLayout(connection);
    xcb_disconnect(connection);
    return layout;
}

LayoutNames ReadKeyboardSettingFile(const std::filesystem::path& path) {
    LayoutNames names;
    std::istringstream in(ReadRegularFile(path, kIniFileMaxBytes).bytes);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        std::string value = Unquote(line.substr(eq + 1));
        if (key == "XKBLAYOUT")
            names.layout = value;
        else if (key == "XKBVARIANT")
            names.variant = value;
        else if (key == "XKBMODEL")
            names.model = value;
        else if (key == "XKBOPTIONS")
            names.options = value;
    }
    return names;
}

std::unique_ptr<MappedKeyboardLayout> LoadConfiguredKeyboardLayout(
    const std::filesystem::path& settingFile) {
    LayoutNames names{Env("XKB_DEFAULT_LAYOUT"), Env("XKB_DEFAULT_VARIANT"),
                      Env("XKB_DEFAULT_MODEL"), Env("XKB_DEFAULT_OPTIONS")};
    if (names.layout.empty()) names = ReadKeyboardSettingFile(settingFile);
    if (names.layout.empty()) return nullptr;
    return LoadNamedKeyboardLayout(names);
}

std::unique_ptr<MappedKeyboardLayout> LoadCurrentKeyboardLayout() {
    if (!Env("DISPLAY").empty()) {
        if (auto layout = LoadXServerKeyboardLayout(static_cast<const char*>(nullptr))) {
            DebugOutput("keyboard layout: X server\n");
            return layout;
        }
    }
    if (auto layout = LoadConfiguredKeyboardLayout()) {
        DebugOutput("keyboard layout: configured\n");
        return layout;
    }
    DebugOutput("keyboard layout: fixed US\n");
    return FixedUsLayout();
}

}  // namespace orvel
