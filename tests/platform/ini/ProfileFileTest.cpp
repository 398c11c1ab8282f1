// Profile files: look-up semantics as tables of cases over small files, in-place writes that
// must keep every other byte, the refusals, and the file layer (missing, unreadable, special
// and oversized files, atomic replace).
#include "platform/ini/ProfileFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// CP932 bytes used below. 0x83 0x41 is a katakana whose trail byte reads as 'A'; 0x83 0x61 is
// another katakana whose trail byte reads as 'a'. 0x81 0x5D has the trail byte ']'.
const std::string KanaTrailA = "\x83\x41";
const std::string KanaTrailLowerA = "\x83\x61";
const std::string TrailBracket = "\x81\x5D";
const std::string Hyou = "\x95\x5C"; // a kanji whose trail byte is '\'

// Each case parses its own small file. When found is false, value is not compared: the default
// "dflt" is expected instead.
struct LookupCase {
    const char* what;
    std::string file;
    std::string section;
    std::string key;
    bool found;
    std::string value; // when found
};

// HasKey and GetString are checked together because the default alone cannot tell a missing key
// from a present one. For "k=" the key exists, so GetString must give "" and not "dflt"; for a
// line "k" without '=' the key does not exist and the default comes back.
TEST(ProfileFileTest, LookupFollowsProfileRules) {
    const LookupCase cases[] = {
        {"plain key", "[Sec]\r\nKey=Value\r\n", "Sec", "Key", true, "Value"},
        {"ASCII case folds in section and key", "[Sec]\r\nKey=Value\r\n", "sEC", "kEY", true,
         "Value"},
        {"double-byte names compare byte for byte", "[" + Hyou + "]\r\n" + KanaTrailA + "=1\r\n",
         Hyou, KanaTrailA, true, "1"},
        {"a trail byte that reads as a letter does not fold", "[S]\r\n" + KanaTrailA + "=1\r\n",
         "S", KanaTrailLowerA, false, ""},
        {"first key of a name wins", "[S]\nk=first\nK=second\n", "S", "k", true, "first"},
        {"first section of a name wins", "[S]\na=1\n[s]\na=2\nb=3\n", "S", "a", true, "1"},
        {"keys of a repeated section are not seen", "[S]\na=1\n[s]\nb=3\n", "S", "b", false, ""},
        {"comment line is no key", "[S]\n;k=1\n  ; k=2\n", "S", "k", false, ""},
        {"text after the value is part of it", "[S]\nk=5 ; five\n", "S", "k", true, "5 ; five"},
        {"blanks around names and value", "  [ S ]  \n\t k \t=  v w \t\n", "S", "k", true, "v w"},
        {"enclosing double quotes are taken off", "[S]\nk=\"  q \"\n", "S", "k", true, "  q "},
        {"enclosing single quotes are taken off", "[S]\nk='x'\n", "S", "k", true, "x"},
        {"unmatched quote stays", "[S]\nk=\"x\n", "S", "k", true, "\"x"},
        {"empty value is found", "[S]\nk=\n", "S", "k", true, ""},
        {"value holding '='", "[S]\nk=a=b\n", "S", "k", true, "a=b"},
        {"line without '=' is no key", "[S]\nk\n", "S", "k", false, ""},
        {"keys before the first section are not seen", "k=1\n[S]\n", "S", "k", false, ""},
        {"missing section", "[S]\nk=1\n", "T", "k", false, ""},
        {"missing key", "[S]\nk=1\n", "S", "j", false, ""},
        {"CR-only line breaks", "[S]\rk=1\rj=2", "S", "j", true, "2"},
        {"text after ']' is ignored", "[S] ; note\nk=1\n", "S", "k", true, "1"},
        {"']' as a trail byte belongs to the name", "[" + TrailBracket + "]\nk=1\n", TrailBracket,
         "k", true, "1"},
        {"header without ']' names the rest of the line", "[S\nk=1\n", "S", "k", true, "1"},
        {"empty file", "", "S", "k", false, ""},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ini::ProfileFile profile(c.file);
        EXPECT_EQ(profile.HasKey(c.section, c.key), c.found);
        EXPECT_EQ(profile.GetString(c.section, c.key, "dflt"), c.found ? c.value : "dflt");
    }
}

// The default 42 stands in for a missing key, not for a bad number: "abc" gives 0 and "zz", which
// is not in the file, gives 42. Blanks and a sign may come before the digits, and reading stops at
// the first other character, so " -7x" gives -7 and "+3.9" gives 3. Numbers beyond the range of
// int are held at INT_MAX or INT_MIN instead of wrapping.
TEST(ProfileFileTest, GetIntReadsLeadingDecimalDigits) {
    const ini::ProfileFile profile(
        "[N]\na=12\nb= -7x\nc=abc\nd=99999999999\ne=-99999999999\nf=+3.9\n");
    const struct {
        const char* key;
        int expected;
    } cases[] = {{"a", 12},      {"b", -7}, {"c", 0},  {"d", INT_MAX},
                 {"e", INT_MIN}, {"f", 3},  {"zz", 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(profile.GetInt("N", c.key, 42), c.expected);
    }
}

// Names that differ in ASCII case alone count as one and keep their first spelling, so [B] and [b]
// are listed as "B", and X=2 is dropped after x=1. Asking for "b" lists the keys of the first [B],
// without the z of the later [b]. The k=0 before any header belongs to no section.
TEST(ProfileFileTest, ListsSectionsAndKeysOnceInFileOrder) {
    const ini::ProfileFile profile("k=0\n[B]\nx=1\nX=2\n;c=3\ny=4\n[a]\n[b]\nz=5\n");
    EXPECT_EQ(profile.GetSectionNames(), (std::vector<std::string>{"B", "a"}));
    EXPECT_EQ(profile.GetKeyNames("b"), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(profile.GetKeyNames("missing").empty());
}

TEST(ProfileFileTest, OnlyTheLineBoundTakesPartInParsing) {
    const std::string longValue(ini::ProfileFile::MaxLineBytes + 100, 'v');
    const ini::ProfileFile profile("[S]\nk=" + longValue + "\nj=2\n");
    // The line is cut at MaxLineBytes, and "k=" takes two of those bytes, which leaves
    // MaxLineBytes - 2 for the value. The remainder of the line is skipped, not read as a line of
    // its own, so j on the next line is still found.
    EXPECT_EQ(profile.GetString("S", "k").size(), ini::ProfileFile::MaxLineBytes - 2);
    EXPECT_EQ(profile.GetString("S", "j"), "2");
}

// The fields before and after hold the whole file, so a byte changed anywhere fails the case.
struct WriteCase {
    const char* what;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

// A new key goes after the last line of its section that is not blank, comments included. If that
// line ends the file without a break, a break is put in front of the key and none after it:
// "[A]\r\nx=1" becomes "[A]\r\nx=1\r\nz=3". A new section is different, as its key line gets a
// closing break even then.
TEST(ProfileFileTest, WritesChangeOneLineAndKeepEveryOtherByte) {
    const WriteCase cases[] = {
        {"value replaced, key spelling and other sections kept", "[A]\r\nKey=1\r\n[B]\r\nKey=2\r\n",
         "a", "KEY", "9", "[A]\r\nKey=9\r\n[B]\r\nKey=2\r\n"},
        {"blanks after '=' kept, rest of the line replaced", "[A]\nk =  old ; c\n[B]\n", "A", "k",
         "new", "[A]\nk =  new\n[B]\n"},
        {"first of repeated keys replaced", "[A]\nk=1\nk=2\n", "A", "k", "x", "[A]\nk=x\nk=2\n"},
        {"key added after the section's last line, blank lines stay between sections",
         "[A]\r\nx=1\r\n; note\r\n\r\n[B]\r\ny=2\r\n", "A", "z", "3",
         "[A]\r\nx=1\r\n; note\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
        {"key added to a section that ends the file without a line break", "[A]\r\nx=1", "A", "z",
         "3", "[A]\r\nx=1\r\nz=3"},
        {"key added right after an empty section's header", "[A]\n\n[B]\n", "A", "z", "3",
         "[A]\nz=3\n\n[B]\n"},
        {"key added to the first of repeated sections", "[A]\nx=1\n[a]\ny=2\n", "A", "y", "3",
         "[A]\nx=1\ny=3\n[a]\ny=2\n"},
        {"new section at the end, CR LF by default", "[A]\r\nx=1\r\n", "C", "k", "v",
         "[A]\r\nx=1\r\n[C]\r\nk=v\r\n"},
        {"new section after a last line without a break, in the file's break style", "[A]\nx=1",
         "C", "k", "v", "[A]\nx=1\n[C]\nk=v\n"},
        {"empty file", "", "C", "k", "v", "[C]\r\nk=v\r\n"},
        {"double-byte value and names", "[S]\r\n", Hyou, KanaTrailA, Hyou + " x",
         "[S]\r\n[" + Hyou + "]\r\n" + KanaTrailA + "=" + Hyou + " x\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        ini::ProfileFile profile(c.before);
        ASSERT_TRUE(profile.SetString(c.section, c.key, c.value));
        EXPECT_EQ(profile.GetBytes(), c.after);
        // Reading back from the same object shows that look-ups follow the changed bytes without a
        // new load.
        EXPECT_EQ(profile.GetString(c.section, c.key, "dflt"), c.value);
    }
}

// The head mixes text before the first section, blanks around a name, all three kinds of line
// break and a line longer than the parser reads. It ends right after "b=" and the tail starts at
// the line break, so "old" is the one stretch that may change. The long line must come through
// whole although parsing sees just its beginning.
TEST(ProfileFileTest, WriteKeepsUntouchedBytesOfAMessyFile) {
    const std::string longLine(ini::ProfileFile::MaxLineBytes + 10, 'L');
    const std::string head =
        "garbage before\r\n[One]\r\n  a = 1 \t\r\n;" + Hyou + "\r" + longLine + "\n[Two]\r\nb=";
    const std::string tail = "\r\n\r\n[Three]\rc=3";
    ini::ProfileFile profile(head + "old" + tail);
    ASSERT_TRUE(profile.SetString("two", "B", "new value"));
    EXPECT_EQ(profile.GetBytes(), head + "new value" + tail);
}

// Written as they stand, these would be read back as something else: "S]" as section S, "k=1" as
// key k with a value starting "1", " S" without its blank, and the value with a line break as an
// extra section [X].
TEST(ProfileFileTest, RefusesNamesAndValuesThatWouldNotReadBack) {
    const struct {
        const char* what;
        std::string section;
        std::string key;
        std::string value;
    } cases[] = {
        {"empty section", "", "k", "v"},
        {"empty key", "S", "", "v"},
        {"blank around section", " S", "k", "v"},
        {"blank around key", "S", "k ", "v"},
        {"']' in section", "S]", "k", "v"},
        {"'=' in key", "S", "k=1", "v"},
        {"comment key", "S", ";k", "v"},
        {"section-like key", "S", "[k", "v"},
        {"line break in value", "S", "k", "v\r\n[X]"},
        {"line break in key", "S", "k\nj", "v"},
        {"line break in section", "S\n", "k", "v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ini::ProfileFile profile("[S]\nk=1\n");
        EXPECT_FALSE(profile.SetString(c.section, c.key, c.value));
        // A refused write must leave the contents as they were, with no half-made section or key.
        EXPECT_EQ(profile.GetBytes(), "[S]\nk=1\n");
    }
    ini::ProfileFile profile;
    EXPECT_TRUE(profile.SetString(TrailBracket, "k", "v")) << "a trail byte ']' is allowed";
}

class ProfileDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, which
        // then holds the real path.
        std::string pattern = (fs::temp_directory_path() / "profiletestXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Binary mode keeps CR and LF as given. The temporary stream is closed at the end of the
    // statement, so the bytes are in the file before the caller goes on.
    static void WriteFile(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts what lies directly in the test's folder, hidden names too, so that a temporary file
    // left by a write shows up.
    std::size_t EntryCount() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }

    fs::path m_dir;
};

TEST_F(ProfileDiskTest, MissingFileGivesDefaultsAndIsCreatedByAWrite) {
    const fs::path file = m_dir / "new.ini";
    ini::ProfileFile profile;
    // A missing file loads successfully as an empty profile, unlike an unreadable one, for which
    // Load returns false. That difference is what lets a write create the file.
    EXPECT_TRUE(profile.Load(file));
    // Blanks at the end of the default are taken off, so "dflt  " comes back as "dflt".
    EXPECT_EQ(ini::GetPrivateProfileString("S", "k", "dflt  ", 256, file), "dflt");
    EXPECT_EQ(ini::GetPrivateProfileInt("S", "k", 7, file), 7);
    EXPECT_EQ(ini::GetPrivateProfileString("S", "k", "dflt", 256, m_dir / "no" / "x.ini"), "dflt");

    ASSERT_TRUE(ini::WritePrivateProfileString("S", "k", "42", file));
    EXPECT_EQ(ReadFile(file), "[S]\r\nk=42\r\n");
    EXPECT_EQ(ini::GetPrivateProfileInt("s", "K", 7, file), 42);
    EXPECT_EQ(EntryCount(), 1u) << "no temporary file is left behind";
}

// The size counts a terminating null, so 4 leaves room for three bytes: "ABC". In j, "A" and the
// kanji take three bytes; size 3 has room for two, which would end on the kanji's lead byte, so
// "A" alone is returned. Size 0 gives an empty string, and a default is cut in the same way as a
// value.
TEST_F(ProfileDiskTest, ReadCutsToTheCallersBufferWithoutSplittingACharacter) {
    const fs::path file = m_dir / "cut.ini";
    WriteFile(file, "[S]\nk=ABCDEF\nj=A" + Hyou + "\n");
    EXPECT_EQ(ini::GetPrivateProfileString("S", "k", "", 4, file), "ABC");
    EXPECT_EQ(ini::GetPrivateProfileString("S", "j", "", 3, file), "A");
    EXPECT_EQ(ini::GetPrivateProfileString("S", "j", "", 4, file), "A" + Hyou);
    EXPECT_EQ(ini::GetPrivateProfileString("S", "k", "", 0, file), "");
    EXPECT_EQ(ini::GetPrivateProfileString("S", "x", "longdefault", 5, file), "long");
}

TEST_F(ProfileDiskTest, WriteReplacesAtomicallyAndKeepsPermissions) {
    const fs::path file = m_dir / "keep.ini";
    WriteFile(file, "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    // 0640 is neither the 0600 that mkstemp gives nor the 0644 usual under a umask of 022, so a
    // replacement file that did not take over the old mode would normally be noticed.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(ini::WritePrivateProfileString("B", "y", "3", file));
    EXPECT_EQ(ReadFile(file), "[A]\r\nx=1\r\n\r\n[B]\r\ny=3\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and keeps the permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(EntryCount(), 1u);
}

// Renaming a new file over the link's own path would turn the link into a plain file and leave
// real.ini with the old value. The two checks after the write cover both effects.
TEST_F(ProfileDiskTest, WriteThroughASymbolicLinkReplacesTheLinkedFile) {
    const fs::path real = m_dir / "real.ini";
    const fs::path link = m_dir / "link.ini";
    WriteFile(real, "[A]\nx=1\n");
    fs::create_symlink(real, link);
    ASSERT_TRUE(ini::WritePrivateProfileString("A", "x", "2", link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(real), "[A]\nx=2\n");
}

TEST_F(ProfileDiskTest, UnreadableFilesGiveDefaultsAndAreNeverOverwritten) {
    const fs::path folder = m_dir / "folder.ini";
    fs::create_directory(folder);
    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that simply
    // opened this path would hang here instead of failing.
    const fs::path fifo = m_dir / "pipe.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = m_dir / "huge.ini";
    WriteFile(huge, "[S]\nk=1\n");
    // The file is stretched with zero bytes to one byte over the limit. Its start still holds a
    // valid k=1, so getting "dflt" below shows that the file was refused as a whole and not read
    // up to the limit.
    fs::resize_file(huge, ini::ProfileFile::MaxFileBytes + 1);

    for (const fs::path& path : {folder, fifo, huge}) {
        SCOPED_TRACE(path.filename().string());
        ini::ProfileFile profile;
        EXPECT_FALSE(profile.Load(path));
        EXPECT_EQ(ini::GetPrivateProfileString("S", "k", "dflt", 256, path), "dflt");
        // Treating a failed load as an empty profile would replace the contents with just the new
        // key, so the write has to fail as well.
        EXPECT_FALSE(ini::WritePrivateProfileString("S", "k", "2", path));
    }
    EXPECT_EQ(fs::file_size(huge), ini::ProfileFile::MaxFileBytes + 1);
    EXPECT_TRUE(fs::is_directory(folder));
}

// A read from a missing folder gives the default, but a write there fails: the file may be
// created, its folder is not.
TEST_F(ProfileDiskTest, WriteIntoAMissingFolderFails) {
    EXPECT_FALSE(ini::WritePrivateProfileString("S", "k", "v", m_dir / "none" / "x.ini"));
}

} // namespace
