#pragma once
// The notice drawn by the desktop shell's extension (GNOME, which offers no layer surfaces):
// osd stays the clock and sends each step of the notice over the session bus.

#include <QDBusConnection>
#include <QFont>
#include <optional>

#include "osd/osd_core.h"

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

// "#rrggbb", as the extension takes colours.
QString HexColour(Rgb colour);

}  // namespace orvel
