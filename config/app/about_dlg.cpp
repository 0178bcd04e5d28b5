// SPDX-License-Identifier: MIT
#include "config/app/about_dlg.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "platform/qt/file_icon.h"
#include "config/app/qt_text.h"
#include "platform/program_folder.h"
#include "skin/string_ids.h"

namespace orvel {
namespace {

// The box is laid out in dialog units of the classic 8-point dialog font.
QRect Units(int x, int y, int w, int h) {
    auto px = [](int u) { return u * 3 / 2; };
    auto py = [](int u) { return u * 13 / 8; };
    return QRect(px(x), py(y), px(w), py(h));
}

}  // namespace

QUrl ProjectPageUrl() {
    return QUrl::fromLocalFile(QString::fromStdString((ProgramFolder() / "README.md").string()));
}

CAboutDlg::CAboutDlg(const LanguageStrings& strings, QWidget* parent) : QDialog(parent) {
    setWindowTitle(ToQString(strings.LoadString(str::kAboutTitle)));
    setFixedSize(Units(0, 0, 280, 76).size());

    // The product's icon in the space left of the texts.
    auto* icon = new QLabel(this);
    icon->setGeometry(Units(12, 12, 21, 20));
    icon->setPixmap(PixmapFromFile(ProgramFolder() / "icons" / "orvel.png").scaled(icon->size(), Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation));

    auto* name = new QLabel(QStringLiteral("Orvel"), this);
    name->setGeometry(Units(44, 12, 130, 10));
    auto* text = new QLabel(ToQString(strings.LoadString(str::kAboutText)), this);
    text->setObjectName(QStringLiteral("aboutText"));
    // One line that has room for the whole text: a wrapped version number reads badly.
    text->setGeometry(Units(44, 26, 170, 12));

    link_ = new QLabel(this);
    link_->setText(QStringLiteral("<a href=\"%1\">Orvel</a>").arg(ProjectPageUrl().toString()));
    link_->setGeometry(Units(44, 49, 64, 10));
    link_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link_->setOpenExternalLinks(false);
    connect(link_, &QLabel::linkActivated, this,
            [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });

    auto* ok = new QPushButton(ToQString(strings.LoadString(str::kOk)), this);
    ok->setGeometry(Units(220, 17, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace orvel
