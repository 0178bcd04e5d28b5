// SPDX-License-Identifier: MIT
#pragma once
// Tells the user, in a message box over the configuration window, which file could not be
// saved and why: config's own saves (settings file, macro library) and the agent's, which
// it reports with WM_SAVE_FAILED. One box at a time; a further failure updates its text.

#include <QPointer>
#include <QString>
#include <filesystem>

#include "platform/window_messages.h"
#include "settings/language_strings.h"

class QMessageBox;
class QWidget;

namespace orvel {

// "<what could not be saved>\n<path>\n\n<why>\n<the old file is unchanged, or there was none>"
QString SaveFailureText(const LanguageStrings& strings, SavedFile which,
                        const std::filesystem::path& path, int error, bool previousKept);

class SaveFailureBox {
  public:
    // Takes over the reports of this program's failed saves while it lives.
    SaveFailureBox(QWidget* owner, const LanguageStrings& strings);
    ~SaveFailureBox();
    SaveFailureBox(const SaveFailureBox&) = delete;
    SaveFailureBox& operator=(const SaveFailureBox&) = delete;

    // Shows the box without waiting for it to be closed (the window keeps answering).
    // `previousKept`: a file saved earlier is still there (a save replaces it whole or not
    // at all); false when there was none.
    void Show(SavedFile which, const std::filesystem::path& path, int error, bool previousKept);
    // WM_SAVE_FAILED from the agent: wParam names the file, lParam is the errno.
    void OnAgentReport(uint64_t wParam, int64_t lParam);

  private:
    QWidget* owner_;
    const LanguageStrings& strings_;
    QPointer<QMessageBox> box_;
};

}  // namespace orvel
