// SPDX-License-Identifier: MIT
#include "agent/customizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/debug_output.h"
#include "platform/window_messages.h"

namespace orvel {
namespace {

struct Recorded {
    bool configRunning = false;
    std::vector<std::string> posts;
    std::vector<std::filesystem::path> spawned;

    CustomizerServices Services() {
        return {
            [this](std::string_view title) { return configRunning && title == "Orvel"; },
            [this](std::string_view title, uint32_t msg, uint64_t w, int64_t l) {
                posts.push_back(std::string(title) + " " + std::to_string(msg) + " " +
                                std::to_string(w) + " " + std::to_string(l));
                return true;
            },
            [this](const std::filesystem::path& p) {
                spawned.push_back(p);
                return false;  // a failed start changes nothing
            },
        };
    }
};

TEST(OnCustomizer, RaisesTheRunningConfigInsteadOfStartingAnother) {
    Recorded r;
    r.configRunning = true;
    ScopedDebugCapture debug;
    OnCustomizer(r.Services(), "/opt/orvel");
    EXPECT_EQ(debug.text(), "CMonitorWnd OnCustomizer\nCMonitorWnd OnCustomizer hWnd!=NULL\n");
    EXPECT_EQ(r.posts,
              std::vector<std::string>{"Orvel " + std::to_string(WM_RAISE_WINDOW) + " 0 0"});
    EXPECT_TRUE(r.spawned.empty());
}

TEST(OnCustomizer, StartsConfigFromTheAgentFolderWhenItIsNotRunning) {
    Recorded r;
    ScopedDebugCapture debug;
    OnCustomizer(r.Services(), "/opt/orvel");
    EXPECT_EQ(debug.text(), "CMonitorWnd OnCustomizer\nCMonitorWnd OnCustomizer hWnd==NULL\n");
    EXPECT_TRUE(r.posts.empty());
    EXPECT_EQ(r.spawned, std::vector<std::filesystem::path>{"/opt/orvel/config"});
}

}  // namespace
}  // namespace orvel
