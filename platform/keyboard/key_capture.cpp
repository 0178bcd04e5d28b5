// SPDX-License-Identifier: MIT
#include "platform/keyboard/key_capture.h"

#include <mutex>

#include "platform/debug_output.h"
#include "platform/keyboard/evdev_capture.h"
#include "platform/keyboard/x_grab_capture.h"
#include "platform/window_messages.h"

namespace orvel {
namespace {

using CaptureHandle = uint32_t;

// The module's state. Backends call KeyCaptureProc on threads of their own, so every access
// goes through the lock; it is never held while a backend starts or stops.
struct CaptureState {
    std::mutex lock;
    CaptureHandle captureHook = 0;  // as stored at installation, kept after removal
    CaptureTarget* captureTarget = nullptr;
    CaptureHandle activeHandle = 0;  // the handle whose backend is running, 0 for none
    std::unique_ptr<KeyCaptureBackend> active;
    CaptureHandle lastHandle = 0;
    bool backendsSet = false;
    std::vector<KeyCaptureBackendFactory> backends;
};

CaptureState& State() {
    static CaptureState state;
    return state;
}

// Stops what is running, outside the lock: the backend's thread may be waiting for it.
std::unique_ptr<KeyCaptureBackend> TakeActive(CaptureState& s) {
    s.activeHandle = 0;
    return std::move(s.active);
}

}  // namespace

CaptureTarget::~CaptureTarget() {
    DetachFromCapture();
}

void CaptureTarget::DetachFromCapture() {
    CaptureState& s = State();
    std::unique_ptr<KeyCaptureBackend> running;
    {
        std::lock_guard guard(s.lock);
        if (s.captureTarget != this) return;
        s.captureTarget = nullptr;
        running = TakeActive(s);
    }
    if (running) running->Stop();
}

void SetKeyCaptureBackends(std::vector<KeyCaptureBackendFactory> backends) {
    CaptureState& s = State();
    std::lock_guard guard(s.lock);
    s.backends = std::move(backends);
    s.backendsSet = true;
}

std::vector<KeyCaptureBackendFactory> SystemKeyCaptureBackends() {
    return {
        [] { return std::unique_ptr<KeyCaptureBackend>(std::make_unique<XGrabCapture>()); },
        [] { return std::unique_ptr<KeyCaptureBackend>(std::make_unique<EvdevCapture>()); },
    };
}

bool InstallKeyCapture(CaptureTarget* target) {
    CaptureState& s = State();
    std::unique_ptr<KeyCaptureBackend> previous;
    std::vector<KeyCaptureBackendFactory> backends;
    {
        std::lock_guard guard(s.lock);
        // A second installation would otherwise leave the first capture swallowing keys with
        // nobody left to remove it.
        previous = TakeActive(s);
        s.captureHook = 0;
        s.captureTarget = target;
        if (!s.backendsSet) {
            s.backends = SystemKeyCaptureBackends();
            s.backendsSet = true;
        }
        backends = s.backends;
    }
    if (previous) {
        DebugOutput("keystroke capture: ending the previous capture\n");
        previous->Stop();
    }

    std::unique_ptr<KeyCaptureBackend> started;
    for (const KeyCaptureBackendFactory& make : backends) {
        std::unique_ptr<KeyCaptureBackend> backend = make();
        if (backend && backend->Start()) {
            DebugPrintf("keystroke capture: %s\n", backend->Name());
            started = std::move(backend);
            break;
        }
    }
    if (!started) DebugOutput("keystroke capture: no way to capture keys here\n");

    CaptureHandle handle = 0;
    {
        std::lock_guard guard(s.lock);
        if (started) {
            handle = ++s.lastHandle;
            s.activeHandle = handle;
            s.active = std::move(started);
        }
        s.captureHook = handle;
    }
    DebugPrintf("Hhook: %x\r\n", handle);
    return handle != 0;
}

bool RemoveKeyCapture() {
    CaptureState& s = State();
    std::unique_ptr<KeyCaptureBackend> running;
    CaptureHandle handle;
    {
        std::lock_guard guard(s.lock);
        handle = s.captureHook;
        if (handle != 0 && handle == s.activeHandle) running = TakeActive(s);
    }
    DebugPrintf("Hhook: %x\r\n", handle);
    if (running) {
        running->Stop();
        DebugOutput("UnHhook: Success \r\n");
    } else {
        DebugOutput("UnHhook: Fail \r\n");
    }
    return true;
}

intptr_t KeyCaptureProc(int code, uintptr_t /*messageKind*/, const KeyEventRecord* record) {
    // Press and release come from the flags alone, whatever kind of key message it was.
    if (code < 0 || !record) return 1;
    DebugPrintf("vkcode=%x,scancode=%x\n", record->vkCode, record->scanCode);
    CaptureState& s = State();
    std::lock_guard guard(s.lock);
    if (s.captureTarget)
        s.captureTarget->Post(WM_KEY_CAPTURED, record->vkCode, record->flags & kCapturedFlagsMask);
    return 1;
}

intptr_t OnCaptureControl(CaptureTarget* self, uint64_t wParam) {
    if (wParam == 1)
        InstallKeyCapture(self);
    else if (wParam == 0)
        RemoveKeyCapture();
    return 1;
}

}  // namespace orvel
