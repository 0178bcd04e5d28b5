// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "settings/macro_library.h"
#include "tests/support/file_size_limit.h"

namespace orvel::testing {

namespace fs = std::filesystem;

class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvel-macros-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string ReadText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void WriteText(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::size_t FilesInDir() const {
        return std::size_t(std::distance(fs::directory_iterator(dir_), {}));
    }

    fs::path dir_;
};

inline tagElement MakeMacro(std::u16string_view name, int repeat,
                            std::initializer_list<MacroEvent> events) {
    tagElement m = EmptyMacro();
    m.name.assign(name);
    m.repeatCount = repeat;
    m.eventCount = int(events.size());
    std::copy(events.begin(), events.end(), m.events);
    return m;
}

inline bool SameBytes(const tagElement& a, const tagElement& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace orvel::testing
