// SPDX-License-Identifier: MIT
#include "games/library_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/debug_output.h"

namespace orvel::games {

void SkipFile(const std::filesystem::path& path, std::string_view why) {
    DebugPrintf("games: skipped %s: %.*s\n", path.c_str(), int(why.size()), why.data());
}

std::optional<std::string> ReadLibraryFile(const std::filesystem::path& path) {
    // Not blocking on open: a pipe under the file's name would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) SkipFile(path, std::strerror(errno));
        return std::nullopt;
    }
    struct stat info {};
    std::optional<std::string> text;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        SkipFile(path, "not a regular file");
    } else if (std::size_t(info.st_size) > kMaxLibraryFile) {
        SkipFile(path, "too large");
    } else {
        text.emplace();
        text->reserve(std::size_t(info.st_size));
        std::array<char, 16384> buffer;
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                SkipFile(path, std::strerror(errno));
                text.reset();
                break;
            }
            if (n == 0) break;
            text->append(buffer.data(), std::size_t(n));
            if (text->size() > kMaxLibraryFile) {
                SkipFile(path, "too large");
                text.reset();
                break;
            }
        }
    }
    ::close(fd);
    return text;
}

}  // namespace orvel::games
