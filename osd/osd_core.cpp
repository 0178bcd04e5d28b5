// SPDX-License-Identifier: MIT
#include "osd/osd_core.h"

#include <algorithm>
#include <array>

#include "platform/ini_file.h"

namespace orvel {

namespace {

// Each kind that shows a notice has a draw timer and an end timer of its own.
struct KindTimers {
    uint64_t kind;
    int draw;
    int end;
};

constexpr std::array<KindTimers, 3> kKindTimers{{
    {OSD_PROFILE, 2, 6},
    {OSD_MESSAGE, 3, 5},
    {OSD_MACRO, 7, 8},
}};

const KindTimers* TimersFor(uint64_t kind) {
    for (const auto& t : kKindTimers)
        if (t.kind == kind) return &t;
    return nullptr;
}

}  // namespace

OsdCore::OsdCore(OsdServices services) : services_(std::move(services)) {}

void OsdCore::Start() {
    style_ = ReadOsdStyle(services_.loadSettings());
}

void OsdCore::OnCommand(uint64_t kind, int64_t lParam) {
    if (kind == OSD_KIND_KEEP && noticeShowing_) return;
    if (kind == OSD_CLOSE) services_.requestClose();

    // A notice of another kind replaces the one showing at once; the same kind reuses the
    // strip, so repeated requests only move its end and change its text.
    if (!lastKind_ || *lastKind_ != kind) EndNotice();

    const KindTimers* timers = TimersFor(kind);
    if (!timers) return;

    freeArea_ = services_.freeArea();
    EnsureWindow();
    if (kind == OSD_PROFILE) {
        profileText_ = OsdProfileText(lParam);
    } else if (kind == OSD_MESSAGE) {
        messageText_ = ReadOsdMessage(services_.loadSettings());
        services_.window.Place(StripRect(kMessageStripWidth));
    } else {
        macroText_ = ReadOsdMacroText(services_.loadSettings());
    }
    services_.timers.Start(timers->draw, kDrawPeriodMs);
    services_.timers.Start(timers->end, kNoticeDurationMs);
    noticeShowing_ = true;
    lastKind_ = kind;
}

void OsdCore::OnStyle(int64_t lParam) {
    const auto word = static_cast<uint32_t>(lParam);
    const int colour = static_cast<int>(word >> 16);
    const int transparency = static_cast<int>(word & 0xFFFF);
    if (IsOsdColourIndex(colour)) style_.colour = colour;
    if (IsOsdTransparencyIndex(transparency)) style_.transparency = transparency;
}

void OsdCore::OnTimer(int id) {
    for (const auto& t : kKindTimers) {
        if (id == t.draw) return Draw(t.kind);
        if (id == t.end) {
            services_.timers.Kill(t.draw);
            services_.timers.Kill(t.end);
            if (windowExists_) services_.window.Destroy();
            windowExists_ = false;
            noticeShowing_ = false;
            return;
        }
    }
}

void OsdCore::EndNotice() {
    noticeShowing_ = false;
    for (const auto& t : kKindTimers) {
        services_.timers.Kill(t.draw);
        services_.timers.Kill(t.end);
    }
    if (windowExists_) services_.window.Destroy();
    windowExists_ = false;
}

void OsdCore::EnsureWindow() {
    if (windowExists_) return;
    services_.window.Create(services_.screenSize(), OsdAlpha(style_.transparency));
    windowExists_ = true;
}

OsdRect OsdCore::StripRect(int width) const {
    return {freeArea_.x + freeArea_.width - width - kCornerMargin,
            freeArea_.y + freeArea_.height - kStripHeight - kCornerMargin, width, kStripHeight};
}

const std::string& OsdCore::TextFor(uint64_t kind) const {
    if (kind == OSD_PROFILE) return profileText_;
    if (kind == OSD_MESSAGE) return messageText_;
    return macroText_;
}

void OsdCore::Draw(uint64_t kind) {
    if (!windowExists_) return;
    OsdNoticeWindow& window = services_.window;
    const std::string& text = TextFor(kind);
    int width = window.TextWidth(text);
    // The message strip is as wide as the wider of the message and the last profile text.
    if (kind == OSD_MESSAGE) width = std::max(width, window.TextWidth(profileText_));

    // Read at every tick as well: a panel that takes its space while the strip shows pushes
    // it up at once instead of being covered until the next notice.
    freeArea_ = services_.freeArea();

    const OsdRect strip = StripRect(width + 2 * kTextMargin);
    window.Place(strip);
    // Centred in the strip as placed in this same tick; the full-screen window it was created
    // as never shows.
    const int textY = (strip.height - window.TextHeight()) / 2;
    window.Paint({OsdBackgroundColour(style_.colour), OsdTextColour(style_.colour), text,
                  kTextMargin, textY});
}

}  // namespace orvel
