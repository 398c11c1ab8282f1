// The atomic replace: the new bytes arrive whole with the old permissions, links are followed,
// and every failure (refused target, unwritable folder, a write cut off by a size limit or by
// the end of the process) leaves the previous file byte for byte as it was.
#include "platform/files/AtomicFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

namespace fs = std::filesystem;
using filestest::TempFolderTest;

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// Runs `body` in a forked child and returns its wait status, so a test can change limits,
// signals or its user without affecting the test program.
int RunInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return status;
}

class AtomicFileTest : public TempFolderTest {};

TEST_F(AtomicFileTest, ReplacesOrCreatesTheWholeFileAndLeavesNothingBeside) {
    const fs::path file = m_dir / "drawing.bin";
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 0xFF, '\r', '\n', 0};
    std::string error;
    ASSERT_TRUE(files::ReplaceFileAtomically(file, bytes, &error)) << error;
    EXPECT_EQ(ReadFile(file), std::string("\0\1\2\xFF\r\n\0", 7));

    // A shorter replacement leaves no tail of the longer file; an empty one empties it.
    ASSERT_TRUE(files::ReplaceFileAtomically(file, std::string_view("ab")));
    EXPECT_EQ(ReadFile(file), "ab");
    ASSERT_TRUE(files::ReplaceFileAtomically(file, std::string_view()));
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(EntryCount(m_dir), 1u);
}

TEST_F(AtomicFileTest, KeepsThePermissionsOfTheReplacedFile) {
    for (const mode_t mode : {0600, 0640, 0754}) {
        SCOPED_TRACE(mode);
        const fs::path file = m_dir / "keep.ini";
        WriteFile(file, "old");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        ASSERT_TRUE(files::ReplaceFileAtomically(file, std::string_view("new")));
        EXPECT_EQ(ReadFile(file), "new");
        EXPECT_EQ(ModeOf(file), mode);
    }
    // A new file gets what an ordinary create under the umask gives.
    const mode_t mask = ::umask(027);
    const fs::path fresh = m_dir / "fresh.ini";
    const bool created = files::ReplaceFileAtomically(fresh, std::string_view("x"));
    ::umask(mask);
    ASSERT_TRUE(created);
    EXPECT_EQ(ModeOf(fresh), 0640u);
}

TEST_F(AtomicFileTest, FollowsSymbolicLinksAndKeepsThemLinks) {
    fs::create_directory(m_dir / "real");
    const fs::path real = m_dir / "real" / "plan.dat";
    WriteFile(real, "old");
    ::chmod(real.c_str(), 0604);
    // A relative link to a relative link: each is read against its own folder.
    fs::create_symlink("real/plan.dat", m_dir / "first");
    fs::create_symlink("first", m_dir / "second");
    ASSERT_TRUE(files::ReplaceFileAtomically(m_dir / "second", std::string_view("new")));
    EXPECT_EQ(ReadFile(real), "new");
    EXPECT_EQ(ModeOf(real), 0604u);
    EXPECT_TRUE(fs::is_symlink(m_dir / "first"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "second"));
    EXPECT_EQ(EntryCount(m_dir / "real"), 1u);

    // A link whose file is missing creates that file.
    fs::create_symlink(m_dir / "real" / "later.dat", m_dir / "dangling");
    ASSERT_TRUE(files::ReplaceFileAtomically(m_dir / "dangling", std::string_view("made")));
    EXPECT_TRUE(fs::is_symlink(m_dir / "dangling"));
    EXPECT_EQ(ReadFile(m_dir / "real" / "later.dat"), "made");
}

TEST_F(AtomicFileTest, RefusedTargetsFailWithAReasonAndChangeNothing) {
    fs::create_directory(m_dir / "folder");
    fs::create_symlink("loop_b", m_dir / "loop_a");
    fs::create_symlink("loop_a", m_dir / "loop_b");
    ASSERT_EQ(::mkfifo((m_dir / "pipe").c_str(), 0600), 0);
    const fs::path cases[] = {
        m_dir / "folder", m_dir / "loop_a", m_dir / "pipe", m_dir / "missing" / "x.ini", {},
    };
    for (const fs::path& path : cases) {
        SCOPED_TRACE(path.string());
        std::string error;
        EXPECT_FALSE(files::ReplaceFileAtomically(path, std::string_view("x"), &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(fs::is_directory(m_dir / "folder"));
    EXPECT_TRUE(fs::is_empty(m_dir / "folder"));
    EXPECT_TRUE(fs::is_fifo(m_dir / "pipe"));
    EXPECT_EQ(EntryCount(m_dir), 4u);
}

TEST_F(AtomicFileTest, AnUnwritableFolderFailsAndKeepsTheTarget) {
    const fs::path folder = m_dir / "locked";
    fs::create_directory(folder);
    const fs::path file = folder / "plan.dat";
    WriteFile(file, "previous good bytes");
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(m_dir.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

    // The attempt runs as an ordinary user, for whom the folder's permissions hold even when
    // the tests run as root. The target itself is writable: only a write in place would pass.
    const int status = RunInChild([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return 3;
        }
        return files::ReplaceFileAtomically(file, std::string_view("new")) ? 1 : 0;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(file), "previous good bytes");
    EXPECT_EQ(EntryCount(folder), 1u);
}

TEST_F(AtomicFileTest, AWriteCutOffHalfwayLeavesTheTarget) {
    const std::string previous(3000, 'p');
    const std::string bytes(200000, 'n');
    const struct {
        const char* name;
        bool ignoreSignal; // false: the size limit ends the process in the middle of the write
    } cases[] = {{"write fails", true}, {"process ends", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = m_dir / (c.ignoreSignal ? "fails" : "ends");
        fs::create_directory(folder);
        const fs::path file = folder / "plan.dat";
        WriteFile(file, previous);

        const int status = RunInChild([&] {
            std::signal(SIGXFSZ, c.ignoreSignal ? SIG_IGN : SIG_DFL);
            const rlimit limit{65536, 65536};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                return 3;
            }
            return files::ReplaceFileAtomically(file, bytes) ? 1 : 0;
        });
        if (c.ignoreSignal) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(EntryCount(folder), 1u) << "the temporary file is removed";
        } else {
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        }
        EXPECT_EQ(ReadFile(file), previous);
    }
}

// A replacement killed halfway leaves its temporary file beside the target; the clean-up finds
// exactly the files of that naming for that target (through a link, beside the file linked
// to) and nothing else.
TEST_F(AtomicFileTest, LeftoversOfAKilledReplacementAreFoundAndNothingElse) {
    const fs::path folder = m_dir / "site";
    fs::create_directory(folder);
    const fs::path file = folder / "plan.QDX";
    WriteFile(file, "previous");
    for (int i = 0; i < 2; ++i) {
        const int status = RunInChild([&] {
            const rlimit limit{65536, 65536};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return files::ReplaceFileAtomically(file, std::string(200000, 'n')) ? 1 : 0;
        });
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    ASSERT_EQ(EntryCount(folder), 3u) << "two leftovers beside the drawing";
    std::vector<std::string> killed;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path() != file) {
            killed.push_back(entry.path().filename().string());
        }
    }
    for (const char* other : {"plan.QDX.a1b2c3", ".plan.QDX.a1b2c", ".plan.QDX.a1b2c3d",
                              ".plan.QDX.a1-2c3", ".plan.qdx.a1b2c3", ".plan2.QDX.a1b2c3"}) {
        WriteFile(folder / other, "keep");
    }
    fs::create_directory(folder / ".plan.QDX.dir001");
    fs::create_symlink(file, folder / ".plan.QDX.lnk001");
    const fs::path link = m_dir / "link.QDX";
    fs::create_symlink(file, link);

    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::path& found = entry.path();
        const std::string name = found.filename().string();
        const bool leftover = std::find(killed.begin(), killed.end(), name) != killed.end();
        EXPECT_EQ(files::IsTemporaryNameOf(file, name) && !fs::is_symlink(found) &&
                      !fs::is_directory(found),
                  leftover)
            << name;
    }
    EXPECT_EQ(files::RemoveLeftoverTemporaryFiles(link).size(), 2u);
    EXPECT_EQ(ReadFile(file), "previous");
    EXPECT_EQ(EntryCount(folder), 1u + 6u + 2u);
    EXPECT_TRUE(files::RemoveLeftoverTemporaryFiles(file).empty());
}

// A file written in pieces: in place only at the commit; dropped, or refused after a failed
// write, it leaves the target as it was.
TEST_F(AtomicFileTest, PiecesAppearOnlyAtTheCommit) {
    const fs::path file = m_dir / "print.pdf";
    WriteFile(file, "previous");
    {
        files::ReplacingFile dropped;
        ASSERT_TRUE(dropped.Open(file));
        EXPECT_TRUE(dropped.Write("never", 5));
    }
    EXPECT_EQ(ReadFile(file), "previous");
    EXPECT_EQ(EntryCount(m_dir), 1u);

    files::ReplacingFile pieces;
    ASSERT_TRUE(pieces.Open(file));
    EXPECT_TRUE(pieces.Write("first ", 6));
    EXPECT_EQ(ReadFile(file), "previous");
    EXPECT_TRUE(pieces.Write("second", 6));
    std::string error;
    ASSERT_TRUE(pieces.Commit(&error)) << error;
    EXPECT_EQ(ReadFile(file), "first second");

    const std::string big(200000, 'n');
    const int status = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{65536, 65536};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 3;
        }
        files::ReplacingFile failing;
        if (!failing.Open(file) || failing.Write(big.data(), big.size())) {
            return 4;
        }
        // The failure sticks: a later small write is refused too, and so is the commit.
        return failing.Write("x", 1) || failing.Commit() ? 1 : 0;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(file), "first second");
    EXPECT_EQ(EntryCount(m_dir), 1u);
}

} // namespace
