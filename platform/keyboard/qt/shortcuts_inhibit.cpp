// SPDX-License-Identifier: MIT
#include "platform/keyboard/qt/shortcuts_inhibit.h"

#include <qpa/qplatformnativeinterface.h>

#include <QGuiApplication>
#include <QLabel>
#include <QWidget>
#include <QWindow>
#include <cstring>

#include <wayland-client.h>

#include "keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h"
#include "platform/debug_output.h"
#include "platform/keyboard/qt/in_app_capture.h"

namespace orvel {
namespace {

// Requests and events of our own go through a queue of our own on Qt's connection, so that
// waiting for the compositor's answer never dispatches Qt's events out of turn.
class WaylandShortcutsInhibitor final : public ShortcutsInhibitor {
  public:
    static std::unique_ptr<WaylandShortcutsInhibitor> Create(wl_display* display,
                                                             wl_surface* surface) {
        std::unique_ptr<WaylandShortcutsInhibitor> self(new WaylandShortcutsInhibitor(display));
        if (!self->BindGlobals()) return nullptr;
        // The compositor allows one inhibitor per surface and seat; asking twice is a protocol
        // error that would end the whole connection.
        if (current_) current_->Release();
        current_ = self.get();
        self->inhibitor_ =
            zwp_keyboard_shortcuts_inhibit_manager_v1_inhibit_shortcuts(self->manager_, surface,
                                                                        self->seat_);
        static const zwp_keyboard_shortcuts_inhibitor_v1_listener listener = {
            [](void*, zwp_keyboard_shortcuts_inhibitor_v1*) {
                DebugOutput("keystroke capture: the desktop passes its shortcuts on\n");
            },
            [](void*, zwp_keyboard_shortcuts_inhibitor_v1*) {
                DebugOutput("keystroke capture: the desktop keeps its shortcuts again\n");
            },
        };
        zwp_keyboard_shortcuts_inhibitor_v1_add_listener(self->inhibitor_, &listener, nullptr);
        wl_display_roundtrip_queue(display, self->queue_);
        return self;
    }

    ~WaylandShortcutsInhibitor() override {
        Release();
        if (manager_) zwp_keyboard_shortcuts_inhibit_manager_v1_destroy(manager_);
        if (seat_) wl_seat_destroy(seat_);
        if (registry_) wl_registry_destroy(registry_);
        wl_proxy_wrapper_destroy(wrapper_);
        wl_display_flush(display_);
        wl_event_queue_destroy(queue_);
    }

  private:
    explicit WaylandShortcutsInhibitor(wl_display* display)
        : display_(display), queue_(wl_display_create_queue(display)) {
        wrapper_ = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper_), queue_);
    }

    // Our own binding of the seat as well: the same seat as Qt's, and Qt's platform interface
    // fails hard when asked for a seat that the compositor does not have.
    bool BindGlobals() {
        static const wl_registry_listener listener = {
            [](void* data, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t) {
                auto* self = static_cast<WaylandShortcutsInhibitor*>(data);
                if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_)
                    self->seat_ = static_cast<wl_seat*>(
                        wl_registry_bind(registry, name, &wl_seat_interface, 1));
                if (std::strcmp(interface,
                                zwp_keyboard_shortcuts_inhibit_manager_v1_interface.name) == 0 &&
                    !self->manager_)
                    self->manager_ = static_cast<zwp_keyboard_shortcuts_inhibit_manager_v1*>(
                        wl_registry_bind(registry, name,
                                         &zwp_keyboard_shortcuts_inhibit_manager_v1_interface, 1));
            },
            [](void*, wl_registry*, uint32_t) {},
        };
        registry_ = wl_display_get_registry(wrapper_);
        wl_registry_add_listener(registry_, &listener, this);
        wl_display_roundtrip_queue(display_, queue_);
        return manager_ && seat_;
    }

    void Release() {
        if (inhibitor_) zwp_keyboard_shortcuts_inhibitor_v1_destroy(inhibitor_);
        inhibitor_ = nullptr;
        if (current_ == this) current_ = nullptr;
        wl_display_flush(display_);
    }

    static inline WaylandShortcutsInhibitor* current_ = nullptr;
    wl_display* display_;
    wl_event_queue* queue_;
    wl_display* wrapper_ = nullptr;
    wl_registry* registry_ = nullptr;
    zwp_keyboard_shortcuts_inhibit_manager_v1* manager_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwp_keyboard_shortcuts_inhibitor_v1* inhibitor_ = nullptr;
};

// Where the compositor cannot be asked: the window says which keys will not arrive.
class DesktopKeepsKeysNote final : public ShortcutsInhibitor {
  public:
    DesktopKeepsKeysNote(QWidget* window, const QString& text) : label_(new QLabel(text, window)) {
        label_->setObjectName(QStringLiteral("desktopKeepsKeys"));
        label_->setWordWrap(true);
        // Readable on any skin; the bottom-left corner, clear of the buttons that dialogs keep
        // at the bottom right.
        label_->setStyleSheet(QStringLiteral(
            "QLabel { background: rgba(0, 0, 0, 160); color: white; border-radius: 4px; "
            "padding: 2px 6px; }"));
        const int margin = 8;
        const int width = window->width() * 3 / 5 - margin;
        const int height = label_->heightForWidth(width) > 0 ? label_->heightForWidth(width)
                                                             : label_->sizeHint().height();
        label_->setGeometry(margin, window->height() - height - margin, width, height);
        label_->show();
        label_->raise();
        DebugPrintf("keystroke capture: %s\n", qPrintable(text));
    }
    ~DesktopKeepsKeysNote() override { delete label_.data(); }

  private:
    QPointer<QLabel> label_;
};

std::unique_ptr<ShortcutsInhibitor> InhibitOnWayland(QWidget* window) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    QWindow* handle = window->window()->windowHandle();
    if (!native || !handle) return nullptr;
    auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", handle));
    if (!display || !surface) return nullptr;
    return WaylandShortcutsInhibitor::Create(display, surface);
}

}  // namespace

std::unique_ptr<ShortcutsInhibitor> InhibitDesktopShortcuts(QWidget* window,
                                                            const QString& desktopKeepsKeys) {
    if (!window || !InAppKeyCaptureRunning()) return nullptr;
    if (auto inhibitor = InhibitOnWayland(window)) return inhibitor;
    return std::make_unique<DesktopKeepsKeysNote>(window->window(), desktopKeepsKeys);
}

}  // namespace orvel
