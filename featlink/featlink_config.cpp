// SPDX-License-Identifier: MIT
#include "featlink/featlink_config.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/ini_file.h"
#include "platform/program_folder.h"

namespace orvel::featlink {

namespace {

constexpr const char* kSection = "Device";

std::optional<BackendKind> BackendNamed(std::string_view name) {
    auto is = [&](const char* s) {
        return name.size() == std::strlen(s) && strncasecmp(name.data(), s, name.size()) == 0;
    };
    if (is("hid") || is("hidraw")) return BackendKind::Hid;
    if (is("sim") || is("kbdsim")) return BackendKind::Sim;
    return std::nullopt;
}

uint16_t GetU16(const IniFile& ini, const char* key, uint16_t fallback) {
    int v = ini.GetInt(kSection, key, fallback);
    return v >= 0 && v <= 0xFFFF ? uint16_t(v) : fallback;
}

}  // namespace

FeatlinkConfig ParseConfig(const IniFile& ini, const char* backendOverride) {
    FeatlinkConfig config;
    if (auto kind = BackendNamed(ini.GetString(kSection, "Backend"))) config.backend = *kind;
    if (backendOverride && *backendOverride) {
        if (auto kind = BackendNamed(backendOverride)) config.backend = *kind;
    }
    auto& m = config.match;
    m.vendorId = GetU16(ini, "VendorId", m.vendorId);
    m.productId = GetU16(ini, "ProductId", m.productId);
    m.usagePage = GetU16(ini, "UsagePage", m.usagePage);
    int iface = ini.GetInt(kSection, "Interface", m.interfaceNumber);
    m.interfaceNumber = iface >= -1 && iface <= 255 ? iface : m.interfaceNumber;
    return config;
}

std::filesystem::path ConfigFilePath(const std::filesystem::path& folder,
                                     const std::optional<std::filesystem::path>& systemFolder) {
    // An administrator's file in the system folder survives upgrades of the installed copy;
    // the one beside the library holds the defaults.
    std::error_code ec;
    if (systemFolder && std::filesystem::is_regular_file(*systemFolder / kConfigFileName, ec))
        return *systemFolder / kConfigFileName;
    return folder / kConfigFileName;
}

FeatlinkConfig LoadConfig(const std::filesystem::path& folder) {
    return ParseConfig(IniFile::Load(ConfigFilePath(folder, SystemConfigFolder())),
                       std::getenv("FEATLINK_BACKEND"));
}

}  // namespace orvel::featlink
