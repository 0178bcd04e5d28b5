// SPDX-License-Identifier: MIT
// The main of every test binary: the environment the tests expect, then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>

// Libraries that keep a cache for the life of the process on purpose; not our leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    // Qt widgets are tested without a display unless a test starts its own X server.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#ifdef ORVEL_BUNDLE_DIR
    setenv("ORVEL_BUNDLE_DIR", ORVEL_BUNDLE_DIR, 0);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
