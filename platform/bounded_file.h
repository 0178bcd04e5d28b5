// SPDX-License-Identifier: MIT
#pragma once
// Reading a file the programs depend on without letting it hold or flood them: only a regular
// file is read (a fifo, a device, a socket or a folder at the name is never opened in a way
// that could wait, and never read), and never more than the limit of its kind. Everything
// else is refused with one line in the debug output, so that whoever asks why a program
// started on defaults finds out.
//
// Also where the programs note a file that was there but could not be read: such a file
// still holds the user's data, and a save must not replace it with what the program made up
// in its place.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace orvel {

// Limits far above any real file of each kind; a larger one is damaged or not ours.
inline constexpr std::size_t kIniFileMaxBytes = std::size_t(1) << 20;  // skins, osd.data, featlink.ini
inline constexpr std::size_t kMacroLibraryMaxBytes = std::size_t(96) << 20;  // 65,536 macros: 55 MB
inline constexpr std::size_t kSkinPictureMaxBytes = std::size_t(32) << 20;
inline constexpr std::size_t kIconMaxBytes = std::size_t(4) << 20;

enum class FileReadStatus {
    Read,
    Missing,     // nothing at the name, or a folder on the way to it is missing
    NotRegular,  // a fifo, a device, a socket, a folder: not opened for reading
    TooLarge,    // over the limit of its kind: refused as damaged
    Unreadable,  // there, but it could not be opened or read (permissions, I/O)
};

struct FileRead {
    FileReadStatus status = FileReadStatus::Missing;
    int error = 0;              // errno for Unreadable
    std::uintmax_t size = 0;    // the file's size, also when TooLarge or read in part
    std::string bytes;          // what was read
    bool ok() const { return status == FileReadStatus::Read; }
    // There is something at the name, and it was not read whole.
    bool refused() const { return status != FileReadStatus::Read && status != FileReadStatus::Missing; }
};

// The whole file, when it is a regular file of at most `limit` bytes.
FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit);
// The same file, looked at and refused in the same way, but its bytes handed to `consume` as
// they are read, in pieces of at most `piece` bytes, and not gathered: a reader that goes
// through the file once needs no buffer of its size. A line or a character may be split
// between pieces. What `consume` saw counts only when the result says Read (the file may turn
// out too large or fail to read midway); `bytes` stays empty.
FileRead ReadRegularFileInPieces(const std::filesystem::path& path, std::size_t limit,
                                 std::size_t piece,
                                 const std::function<void(std::string_view)>& consume);
// Up to `limit` bytes from the start of a regular file of any size (`size` tells the whole).
FileRead ReadRegularFilePrefix(const std::filesystem::path& path, std::size_t limit);

// Short words for a refusal, for the debug output and the refusal boxes: "not a regular
// file", "larger than 1048576 bytes", "Permission denied".
std::string FileReadReason(const FileRead& read, std::size_t limit);

// A file that exists but could not be read is kept: `error` is the errno of the failure (for a
// name that holds something other than a regular file, EINVAL; for one over its limit, EFBIG).
void KeepUnreadFile(const std::filesystem::path& path, int error);
// 0 when `path` may be replaced; else the errno noted for it, or of a look at it now (a file
// the program did not read may still be one the user cannot read).
int UnreadFileError(const std::filesystem::path& path);
// For tests: forgets every kept file.
void ForgetUnreadFiles();

}  // namespace orvel
