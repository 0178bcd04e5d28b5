#include "config/assign/assign_pages.h"

#include "config/assign/media_dlg.h"
#include "config/assign/placeholder_page.h"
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
    at(AssignPage::SingleKey) = new PlaceholderPage(host, parent);
    at(AssignPage::Macro) = new CSelectMacroDlg(host, parent, macros, skinFolder);
    at(AssignPage::Media) = new CMediaDlg(host, parent, skinFolder);
    at(AssignPage::Combination) = new PlaceholderPage(host, parent);
    return pages;
}

}  // namespace orvel
