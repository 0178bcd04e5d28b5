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

// Makes every write past `bytes` into a file fail (EFBIG), for root too, which ignores
// read-only folders.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }

  private:
    rlimit saved_{};
    void (*old_handler_)(int) = nullptr;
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
