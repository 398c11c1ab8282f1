// Exclusive locks on whole files, held through an open file description (flock): another
// process, or another open of the same file in this process, finds the file in use while the
// lock is held. The program keeps its current drawing file locked this way, and one lock file
// in the program folder tells a second copy of the program that the first is running.
//
// Locks are advisory: they keep out programs that ask (every copy of this one), not plain
// readers. The descriptor is closed on exec, so a program started meanwhile (the PDF renderer)
// never inherits and prolongs a lock.
#pragma once

#include <filesystem>
#include <string>

namespace files {

enum class LockStatus {
    Locked,      // the lock is held
    HeldByOther, // the file is locked by another open file (another process, or another open here)
    Failed,      // the file could not be opened (missing, no permission, not a regular file)
};

class FileLock {
public:
    FileLock() = default;
    ~FileLock() { Unlock(); }
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens the file (for reading and writing, or for reading alone when it cannot be written)
    // and takes an exclusive lock without waiting. `create` makes a missing file (and nothing
    // else: its folder must exist). A lock held by this object is released first. On any
    // answer but Locked nothing stays open, and `error`, when given, says why.
    LockStatus Lock(const std::filesystem::path& path, bool create = false,
                    std::string* error = nullptr);
    // Releases the lock and closes the file; nothing when no lock is held.
    void Unlock();

    bool IsLocked() const { return m_fd >= 0; }
    // True when the lock is held on the very file the path names now. A file renamed over the
    // path since the lock was taken (another program's save) is another file: the lock no
    // longer keeps anyone from it.
    bool HoldsFileAt(const std::filesystem::path& path) const;
    // The open descriptor; -1 when no lock is held.
    int Handle() const { return m_fd; }
    const std::filesystem::path& Path() const { return m_path; }

private:
    int m_fd = -1;
    std::filesystem::path m_path;
};

// Whether another holder has the file locked, tried with a lock of our own that is given up at
// once: HeldByOther when it is, Locked when it is free (the test lock is already released),
// Failed when the file cannot be opened at all.
LockStatus ProbeFileLock(const std::filesystem::path& path, std::string* error = nullptr);

} // namespace files
