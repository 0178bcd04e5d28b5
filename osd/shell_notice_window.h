// SPDX-License-Identifier: MIT
#pragma once
// The notice drawn by the desktop shell's extension (GNOME, which offers no layer surfaces):
// osd stays the clock and sends each step of the notice over the session bus.

#include <QDBusConnection>
#include <QFont>
#include <memory>
#include <optional>

#include "osd/notice_surface.h"
#include "osd/osd_core.h"

class QDBusServiceWatcher;

namespace orvel {

inline constexpr char kShellService[] = "org.orvel.Shell";
inline constexpr char kShellPath[] = "/org/orvel/Shell";
inline constexpr char kShellInterface[] = "org.orvel.Shell";

class ShellNoticeWindow final : public OsdNoticeWindow {
  public:
    explicit ShellNoticeWindow(QDBusConnection bus);
    ~ShellNoticeWindow() override;

    // The extension is on the bus now.
    static bool Available(const QDBusConnection& bus);

    void Create(OsdSize screen, uint8_t alpha) override;
    void Destroy() override;
    // The extension places the strip itself, in the corner of the primary monitor's work area.
    void Place(const OsdRect&) override {}
    void Paint(const OsdFrame& frame) override;
    int TextWidth(const std::string& text) override;
    int TextHeight() override;

  private:
    struct Shown {
        OsdFrame frame;
        uint8_t alpha;
    };

    QDBusConnection bus_;
    QFont font_;
    uint8_t alpha_ = 255;
    std::optional<Shown> shown_;
};

// Where the compositor has no layer shell: the extension's notice while the extension is on the
// bus, else `fallback` (an X window through Xwayland, or nothing). The shell may load its
// extensions after osd started, or restart; each notice goes where it can be shown then.
class FollowingShellNoticeWindow final : public OsdNoticeWindow {
  public:
    FollowingShellNoticeWindow(QDBusConnection bus, std::unique_ptr<OsdNoticeWindow> fallback,
                               NoticeDesktop desktop);
    ~FollowingShellNoticeWindow() override;

    void Create(OsdSize screen, uint8_t alpha) override;
    void Destroy() override { current().Destroy(); }
    void Place(const OsdRect& rect) override { current().Place(rect); }
    void Paint(const OsdFrame& frame) override { current().Paint(frame); }
    int TextWidth(const std::string& text) override { return current().TextWidth(text); }
    int TextHeight() override { return current().TextHeight(); }

  private:
    OsdNoticeWindow& current() { return useShell_ ? shell_ : *fallback_; }

    ShellNoticeWindow shell_;
    std::unique_ptr<OsdNoticeWindow> fallback_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    NoticeDesktop desktop_;
    bool useShell_ = false;
};

// "#rrggbb", as the extension takes colours.
QString HexColour(Rgb colour);

}  // namespace orvel
