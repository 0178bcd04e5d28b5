// SPDX-License-Identifier: MIT
#pragma once
// One QApplication for a Qt test binary, on the offscreen platform unless told otherwise.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>

namespace orvel::testing {

class QtTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (QApplication::instance()) return;
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "config_qt_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
};

}  // namespace orvel::testing
