// SPDX-License-Identifier: MIT
// What one edit in the macro manager costs, from the click to the library file replaced on
// disk (every change saves the whole library), with libraries of 0 to 10,000 full macros: New
// (a macro appended and saved) and Delete of that macro (removed and saved), each timed as
// the command's whole run in the real window, offscreen.
//
//   macro_manager_bench [--runs N]
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/macros_ui/macro_manager.h"
#include "platform/keyboard/mapped_layout.h"
#include "settings/macro_library.h"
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

void Print(const char* what, int macros, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    std::printf("%-7s %6d macros: median %7.2f  min %7.2f  max %7.2f ms\n", what, macros, median,
                v.front(), v.back());
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 20;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    char tmpl[] = "/tmp/orvel-bench-manager-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    BenchStrings strings;
    auto layout = FixedUsLayout();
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
        manager.show();
        QApplication::processEvents();
        std::vector<double> added, removed;
        for (int run = 0; run < runs; ++run) {
            auto t0 = Clock::now();
            manager.Command(kMacroKeyNew);
            auto t1 = Clock::now();
            manager.Command(kMacroKeyDelete);
            auto t2 = Clock::now();
            QApplication::processEvents();
            added.push_back(Ms(t1 - t0));
            removed.push_back(Ms(t2 - t1));
        }
        if (store.library().size() != std::size_t(macros)) {
            std::fprintf(stderr, "bench: the library has %zu macros, not %d\n", store.library().size(),
                         macros);
            return 1;
        }
        Print("New", macros, added);
        Print("Delete", macros, removed);
    }
    fs::remove_all(dir);
    return 0;
}
