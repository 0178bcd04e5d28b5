// SPDX-License-Identifier: MIT
#include "config/app/file_dialog_columns.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <algorithm>

namespace orvel {

void FitFileDialogColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    QHeaderView* header = view->header();
    int grown = 0;
    // The first column, the name, takes what is left and is not touched.
    for (int i = 1; i < header->count(); ++i) {
        const int wanted = header->sectionSizeHint(i);
        if (wanted <= header->sectionSize(i)) continue;
        grown += wanted - header->sectionSize(i);
        header->resizeSection(i, wanted);
    }
    if (grown > 0) dialog.resize(dialog.sizeHint().width() + grown, dialog.sizeHint().height());
}

}  // namespace orvel
