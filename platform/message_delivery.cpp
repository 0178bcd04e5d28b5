// SPDX-License-Identifier: MIT
#include "platform/message_delivery.h"

#include "platform/window_messages.h"

namespace orvel {
namespace {

struct DeliveryRule {
    uint32_t msg;
    Delivery delivery;
};

// The one list of foldable messages; everything else (WM_APPLY_SETTINGS, WM_APPLY_DONE,
// WM_CLOSE, WM_CLOSE_CHILD_DIALOGS, WM_COMMAND, ...) keeps every copy.
constexpr DeliveryRule kRules[] = {
    {WM_SETTINGS_CHANGED, Delivery::Coalesced},     // config re-reads the shared block
    {WM_DEVICE_VALUE_STORED, Delivery::Coalesced},  // config does nothing with it
    {WM_RELOAD_SHARED_A, Delivery::Coalesced},      // the agent re-reads the shared block
    {WM_RELOAD_SHARED_B, Delivery::Coalesced},
    {WM_OSD_COMMAND, Delivery::Coalesced},          // osd shows only its latest notice
    {WM_RAISE_WINDOW, Delivery::Coalesced},
};

}  // namespace

Delivery DeliveryOf(uint32_t msg) {
    for (const DeliveryRule& rule : kRules)
        if (rule.msg == msg) return rule.delivery;
    return Delivery::Every;
}

}  // namespace orvel
