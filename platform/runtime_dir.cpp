// SPDX-License-Identifier: MIT
#include "platform/runtime_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/debug_output.h"

namespace orvel {
namespace fs = std::filesystem;
namespace {

// Makes `dir` (a folder of this user, mode 0700) unless it is there already as one; a
// symbolic link or anything else in its place is refused, and `problem` says which.
bool MakePrivateFolder(const fs::path& dir, std::string& problem) {
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = "the runtime folder " + dir.string() + " cannot be made: " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0) {
        problem = "the runtime folder " + dir.string() + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        problem = "the runtime folder " + dir.string() + " is not a folder";
        return false;
    }
    if (st.st_uid != getuid()) {
        problem = "the runtime folder " + dir.string() + " belongs to another user (uid " +
                  std::to_string(st.st_uid) + ")";
        return false;
    }
    if ((st.st_mode & 077) == 0 || chmod(dir.c_str(), 0700) == 0) return true;
    problem = "the runtime folder " + dir.string() + " cannot be made private: " +
              std::strerror(errno);
    return false;
}

std::optional<fs::path> CacheFolder() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        return fs::path(cache);
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') {
        const passwd* pw = getpwuid(getuid());
        if (!pw || !pw->pw_dir || *pw->pw_dir != '/') return std::nullopt;
        home = pw->pw_dir;
    }
    return fs::path(home) / ".cache";
}

std::optional<fs::path> FallbackRuntimeDir(std::string& problem) {
    auto cache = CacheFolder();
    if (!cache) {
        problem = "XDG_RUNTIME_DIR is not set and there is no home folder for the runtime folder";
        return std::nullopt;
    }
    // The cache folder itself may be missing on a fresh account; it is the user's own.
    std::error_code ec;
    fs::create_directories(*cache, ec);
    const fs::path orvel = *cache / "orvel";
    const fs::path run = orvel / "run";
    if (!MakePrivateFolder(orvel, problem) || !MakePrivateFolder(run, problem)) return std::nullopt;
    static std::once_flag said;
    std::call_once(said, [&] {
        DebugPrintf("runtime folder: XDG_RUNTIME_DIR is not set, using %s\n", run.c_str());
    });
    return run;
}

}  // namespace

std::optional<fs::path> RuntimeDir(std::string* problem) {
    std::string why;
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    std::optional<fs::path> dir;
    if (!xdg || !*xdg) {
        dir = FallbackRuntimeDir(why);
    } else if (MakePrivateFolder(fs::path(xdg) / "orvel", why)) {
        dir = fs::path(xdg) / "orvel";
    }
    if (!dir && problem) *problem = why;
    return dir;
}

namespace {
thread_local std::filesystem::path inTheWay;
}  // namespace

std::filesystem::path PathInTheWay() { return inTheWay; }

void NotePathInTheWay(const std::filesystem::path& path) {
    inTheWay = path;
    DebugPrintf("runtime folder: %s is in the way\n", path.c_str());
}

bool IsOwnRuntimeName(std::string_view name) {
    for (std::string_view prefix : {"win-title.", "win-class.", "lock-win-title.", "lock-win-class.",
                                    "mutex.", "shm.", "kbdsim."}) {
        if (name.starts_with(prefix)) return true;
    }
    return false;
}

namespace {

// A folder is removed only when it holds nothing but names our programs make, at any depth:
// whatever else is in it may be someone's.
bool HoldsOnlyOwnNames(const fs::path& folder) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsOwnRuntimeName(it->path().filename().native())) return false;
    }
    return !ec;
}

bool Remove(const fs::path& path, const struct stat& st) {
    if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0 || errno == ENOENT;
    if (rmdir(path.c_str()) == 0 || errno == ENOENT) return true;
    if (!HoldsOnlyOwnNames(path)) return false;
    std::error_code ec;
    fs::remove_all(path, ec);  // never follows a link inside it
    return !ec;
}

}  // namespace

bool ClearForeignName(const fs::path& path, mode_t type) {
    // Turns are taken on the folder itself: with it held, whoever looks next sees what the
    // one before made, not the stranger it removed.
    int dirFd = open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return false;
    while (flock(dirFd, LOCK_EX) != 0 && errno == EINTR) {
    }
    bool ok = true;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 &&
        ((st.st_mode & S_IFMT) != type || st.st_uid != getuid())) {
        ok = Remove(path, st);
        if (ok) {
            DebugPrintf("runtime folder: %s was not made by us; replaced\n", path.c_str());
        } else {
            DebugPrintf("runtime folder: %s was not made by us and %s\n", path.c_str(),
                        S_ISDIR(st.st_mode) ? "holds files of other names"
                                            : "cannot be removed");
            NotePathInTheWay(path);
        }
    }
    close(dirFd);
    return ok;
}

std::string RuntimeObjectFileName(std::string_view kind, std::string_view name) {
    std::string out(kind);
    out += '.';
    for (char c : name) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '_' || c == '-' || c == '.';
        if (plain) {
            out += c;
        } else {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[(unsigned char)c >> 4];
            out += hex[(unsigned char)c & 15];
        }
    }
    return out;
}

}  // namespace orvel
