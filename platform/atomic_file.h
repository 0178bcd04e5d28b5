// SPDX-License-Identifier: MIT
#pragma once
// Replacing a file so that it is never lost: the new content goes to a temporary file in the
// same folder, is flushed to disk, and is renamed over the old name. A failure at any step
// leaves the previous file whole and removes the temporary one.

#include <filesystem>
#include <span>
#include <cstddef>

namespace orvel {

// Creates missing parent folders. Returns false when the file could not be replaced; `error`
// (when given) then holds the errno of the step that failed (ENOSPC, EACCES, EFBIG, ...).
bool ReplaceFileContents(const std::filesystem::path& path, std::span<const std::byte> bytes,
                         int* error = nullptr);

}  // namespace orvel
