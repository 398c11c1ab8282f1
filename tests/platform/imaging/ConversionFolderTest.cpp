// The private conversion folder: made under the system's temporary folder for the user alone,
// never the same twice, and removed with everything left in it (without following links out).
#include "platform/imaging/ConversionFolder.h"

#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// The folder's path without its trailing '/'.
fs::path PathOf(const imaging::ConversionFolder& folder) {
    std::string path = cp932::Utf8FromWide(folder.Path());
    path.pop_back();
    return fs::path(path);
}

// Points TMPDIR somewhere for one test and puts it back.
class TempDirOverride {
public:
    explicit TempDirOverride(const std::string& value) {
        if (const char* old = std::getenv("TMPDIR")) {
            m_old = old;
        }
        ::setenv("TMPDIR", value.c_str(), 1);
    }
    ~TempDirOverride() {
        if (m_old) {
            ::setenv("TMPDIR", m_old->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

private:
    std::optional<std::string> m_old;
};

} // namespace

TEST(ConversionFolder, IsPrivateUniqueAndRemovedWithItsContents) {
    const fs::path base =
        fs::temp_directory_path() / ("conversion-test-" + std::to_string(::getpid()));
    fs::create_directories(base);
    const fs::path outside = base / "outside.txt";
    std::ofstream(outside) << "keep";
    const TempDirOverride tmp(base.string());

    fs::path made;
    {
        const imaging::ConversionFolder a;
        const imaging::ConversionFolder b;
        ASSERT_TRUE(a.IsValid());
        ASSERT_TRUE(b.IsValid());
        EXPECT_NE(a.Path(), b.Path());
        ASSERT_EQ(a.Path().back(), u'/');
        made = PathOf(a);
        EXPECT_EQ(made.parent_path(), base);
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);

        // Pages, a sub-folder and a link to a file outside are all left behind by a converter.
        std::ofstream(made / "a.pdf001To.jpg") << "page";
        fs::create_directories(made / "sub" / "deeper");
        std::ofstream(made / "sub" / "deeper" / "x") << "x";
        fs::create_symlink(outside, made / "link");
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(fs::exists(outside));
    fs::remove_all(base);
}

TEST(ConversionFolder, MissingTemporaryFolderGivesAnInvalidFolder) {
    const TempDirOverride tmp("/nonexistent/conversion-test");
    const imaging::ConversionFolder folder;
    EXPECT_FALSE(folder.IsValid());
    EXPECT_TRUE(folder.Path().empty());
}
