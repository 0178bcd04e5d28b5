// SPDX-License-Identifier: MIT
#pragma once
// featlink.so, loaded by full path and bound by name. A missing library or function leaves
// the table incomplete, which the agent takes as "no keyboard traffic at all".

#include <filesystem>
#include <string>

#include "agent/device.h"

namespace orvel {

class FeatlinkLibrary {
  public:
    FeatlinkLibrary() = default;
    ~FeatlinkLibrary();
    FeatlinkLibrary(const FeatlinkLibrary&) = delete;
    FeatlinkLibrary& operator=(const FeatlinkLibrary&) = delete;

    // Loads and binds; on failure `problem()` says what was missing.
    DeviceFunctions Load(const std::filesystem::path& path);
    void Unload();
    const std::string& problem() const { return problem_; }

  private:
    void* handle_ = nullptr;
    std::string problem_;
};

}  // namespace orvel
