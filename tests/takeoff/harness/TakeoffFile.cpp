// Reading and writing back the takeoff output file.
#include "harness/TakeoffFile.h"

#include "harness/TestFiles.h"

#include "platform/text/Cp932.h"

namespace takeofftest {

namespace {

// Turns the bytes of a takeoff output file into lines of decoded fields and back again. Read hands
// the bytes of a file to Parse, which checks one line at a time and keeps the lines only when the
// whole input passes. Rooms and Bytes work from those kept lines: Rooms groups the items under
// their room, and Bytes encodes the fields again. They can rely on the form Parse enforced, so
// they check little themselves.
std::string LineError(std::size_t lineNo, const std::string& what) {
    return "line " + std::to_string(lineNo) + ": " + what;
}

// Empty fields are kept, so a line has one field more than it has tabs: "D\t\t3" gives "D", "" and
// "3", and an empty line gives one empty field. The views point into the caller's bytes.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

} // namespace

const std::u16string& TakeoffLine::Field(std::size_t n) const {
    // A static empty string, because the method returns a reference that must outlive the call.
    // Testing n >= 1 first keeps 0 from wrapping round in n - 1.
    static const std::u16string none;
    return n >= 1 && n <= Fields.size() ? Fields[n - 1] : none;
}

bool TakeoffFile::Parse(std::string_view bytes, std::string* error) {
    m_lines.clear();
    // Lines gather here and move to the member only at the end, so a refusal halfway leaves the
    // object empty.
    std::vector<TakeoffLine> lines;
    const auto refuse = [&](std::size_t lineNo, const std::string& what) {
        if (error != nullptr) {
            *error = LineError(lineNo, what);
        }
        return false;
    };
    std::size_t lineNo = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        ++lineNo;
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string_view::npos) {
            return refuse(lineNo, "not ended by CR LF");
        }
        const std::string_view line = bytes.substr(start, end - start);
        // Past the last CR LF, start equals the size and the loop ends, so no empty line is added.
        start = end + 2;
        // The search stopped at the first CR LF pair, so a CR or LF found here stands alone.
        if (line.find('\r') != std::string_view::npos ||
            line.find('\n') != std::string_view::npos) {
            return refuse(lineNo, "a line break inside the line");
        }
        TakeoffLine parsed;
        for (std::string_view field : SplitTabs(line)) {
            bool ok = true;
            std::u16string text = cp932::ToWide(field, &ok);
            if (!ok) {
                return refuse(lineNo, "bytes that are not code page 932");
            }
            // Characters with two codes (the NEC and IBM extensions) encode back to one of
            // them only: such a file could not be written back as it was read.
            if (cp932::FromWide(text) != field) {
                return refuse(lineNo, "a character whose code the program would write otherwise");
            }
            parsed.Fields.push_back(std::move(text));
        }
        if (parsed.IsRoom()) {
            if (parsed.Fields.size() != RoomFieldCount) {
                return refuse(lineNo, "a room line of " + std::to_string(parsed.Fields.size()) +
                                          " fields, not " + std::to_string(RoomFieldCount));
            }
        } else if (parsed.IsItem()) {
            if (parsed.Fields.size() != ItemFieldCount) {
                return refuse(lineNo, "an item line of " + std::to_string(parsed.Fields.size()) +
                                          " fields, not " + std::to_string(ItemFieldCount));
            }
            if (lines.empty()) {
                return refuse(lineNo, "an item line before the first room line");
            }
        } else {
            // A blank line also ends here, its single field being empty.
            return refuse(lineNo, "neither a room line (H) nor an item line (D)");
        }
        lines.push_back(std::move(parsed));
    }
    m_lines = std::move(lines);
    return true;
}

bool TakeoffFile::Read(const std::filesystem::path& path, std::string* error) {
    std::error_code code;
    // With an error code the lookup returns false instead of throwing, so a missing path gets the
    // same kind of refusal as bad bytes.
    if (!std::filesystem::is_regular_file(path, code)) {
        m_lines.clear();
        if (error != nullptr) {
            *error = "no file " + path.string();
        }
        return false;
    }
    return Parse(harness::ReadFile(path), error);
}

std::vector<TakeoffRoom> TakeoffFile::Rooms() const {
    std::vector<TakeoffRoom> rooms;
    for (const TakeoffLine& line : m_lines) {
        if (line.IsRoom()) {
            rooms.push_back({line, {}});
        } else if (!rooms.empty()) {
            // Items go to the latest room, so the order of the lines alone decides the grouping.
            rooms.back().Details.push_back(line);
        }
    }
    return rooms;
}

std::string TakeoffFile::Bytes() const {
    std::string out;
    for (const TakeoffLine& line : m_lines) {
        for (std::size_t i = 0; i < line.Fields.size(); ++i) {
            if (i > 0) {
                out += '\t';
            }
            out += cp932::FromWide(line.Fields[i]);
        }
        out += "\r\n";
    }
    return out;
}

} // namespace takeofftest
