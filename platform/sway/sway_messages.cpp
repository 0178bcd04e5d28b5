// SPDX-License-Identifier: MIT
#include "platform/sway/sway_messages.h"

#include <cstring>
#include <nlohmann/json.hpp>

namespace orvel::sway {
namespace {

using nlohmann::json;

constexpr char kMagic[] = "i3-ipc";

std::string StringField(const json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int64_t IdOf(const json& node) {
    auto it = node.find("id");
    return it != node.end() && it->is_number_integer() ? it->get<int64_t>() : -1;
}

// A container that holds a client's window: Wayland ones carry an app id, Xwayland ones
// window_properties with their class.
std::optional<ForegroundWindow> WindowOf(const json& node) {
    const bool wayland = node.contains("app_id") && node["app_id"].is_string();
    const bool xwayland =
        node.contains("window_properties") && node["window_properties"].is_object();
    if (!wayland && !xwayland) return std::nullopt;
    ForegroundWindow window;
    auto pid = node.find("pid");
    if (pid != node.end() && pid->is_number_integer() && pid->get<int64_t>() > 0 &&
        pid->get<int64_t>() <= INT32_MAX)
        window.pid = pid_t(pid->get<int64_t>());
    window.appId = wayland ? node["app_id"].get<std::string>()
                           : StringField(node["window_properties"], "class");
    window.title = StringField(node, "name");
    return window;
}

// Depth-first, as sway nests outputs, workspaces and containers, until `visit` says stop; no
// recursion, so that a deep tree cannot exhaust the stack. Children are visited in order.
template <class Visit>
void WalkTree(const json& root, const Visit& visit) {
    std::vector<const json*> pending{&root};
    while (!pending.empty()) {
        const json& node = *pending.back();
        pending.pop_back();
        if (!node.is_object()) continue;
        if (!visit(node)) return;
        for (const char* children : {"floating_nodes", "nodes"}) {
            auto it = node.find(children);
            if (it == node.end() || !it->is_array()) continue;
            for (auto child = it->rbegin(); child != it->rend(); ++child)
                pending.push_back(&*child);
        }
    }
}

std::optional<Focus> FindFocused(const json& root) {
    Focus found;
    WalkTree(root, [&](const json& node) {
        auto focused = node.find("focused");
        if (focused == node.end() || !focused->is_boolean() || !focused->get<bool>()) return true;
        found = Focus{IdOf(node), WindowOf(node)};
        return false;
    });
    return found;
}

}  // namespace

std::string EncodeMessage(uint32_t type, std::string_view payload) {
    std::string out(kMagic, 6);
    const uint32_t length = uint32_t(payload.size());
    out.append(reinterpret_cast<const char*>(&length), 4);
    out.append(reinterpret_cast<const char*>(&type), 4);
    out.append(payload);
    return out;
}

Decode DecodeFrame(std::string& buffer, Frame& frame) {
    if (buffer.size() < kHeaderSize) {
        const std::size_t n = std::min<std::size_t>(buffer.size(), 6);
        return buffer.compare(0, n, kMagic, n) == 0 ? Decode::NeedMore : Decode::Invalid;
    }
    if (buffer.compare(0, 6, kMagic) != 0) return Decode::Invalid;
    uint32_t length, type;
    std::memcpy(&length, buffer.data() + 6, 4);
    std::memcpy(&type, buffer.data() + 10, 4);
    if (length > kMaxPayload) return Decode::Invalid;
    if (buffer.size() < kHeaderSize + length) return Decode::NeedMore;
    frame.type = type;
    frame.payload = buffer.substr(kHeaderSize, length);
    buffer.erase(0, kHeaderSize + length);
    return Decode::Complete;
}

std::optional<Focus> FocusFromTree(std::string_view text) {
    const json tree = json::parse(text, nullptr, false);
    if (!tree.is_object()) return std::nullopt;
    return FindFocused(tree);
}

std::vector<ForegroundWindow> WindowsFromTree(std::string_view text) {
    std::vector<ForegroundWindow> windows;
    const json tree = json::parse(text, nullptr, false);
    if (!tree.is_object()) return windows;
    WalkTree(tree, [&](const json& node) {
        if (auto window = WindowOf(node)) windows.push_back(std::move(*window));
        return true;
    });
    return windows;
}

void ApplyWindowEvent(std::string_view text, Focus& focus) {
    const json event = json::parse(text, nullptr, false);
    if (!event.is_object() || !event.contains("container") || !event["container"].is_object())
        return;
    const std::string change = StringField(event, "change");
    const json& container = event["container"];
    const int64_t id = IdOf(container);
    if (change == "focus") {
        focus = Focus{id, WindowOf(container)};
    } else if (change == "title" && id == focus.containerId && focus.window) {
        focus.window->title = StringField(container, "name");
    } else if (change == "close" && id == focus.containerId) {
        focus = Focus{};
    }
}

}  // namespace orvel::sway
