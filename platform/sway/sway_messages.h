// SPDX-License-Identifier: MIT
#pragma once
// The i3-compatible IPC of sway: message framing and the parts of its JSON that say which
// window has the focus. Pure, so that the socket side stays small.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foreground_source.h"

namespace orvel::sway {

inline constexpr uint32_t kSubscribe = 2;
inline constexpr uint32_t kGetTree = 4;
inline constexpr uint32_t kWindowEvent = 0x80000003;
inline constexpr std::size_t kHeaderSize = 14;  // "i3-ipc", payload length, message type
// A tree of thousands of windows stays far below this; anything larger is not sway talking.
inline constexpr uint32_t kMaxPayload = 16u << 20;

std::string EncodeMessage(uint32_t type, std::string_view payload);

struct Frame {
    uint32_t type = 0;
    std::string payload;
};

enum class Decode { Complete, NeedMore, Invalid };
// Takes one message off the front of `buffer` when it is all there.
Decode DecodeFrame(std::string& buffer, Frame& frame);

// What the source knows: the focused window and sway's id for it.
struct Focus {
    int64_t containerId = -1;
    std::optional<ForegroundWindow> window;
};

// The focused window of a GET_TREE reply; no window when a workspace or output has the
// focus. nullopt for a reply that is not a tree.
std::optional<Focus> FocusFromTree(std::string_view json);
// Every client window of a GET_TREE reply, tiled or floating, in the tree's order; none for a
// reply that is not a tree.
std::vector<ForegroundWindow> WindowsFromTree(std::string_view json);
// `focus` after a window event: a newly focused window, a new title of the focused one, or
// none once it closed. Unreadable or unrelated events leave it as it is.
void ApplyWindowEvent(std::string_view json, Focus& focus);

}  // namespace orvel::sway
