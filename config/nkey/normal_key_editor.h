// SPDX-License-Identifier: MIT
#pragma once
// What the top-level window calls when an ordinary key is clicked: the key's dialog over the
// user's current keyboard layout, so that keys are named as they type today.

#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "settings/language_strings.h"

namespace orvel {

class NormalKeyEditor {
  public:
    NormalKeyEditor(const LanguageStrings& strings, std::filesystem::path skinFolder,
                    std::function<void()> startOnScreenKeyboard)
        : strings_(strings),
          skinFolder_(std::move(skinFolder)),
          startOnScreenKeyboard_(std::move(startOnScreenKeyboard)) {}

    // Modal. On OK the edited byte is written to `code` and the result is true.
    bool EditOrdinaryKey(QWidget* owner, uint8_t& code, int position);

  private:
    const LanguageStrings& strings_;
    std::filesystem::path skinFolder_;
    std::function<void()> startOnScreenKeyboard_;
};

}  // namespace orvel
