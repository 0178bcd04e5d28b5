// SPDX-License-Identifier: MIT
#pragma once
// Replacing a file so that it is never lost: the new content goes to a temporary file in the
// same folder, is flushed to disk, and is renamed over the old name. A failure at any step
// leaves the previous file whole and removes the temporary one.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

namespace orvel {

// One replacement written in pieces, for content made as it is written (a file of tens of
// megabytes then needs no buffer of its size): the temporary file is made at construction,
// Write adds to it, Commit flushes it to disk and renames it over the old name. A replacement
// that is not committed, or whose Write or Commit failed, is removed at destruction and the
// previous file stays whole.
class FileReplacement {
  public:
    // Creates missing parent folders and the temporary file.
    explicit FileReplacement(const std::filesystem::path& path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // False once any step failed; later pieces are then not written.
    bool Write(std::span<const std::byte> bytes);
    // True when the file at the name is now the one written; else `error` (when given) holds
    // the errno of the first step that failed.
    bool Commit(int* error = nullptr);

  private:
    bool Failed();

    std::filesystem::path path_;
    std::string temporary_;
    int fd_ = -1;  // the temporary file's, until it is committed or removed
    int failure_ = 0;
    bool committed_ = false;
    static constexpr std::size_t kStartWritingAfter = std::size_t(4) << 20;
    std::size_t written_ = 0;
    std::size_t started_ = 0;  // bytes the disk was asked to begin writing
};

// Creates missing parent folders. Returns false when the file could not be replaced; `error`
// (when given) then holds the errno of the step that failed (ENOSPC, EACCES, EFBIG, ...).
bool ReplaceFileContents(const std::filesystem::path& path, std::span<const std::byte> bytes,
                         int* error = nullptr);

}  // namespace orvel
