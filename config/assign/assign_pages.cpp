#include "config/assign/assign_pages.h"

#include "config/assign/media_dlg.h"
#include "config/assign/placeholder_page.h"

namespace orvel {

AssignPages CreateAssignPages(AssignPageHost& host, QWidget* parent,
                              const std::filesystem::path& skinFolder) {
    AssignPages pages{};
    auto at = [&](AssignPage p) -> AssignChildPage*& { return pages[int(p)]; };
    at(AssignPage::SingleKey) = new PlaceholderPage(host, parent);
    at(AssignPage::Macro) = new PlaceholderPage(host, parent);
    at(AssignPage::Media) = new CMediaDlg(host, parent, skinFolder);
    at(AssignPage::Combination) = new PlaceholderPage(host, parent);
    return pages;
}

}  // namespace orvel
