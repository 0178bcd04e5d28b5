// SPDX-License-Identifier: MIT
#pragma once
// The notice of an osd started before its desktop, or whose compositor went away: the
// environment names a Wayland display whose compositor does not answer (yet, or again). Until
// it does, notices show nowhere; each notice asks again, and so does a notice that is showing
// (at most every kAwaitRetryMs: the strip of the same kind is reused, and a notice may be
// asked for again and again). Once a compositor with the layer shell answers, this notice and
// the next ones are its layer surfaces.

#include <chrono>
#include <memory>
#include <optional>

#include "osd/layer_notice_window.h"
#include "osd/osd_core.h"

namespace orvel {

class AwaitedLayerNoticeWindow final : public OsdNoticeWindow {
  public:
    static constexpr std::chrono::milliseconds kAwaitRetryMs{500};

    // `layer`: the compositor's connection made at start, attached, when there was one.
    explicit AwaitedLayerNoticeWindow(std::unique_ptr<OsdNoticeWindow> meanwhile,
                                      std::unique_ptr<LayerNoticeWindow> layer = nullptr);

    void Create(OsdSize screen, uint8_t alpha) override;
    void Destroy() override;
    void Place(const OsdRect& rect) override;
    void Paint(const OsdFrame& frame) override;
    int TextWidth(const std::string& text) override { return Current().TextWidth(text); }
    int TextHeight() override { return Current().TextHeight(); }

  private:
    bool OnLayer() const { return layer_ && !layer_->broken(); }
    OsdNoticeWindow& Current() { return OnLayer() ? *layer_ : *meanwhile_; }
    // A compositor answers now: true, and layer_ is its connection.
    bool Connect();
    // Moves the notice showing now onto a compositor that came back meanwhile.
    void Reattach();

    std::unique_ptr<OsdNoticeWindow> meanwhile_;
    std::unique_ptr<LayerNoticeWindow> layer_;
    bool created_ = false;
    OsdSize screen_;
    uint8_t alpha_ = 255;
    std::optional<OsdRect> rect_;
    std::chrono::steady_clock::time_point nextTry_{};
};

}  // namespace orvel
