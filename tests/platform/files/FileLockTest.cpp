// Drawing-file locks and files replaced by rename: a lock is on a file, not on its name, so a
// file renamed over the name is another, unlocked file; taking the lock always ends on the file
// the name holds when the lock is taken.
#include "platform/files/FileLock.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using filestest::TempFolderTest;

// Whether another process could lock the file the path names now.
bool OtherProcessCanLock(const fs::path& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class FileLockTest : public TempFolderTest {};

TEST_F(FileLockTest, AFileRenamedOverTheNameIsNoLongerTheLockedOne) {
    const fs::path file = m_dir / "plan.QDX";
    WriteFile(file, "ours");
    files::FileLock lock;
    ASSERT_EQ(lock.Lock(file), files::LockStatus::Locked);
    EXPECT_TRUE(lock.HoldsFileAt(file));
    EXPECT_FALSE(OtherProcessCanLock(file));

    WriteFile(m_dir / "new", "theirs");
    fs::rename(m_dir / "new", file);
    EXPECT_FALSE(lock.HoldsFileAt(file));
    EXPECT_TRUE(OtherProcessCanLock(file));
    EXPECT_EQ(lock.Path(), file);

    ASSERT_EQ(lock.Lock(file), files::LockStatus::Locked);
    EXPECT_TRUE(lock.HoldsFileAt(file));
    EXPECT_FALSE(OtherProcessCanLock(file));
    lock.Unlock();
    EXPECT_FALSE(lock.HoldsFileAt(file));
    EXPECT_TRUE(OtherProcessCanLock(file));
}

} // namespace
