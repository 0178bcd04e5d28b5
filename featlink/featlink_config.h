// SPDX-License-Identifier: MIT
#pragma once
// Which keyboard the library talks to and how: featlink.ini beside the library, section
// [Device], and the environment variable FEATLINK_BACKEND, which wins over the file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace orvel {
class IniFile;
}

namespace orvel::featlink {

enum class BackendKind { Hid, Sim };

struct DeviceMatch {
    uint16_t vendorId = 0x4F52;
    uint16_t productId = 0x564C;
    int interfaceNumber = -1;     // -1: any interface
    uint16_t usagePage = 0xFF00;  // 0: any usage page
};

struct FeatlinkConfig {
    BackendKind backend = BackendKind::Hid;
    DeviceMatch match;
};

inline constexpr const char* kConfigFileName = "featlink.ini";

// Missing keys keep their defaults; an unknown backend name keeps the default backend.
FeatlinkConfig ParseConfig(const IniFile& ini, const char* backendOverride);

// The file that holds the device selection: <systemFolder>/featlink.ini when there is one
// (an installed copy's /etc/orvel), else <folder>/featlink.ini beside the library.
std::filesystem::path ConfigFilePath(const std::filesystem::path& folder,
                                     const std::optional<std::filesystem::path>& systemFolder);

// Reads the device selection file and the environment.
FeatlinkConfig LoadConfig(const std::filesystem::path& folder);

}  // namespace orvel::featlink
