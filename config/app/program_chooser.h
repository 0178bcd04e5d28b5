// SPDX-License-Identifier: MIT
#pragma once
// The chooser of the program a profile follows: the programs that have a window on the
// desktop now, a file dialog for any other, or none.

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "config/core/program_choices.h"
#include "platform/x11/desktop_windows.h"
#include "settings/language_strings.h"

class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTreeView;

namespace orvel {

class InstalledGames;

// Asks the user; nullopt when cancelled, an empty text for "None".
class LinkChooser {
  public:
    virtual ~LinkChooser() = default;
    virtual std::optional<std::u16string> Choose() = 0;
};

// The desktop's windows with their owners' names from /proc.
struct ListedWindows {
    std::vector<DesktopWindow> windows;
    std::vector<ProgramChoice> choices;
};
ListedWindows ListRunningPrograms();

// The file dialog of "Browse...", opening in `folder`: Linux programs (files this user may run)
// or Windows programs (.exe files, which need no execute permission to be run by a loader).
void SetUpProgramFileDialog(QFileDialog& dialog, const LanguageStrings& strings,
                            const QString& folder);

class CProgramChooserDlg final : public QDialog {
    Q_OBJECT
  public:
    // `games`: the installed games beside the running programs, listed once they are read.
    CProgramChooserDlg(const LanguageStrings& strings, ListedWindows listed, QWidget* parent,
                       InstalledGames* games = nullptr);

    // After exec() returned Accepted: the program to store, empty for none.
    const std::u16string& choice() const { return choice_; }
    QListWidget* list() const { return list_; }
    // The installed games as shown: filtered, sorted; the link in Qt::UserRole of column 0.
    QTreeView* gameView() const { return gameView_; }
    QLineEdit* filter() const { return filter_; }

  private:
    void ShowGames();
    void TakeSelected();
    void TakeGame(const QModelIndex& index);
    void Browse();
    void TakeNone();
    void UpdateOk();
    QModelIndex SelectedGame() const;

    const LanguageStrings& strings_;
    ListedWindows listed_;
    InstalledGames* games_ = nullptr;
    QListWidget* list_ = nullptr;
    QTreeView* gameView_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QLabel* gamesState_ = nullptr;
    QStandardItemModel* gameModel_ = nullptr;
    QSortFilterProxyModel* gameFilter_ = nullptr;
    QPushButton* ok_ = nullptr;
    std::u16string choice_;
};

class QtLinkChooser final : public LinkChooser {
  public:
    QtLinkChooser(const LanguageStrings& strings, QWidget* parent, InstalledGames* games = nullptr)
        : strings_(strings), parent_(parent), games_(games) {}
    std::optional<std::u16string> Choose() override;

  private:
    const LanguageStrings& strings_;
    QWidget* parent_;
    InstalledGames* games_;
};

}  // namespace orvel
