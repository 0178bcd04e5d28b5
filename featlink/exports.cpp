// SPDX-License-Identifier: MIT
// The six C entry points. They share one FeatureLink, made on first use from the settings
// file beside this library, and kept until the library is unloaded.

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <mutex>

#include "featlink/backend_factory.h"
#include "featlink/featlink_post.h"
#include "featlink/feature_link.h"

namespace orvel::featlink {
namespace {

std::filesystem::path LibraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Open_DevMonitor), &info) && info.dli_fname)
        return std::filesystem::path(info.dli_fname).parent_path();
    return {};
}

FeatureLink& Link() {
    static std::once_flag once;
    static std::unique_ptr<FeatureLink> link;
    std::call_once(once, [] {
        link = std::make_unique<FeatureLink>(MakeBackend(LoadConfig(LibraryFolder())));
    });
    return *link;
}

}  // namespace
}  // namespace orvel::featlink

using orvel::featlink::Link;

#define FEATLINK_EXPORT extern "C" __attribute__((visibility("default")))

FEATLINK_EXPORT int Open_DevMonitor(void* window, uint32_t eventMessage, uint32_t presenceMessage) {
    if (!window) return 0;
    return Link().OpenMonitor(*static_cast<const FeatlinkPostTarget*>(window), eventMessage,
                              presenceMessage)
               ? 1
               : 0;
}

FEATLINK_EXPORT int Open_FeatureDevice(void) {
    return Link().OpenDevice() ? 1 : 0;
}

FEATLINK_EXPORT void Close_FeatureDevice(void) {
    Link().CloseDevice();
}

FEATLINK_EXPORT void Close_DevMonitor(void) {
    Link().CloseMonitor();
}

FEATLINK_EXPORT int SetFeature(const uint8_t* buffer, uint32_t length) {
    return Link().SetFeature(buffer, length);
}

FEATLINK_EXPORT int GetFeature(uint8_t* buffer, uint32_t length) {
    return Link().GetFeature(buffer, length);
}
