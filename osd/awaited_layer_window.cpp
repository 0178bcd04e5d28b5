// SPDX-License-Identifier: MIT
#include "osd/awaited_layer_window.h"

#include "platform/debug_output.h"

namespace orvel {

AwaitedLayerNoticeWindow::AwaitedLayerNoticeWindow(std::unique_ptr<OsdNoticeWindow> meanwhile,
                                                   std::unique_ptr<LayerNoticeWindow> layer)
    : meanwhile_(std::move(meanwhile)), layer_(std::move(layer)) {}

bool AwaitedLayerNoticeWindow::Connect() {
    // A compositor started again is another: the old connection shows nothing on it.
    layer_.reset();
    nextTry_ = std::chrono::steady_clock::now() + kAwaitRetryMs;
    std::unique_ptr<LayerNoticeWindow> layer = LayerNoticeWindow::Connect();
    if (!layer || !layer->usable()) return false;
    layer->Attach();
    layer_ = std::move(layer);
    DebugPrintf("osd: notices through layer-shell, now that the desktop is there\n");
    return true;
}

void AwaitedLayerNoticeWindow::Create(OsdSize screen, uint8_t alpha) {
    created_ = true;
    screen_ = screen;
    alpha_ = alpha;
    rect_.reset();
    // Each notice makes its window anew: the moment to look for the compositor again.
    if (!OnLayer() && !Connect())
        DebugPrintf("osd: no desktop with the layer shell answers; the notice shows nowhere\n");
    Current().Create(screen, alpha);
}

void AwaitedLayerNoticeWindow::Reattach() {
    if (!created_ || OnLayer() || std::chrono::steady_clock::now() < nextTry_) return;
    if (!Connect()) return;
    layer_->Create(screen_, alpha_);
    if (rect_) layer_->Place(*rect_);
}

void AwaitedLayerNoticeWindow::Destroy() {
    if (layer_) layer_->Destroy();
    meanwhile_->Destroy();
    created_ = false;
}

void AwaitedLayerNoticeWindow::Place(const OsdRect& rect) {
    rect_ = rect;
    Reattach();
    Current().Place(rect);
}

void AwaitedLayerNoticeWindow::Paint(const OsdFrame& frame) {
    Reattach();
    Current().Paint(frame);
}

}  // namespace orvel
