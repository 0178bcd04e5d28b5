// SPDX-License-Identifier: MIT
#include "osd/awaited_layer_window.h"

#include "platform/debug_output.h"

namespace orvel {

AwaitedLayerNoticeWindow::AwaitedLayerNoticeWindow(std::unique_ptr<OsdNoticeWindow> meanwhile)
    : meanwhile_(std::move(meanwhile)) {}

void AwaitedLayerNoticeWindow::Create(OsdSize screen, uint8_t alpha) {
    // Each notice makes its window anew: the moment to look for the compositor again.
    if (!layer_) {
        std::unique_ptr<LayerNoticeWindow> layer = LayerNoticeWindow::Connect();
        if (layer && layer->usable()) {
            layer->Attach();
            layer_ = std::move(layer);
            DebugPrintf("osd: notices through layer-shell, now that the desktop is there\n");
        }
    }
    Current().Create(screen, alpha);
}

}  // namespace orvel
