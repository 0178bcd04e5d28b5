// SPDX-License-Identifier: MIT
#pragma once
// What the macro windows' Qt tests share: the real skins, a window that records the messages
// posted to it, and a library of named macros.

#include <QWidget>
#include <filesystem>
#include <vector>

#include "skin/qt/posted_message.h"
#include "tests/config/qt_app.h"
#include "tests/macros_ui/macro_fakes.h"

namespace orvel::testing {

inline const std::filesystem::path kSkins = std::filesystem::path(ORVEL_BUNDLE_DIR) / "skins";

struct Posted {
    uint32_t message;
    int64_t wParam, lParam;
    bool operator==(const Posted&) const = default;
};

// An owner window that keeps what is posted to it.
class MessageSink final : public QWidget {
  public:
    std::vector<Posted> posted;

  protected:
    bool event(QEvent* e) override {
        if (e->type() == PostedMessageEvent::EventType()) {
            auto* m = static_cast<PostedMessageEvent*>(e);
            posted.push_back({m->message(), m->wParam(), m->lParam()});
            return true;
        }
        return QWidget::event(e);
    }
};

inline void AddMacros(MacroLibrary& library, int n) {
    for (int i = 0; i < n; ++i) {
        std::string name = "Macro" + std::to_string(i + 1);
        library.Append(MacroNamed(std::u16string(name.begin(), name.end())));
    }
}

}  // namespace orvel::testing
