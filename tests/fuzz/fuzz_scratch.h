// SPDX-License-Identifier: MIT
#pragma once
// A private folder for the files a fuzz target writes on every run: in memory (/dev/shm)
// where there is one, since a target writes thousands of times a second, and removed when the
// run ends.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace orvel::fuzz {

inline std::filesystem::path ScratchFolder(const char* name) {
    for (const char* base : {"/dev/shm", "/tmp"}) {
        std::string tmpl = std::string(base) + "/orvel-fuzz-" + name + "-XXXXXX";
        if (mkdtemp(tmpl.data())) {
            static std::filesystem::path made;
            made = tmpl;
            atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(made, ec);
            });
            return made;
        }
    }
    __builtin_trap();
}

}  // namespace orvel::fuzz
