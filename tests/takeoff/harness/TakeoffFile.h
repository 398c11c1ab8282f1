// The takeoff output file ("RLMData" + drawing name + ".dat") as a test reads it: its room
// ("H") and item ("D") lines split into fields, decoded from code page 932.
//
//     TakeoffFile file;
//     ASSERT_TRUE(file.Read(path, &error)) << error;
//     ASSERT_EQ(file.Rooms().size(), 2u);
//     EXPECT_EQ(file.Rooms()[0].Header.Field(5), u"会議室");     // fields count from 1
//     EXPECT_EQ(file.Rooms()[0].Details[0].Field(6), u"3.60*2.70");
//     EXPECT_EQ(file.Bytes(), bytesRead);                          // written back unchanged
//
// The reader holds the file to the form the program writes: every line ended by CR LF, room
// lines of 11 fields and item lines of 7, item lines only after a room line, text that is
// valid code page 932 and encodes back to the same bytes. Anything else is refused with a
// message naming the line, so a test never compares fields of a file it misread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace takeofftest {

struct TakeoffLine {
    // Field 1 is the kind, "H" or "D".
    std::vector<std::u16string> Fields;

    bool IsRoom() const { return !Fields.empty() && Fields[0] == u"H"; }
    bool IsItem() const { return !Fields.empty() && Fields[0] == u"D"; }
    // Field n, counted from 1 as the file's layout numbers them; empty past the last.
    const std::u16string& Field(std::size_t n) const;
    friend bool operator==(const TakeoffLine&, const TakeoffLine&) = default;
};

// A room line with the item lines that follow it.
struct TakeoffRoom {
    TakeoffLine Header;
    std::vector<TakeoffLine> Details;
};

class TakeoffFile {
public:
    static constexpr std::size_t RoomFieldCount = 11;
    static constexpr std::size_t ItemFieldCount = 7;

    // Replaces the lines with those of the bytes; false, with the lines emptied and the reason
    // in `error` (1-based line number), when they are not a takeoff output file. No bytes is
    // a file without rooms.
    bool Parse(std::string_view bytes, std::string* error = nullptr);
    // The same over the file; a file that cannot be read is refused too.
    bool Read(const std::filesystem::path& path, std::string* error = nullptr);

    const std::vector<TakeoffLine>& Lines() const { return m_lines; }
    std::vector<TakeoffRoom> Rooms() const;
    // The file's bytes as the program writes them: fields joined by TAB, lines ended by CR LF,
    // code page 932.
    std::string Bytes() const;

private:
    std::vector<TakeoffLine> m_lines;
};

} // namespace takeofftest
