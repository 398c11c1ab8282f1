// Whole-file reads: what is read, what counts as missing, and what is refused (special files,
// files above the limit) without blocking.
#include "platform/files/WholeFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class WholeFileTest : public filestest::TempFolderTest {};

TEST_F(WholeFileTest, ReadsRegularFilesUpToTheLimit) {
    // The length is given because the literal holds a zero byte: without it the string would end
    // after "BM", with 2 bytes instead of 5.
    const std::string bytes("BM\0\1\xFF", 5);
    WriteFile(m_dir / "five", bytes);
    WriteFile(m_dir / "empty", "");
    const fs::path big = m_dir / "big";
    WriteFile(big, std::string(200000, 'z'));
    fs::create_directory(m_dir / "folder");
    // No process has the pipe open for writing, so a plain blocking open for reading would wait
    // here; the read has to refuse the pipe instead.
    ASSERT_EQ(::mkfifo((m_dir / "pipe").c_str(), 0600), 0);

    // The limit is inclusive: 5 bytes pass with limit 5 and fail with 4. A path that runs through
    // a regular file ("five/deeper") counts as missing, like an absent name, while a folder is a
    // failure.
    const struct {
        const char* name;
        std::size_t limit;
        files::ReadStatus status;
        std::size_t size;
    } cases[] = {
        {"five", 5, files::ReadStatus::Read, 5},
        {"five", 4, files::ReadStatus::Failed, 0},
        {"empty", 0, files::ReadStatus::Read, 0},
        {"big", 200000, files::ReadStatus::Read, 200000},
        {"big", 199999, files::ReadStatus::Failed, 0},
        {"big", SIZE_MAX, files::ReadStatus::Read, 200000},
        {"folder", SIZE_MAX, files::ReadStatus::Failed, 0},
        {"pipe", SIZE_MAX, files::ReadStatus::Failed, 0},
        {"none", SIZE_MAX, files::ReadStatus::Missing, 0},
        {"none/deeper", SIZE_MAX, files::ReadStatus::Missing, 0},
        {"five/deeper", SIZE_MAX, files::ReadStatus::Missing, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(c.limit));
        // Both outputs start with old content, so the size check also shows that a failed or
        // missing read leaves them empty.
        std::vector<std::uint8_t> out{9, 9};
        EXPECT_EQ(files::ReadWholeFile(m_dir / c.name, c.limit, out), c.status);
        EXPECT_EQ(out.size(), c.size);
        std::string text = "stale";
        EXPECT_EQ(files::ReadWholeFile(m_dir / c.name, c.limit, text), c.status);
        EXPECT_EQ(text.size(), c.size);
    }
    std::string text;
    ASSERT_EQ(files::ReadWholeFile(m_dir / "five", 5, text), files::ReadStatus::Read);
    EXPECT_EQ(text, bytes);
    ASSERT_EQ(files::ReadWholeFile(big, 200000, text), files::ReadStatus::Read);
    EXPECT_EQ(text, std::string(200000, 'z'));
    // The block is not grown (a second copy of the whole file) by the read that finds the end.
    std::vector<std::uint8_t> out;
    ASSERT_EQ(files::ReadWholeFile(big, SIZE_MAX, out), files::ReadStatus::Read);
    // Doubling a block of 200000 bytes would give 400000, which this bound catches while still
    // allowing some slack.
    EXPECT_LT(out.capacity(), 300000u);
}

} // namespace
