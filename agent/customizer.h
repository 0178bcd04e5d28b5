// SPDX-License-Identifier: MIT
#pragma once
// Opening the configuration application: raise the running one, or start it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace orvel {

// What OnCustomizer needs from the platform, so that it runs against fakes in tests.
struct CustomizerServices {
    std::function<bool(std::string_view title)> windowExists;
    std::function<bool(std::string_view title, uint32_t msg, uint64_t wParam, int64_t lParam)> post;
    // Starts a program by path, without a shell; false when it could not be started.
    std::function<bool(const std::filesystem::path& program)> spawn;
};

// When a window titled "Orvel" exists it is asked to restore itself if minimised, come to
// the front and take the focus (WM_RAISE_WINDOW); otherwise `config` is started from
// `agentFolder`. A failed start is not reported.
void OnCustomizer(const CustomizerServices& services, const std::filesystem::path& agentFolder);

}  // namespace orvel
