// The takeoff output file reader: the automatic takeoff's golden file reads into its fields and
// is written back byte for byte; files the program would never write are refused by line.
#include "harness/TakeoffFile.h"

#include "harness/TestFiles.h"

#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using takeofftest::TakeoffFile;
using takeofftest::TakeoffLine;
using Fields = std::vector<std::u16string>;

// The missing-file check at the end also uses this path, taking its folder to name a file that is
// not there.
std::filesystem::path Golden() {
    return std::filesystem::path(VT_SOURCE_DIR) / "tests/takeoff/measure/golden/RLMDataFixture.dat";
}

TEST(TakeoffFile, GoldenFileReadsIntoItsFieldsAndWritesBackTheSameBytes) {
    const std::string bytes = harness::ReadFile(Golden());
    // An empty read stops the test here, since the comparison of bytes at the end would otherwise
    // have nothing to compare.
    ASSERT_FALSE(bytes.empty()) << Golden();
    TakeoffFile file;
    std::string error;
    ASSERT_TRUE(file.Read(Golden(), &error)) << error;

    const std::vector<Fields> expected = {
        {u"H", u"3", u"1F", u"101", u"会議室", u"本館", u"1", u"3600", u"2700", u"2400", u"60"},
        {u"D", u"F01", u"K01", u"", u"", u"3.60*2.70", u"床"},
        {u"D", u"W01", u"K02", u"", u"", u"((3.60+2.70)*2)*2.40", u"壁"},
        {u"D", u"F01", u"K01", u"", u"", u"1.5*2", u"追加"},
        {u"D", u"H01", u"K03", u"", u"", u"12.60", u"巾木  高60"},
        {u"D", u"H01", u"K03", u"", u"", u"", u"見切"},
        {u"D", u"L01", u"K04", u"", u"", u"3", u"照明"},
        {u"H", u"0", u"ZZ", u"102", u"倉庫 北", u"", u"2", u"12500", u"1000", u"2500.5", u"0"},
        {u"D", u"F01", u"K01", u"", u"", u"12.5*2.40", u""},
    };
    // The count must match before the loop, which indexes Lines() by the expected size.
    ASSERT_EQ(file.Lines().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(file.Lines()[i].Fields, expected[i]) << "line " << i + 1;
    }

    const std::vector<takeofftest::TakeoffRoom> rooms = file.Rooms();
    ASSERT_EQ(rooms.size(), 2u);
    // Field counts from 1 and takes the letter H or D as field 1, so Field(5) is Fields[4].
    EXPECT_EQ(rooms[0].Header.Field(5), u"会議室");
    EXPECT_EQ(rooms[0].Details.size(), 6u);
    EXPECT_EQ(rooms[1].Header.Field(3), u"ZZ");
    EXPECT_EQ(rooms[1].Details[0].Field(6), u"12.5*2.40");
    EXPECT_EQ(rooms[1].Details[0].Field(8), u"") << "past the last field";

    EXPECT_EQ(file.Bytes(), bytes);
}

TEST(TakeoffFile, FilesTheProgramWouldNotWriteAreRefusedByLine) {
    const std::string room = "H\t1\t1F\t1\tA\t\t1\t1000\t1000\t0\t0\r\n";
    const std::string item = "D\tF01\tK01\t\t\t1\t\r\n";
    struct Case {
        std::string bytes;
        std::string error; // empty: accepted
    };
    // Where a line breaks two rules, the table fixes which is reported: "D\tF01\n" also has too
    // few fields, but the missing CR LF is named.
    const Case cases[] = {
        {"", ""},
        {room + item + item + room, ""},
        {room + "D\tF01\tK01\t\t\t1\t", "line 2: not ended by CR LF"},
        {room + "D\tF01\n", "line 2: not ended by CR LF"},
        {item + room, "line 1: an item line before the first room line"},
        {"H\t1\t1F\r\n", "line 1: a room line of 3 fields, not 11"},
        {room + "D\tF01\tK01\t\t\t1\t\t\r\n", "line 2: an item line of 8 fields, not 7"},
        {room + "\r\n", "line 2: neither a room line (H) nor an item line (D)"},
        {room + "h" + item.substr(1), "line 2: neither a room line (H) nor an item line (D)"},
        {room + "D\tF01\tK01\t\t\t1\t\x81\x20\r\n", "line 2: bytes that are not code page 932"},
        // An NEC-selected IBM character, which encodes back as the IBM one.
        {room + "D\tF01\tK01\t\t\t1\t\xED\x40\r\n",
         "line 2: a character whose code the program would write otherwise"},
        {room + "D\tF01\tK01\t\t\t1\t\r\r\n", "line 2: a line break inside the line"},
    };
    for (const Case& c : cases) {
        // A new reader for each case keeps lines accepted earlier out of the check for an empty
        // result.
        TakeoffFile file;
        std::string error;
        const bool read = file.Parse(c.bytes, &error);
        EXPECT_EQ(read, c.error.empty()) << c.error;
        EXPECT_EQ(error, c.error);
        if (read) {
            EXPECT_EQ(file.Bytes(), c.bytes);
        } else {
            EXPECT_TRUE(file.Lines().empty());
        }
    }
    TakeoffFile missing;
    std::string error;
    EXPECT_FALSE(missing.Read(Golden().parent_path() / "none.dat", &error));
    // Only the file name is looked for, as the folder differs between machines.
    EXPECT_NE(error.find("none.dat"), std::string::npos);
}

} // namespace
