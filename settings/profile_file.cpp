#include "settings/profile_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/atomic_file.h"
#include "settings/change_flags.h"

namespace orvel {
namespace {

bool ValidProfileIndex(int p) {
    return p >= 0 && p < kProfileCount;
}

// Up to `limit` bytes from the start of the file; nullopt when it cannot be opened or read.
std::optional<std::vector<std::byte>> ReadPrefix(const std::filesystem::path& path,
                                                 std::size_t limit) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::vector<std::byte> bytes(limit);
    std::size_t done = 0;
    bool ok = true;
    while (done < limit) {
        ssize_t n = ::read(fd, bytes.data() + done, limit - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        done += std::size_t(n);
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    bytes.resize(done);
    return bytes;
}

}  // namespace

bool ExportProfile(const SettingsRecord& edit, const std::filesystem::path& path) {
    if (!ValidProfileIndex(edit.currentProfile)) return false;
    const tagPROFILE& profile = edit.profiles[edit.currentProfile];
    return ReplaceFileContents(path, std::as_bytes(std::span(&profile, 1)));
}

bool ImportProfile(SettingsRecord& edit, MacroLibrary& library, const std::filesystem::path& path,
                   const std::filesystem::path& libraryPath) {
    int p = edit.currentProfile;
    if (!ValidProfileIndex(p)) return false;
    // Read whole before touching the profile, so that a read error changes nothing.
    auto bytes = ReadPrefix(path, kProfileSize);
    if (!bytes) return false;
    std::memcpy(&edit.profiles[p], bytes->data(), bytes->size());
    MarkImportedProfile(edit, p);
    MergeImportedMacros(edit, library, libraryPath);  // a failed library save is not reported
    return true;
}

}  // namespace orvel
