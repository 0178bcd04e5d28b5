// SPDX-License-Identifier: MIT
#pragma once
// The About box: product name, two texts of the language module and a link to the project's
// page, opened with the desktop's handler.

#include <QDialog>
#include <QUrl>

#include "settings/language_strings.h"

class QLabel;

namespace orvel {

// The project's page as installed beside the programs.
QUrl ProjectPageUrl();

class CAboutDlg final : public QDialog {
    Q_OBJECT
  public:
    CAboutDlg(const LanguageStrings& strings, QWidget* parent);

    QLabel* link() const { return link_; }

  private:
    QLabel* link_;
};

}  // namespace orvel
