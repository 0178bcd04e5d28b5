// SPDX-License-Identifier: MIT
#pragma once
// The configuration window over fakes of everything around it, as the tests that reach a
// dialog through the window build it, and the way those tests run code inside a modal dialog
// that a click opens.

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "config/app/child_windows_impl.h"
#include "config/app/config_dlg.h"
#include "tests/config/config_fakes.h"

namespace orvel::testing {

class ConfigWindowWorld {
  public:
    explicit ConfigWindowWorld(std::filesystem::path skins)
        : skins_(std::move(skins)), children{strings, skins_} {}
    ~ConfigWindowWorld() {
        window.reset();
        std::filesystem::remove_all(dir);
    }

    // The window on default settings, started and shown.
    void OpenWindow() {
        MakeDefaultRecord(*shared.block, strings);
        window = std::make_unique<CConfigDlg>(
            ConfigServices{shared, agent, file, macros, strings, children, nullptr}, skins_);
        window->Start();
        window->show();
    }
    // A programmable key as the window's working copy holds it.
    const KeyEntry& StoredKey(int key) { return window->session().edit().profiles[0].keys[key]; }

  private:
    std::filesystem::path skins_;

  public:
    NumberedStrings strings;
    FakeShared shared;
    FakeAgent agent;
    FakeFile file;
    std::filesystem::path dir = MakeTempDir();
    MacroStore macros{dir / "sequence.dat"};
    AppChildWindows children;
    std::unique_ptr<CConfigDlg> window;
};

// Runs `open`, which brings up a modal `Dialog` with a loop of its own, and `inside` on that
// dialog once it is up; fails unless it came up and is closed again afterwards.
template <class Dialog>
void InsideModal(const std::function<void()>& open, const std::function<void(Dialog&)>& inside) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        ran = true;
        inside(*d);
    });
    open();
    EXPECT_TRUE(ran);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace orvel::testing
