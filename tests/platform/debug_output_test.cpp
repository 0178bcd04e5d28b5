#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orvel
