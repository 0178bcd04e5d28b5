// SPDX-License-Identifier: MIT
#pragma once
// The stock file dialog's detail columns, wide enough for their titles.

class QFileDialog;

namespace orvel {

// Qt gives the columns after the name fixed widths that cut the longer titles of some
// languages ("Änderungsdatum"); each of them is widened to its title, the dialog with them.
void FitFileDialogColumns(QFileDialog& dialog);

}  // namespace orvel
