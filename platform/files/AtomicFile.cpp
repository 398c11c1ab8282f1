// The atomic replace: resolve the target, write and flush a temporary file beside it, rename.
#include "platform/files/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// As many links as the kernel itself follows before it reports a loop.
constexpr int kMaxLinkHops = 40;
// Room left in a folder entry name (255 bytes) for the dot and the random suffix.
constexpr std::size_t kMaxTemporaryStem = 200;

bool Fail(std::string* error, const char* what, const std::filesystem::path& path, int code) {
    if (error) {
        *error = std::string(what) + " " + path.string() + ": " + std::strerror(code);
    }
    return false;
}

// The file a save replaces: `path` itself, or the file at the end of its chain of symbolic
// links. A link whose file is missing names the file to create.
bool ResolveTarget(const std::filesystem::path& path, std::filesystem::path& target,
                   std::string* error) {
    target = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return true;
        }
        std::error_code code;
        const std::filesystem::path next = std::filesystem::read_symlink(target, code);
        if (code) {
            return Fail(error, "cannot read the symbolic link", target, code.value());
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return Fail(error, "too many symbolic links at", path, ELOOP);
}

// The permission bits the new file gets: those of the file it replaces, or for a new file the
// ones an ordinary create would give. False when the target exists and is no regular file.
bool TargetMode(const std::filesystem::path& target, mode_t& mode, std::string* error) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            return Fail(error, "not a regular file:", target, EINVAL);
        }
        mode = info.st_mode & 07777;
        return true;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
    return true;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, data + done, size - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            if (put == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool Replace(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size,
             std::string* error) {
    if (path.empty()) {
        return Fail(error, "no file name given", path, ENOENT);
    }
    std::filesystem::path target;
    if (!ResolveTarget(path, target, error)) {
        return false;
    }
    mode_t mode = 0;
    if (!TargetMode(target, mode, error)) {
        return false;
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const std::string stem = target.filename().string().substr(0, kMaxTemporaryStem);
    std::string temporary = (folder / ("." + stem + ".XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return Fail(error, "cannot create a temporary file in", folder, errno);
    }

    const char* step = nullptr;
    int code = 0;
    if (::fchmod(fd, mode) != 0) {
        step = "cannot set the permissions of";
    } else if (!WriteAll(fd, data, size)) {
        step = "cannot write";
    } else if (::fsync(fd) != 0) {
        step = "cannot flush";
    }
    if (step) {
        code = errno;
    }
    if (::close(fd) != 0 && !step) {
        step = "cannot close";
        code = errno;
    }
    if (!step && ::rename(temporary.c_str(), target.c_str()) != 0) {
        code = errno;
        ::unlink(temporary.c_str());
        return Fail(error, "cannot rename the temporary file over", target, code);
    }
    if (step) {
        ::unlink(temporary.c_str());
        return Fail(error, step, temporary, code);
    }
    SyncFolder(folder);
    return true;
}

} // namespace

bool ReplaceFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                           std::string* error) {
    return Replace(path, bytes.data(), bytes.size(), error);
}

bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                           std::string* error) {
    return Replace(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error);
}

} // namespace files
