// SPDX-License-Identifier: MIT
#include "config/app/profile_file_dialog.h"

#include <memory>

#include "config/app/file_dialog_columns.h"
#include "platform/program_folder.h"
#include "skin/string_ids.h"

namespace orvel {

std::filesystem::path InitialProfileFileName() {
    return ConfigFolder() / ".gkp";
}

std::filesystem::path ProfileFileInUserFolder(std::u16string_view fileName) {
    const QString name = QString::fromUtf16(fileName.data(), qsizetype(fileName.size()));
    return ConfigFolder() / std::filesystem::path(name.toStdString());
}

QString ProfileFileFilter(const LanguageStrings& strings) {
    const std::u16string type = strings.LoadString(str::kProfileFileType);
    return QString::fromUtf16(type.data(), qsizetype(type.size())) + QLatin1Char(' ') +
           QString::fromLatin1(kProfileFilePattern);
}

QFileDialog* MakeProfileFileDialog(QWidget* parent, ProfileFileMode mode,
                                   const std::filesystem::path& initial,
                                   const LanguageStrings& strings) {
    auto* dialog = new QFileDialog(parent);
    // Qt's own dialog: its filter ignores case (desktop dialogs may not), and it looks the
    // same everywhere.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    dialog->setNameFilter(ProfileFileFilter(strings));
    dialog->setDefaultSuffix(QString::fromLatin1(kProfileFileSuffix));
    // A profile file is the user's own: the dialog opens in the user's folder, made now when
    // nothing has been written there yet.
    std::error_code ec;
    std::filesystem::create_directories(initial.parent_path(), ec);
    dialog->setDirectory(QString::fromStdString(initial.parent_path().string()));
    dialog->selectFile(QString::fromStdString(initial.filename().string()));
    if (mode == ProfileFileMode::kExport) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    FitFileDialogColumns(*dialog);
    return dialog;
}

std::optional<std::filesystem::path> QtProfileFileChooser::Choose(
    ProfileFileMode mode, const std::filesystem::path& initial) {
    std::unique_ptr<QFileDialog> dialog(MakeProfileFileDialog(parent_, mode, initial, strings_));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return std::filesystem::path(dialog->selectedFiles().first().toStdString());
}

}  // namespace orvel
