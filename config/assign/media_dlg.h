// SPDX-License-Identifier: MIT
#pragma once
// The media page of the assignment dialog: one drop-down button showing the key's media
// function; choosing another from its menu writes it into the working entry.

#include <filesystem>

#include "config/assign/assign_page.h"
#include "skin/qt/skin_builder.h"

namespace orvel {

class CBitmapBtn;

class CMediaDlg final : public SkinnedWidget<AssignChildPage> {
    Q_OBJECT
  public:
    CMediaDlg(AssignPageHost& host, QWidget* parent, const std::filesystem::path& skinFolder);

    void ShowPage() override;
    // A menu command as the drop-down menu delivers it; commands outside 1000..1020 are not
    // this page's and are ignored.
    void OnCommand(int command);

    CBitmapBtn* dropDown() const { return dropDown_; }

  private:
    void ShowRow(int row);

    CBitmapBtn* dropDown_ = nullptr;
};

}  // namespace orvel
