// What a second copy of the program would find of a drawing file's lock, from a separate
// process: whether it could lock the file, and a process that holds the lock for a while.
#pragma once

#include <filesystem>
#include <sys/types.h>

namespace harness {

// Whether a separate process can take an exclusive lock on the file.
bool OtherProcessCanLock(const std::filesystem::path& path);

// A separate process that holds an exclusive lock on the file (made when missing) until
// Release() or the object goes.
class LockingProcess {
public:
    explicit LockingProcess(const std::filesystem::path& path);
    ~LockingProcess();
    LockingProcess(const LockingProcess&) = delete;
    LockingProcess& operator=(const LockingProcess&) = delete;
    void Release();

private:
    pid_t m_child = -1;
    int m_release = -1;
};

} // namespace harness
