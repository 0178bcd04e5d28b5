// SPDX-License-Identifier: MIT
#include "agent/shell/featlink_library.h"

#include <gtest/gtest.h>

#include "platform/debug_output.h"

namespace orvel {
namespace {

TEST(FeatlinkLibrary, BindsAllSixFunctionsOfTheBundledLibrary) {
    FeatlinkLibrary library;
    DeviceFunctions f = library.Load(std::filesystem::path(ORVEL_BUNDLE_DIR) / "featlink.so");
    EXPECT_TRUE(f.complete()) << library.problem();
    // Before Open_FeatureDevice a report is refused, not crashed on.
    uint8_t report[8] = {0x10, 0x08};
    EXPECT_EQ(f.setFeature(report, 8), 0);
}

TEST(FeatlinkLibrary, MissingLibraryOrFunctionGivesNoDevice) {
    struct Case {
        std::filesystem::path path;
        const char* said;
    } cases[] = {
        {"/nonexistent/featlink.so", "featlink.so"},
        {FIVE_OF_SIX_FEATLINK, "missing in featlink.so: GetFeature"},
    };
    for (const Case& c : cases) {
        ScopedDebugCapture debug;
        FeatlinkLibrary library;
        EXPECT_FALSE(library.Load(c.path).complete()) << c.path;
        EXPECT_NE(debug.text().find(c.said), std::string::npos) << debug.text();
    }
}

}  // namespace
}  // namespace orvel
