// Reading a file in pieces through one fixed buffer, at offsets the reader chooses.
//
// Large outside files (a DXF of several hundred thousand lines) are read as a stream: only the
// buffer is held, never the whole file. The file is opened and checked like a whole-file read
// (a regular file no larger than the caller's limit), so that the two kinds of read refuse the
// same files.
#pragma once

#include "platform/files/WholeFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace files {

// Opens `path` for reading when it is a regular file of at most `limit` bytes: `fd` and `size`
// are set only for Read. Non-blocking, so that a FIFO named by mistake is refused at once.
ReadStatus OpenRegularFile(const std::filesystem::path& path, std::size_t limit, int& fd,
                           std::uint64_t& size);

class BufferedFile {
public:
    static constexpr std::size_t DefaultBufferSize = 64 * 1024;

    // `bufferSize` (at least 1) bounds every piece ReadAt returns.
    explicit BufferedFile(std::size_t bufferSize = DefaultBufferSize);
    ~BufferedFile();
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;

    ReadStatus Open(const std::filesystem::path& path, std::size_t limit);
    // The size the file had when it was opened.
    std::uint64_t Size() const { return m_size; }
    // The bytes from `offset` on, at most the buffer's size; valid until the next call. Empty at
    // the end of the file, for a file that is not open, and after a read error (Failed()).
    std::span<const std::uint8_t> ReadAt(std::uint64_t offset);
    bool Failed() const { return m_failed; }

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
    bool m_failed = false;
    std::vector<std::uint8_t> m_buffer;
};

} // namespace files
