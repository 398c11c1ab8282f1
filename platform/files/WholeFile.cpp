// Whole-file reads: one open, a check of what was opened, and a loop that stops at the limit
// even when the file grows while it is read.
#include "platform/files/WholeFile.h"

#include "platform/files/BufferedFile.h"

#include <cerrno>
#include <unistd.h>

namespace files {

namespace {

template <typename Buffer>
ReadStatus ReadInto(const std::filesystem::path& path, std::size_t limit, Buffer& out) {
    out.clear();
    int fd = -1;
    std::uint64_t size = 0;
    if (const ReadStatus opened = OpenRegularFile(path, limit, fd, size);
        opened != ReadStatus::Read) {
        return opened;
    }
    constexpr std::size_t kChunk = 65536;
    // Room for the last read that finds the end as well: a block that had to grow then would
    // copy the whole file once more (a scanned plan is several hundred megabytes).
    out.reserve(static_cast<std::size_t>(size) + kChunk + 1);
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
