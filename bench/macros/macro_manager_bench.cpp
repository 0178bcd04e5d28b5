// SPDX-License-Identifier: MIT
// What one edit in the macro manager costs the user, with libraries of 0 to 10,000 full macros
// (every change saves the whole library): New (a macro appended and saved) and Delete of that
// macro (removed and saved), each from a click on its button (press and release of the mouse,
// as synthetic events to the button) to the library file replaced on disk, and to the window
// repainted: the last of the repaints the click sets off, drawn, flushed to the X server and
// taken in by it (a round trip). The window runs on a private X server (Xvfb), as a user's
// would on a desktop.
//
//   macro_manager_bench [--runs N]
#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/config/x_session.h"
#include "config/macros_ui/macro_manager.h"
#include "platform/keyboard/mapped_layout.h"
#include "settings/macro_library.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/string_ids.h"

namespace {

using namespace orvel;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class BenchStrings final : public LanguageStrings {
  public:
    std::u16string LoadString(int id) const override {
        return id == str::kNewMacroBase ? u"Macro" : u"x";
    }
};

MacroLibrary Library(int n) {
    MacroLibrary lib;
    for (int i = 0; i < n; ++i) {
        tagElement m = EmptyMacro();
        std::string name = "Recorded " + std::to_string(i);
        m.name.assign(std::u16string(name.begin(), name.end()));
        m.eventCount = kMacroEventCapacity;
        for (int e = 0; e < kMacroEventCapacity; ++e) {
            m.events[e] = {uint8_t(4 + (i + e) % 26), uint8_t(1 + e % 2), uint16_t(10 * e)};
        }
        lib.Append(m);
    }
    return lib;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The server has handled everything the program sent it, the last image included.
void RoundTrip() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    xcb_connection_t* c = x11->connection();
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Notes when the window's repaints end: the update request, which paints what is dirty and
// flushes it to the server, is handled here, the server is waited for, and then it is timed.
class RepaintClock final : public QObject {
  public:
    explicit RepaintClock(QWidget* window) : window_(window) {}
    std::optional<Clock::time_point> last;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::UpdateRequest ||
            (watched != window_ && watched != window_->windowHandle()))
            return false;
        watched->event(event);
        RoundTrip();
        last = Clock::now();
        return true;
    }

  private:
    QWidget* window_;
};

// A repaint that no other follows within this long ends what a click set off (the window
// repaints a few times in the milliseconds after a command; a blinking caret, if any, takes
// far longer).
constexpr auto kQuiet = std::chrono::milliseconds(50);

// Runs the event loop until the window was repainted after `since` and then stayed unchanged
// for kQuiet; the end of that last repaint, or nothing after five seconds.
std::optional<Clock::time_point> LastRepaintAfter(RepaintClock& repaints, Clock::time_point since) {
    repaints.last.reset();
    const Clock::time_point deadline = since + std::chrono::seconds(5);
    QEventLoop loop;
    QTimer check;
    check.setInterval(5);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        const Clock::time_point now = Clock::now();
        if ((repaints.last && now - *repaints.last >= kQuiet) || now >= deadline) loop.quit();
    });
    check.start();
    loop.exec();
    return repaints.last;
}

ino_t FileId(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

struct Figures {
    std::vector<double> toFile, toRepaint;
};

// One click on `button`: false when the file was not replaced or the window not repainted.
bool Click(QAbstractButton* button, RepaintClock& repaints, const fs::path& file, Figures& f) {
    const ino_t before = FileId(file);
    const QPoint centre = button->rect().center();
    const Clock::time_point t0 = Clock::now();
    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
    // The command saves before the click returns: a new file is then at the name.
    const Clock::time_point saved = Clock::now();
    if (FileId(file) == before) return false;
    const std::optional<Clock::time_point> repainted = LastRepaintAfter(repaints, saved);
    if (!repainted) return false;
    f.toFile.push_back(Ms(saved - t0));
    f.toRepaint.push_back(Ms(*repainted - t0));
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Print(const char* what, int macros, const Figures& f) {
    std::printf("%-7s %6d macros: click to file replaced median %7.2f ms (min %7.2f)  "
                "click to repainted median %7.2f ms (min %7.2f)\n",
                what, macros, Median(f.toFile), *std::min_element(f.toFile.begin(), f.toFile.end()),
                Median(f.toRepaint), *std::min_element(f.toRepaint.begin(), f.toRepaint.end()));
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 20;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    bench::XvfbServer x;
    if (x.display().empty()) {
        std::fprintf(stderr, "bench: no X server (Xvfb) could be started\n");
        return 1;
    }
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    char tmpl[] = "/tmp/orvel-bench-manager-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    BenchStrings strings;
    auto layout = FixedUsLayout();
    int status = 0;
    for (int macros : {0, 1000, 10000}) {
        MacroStore store;
        store.path = dir / "sequence.dat";
        store.library() = Library(macros);
        SaveMacroLibrary(store.library(), store.path);
        MacroManagerServices services{store,
                                      strings,
                                      *layout,
                                      fs::path(ORVEL_BUNDLE_DIR) / "skins",
                                      [](int, int) { return true; },
                                      [] {},
                                      nullptr,
                                      nullptr,
                                      nullptr};
        CMacroManager manager(services, nullptr);
        RepaintClock repaints(&manager);
        manager.show();
        if (!QTest::qWaitForWindowExposed(&manager)) {
            std::fprintf(stderr, "bench: the window was not shown\n");
            return 1;
        }
        QTest::qWait(50);  // the first drawing, and whatever it set off, is over
        app.installEventFilter(&repaints);
        Figures added, removed;
        for (int run = 0; run < runs && status == 0; ++run) {
            if (!Click(manager.button(kMacroKeyNew), repaints, store.path, added) ||
                !Click(manager.button(kMacroKeyDelete), repaints, store.path, removed)) {
                std::fprintf(stderr, "bench: a click replaced no file or repainted nothing\n");
                status = 1;
            }
        }
        app.removeEventFilter(&repaints);
        if (status == 0 && store.library().size() != std::size_t(macros)) {
            std::fprintf(stderr, "bench: the library has %zu macros, not %d\n", store.library().size(),
                         macros);
            status = 1;
        }
        if (status != 0) break;
        Print("New", macros, added);
        Print("Delete", macros, removed);
    }
    fs::remove_all(dir);
    return status;
}
