// SPDX-License-Identifier: MIT
#pragma once
// The notice as a layer surface of osd's own Wayland connection: above every window, anchored
// to the bottom-right corner, never focused, with clicks passing through to what lies below.

#include <QFont>
#include <memory>
#include <optional>
#include <vector>

#include "osd/osd_core.h"

class QSocketNotifier;
struct wl_buffer;
struct wl_compositor;
struct wl_display;
struct wl_registry;
struct wl_shm;
struct wl_surface;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

namespace orvel {

class LayerNoticeWindow final : public OsdNoticeWindow {
  public:
    // Connects to the compositor named by the environment; null when none answers. Needs no
    // Qt application yet, so that the answer can choose Qt's platform.
    static std::unique_ptr<LayerNoticeWindow> Connect();
    ~LayerNoticeWindow() override;

    // The compositor offers zwlr_layer_shell_v1 (and shared-memory buffers).
    bool usable() const { return compositor_ && shm_ && layerShell_; }
    // The compositor went away (ended, or started again as another): nothing more shows here.
    bool broken() const { return broken_; }
    // Starts following the compositor's events from the Qt event loop (which must exist).
    void Attach();

    void Create(OsdSize screen, uint8_t alpha) override;
    void Destroy() override;
    void Place(const OsdRect& rect) override;
    void Paint(const OsdFrame& frame) override;
    int TextWidth(const std::string& text) override;
    int TextHeight() override;

  private:
    struct Buffer;
    struct Strip {
        int width = 0, height = 0, right = 0, bottom = 0;
        bool operator==(const Strip&) const = default;
    };

    explicit LayerNoticeWindow(wl_display* display);
    static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                         uint32_t version);
    static void OnConfigure(void* data, zwlr_layer_surface_v1* surface, uint32_t serial,
                            uint32_t width, uint32_t height);
    static void OnClosed(void* data, zwlr_layer_surface_v1* surface);
    void CreateSurface();
    void DestroySurface();
    void Draw();
    Buffer* FreeBuffer(int width, int height);
    void OnReadable();
    void Flush();

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool broken_ = false;

    QFont font_;
    OsdSize screen_;
    uint8_t alpha_ = 255;
    bool created_ = false;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layerSurface_ = nullptr;
    bool configured_ = false;
    Strip strip_;
    std::optional<OsdFrame> frame_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
};

}  // namespace orvel
