// Lock probes from a forked child: flock locks belong to the open file, so only another
// process sees what another copy of the program would.
#include "harness/ProcessLocks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace harness {

// Tells whether another process could lock a file, and keeps a file locked from another process
// until released. Both work through a forked child: the probe answers by its exit code, the holder
// by one byte on a pipe after it has tried the lock. The holder's constructor waits for that byte,
// so a test goes on only once the attempt is made.
bool OtherProcessCanLock(const std::filesystem::path& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        _exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

LockingProcess::LockingProcess(const std::filesystem::path& path) {
    int ready[2];
    int release[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(release), 0);
    m_child = ::fork();
    if (m_child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
        const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
        (void)!::write(ready[1], &ok, 1);
        // No byte is ever sent: the read ends when the parent closes its end. That works only
        // because the child closed its own copy of release[1] above.
        char c = 0;
        (void)!::read(release[0], &c, 1);
        _exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char ok = 0;
    EXPECT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 1) << "the child could not lock " << path;
    ::close(ready[0]);
    m_release = release[1];
}

LockingProcess::~LockingProcess() {
    Release();
}

void LockingProcess::Release() {
    if (m_child > 0) {
        ::close(m_release);
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
    }
}

} // namespace harness
