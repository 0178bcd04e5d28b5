// SPDX-License-Identifier: MIT
#pragma once
// Stands in for a child page that is not built yet: an empty area that leaves the working
// entry as it is.

#include "config/assign/assign_page.h"

namespace orvel {

class PlaceholderPage final : public AssignChildPage {
  public:
    using AssignChildPage::AssignChildPage;
    void ShowPage() override {}
};

}  // namespace orvel
