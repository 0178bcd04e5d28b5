// SPDX-License-Identifier: MIT
#pragma once
// The on-screen notice logic: which notice shows, for how long, where and in what colours.
// Windows, timers and the settings file are behind small interfaces, so the whole behaviour
// runs in virtual time in tests and in a Qt shell in the program.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "osd/osd_style.h"

namespace orvel {

class IniFile;

struct OsdSize {
    int width = 0;
    int height = 0;
    bool operator==(const OsdSize&) const = default;
};

struct OsdRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const OsdRect&) const = default;
};

// Everything one draw tick paints into the notice window.
struct OsdFrame {
    Rgb background;
    Rgb textColour;
    std::string text;
    int textX = 0;
    int textY = 0;
};

// The strip that shows a notice. Only one exists at a time.
class OsdNoticeWindow {
  public:
    virtual ~OsdNoticeWindow() = default;
    // Hidden, at (0, 0) with the size of the screen, topmost, never taking the focus, drawn
    // with the given constant alpha where the desktop composites.
    virtual void Create(OsdSize screen, uint8_t alpha) = 0;
    virtual void Destroy() = 0;
    // Moves and sizes the strip and shows it without activating it.
    virtual void Place(const OsdRect& rect) = 0;
    virtual void Paint(const OsdFrame& frame) = 0;
    // The notice font: height 25, the desktop's default face.
    virtual int TextWidth(const std::string& text) = 0;
    virtual int TextHeight() = 0;
};

// Timers by id. Start restarts a running timer; every timer repeats until killed.
class OsdTimers {
  public:
    virtual ~OsdTimers() = default;
    virtual void Start(int id, int periodMs) = 0;
    virtual void Kill(int id) = 0;
};

struct OsdServices {
    OsdNoticeWindow& window;
    OsdTimers& timers;
    std::function<OsdSize()> screenSize;
    // The part of the screen that panels leave free, as it is now: a panel may reserve its
    // space after the program started.
    std::function<OsdRect()> freeArea;
    // osd.data as it is on disk now.
    std::function<IniFile()> loadSettings;
    // Ends the program after the current message.
    std::function<void()> requestClose;
};

class OsdCore {
  public:
    static constexpr int kDrawPeriodMs = 50;
    static constexpr int kNoticeDurationMs = 2000;
    static constexpr int kStripHeight = 56;
    static constexpr int kTextMargin = 30;
    static constexpr int kMessageStripWidth = 236;
    // Gap between the strip and the corner of the free area, so that the strip does not run
    // into the screen's rounded or shaded edge nor touch a panel.
    static constexpr int kCornerMargin = 10;

    explicit OsdCore(OsdServices services);

    // Reads the colour and transparency from osd.data.
    void Start();
    // WM_OSD_COMMAND.
    void OnCommand(uint64_t kind, int64_t lParam);
    // WM_OSD_STYLE: high 16 bits colour index, low 16 bits transparency index.
    void OnStyle(int64_t lParam);
    void OnTimer(int id);

    bool noticeShowing() const { return noticeShowing_; }
    bool windowExists() const { return windowExists_; }
    const OsdStyle& style() const { return style_; }
    const std::string& profileText() const { return profileText_; }
    const std::string& messageText() const { return messageText_; }
    const std::string& macroText() const { return macroText_; }

  private:
    void EndNotice();
    void EnsureWindow();
    void Draw(uint64_t kind);
    // The strip of the given width at the bottom right of the free area.
    OsdRect StripRect(int width) const;
    const std::string& TextFor(uint64_t kind) const;

    OsdServices services_;
    OsdStyle style_;
    OsdRect freeArea_;
    bool windowExists_ = false;
    bool noticeShowing_ = false;
    std::optional<uint64_t> lastKind_;
    std::string profileText_;
    std::string messageText_;
    std::string macroText_;
};

}  // namespace orvel
