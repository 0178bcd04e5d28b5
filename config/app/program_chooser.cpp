// SPDX-License-Identifier: MIT
#include "config/app/program_chooser.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <QDBusConnection>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "config/app/file_dialog_columns.h"
#include "config/app/installed_games.h"
#include "config/app/qt_text.h"
#include "platform/debug_output.h"
#include "platform/gnome/gnome_windows.h"
#include "platform/kwin/kwin_windows.h"
#include "platform/runtime_dir.h"
#include "platform/sway/sway_windows.h"
#include "skin/string_ids.h"

namespace orvel {
namespace {

constexpr int kIconSide = 24;
// How long the chooser waits for a desktop's list of its windows.
constexpr std::chrono::milliseconds kDesktopListLimit{1000};

QString Text(const LanguageStrings& strings, int id) {
    return ToQString(strings.LoadString(id));
}

QIcon IconOf(const std::optional<WindowIcon>& icon) {
    if (!icon) return {};
    QImage image(reinterpret_cast<const uchar*>(icon->argb.data()), icon->width, icon->height,
                 icon->width * 4, QImage::Format_ARGB32);
    return QIcon(QPixmap::fromImage(
        image.scaled(kIconSide, kIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

std::u16string ToU16(const QString& text) {
    return text.toStdU16String();
}

// The Wayland windows that the X server does not know, from the desktop's own service: sway's
// tree, KWin through a script, GNOME Shell through our extension; each asked with a limit.
std::vector<ForegroundWindow> CompositorWindows() {
    std::vector<ForegroundWindow> windows = sway::ListWindows();
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!windows.empty() || !address || !*address) return windows;
    QDBusConnection bus = QDBusConnection::sessionBus();
    windows = gnome::ListWindows(bus, kDesktopListLimit);
    if (!windows.empty()) return windows;
    if (const auto folder = RuntimeDir())
        windows = kwin::ListWindows(bus, *folder / "kwin-window-list.js", kDesktopListLimit);
    return windows;
}

}  // namespace

ListedWindows ListRunningPrograms() {
    ListedWindows listed;
    listed.windows = ListDesktopWindows();
    for (ForegroundWindow& w : CompositorWindows()) {
        const bool listedAlready =
            w.pid > 0 && std::any_of(listed.windows.begin(), listed.windows.end(),
                                     [&](const DesktopWindow& d) { return d.pid == w.pid; });
        if (w.pid > 0 && !listedAlready) listed.windows.push_back({w.pid, std::move(w.title), {}});
    }
    std::vector<WindowOwner> owners;
    for (const DesktopWindow& w : listed.windows) {
        owners.push_back({w.pid > 0 ? ReadProcessNames(w.pid) : std::nullopt, w.title});
    }
    // This window's own program is no game to follow.
    auto self = ReadProcessNames(getpid());
    listed.choices = MakeProgramChoices(owners, self ? LinkNameOf(*self) : std::string());
    return listed;
}

CProgramChooserDlg::CProgramChooserDlg(const LanguageStrings& strings, ListedWindows listed,
                                       QWidget* parent, InstalledGames* games)
    : QDialog(parent), strings_(strings), listed_(std::move(listed)), games_(games) {
    setWindowTitle(Text(strings_, str::kChooserTitle));
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    layout->addLayout(lists);

    auto* running = new QVBoxLayout;
    auto* runningLabel = new QLabel(Text(strings_, str::kChooserRunning), this);
    running->addWidget(runningLabel);
    list_ = new QListWidget(this);
    runningLabel->setBuddy(list_);
    list_->setIconSize(QSize(kIconSide, kIconSide));
    for (const ProgramChoice& c : listed_.choices) {
        QString name = QString::fromStdString(c.name);
        QString title = QString::fromStdString(c.title);
        auto* item = new QListWidgetItem(
            IconOf(listed_.windows[c.window].icon),
            title.isEmpty() || title == name ? name : name + QStringLiteral("  —  ") + title,
            list_);
        item->setData(Qt::UserRole, name);
    }
    running->addWidget(list_);
    lists->addLayout(running, 1);

    auto* installed = new QVBoxLayout;
    auto* installedLabel = new QLabel(Text(strings_, str::kChooserInstalled), this);
    installed->addWidget(installedLabel);
    filter_ = new QLineEdit(this);
    filter_->setPlaceholderText(Text(strings_, str::kChooserFilter));
    filter_->setAccessibleName(Text(strings_, str::kChooserFilter));
    filter_->setClearButtonEnabled(true);
    installed->addWidget(filter_);
    gameModel_ = new QStandardItemModel(0, 2, this);
    gameFilter_ = new QSortFilterProxyModel(this);
    gameFilter_->setSourceModel(gameModel_);
    gameFilter_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    gameFilter_->setFilterKeyColumn(0);
    gameView_ = new QTreeView(this);
    installedLabel->setBuddy(gameView_);
    gameView_->setModel(gameFilter_);
    gameView_->setRootIsDecorated(false);
    gameView_->setHeaderHidden(true);
    gameView_->setIconSize(QSize(kIconSide, kIconSide));
    gameView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gameView_->header()->setStretchLastSection(false);
    gameView_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    gameView_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    installed->addWidget(gameView_);
    gamesState_ = new QLabel(Text(strings_, str::kChooserReadingLibraries), this);
    installed->addWidget(gamesState_);
    lists->addLayout(installed, 1);
    connect(filter_, &QLineEdit::textChanged, gameFilter_,
            [this](const QString& text) { gameFilter_->setFilterFixedString(text); });

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(Text(strings_, str::kOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(Text(strings_, str::kCancel), QDialogButtonBox::RejectRole);
    QPushButton* browse =
        buttons->addButton(Text(strings_, str::kChooserBrowse), QDialogButtonBox::ActionRole);
    QPushButton* none =
        buttons->addButton(Text(strings_, str::kChooserNone), QDialogButtonBox::ActionRole);
    ok_->setDefault(true);
    layout->addWidget(buttons);
    // One selection between the two lists: the one the user chose in last.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!list_->selectedItems().isEmpty()) gameView_->clearSelection();
        UpdateOk();
    });
    connect(gameView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (gameView_->selectionModel()->hasSelection()) list_->clearSelection();
        UpdateOk();
    });
    connect(ok_, &QPushButton::clicked, this, &CProgramChooserDlg::TakeSelected);
    connect(list_, &QListWidget::itemActivated, this, &CProgramChooserDlg::TakeSelected);
    connect(gameView_, &QAbstractItemView::activated, this, &CProgramChooserDlg::TakeGame);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &CProgramChooserDlg::Browse);
    connect(none, &QPushButton::clicked, this, &CProgramChooserDlg::TakeNone);
    if (list_->count() > 0) list_->setCurrentRow(0);
    if (games_) {
        connect(games_, &InstalledGames::loaded, this, &CProgramChooserDlg::ShowGames);
        if (games_->ready()) ShowGames();
    } else {
        gamesState_->hide();
    }
    UpdateOk();
    resize(820, 420);
}

void CProgramChooserDlg::ShowGames() {
    gameModel_->removeRows(0, gameModel_->rowCount());
    for (const GameRow& row : games_->rows()) {
        auto* name = new QStandardItem(QString::fromStdString(row.game.name));
        if (!row.icon.isNull()) name->setIcon(QIcon(QPixmap::fromImage(row.icon)));
        name->setData(QString::fromStdString(row.game.link), Qt::UserRole);
        const std::string_view library = games::LibraryTitle(row.game.library);
        auto* title = new QStandardItem(QString::fromLatin1(library.data(), qsizetype(library.size())));
        gameModel_->appendRow({name, title});
    }
    gamesState_->hide();
    UpdateOk();
}

QModelIndex CProgramChooserDlg::SelectedGame() const {
    const QModelIndexList rows = gameView_->selectionModel()->selectedRows(0);
    return rows.isEmpty() ? QModelIndex() : rows.first();
}

void CProgramChooserDlg::UpdateOk() {
    ok_->setEnabled(SelectedGame().isValid() || !list_->selectedItems().isEmpty());
}

void CProgramChooserDlg::TakeGame(const QModelIndex& index) {
    if (!index.isValid()) return;
    choice_ = ToU16(index.siblingAtColumn(0).data(Qt::UserRole).toString());
    accept();
}

void CProgramChooserDlg::TakeSelected() {
    if (const QModelIndex game = SelectedGame(); game.isValid()) return TakeGame(game);
    const QList<QListWidgetItem*> items = list_->selectedItems();
    if (items.isEmpty()) return;
    choice_ = ToU16(items.first()->data(Qt::UserRole).toString());
    accept();
}

namespace {

// Folders, and the files of the chosen kind: Linux programs are the files this user may run
// (a name pattern cannot tell a program from a text file, and the file model's own permission
// filter cannot ask for the execute bit alone); Windows programs are .exe files, which a
// loader runs without the execute bit.
class ProgramFilesProxy final : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetWindowsPrograms(bool windows) {
        windows_ = windows;
        invalidateFilter();
    }

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files) return true;
        const QModelIndex index = files->index(row, 0, parent);
        if (files->isDir(index)) return true;
        const QFileInfo info = files->fileInfo(index);
        return windows_ ? info.suffix().compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0
                        : info.isExecutable();
    }

  private:
    bool windows_ = false;
};

}  // namespace

void SetUpProgramFileDialog(QFileDialog& dialog, const LanguageStrings& strings,
                            const QString& folder) {
    const QString linuxPrograms = Text(strings, str::kChooserLinuxPrograms);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    auto* proxy = new ProgramFilesProxy(&dialog);
    dialog.setProxyModel(proxy);
    dialog.setNameFilters({linuxPrograms, Text(strings, str::kChooserWindowsPrograms)});
    QObject::connect(&dialog, &QFileDialog::filterSelected, proxy,
                     [proxy, linuxPrograms](const QString& filter) {
                         proxy->SetWindowsPrograms(filter != linuxPrograms);
                     });
    dialog.setDirectory(folder);
    FitFileDialogColumns(dialog);
}

void CProgramChooserDlg::Browse() {
    QFileDialog dialog(this);
    SetUpProgramFileDialog(dialog, strings_, QStringLiteral("/usr/bin"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // The whole path: the watcher needs only its file name, the user sees where it came from.
    choice_ = ToU16(dialog.selectedFiles().first());
    accept();
}

void CProgramChooserDlg::TakeNone() {
    choice_.clear();
    accept();
}

std::optional<std::u16string> QtLinkChooser::Choose() {
    CProgramChooserDlg dialog(strings_, ListRunningPrograms(), parent_, games_);
    DebugPrintf("config: chooser lists %d programs\n", dialog.list()->count());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choice();
}

}  // namespace orvel
