// Buffered reads at offsets: pieces bounded by the buffer, the end of the file, a file cut
// short or grown after it was opened, and the same refusals as a whole-file read.
#include "platform/files/BufferedFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class BufferedFileTest : public filestest::TempFolderTest {};

std::string Text(std::span<const std::uint8_t> piece) {
    return {reinterpret_cast<const char*>(piece.data()), piece.size()};
}

TEST_F(BufferedFileTest, PiecesAtOffsetsUpToTheSizeAtOpening) {
    WriteFile(m_dir / "ten", "0123456789");
    files::BufferedFile file(4);
    ASSERT_EQ(file.Open(m_dir / "ten", 10), files::ReadStatus::Read);
    EXPECT_EQ(file.Size(), 10u);
    EXPECT_EQ(Text(file.ReadAt(0)), "0123");
    EXPECT_EQ(Text(file.ReadAt(7)), "789");
    EXPECT_EQ(Text(file.ReadAt(2)), "2345");
    EXPECT_TRUE(file.ReadAt(10).empty());

    // Grown after the open: the limit was checked against the size at the open, which holds.
    WriteFile(m_dir / "ten", "0123456789abcdef");
    EXPECT_EQ(Text(file.ReadAt(8)), "89");
    EXPECT_TRUE(file.ReadAt(10).empty());
    // Cut short: its end comes early, and that is no read error.
    WriteFile(m_dir / "ten", "012");
    EXPECT_EQ(Text(file.ReadAt(1)), "12");
    EXPECT_TRUE(file.ReadAt(5).empty());
    EXPECT_FALSE(file.Failed());
}

TEST_F(BufferedFileTest, RefusesWhatAWholeFileReadRefuses) {
    WriteFile(m_dir / "five", "abcde");
    std::filesystem::create_directory(m_dir / "folder");
    ASSERT_EQ(::mkfifo((m_dir / "pipe").c_str(), 0600), 0);
    const struct {
        const char* name;
        std::size_t limit;
        files::ReadStatus status;
    } cases[] = {
        {"five", 5, files::ReadStatus::Read},      {"five", 4, files::ReadStatus::Failed},
        {"folder", 99, files::ReadStatus::Failed}, {"pipe", 99, files::ReadStatus::Failed},
        {"none", 99, files::ReadStatus::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files::BufferedFile file;
        EXPECT_EQ(file.Open(m_dir / c.name, c.limit), c.status);
        EXPECT_EQ(file.ReadAt(0).empty(), c.status != files::ReadStatus::Read);
    }
}

} // namespace
