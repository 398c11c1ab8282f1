// The atomic replace: resolve the target, write and flush a temporary file beside it, rename.
#include "platform/files/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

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

// The target's file name as it stands in the temporary file's name.
std::string TemporaryStem(const std::filesystem::path& target) {
    return target.filename().string().substr(0, kMaxTemporaryStem);
}

// The characters mkostemp puts in place of the six Xs.
bool IsTemporarySuffixChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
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

} // namespace

ReplacingFile::~ReplacingFile() {
    Discard();
}

bool ReplacingFile::Open(const std::filesystem::path& path, std::string* error) {
    Discard();
    if (path.empty()) {
        return Fail(error, "no file name given", path, ENOENT);
    }
    if (!ResolveTarget(path, m_target, error)) {
        return false;
    }
    mode_t mode = 0;
    if (!TargetMode(m_target, mode, error)) {
        return false;
    }
    m_folder = m_target.parent_path();
    if (m_folder.empty()) {
        m_folder = ".";
    }
    m_temporary = (m_folder / ("." + TemporaryStem(m_target) + ".XXXXXX")).string();
    const int fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return Fail(error, "cannot create a temporary file in", m_folder, errno);
    }
    if (::fchmod(fd, mode) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(m_temporary.c_str());
        return Fail(error, "cannot set the permissions of", m_temporary, code);
    }
    m_fd = fd;
    m_writeError = 0;
    return true;
}

bool ReplacingFile::Write(const void* data, std::size_t size) {
    if (m_fd < 0 || m_writeError != 0) {
        return false;
    }
    if (!WriteAll(m_fd, static_cast<const std::uint8_t*>(data), size)) {
        m_writeError = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

bool ReplacingFile::Commit(std::string* error) {
    if (m_fd < 0) {
        return Fail(error, "no file open for", m_target, EBADF);
    }
    const char* step = nullptr;
    int code = m_writeError;
    if (code != 0) {
        step = "cannot write";
    } else if (::fsync(m_fd) != 0) {
        step = "cannot flush";
        code = errno;
    }
    if (::close(m_fd) != 0 && !step) {
        step = "cannot close";
        code = errno;
    }
    m_fd = -1;
    if (!step && ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        code = errno;
        ::unlink(m_temporary.c_str());
        return Fail(error, "cannot rename the temporary file over", m_target, code);
    }
    if (step) {
        ::unlink(m_temporary.c_str());
        return Fail(error, step, m_temporary, code);
    }
    SyncFolder(m_folder);
    return true;
}

void ReplacingFile::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_temporary.c_str());
        m_fd = -1;
    }
}

bool IsTemporaryNameOf(const std::filesystem::path& target, const std::string& name) {
    const std::string head = "." + TemporaryStem(target) + ".";
    constexpr std::size_t kSuffix = 6;
    if (target.filename().empty() || name.size() != head.size() + kSuffix ||
        name.compare(0, head.size(), head) != 0) {
        return false;
    }
    for (std::size_t i = head.size(); i < name.size(); ++i) {
        if (!IsTemporarySuffixChar(name[i])) {
            return false;
        }
    }
    return true;
}

std::vector<std::filesystem::path> RemoveLeftoverTemporaryFiles(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> removed;
    std::filesystem::path target;
    if (path.empty() || !ResolveTarget(path, target, nullptr) || target.filename().empty()) {
        return removed;
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code code;
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end;
         it.increment(code)) {
        const std::filesystem::path& entry = it->path();
        if (!IsTemporaryNameOf(target, entry.filename().string())) {
            continue;
        }
        // Never a link or a folder that happens to carry such a name.
        struct stat info {};
        if (::lstat(entry.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        if (::unlink(entry.c_str()) == 0) {
            removed.push_back(entry);
        }
    }
    return removed;
}

bool ReplaceFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                           std::string* error) {
    ReplacingFile file;
    if (!file.Open(path, error)) {
        return false;
    }
    file.Write(bytes.data(), bytes.size());
    return file.Commit(error);
}

bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                           std::string* error) {
    return ReplaceFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), error);
}

} // namespace files
