// SPDX-License-Identifier: MIT
#include "agent/shell/featlink_library.h"

#include <dlfcn.h>

#include "featlink/featlink_post.h"
#include "platform/debug_output.h"

namespace orvel {

FeatlinkLibrary::~FeatlinkLibrary() {
    Unload();
}

DeviceFunctions FeatlinkLibrary::Load(const std::filesystem::path& path) {
    Unload();
    problem_.clear();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        problem_ = why ? why : "cannot load " + path.string();
        DebugPrintf("Tessel: %s\n", problem_.c_str());
        return {};
    }
    auto bind = [&](const char* name) -> void* {
        void* f = dlsym(handle_, name);
        if (!f) {
            problem_ += (problem_.empty() ? "missing in featlink.so: " : ", ") + std::string(name);
        }
        return f;
    };
    auto openMonitor = reinterpret_cast<Open_DevMonitor_t>(bind("Open_DevMonitor"));
    auto openFeature = reinterpret_cast<Open_FeatureDevice_t>(bind("Open_FeatureDevice"));
    auto closeFeature = reinterpret_cast<Close_FeatureDevice_t>(bind("Close_FeatureDevice"));
    auto closeMonitor = reinterpret_cast<Close_DevMonitor_t>(bind("Close_DevMonitor"));
    auto setFeature = reinterpret_cast<SetFeature_t>(bind("SetFeature"));
    auto getFeature = reinterpret_cast<GetFeature_t>(bind("GetFeature"));
    if (!problem_.empty()) {
        DebugPrintf("Tessel: %s\n", problem_.c_str());
        return {};
    }
    DeviceFunctions f;
    f.openDevMonitor = openMonitor;
    f.openFeatureDevice = openFeature;
    f.closeFeatureDevice = closeFeature;
    f.closeDevMonitor = closeMonitor;
    f.setFeature = [setFeature](uint8_t* b, int n) { return setFeature(b, uint32_t(n)); };
    f.getFeature = [getFeature](uint8_t* b, int n) { return getFeature(b, uint32_t(n)); };
    return f;
}

void FeatlinkLibrary::Unload() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

}  // namespace orvel
