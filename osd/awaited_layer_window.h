// SPDX-License-Identifier: MIT
#pragma once
// The notice of an osd started before its desktop: the environment names a Wayland display
// whose compositor did not answer yet. Until it does, notices show nowhere; each notice asks
// again, and once a compositor with the layer shell answers, this notice and the next ones are
// its layer surfaces.

#include <memory>

#include "osd/layer_notice_window.h"
#include "osd/osd_core.h"

namespace orvel {

class AwaitedLayerNoticeWindow final : public OsdNoticeWindow {
  public:
    explicit AwaitedLayerNoticeWindow(std::unique_ptr<OsdNoticeWindow> meanwhile);

    void Create(OsdSize screen, uint8_t alpha) override;
    void Destroy() override { Current().Destroy(); }
    void Place(const OsdRect& rect) override { Current().Place(rect); }
    void Paint(const OsdFrame& frame) override { Current().Paint(frame); }
    int TextWidth(const std::string& text) override { return Current().TextWidth(text); }
    int TextHeight() override { return Current().TextHeight(); }

  private:
    OsdNoticeWindow& Current() { return layer_ ? *layer_ : *meanwhile_; }

    std::unique_ptr<OsdNoticeWindow> meanwhile_;
    std::unique_ptr<LayerNoticeWindow> layer_;
};

}  // namespace orvel
