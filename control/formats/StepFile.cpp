// Parsing of STEP Part 21 text into instances, and the encoding of its string parameters.
#include "formats/StepFile.h"

#include "platform/text/Cp932.h"

#include <charconv>
#include <cmath>

namespace {

// Turns the text of a STEP file into entities that can be looked up by id, and encodes text as a
// STEP string parameter. ParseStepFile drives one Parser through the header and data sections in
// file order; the Parser's methods share a single position in the text and descend from instance
// to part to list to value. A false from a method is passed up and ends the whole parse.
// References are stored as plain ids, and StepFile::Get resolves them afterwards. StepEncodeString
// goes the other way for strings, writing escapes that Parser::String reads back.
constexpr int MaxDepth = 64;

// Takes both letter cases and gives -1 for any other character, so the escape readers can refuse a
// bad digit instead of computing with it.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// A recursive-descent reader over one text. It holds a view, so the text must outlive it. m_Pos
// never passes m_S.size(); string_view::compare throws for a start beyond the end, so each step
// forward has to keep to that. A method that fails does not move the position back.
class Parser {
public:
    explicit Parser(std::string_view s) : m_S(s) {}

    void Skip() {
        while (m_Pos < m_S.size()) {
            const char c = m_S[m_Pos];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++m_Pos;
            } else if (m_S.compare(m_Pos, 2, "/*") == 0) {
                const std::size_t end = m_S.find("*/", m_Pos + 2);
                m_Pos = end == std::string_view::npos ? m_S.size() : end + 2;
            } else {
                break;
            }
        }
    }
    // Skips blanks and comments before looking, so m_Pos can move even when the answer is false.
    bool At(char c) {
        Skip();
        return m_Pos < m_S.size() && m_S[m_Pos] == c;
    }
    bool Eat(char c) {
        if (At(c)) {
            ++m_Pos;
            return true;
        }
        return false;
    }
    // Compares exact characters and does not check what follows the word. It also serves for
    // "ISO-10303-21", which Keyword could not read because it stops at a hyphen.
    bool EatWord(std::string_view w) {
        Skip();
        if (m_S.compare(m_Pos, w.size(), w) == 0) {
            m_Pos += w.size();
            return true;
        }
        return false;
    }
    // Gives an empty view when no name stands here; callers treat that as an error. '!' is
    // accepted as the first character only.
    std::string_view Keyword() {
        Skip();
        const std::size_t start = m_Pos;
        while (m_Pos < m_S.size() && (std::isalnum(static_cast<unsigned char>(m_S[m_Pos])) ||
                                      m_S[m_Pos] == '_' || (m_Pos == start && m_S[m_Pos] == '!'))) {
            ++m_Pos;
        }
        return m_S.substr(start, m_Pos - start);
    }

    // Decodes a quoted string to CP932, collecting it as UTF-16 because the escapes give code
    // units. `out` is set only when the closing quote is found; text that ends earlier gives
    // false.
    bool String(std::string& out) {
        // At the opening quote.
        ++m_Pos;
        std::u16string wide;
        std::string raw; // bytes outside escapes, CP932 as found
        // Plain bytes are gathered and converted together, since a CP932 character can take two
        // bytes. Each escape must flush them before adding its own characters, or the text would
        // come out in the wrong order.
        auto flushRaw = [&] {
            if (!raw.empty()) {
                wide += cp932::ToWide(raw);
                raw.clear();
            }
        };
        while (m_Pos < m_S.size()) {
            const char c = m_S[m_Pos];
            if (c == '\'') {
                // Two quotes in a row stand for one quote inside the string: 'it''s' gives it's. A
                // single one ends it.
                if (m_Pos + 1 < m_S.size() && m_S[m_Pos + 1] == '\'') {
                    raw += '\'';
                    m_Pos += 2;
                    continue;
                }
                ++m_Pos;
                flushRaw();
                out = cp932::FromWide(wide);
                return true;
            }
            if (c == '\\') {
                if (m_S.compare(m_Pos, 2, "\\\\") == 0) {
                    raw += '\\';
                    m_Pos += 2;
                    continue;
                }
                if (m_S.compare(m_Pos, 4, "\\X2\\") == 0 || m_S.compare(m_Pos, 4, "\\X4\\") == 0) {
                    const int width = m_S[m_Pos + 2] == '2' ? 4 : 8;
                    m_Pos += 4;
                    flushRaw();
                    while (m_Pos < m_S.size() && m_S[m_Pos] != '\\') {
                        if (m_Pos + width > m_S.size()) {
                            return false;
                        }
                        std::uint32_t v = 0;
                        for (int i = 0; i < width; ++i) {
                            const int d = HexDigit(m_S[m_Pos + i]);
                            if (d < 0) {
                                return false;
                            }
                            v = v * 16 + static_cast<std::uint32_t>(d);
                        }
                        m_Pos += width;
                        if (width == 4) {
                            // The unit is taken as it is, so a surrogate pair written as two
                            // groups of four digits stays a pair.
                            wide += static_cast<char16_t>(v);
                        } else if (v < 0x10000) {
                            wide += static_cast<char16_t>(v);
                        } else if (v <= 0x10FFFF) {
                            // Splits a code point above 0xFFFF into a surrogate pair: 1F600 less
                            // 10000 is F600, whose high part 3D gives D83D and whose low ten bits,
                            // 200, give DE00.
                            v -= 0x10000;
                            wide += static_cast<char16_t>(0xD800 + (v >> 10));
                            wide += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
                        } else {
                            wide += u'?';
                        }
                    }
                    if (m_S.compare(m_Pos, 4, "\\X0\\") != 0) {
                        return false;
                    }
                    m_Pos += 4;
                    continue;
                }
                if (m_S.compare(m_Pos, 3, "\\X\\") == 0 && m_Pos + 5 <= m_S.size()) {
                    const int hi = HexDigit(m_S[m_Pos + 3]);
                    const int lo = HexDigit(m_S[m_Pos + 4]);
                    if (hi < 0 || lo < 0) {
                        return false;
                    }
                    flushRaw();
                    // Two hex digits give one character below 256: \X\C4 is 12 * 16 + 4 = 196, the
                    // letter Ä.
                    wide += static_cast<char16_t>(hi * 16 + lo);
                    m_Pos += 5;
                    continue;
                }
                if (m_S.compare(m_Pos, 3, "\\S\\") == 0 && m_Pos + 4 <= m_S.size()) {
                    flushRaw();
                    wide += static_cast<char16_t>(static_cast<unsigned char>(m_S[m_Pos + 3]) + 128);
                    m_Pos += 4;
                    continue;
                }
                if (m_S.compare(m_Pos, 3, "\\P") == 0 && m_Pos + 4 <= m_S.size() &&
                    m_S[m_Pos + 3] == '\\') {
                    m_Pos += 4; // code page switch: the code page of the \S\ escapes
                    continue;
                }
            }
            raw += c;
            ++m_Pos;
        }
        return false;
    }

    // Reads one parameter and picks its kind from the first character. Lists and typed values
    // recurse through List with a depth one higher.
    bool Value(StepValue& v, int depth) {
        // Bounds the recursion so that deeply nested text cannot exhaust the stack. Parameters of
        // a part start at depth 1, so a value inside 63 nested lists is still read and one inside
        // 64 is refused.
        if (depth > MaxDepth) {
            return false;
        }
        Skip();
        if (m_Pos >= m_S.size()) {
            return false;
        }
        const char c = m_S[m_Pos];
        if (c == '$') {
            ++m_Pos;
            v.m_Kind = StepValue::Kind::Null;
            return true;
        }
        if (c == '*') {
            ++m_Pos;
            v.m_Kind = StepValue::Kind::Omitted;
            return true;
        }
        if (c == '\'') {
            v.m_Kind = StepValue::Kind::String;
            return String(v.m_Text);
        }
        if (c == '#') {
            ++m_Pos;
            const std::size_t start = m_Pos;
            while (m_Pos < m_S.size() && std::isdigit(static_cast<unsigned char>(m_S[m_Pos]))) {
                ++m_Pos;
            }
            const auto [end, error] =
                std::from_chars(m_S.data() + start, m_S.data() + m_Pos, v.m_Ref);
            v.m_Kind = StepValue::Kind::Ref;
            // from_chars reports an id too large for m_Ref as an error, so it is refused rather
            // than wrapped. A '#' without digits fails as well.
            return error == std::errc() && m_Pos > start;
        }
        if (c == '.') {
            const std::size_t end = m_S.find('.', m_Pos + 1);
            // The limit of 256 keeps a stray point from taking everything up to some distant point
            // as an enumeration name.
            if (end == std::string_view::npos || end - m_Pos > 256) {
                return false;
            }
            v.m_Kind = StepValue::Kind::Enum;
            v.m_Text = std::string(m_S.substr(m_Pos + 1, end - m_Pos - 1));
            m_Pos = end + 1;
            return true;
        }
        if (c == '(') {
            ++m_Pos;
            v.m_Kind = StepValue::Kind::List;
            return List(v.m_Items, depth + 1);
        }
        // The text between double quotes is kept as it stands: no escapes are decoded and no code
        // page conversion is made, unlike in String.
        if (c == '"') {
            const std::size_t end = m_S.find('"', m_Pos + 1);
            if (end == std::string_view::npos) {
                return false;
            }
            v.m_Kind = StepValue::Kind::String;
            v.m_Text = std::string(m_S.substr(m_Pos + 1, end - m_Pos - 1));
            m_Pos = end + 1;
            return true;
        }
        if (c == '+' || c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t start = m_Pos;
            // from_chars accepts a leading minus but no plus, so a plus is left out of the range
            // it is given.
            if (c == '+') {
                ++start;
            }
            ++m_Pos;
            // A sign belongs to the number only right after an exponent letter, as in 2.5E-3.
            // Looking at m_Pos - 1 is within the text because the first character has already been
            // passed.
            while (m_Pos < m_S.size() &&
                   (std::isdigit(static_cast<unsigned char>(m_S[m_Pos])) || m_S[m_Pos] == '.' ||
                    m_S[m_Pos] == 'E' || m_S[m_Pos] == 'e' ||
                    ((m_S[m_Pos] == '-' || m_S[m_Pos] == '+') &&
                     (m_S[m_Pos - 1] == 'E' || m_S[m_Pos - 1] == 'e')))) {
                ++m_Pos;
            }
            // "1." is a STEP real: from_chars reads "1" and stops at the point.
            const auto [end, error] =
                std::from_chars(m_S.data() + start, m_S.data() + m_Pos, v.m_Number);
            if (error != std::errc() || end == m_S.data() + start) {
                return false;
            }
            if (!std::isfinite(v.m_Number)) {
                return false;
            }
            v.m_Kind = StepValue::Kind::Number;
            return true;
        }
        // A typed value such as NAME(1.5) keeps its name in m_Text and its arguments in m_Items,
        // so a reader has to go one level down for the number.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '!') {
            v.m_Kind = StepValue::Kind::Typed;
            v.m_Text = std::string(Keyword());
            if (!Eat('(')) {
                return false;
            }
            return List(v.m_Items, depth + 1);
        }
        return false;
    }

    // After the opening parenthesis; consumes the closing one.
    bool List(std::vector<StepValue>& items, int depth) {
        if (Eat(')')) {
            return true;
        }
        while (true) {
            // The item is added before it is read, so nested values are built in place. The
            // recursion adds only to that item's own list, which keeps the reference from back()
            // valid. After a comma a value must follow: "(1,)" fails, while "()" is an empty list.
            items.emplace_back();
            if (!Value(items.back(), depth)) {
                return false;
            }
            if (Eat(')')) {
                return true;
            }
            if (!Eat(',')) {
                return false;
            }
        }
    }

    bool Part(StepPart& part) {
        part.m_Name = std::string(Keyword());
        if (part.m_Name.empty() || !Eat('(')) {
            return false;
        }
        return List(part.m_Params, 1);
    }

    // Reads "#12=NAME(...);" as an entity of one part and "#12=(A(...)B(...));" as one of several,
    // kept in file order. The id must follow the '#' directly, with no blank between.
    bool Instance(StepEntity& entity) {
        if (!Eat('#')) {
            return false;
        }
        const std::size_t start = m_Pos;
        while (m_Pos < m_S.size() && std::isdigit(static_cast<unsigned char>(m_S[m_Pos]))) {
            ++m_Pos;
        }
        const auto [end, error] =
            std::from_chars(m_S.data() + start, m_S.data() + m_Pos, entity.m_Id);
        if (error != std::errc() || m_Pos == start || !Eat('=')) {
            return false;
        }
        if (Eat('(')) {
            // Ends on cut text too: at the end of the text Part finds no name and fails.
            while (!Eat(')')) {
                entity.m_Parts.emplace_back();
                if (!Part(entity.m_Parts.back())) {
                    return false;
                }
            }
        } else {
            entity.m_Parts.emplace_back();
            if (!Part(entity.m_Parts.back())) {
                return false;
            }
        }
        return Eat(';');
    }

    // A header entity: NAME(params);
    bool HeaderEntity(StepPart& part) { return Part(part) && Eat(';'); }

    std::string_view m_S;
    std::size_t m_Pos = 0;
};

} // namespace

// Names are compared exactly, case included, and the first part of that name wins. The pointer is
// into m_Parts, so it lasts only as long as the entity stays in place.
const StepPart* StepEntity::Part(std::string_view name) const {
    for (const StepPart& part : m_Parts) {
        if (part.m_Name == name) {
            return &part;
        }
    }
    return nullptr;
}

// m_Index maps an id to a position in m_Entities rather than to an address, so it stays right
// while the entities grow during parsing. An unknown id gives null, and the pointer returned must
// not be kept across another parse into the same file.
const StepEntity* StepFile::Get(std::uint64_t id) const {
    const auto it = m_Index.find(id);
    return it == m_Index.end() ? nullptr : &m_Entities[it->second];
}

// Null for a value that is no reference as well as for a reference to an id the file lacks. The
// parse does not check that references lead anywhere, so callers must test for null.
const StepEntity* StepFile::Get(const StepValue& ref) const {
    return ref.IsRef() ? Get(ref.m_Ref) : nullptr;
}

// Clears `file` first, then requires the opening tag, a header section and a data section in that
// order. After a false return `file` may hold the entities read up to the error, so the result
// decides whether it can be used. Text after the end of the data section is not looked at.
bool ParseStepFile(std::string_view text, StepFile& file) {
    file = StepFile{};
    Parser p(text);
    if (!p.EatWord("ISO-10303-21") || !p.Eat(';') || !p.EatWord("HEADER") || !p.Eat(';')) {
        return false;
    }
    while (!p.EatWord("ENDSEC")) {
        StepPart part;
        if (!p.HeaderEntity(part)) {
            return false;
        }
        // Of the header only this entity is kept: the text of each item in its first parameter,
        // when that is a list. The others must still parse.
        if (part.m_Name == "FILE_DESCRIPTION" && !part.m_Params.empty() &&
            part.m_Params[0].IsList()) {
            for (const StepValue& v : part.m_Params[0].m_Items) {
                file.m_Description.push_back(v.m_Text);
            }
        }
    }
    if (!p.Eat(';') || !p.EatWord("DATA") || !p.Eat(';')) {
        return false;
    }
    while (!p.EatWord("ENDSEC")) {
        StepEntity entity;
        if (!p.Instance(entity)) {
            return false;
        }
        // The index entry is made before the entity is added, so size() is the position it is
        // about to take. An id used twice refuses the file, since a reference to it would be
        // ambiguous.
        if (!file.m_Index.emplace(entity.m_Id, file.m_Entities.size()).second) {
            return false;
        }
        file.m_Entities.push_back(std::move(entity));
    }
    return p.Eat(';');
}

std::string StepEncodeString(std::string_view cp932Text) {
    const std::u16string wide = cp932::ToWide(cp932Text);
    std::string out;
    bool inWide = false;
    for (const char16_t c : wide) {
        const bool plain = c >= 0x20 && c < 0x7F;
        // The run must be closed before a plain character is written, or a reader would take that
        // character for a hex digit.
        if (plain && inWide) {
            out += "\\X0\\";
            inWide = false;
        }
        if (plain) {
            if (c == '\'') {
                out += "''";
            } else if (c == '\\') {
                out += "\\\\";
            } else {
                out += static_cast<char>(c);
            }
            continue;
        }
        // Neighbouring characters outside ASCII share one run, so the opening mark is written only
        // for the first.
        if (!inWide) {
            out += "\\X2\\";
            inWide = true;
        }
        static const char Hex[] = "0123456789ABCDEF";
        // Writes four digits, highest first, zeros included, because the reader takes groups of
        // fixed width. A surrogate pair comes out as two groups.
        for (int shift = 12; shift >= 0; shift -= 4) {
            out += Hex[(c >> shift) & 0xF];
        }
    }
    // Text that ends in a wide character still has its run open here.
    if (inWide) {
        out += "\\X0\\";
    }
    return out;
}
