// Buffered reads at an offset (pread, so that no file position is shared between readers).
#include "platform/files/BufferedFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

ReadStatus OpenRegularFile(const std::filesystem::path& path, std::size_t limit, int& fd,
                           std::uint64_t& size) {
    const int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0) {
        return (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Failed;
    }
    struct stat info {};
    if (::fstat(opened, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<unsigned long long>(info.st_size) > limit) {
        ::close(opened);
        return ReadStatus::Failed;
    }
    fd = opened;
    size = static_cast<std::uint64_t>(info.st_size);
    return ReadStatus::Read;
}

BufferedFile::BufferedFile(std::size_t bufferSize)
    : m_buffer(std::max<std::size_t>(bufferSize, 1)) {}

BufferedFile::~BufferedFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

ReadStatus BufferedFile::Open(const std::filesystem::path& path, std::size_t limit) {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_size = 0;
    m_failed = false;
    return OpenRegularFile(path, limit, m_fd, m_size);
}

std::span<const std::uint8_t> BufferedFile::ReadAt(std::uint64_t offset) {
    if (m_fd < 0 || m_failed || offset >= m_size) {
        return {};
    }
    // Never beyond the size found at the open: a file that grows while it is read keeps the
    // length its limit was checked against.
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(m_buffer.size(), m_size - offset));
    for (;;) {
        const ssize_t got = ::pread(m_fd, m_buffer.data(), want, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            m_failed = true;
            return {};
        }
        // 0: the file was cut short since it was opened; that is its end now.
        return {m_buffer.data(), static_cast<std::size_t>(got)};
    }
}

} // namespace files
