// Whole-file locks over flock on an open file description.
#include "platform/files/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace files {

namespace {

LockStatus Fail(std::string* error, const char* what, const std::filesystem::path& path, int code,
                LockStatus status) {
    if (error) {
        *error = std::string(what) + " " + path.string() + ": " + std::strerror(code);
    }
    return status;
}

// Opens the file for the lock: read-write first, read-only when writing is refused. Only
// regular files are taken (a FIFO would block the open, a folder cannot stand for a drawing).
int OpenForLock(const std::filesystem::path& path, bool create, int& code) {
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (create ? O_CREAT : 0);
    int fd = ::open(path.c_str(), O_RDWR | flags, 0666);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        fd = ::open(path.c_str(), O_RDONLY | (flags & ~O_CREAT));
    }
    if (fd < 0) {
        code = errno;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        code = EINVAL;
        ::close(fd);
        return -1;
    }
    return fd;
}

// True when the descriptor and the path name the same file.
bool SameFile(int fd, const std::filesystem::path& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// A few tries when the file is replaced between its open and its lock.
constexpr int kLockTries = 4;

int LockWithoutWaiting(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

} // namespace

FileLock::FileLock(FileLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        Unlock();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

LockStatus FileLock::Lock(const std::filesystem::path& path, bool create, std::string* error) {
    Unlock();
    for (int attempt = 0;; ++attempt) {
        int code = 0;
        const int fd = OpenForLock(path, create, code);
        if (fd < 0) {
            return Fail(error, "cannot open", path, code, LockStatus::Failed);
        }
        code = LockWithoutWaiting(fd);
        if (code != 0) {
            ::close(fd);
            return Fail(error, "cannot lock", path, code,
                        code == EWOULDBLOCK ? LockStatus::HeldByOther : LockStatus::Failed);
        }
        // A save that renamed a new file over the path between the open and the lock left
        // this lock on the file it replaced: the file the path names now is taken afresh.
        if (SameFile(fd, path)) {
            m_fd = fd;
            m_path = path;
            return LockStatus::Locked;
        }
        ::flock(fd, LOCK_UN);
        ::close(fd);
        if (attempt + 1 >= kLockTries) {
            return Fail(error, "the file keeps being replaced:", path, EAGAIN, LockStatus::Failed);
        }
    }
}

bool FileLock::HoldsFileAt(const std::filesystem::path& path) const {
    return m_fd >= 0 && SameFile(m_fd, path);
}

void FileLock::Unlock() {
    if (m_fd < 0) {
        return;
    }
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

LockStatus ProbeFileLock(const std::filesystem::path& path, std::string* error) {
    FileLock probe;
    return probe.Lock(path, false, error);
}

} // namespace files
