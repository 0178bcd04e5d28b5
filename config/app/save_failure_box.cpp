// SPDX-License-Identifier: MIT
#include "config/app/save_failure_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <cerrno>
#include <cstring>

#include "config/app/qt_text.h"
#include "platform/debug_output.h"
#include "settings/save_failure.h"
#include "skin/string_ids.h"

namespace orvel {
namespace {

int ReasonString(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return str::kSaveFailedDiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return str::kSaveFailedNoPermission;
        case EFBIG:
            return str::kSaveFailedTooLarge;
        default:
            return str::kSaveFailedOther;
    }
}

// A failed save leaves the file as it was: there is a previous one exactly when the file
// exists.
bool PreviousFileKept(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

QString SaveFailureText(const LanguageStrings& strings, SavedFile which,
                        const std::filesystem::path& path, int error, bool previousKept) {
    auto text = [&](int id) { return ToQString(strings.LoadString(id)); };
    QString out = text(which == kSavedMacroLibrary ? str::kSaveFailedMacros
                                                   : str::kSaveFailedSettings);
    out += QLatin1Char('\n') + QString::fromStdString(path.string()) + QLatin1String("\n\n");
    const int reason = ReasonString(error);
    out += text(reason);
    if (reason == str::kSaveFailedOther) {
        out += QLatin1Char(' ') + QString::fromLocal8Bit(std::strerror(error)) +
               QStringLiteral(" (%1)").arg(error);
    }
    out += QLatin1Char('\n') +
           text(previousKept ? str::kSaveFailedKept : str::kSaveFailedNoFileYet);
    return out;
}

SaveFailureBox::SaveFailureBox(QWidget* owner, const LanguageStrings& strings)
    : owner_(owner), strings_(strings) {
    // Shown after the save has returned, from the window's own loop.
    SetSaveFailureHandler([this](SavedFile which, const std::filesystem::path& path, int error) {
        // Looked at now, while it is as the failed save left it.
        const bool kept = PreviousFileKept(path);
        QMetaObject::invokeMethod(
            owner_, [this, which, path, error, kept] { Show(which, path, error, kept); },
            Qt::QueuedConnection);
    });
}

SaveFailureBox::~SaveFailureBox() {
    SetSaveFailureHandler({});
    delete box_.data();
}

void SaveFailureBox::Show(SavedFile which, const std::filesystem::path& path, int error,
                          bool previousKept) {
    const QString text = SaveFailureText(strings_, which, path, error, previousKept);
    DebugPrintf("config: save failure shown: %s\n", text.toUtf8().replace('\n', ' ').constData());
    // Over a modal dialog that is open (the macro manager saving), so that it can be read
    // and closed at once; else over the configuration window.
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* parent = modal && modal != box_.data() ? modal : owner_;
    if (box_ && box_->parentWidget() != parent) delete box_.data();
    if (!box_) {
        box_ = new QMessageBox(QMessageBox::Warning,
                               ToQString(strings_.LoadString(str::kSaveFailedCaption)), text,
                               QMessageBox::Ok, parent);
        box_->setAttribute(Qt::WA_DeleteOnClose);
        box_->setWindowModality(Qt::NonModal);
    } else {
        box_->setText(text);
    }
    box_->show();
    box_->raise();
}

void SaveFailureBox::OnAgentReport(uint64_t wParam, int64_t lParam) {
    const SavedFile which = wParam == kSavedMacroLibrary ? kSavedMacroLibrary : kSavedSettingsFile;
    const int error = int(lParam);
    DebugPrintf("config: the agent could not save %s (%d)\n", SavedFilePath(which).c_str(), error);
    Show(which, SavedFilePath(which), error, PreviousFileKept(SavedFilePath(which)));
}

}  // namespace orvel
