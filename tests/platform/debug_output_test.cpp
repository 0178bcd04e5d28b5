// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>

#include "platform/debug_output.h"

namespace orvel {
namespace {

TEST(DebugOutput, CapturesNestAndFormatLikePrintf) {
    ScopedDebugCapture outer;
    DebugPrintf("Hhook: %x\r\n", 0xBEEFu);
    {
        ScopedDebugCapture inner;
        DebugOutput("inner");
        EXPECT_EQ(inner.text(), "inner");
    }
    DebugOutput("after");
    EXPECT_EQ(outer.text(), "Hhook: beef\r\ninnerafter");
}

TEST(DebugOutput, CapturesMayEndInAnyOrder) {
    auto first = std::make_unique<ScopedDebugCapture>();
    ScopedDebugCapture second;
    first.reset();  // the older capture ends first
    DebugOutput("still heard");
    EXPECT_EQ(second.text(), "still heard");
}

}  // namespace
}  // namespace orvel
