// SPDX-License-Identifier: MIT
#include "osd/layer_notice_window.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QFontMetrics>
#include <QPainter>
#include <QSocketNotifier>
#include <algorithm>
#include <cstring>

#include <wayland-client.h>

#include "osd/notice_painter.h"
#include "osd/notice_window.h"
#include "platform/debug_output.h"
// The protocol names an argument "namespace", which C++ reserves.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

namespace orvel {

// One shared-memory picture of the strip. The compositor may read it until it releases it, so
// a busy buffer is never painted over.
struct LayerNoticeWindow::Buffer {
    wl_buffer* buffer = nullptr;
    void* data = MAP_FAILED;
    size_t bytes = 0;
    int width = 0, height = 0;
    bool busy = false;

    ~Buffer() {
        if (buffer) wl_buffer_destroy(buffer);
        if (data != MAP_FAILED) munmap(data, bytes);
    }
};

namespace {

constexpr char kNamespace[] = "orvel-notice";

}  // namespace

std::unique_ptr<LayerNoticeWindow> LayerNoticeWindow::Connect() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return nullptr;
    std::unique_ptr<LayerNoticeWindow> window(new LayerNoticeWindow(display));
    if (wl_display_roundtrip(display) < 0) return nullptr;
    return window;
}

LayerNoticeWindow::LayerNoticeWindow(wl_display* display) : display_(display) {
    static const wl_registry_listener listener = {&LayerNoticeWindow::OnGlobal,
                                                  [](void*, wl_registry*, uint32_t) {}};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);
}

LayerNoticeWindow::~LayerNoticeWindow() {
    notifier_.reset();
    DestroySurface();
    if (layerShell_) {
        if (zwlr_layer_shell_v1_get_version(layerShell_) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
            zwlr_layer_shell_v1_destroy(layerShell_);
        else
            wl_proxy_destroy(reinterpret_cast<wl_proxy*>(layerShell_));
    }
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

void LayerNoticeWindow::OnGlobal(void* data, wl_registry* registry, uint32_t name,
                                 const char* interface, uint32_t version) {
    auto* self = static_cast<LayerNoticeWindow*>(data);
    const std::string_view which = interface;
    if (which == wl_compositor_interface.name && !self->compositor_) {
        self->compositor_ = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, std::min(version, 4u)));
    } else if (which == wl_shm_interface.name && !self->shm_) {
        self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (which == zwlr_layer_shell_v1_interface.name && !self->layerShell_) {
        self->layerShell_ = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface,
                             std::min(version, 4u)));
    }
}

void LayerNoticeWindow::Attach() {
    font_ = NoticeFont();
    notifier_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_),
                                                  QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
}

void LayerNoticeWindow::OnReadable() {
    if (wl_display_dispatch(display_) < 0) {
        // The compositor went away: nothing more can be shown, but the program keeps answering.
        DebugPrintf("osd: the Wayland connection ended\n");
        notifier_->setEnabled(false);
        broken_ = true;
    }
}

void LayerNoticeWindow::Flush() {
    if (!broken_) wl_display_flush(display_);
}

void LayerNoticeWindow::Create(OsdSize screen, uint8_t alpha) {
    Destroy();
    screen_ = screen;
    alpha_ = alpha;
    created_ = true;
}

void LayerNoticeWindow::Destroy() {
    DestroySurface();
    created_ = false;
    frame_.reset();
    strip_ = {};
    Flush();
}

void LayerNoticeWindow::CreateSurface() {
    static const zwlr_layer_surface_v1_listener listener = {&LayerNoticeWindow::OnConfigure,
                                                            &LayerNoticeWindow::OnClosed};
    surface_ = wl_compositor_create_surface(compositor_);
    // An empty input region: clicks on the strip go to the window below it.
    wl_region* nothing = wl_compositor_create_region(compositor_);
    wl_surface_set_input_region(surface_, nothing);
    wl_region_destroy(nothing);

    layerSurface_ = zwlr_layer_shell_v1_get_layer_surface(
        layerShell_, surface_, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kNamespace);
    zwlr_layer_surface_v1_add_listener(layerSurface_, &listener, this);
    zwlr_layer_surface_v1_set_anchor(
        layerSurface_, ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Zero: kept clear of the panels' reserved space, reserving none itself.
    zwlr_layer_surface_v1_set_exclusive_zone(layerSurface_, 0);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        layerSurface_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    zwlr_layer_surface_v1_set_size(layerSurface_, uint32_t(strip_.width), uint32_t(strip_.height));
    zwlr_layer_surface_v1_set_margin(layerSurface_, 0, strip_.right, strip_.bottom, 0);
    // The first commit carries no buffer; the compositor answers with a configure.
    wl_surface_commit(surface_);
    configured_ = false;
}

void LayerNoticeWindow::DestroySurface() {
    if (layerSurface_) zwlr_layer_surface_v1_destroy(layerSurface_);
    if (surface_) wl_surface_destroy(surface_);
    layerSurface_ = nullptr;
    surface_ = nullptr;
    configured_ = false;
    buffers_.clear();
}

void LayerNoticeWindow::Place(const OsdRect& rect) {
    if (!created_ || broken_ || !usable() || rect.width <= 0 || rect.height <= 0) return;
    // The compositor measures the margins from the free area's edges; the rectangle was
    // computed from the screen the strip was created for.
    const Strip wanted{rect.width, rect.height,
                       std::max(0, screen_.width - rect.x - rect.width),
                       std::max(0, screen_.height - rect.y - rect.height)};
    if (wanted == strip_ && surface_) return;
    strip_ = wanted;
    if (!surface_) {
        CreateSurface();
    } else {
        zwlr_layer_surface_v1_set_size(layerSurface_, uint32_t(strip_.width),
                                       uint32_t(strip_.height));
        zwlr_layer_surface_v1_set_margin(layerSurface_, 0, strip_.right, strip_.bottom, 0);
        if (!frame_) wl_surface_commit(surface_);
    }
    Flush();
}

void LayerNoticeWindow::Paint(const OsdFrame& frame) {
    if (!created_) return;
    frame_ = frame;
    if (configured_) Draw();
}

void LayerNoticeWindow::OnConfigure(void* data, zwlr_layer_surface_v1* surface, uint32_t serial,
                                    uint32_t, uint32_t) {
    auto* self = static_cast<LayerNoticeWindow*>(data);
    zwlr_layer_surface_v1_ack_configure(surface, serial);
    self->configured_ = true;
    if (self->frame_) self->Draw();
    self->Flush();
}

void LayerNoticeWindow::OnClosed(void* data, zwlr_layer_surface_v1*) {
    // Taken away by the compositor (its output went, for one); the next notice makes a new one.
    auto* self = static_cast<LayerNoticeWindow*>(data);
    self->DestroySurface();
    self->strip_ = {};
    self->Flush();
}

LayerNoticeWindow::Buffer* LayerNoticeWindow::FreeBuffer(int width, int height) {
    // Buffers of an older size are of no more use once the compositor has released them.
    std::erase_if(buffers_, [&](const auto& b) {
        return !b->busy && (b->width != width || b->height != height);
    });
    for (auto& b : buffers_)
        if (!b->busy) return b.get();
    if (buffers_.size() >= 3) return nullptr;  // the compositor is behind: skip this tick

    auto buffer = std::make_unique<Buffer>();
    const int stride = width * 4;
    buffer->bytes = size_t(stride) * size_t(height);
    buffer->width = width;
    buffer->height = height;
    const int fd = memfd_create("orvel-notice", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, off_t(buffer->bytes)) != 0) {
        close(fd);
        return nullptr;
    }
    buffer->data = mmap(nullptr, buffer->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (buffer->data == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, int32_t(buffer->bytes));
    buffer->buffer =
        wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    static const wl_buffer_listener listener = {
        [](void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }};
    wl_buffer_add_listener(buffer->buffer, &listener, buffer.get());
    buffers_.push_back(std::move(buffer));
    return buffers_.back().get();
}

void LayerNoticeWindow::Draw() {
    if (!surface_ || !frame_ || broken_) return;
    Buffer* buffer = FreeBuffer(strip_.width, strip_.height);
    if (!buffer) return;
    QImage target(static_cast<uchar*>(buffer->data), buffer->width, buffer->height,
                  buffer->width * 4, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&target);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, PaintNotice(target.size(), font_, *frame_, alpha_));
    }
    wl_surface_attach(surface_, buffer->buffer, 0, 0);
    wl_surface_damage(surface_, 0, 0, buffer->width, buffer->height);
    wl_surface_commit(surface_);
    buffer->busy = true;
    Flush();
}

int LayerNoticeWindow::TextWidth(const std::string& text) {
    return QFontMetrics(font_).horizontalAdvance(
        QString::fromUtf8(text.data(), qsizetype(text.size())));
}

int LayerNoticeWindow::TextHeight() {
    return QFontMetrics(font_).height();
}

}  // namespace orvel
