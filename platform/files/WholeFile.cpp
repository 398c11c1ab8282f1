// Whole-file reads: one open, a check of what was opened, and a loop that stops at the limit
// even when the file grows while it is read.
#include "platform/files/WholeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

template <typename Buffer>
ReadStatus ReadInto(const std::filesystem::path& path, std::size_t limit, Buffer& out) {
    out.clear();
    // Non-blocking, so that opening a FIFO returns at once; it is refused just below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<unsigned long long>(info.st_size) > limit) {
        ::close(fd);
        return ReadStatus::Failed;
    }
    constexpr std::size_t kChunk = 65536;
    // Room for the last read that finds the end as well: a block that had to grow then would
    // copy the whole file once more (a scanned plan is several hundred megabytes).
    out.reserve(static_cast<std::size_t>(info.st_size) + kChunk + 1);
    for (;;) {
        const std::size_t used = out.size();
        // Near the limit one byte more is asked for, so that a file grown beyond it is noticed.
        const std::size_t room = limit - used;
        const std::size_t want = room < kChunk ? room + 1 : kChunk;
        out.resize(used + want);
        const ssize_t got = ::read(fd, out.data() + used, want);
        if (got < 0 && errno == EINTR) {
            out.resize(used);
            continue;
        }
        if (got < 0 || used + static_cast<std::size_t>(got) > limit) {
            ::close(fd);
            out.clear();
            return ReadStatus::Failed;
        }
        out.resize(used + static_cast<std::size_t>(got));
        if (got == 0) {
            break;
        }
    }
    ::close(fd);
    return ReadStatus::Read;
}

} // namespace

ReadStatus ReadWholeFile(const std::filesystem::path& path, std::size_t limit,
                         std::vector<std::uint8_t>& out) {
    return ReadInto(path, limit, out);
}

ReadStatus ReadWholeFile(const std::filesystem::path& path, std::size_t limit, std::string& out) {
    return ReadInto(path, limit, out);
}

} // namespace files
