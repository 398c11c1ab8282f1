// Reading a whole file into memory with an upper bound on its size.
//
// Files named by users or found in folders are outside input: only regular files are read (a
// FIFO or device named by mistake would block or never end), and a file above the caller's
// limit is refused before its bytes are taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace files {

enum class ReadStatus {
    Read,    // the whole file is in `out`
    Missing, // there is no file at the path (or a folder on the way is missing)
    Failed,  // it exists but cannot be read, is not a regular file, or is above the limit
};

// Reads the file at `path` into `out`, refusing files of more than `limit` bytes. `out` is empty
// unless the result is Read.
ReadStatus ReadWholeFile(const std::filesystem::path& path, std::size_t limit,
                         std::vector<std::uint8_t>& out);
ReadStatus ReadWholeFile(const std::filesystem::path& path, std::size_t limit, std::string& out);

} // namespace files
