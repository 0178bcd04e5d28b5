// SPDX-License-Identifier: MIT
#include "config/assign/assign_pages.h"

#include "config/assign/media_dlg.h"
#include "config/assign/shortcut_dlg.h"
#include "config/assign/single_key_dlg.h"
#include "config/macros_ui/select_macro_dlg.h"

namespace orvel {

AssignPages CreateAssignPages(AssignPageHost& host, QWidget* parent,
                              const std::filesystem::path& skinFolder) {
    static const MacroLibrary kNoMacros;
    return CreateAssignPagesWithMacros(host, parent, skinFolder, kNoMacros);
}

AssignPages CreateAssignPagesWithMacros(AssignPageHost& host, QWidget* parent,
                                        const std::filesystem::path& skinFolder,
                                        const MacroLibrary& macros) {
    AssignPages pages{};
    auto at = [&](AssignPage p) -> AssignChildPage*& { return pages[int(p)]; };
    at(AssignPage::SingleKey) = new CSingleKeyDlg(host, parent, skinFolder);
    at(AssignPage::Macro) = new CSelectMacroDlg(host, parent, macros, skinFolder);
    at(AssignPage::Media) = new CMediaDlg(host, parent, skinFolder);
    at(AssignPage::Combination) = new CShortCutDlg(host, parent, skinFolder);
    return pages;
}

}  // namespace orvel
