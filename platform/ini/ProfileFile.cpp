// Profile (INI) files: parsing of CP932 bytes into sections and keys, look-ups that fold ASCII
// case only, in-place writes, and the atomic replace that saves them.
#include "platform/ini/ProfileFile.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/WholeFile.h"
#include "platform/text/Cp932.h"

#include <climits>

namespace ini {

namespace {

// Holds a file's bytes as one string and lays an index of lines, sections and keys over it. Parse
// builds that index anew after each load and edit, and look-ups reach it through folded names, so
// the first section or key of a name wins. SetString changes only the bytes at the recorded
// offsets, which leaves comments, order and spacing elsewhere as they were. The free functions at
// the end load the file afresh on each call, and the writing one then saves the whole of it.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Blanks are below 0x40, so they are never the trail byte of a double-byte character and can
// be trimmed byte by byte.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Position of the first `c` that is a character of its own, not the trail byte of a
// double-byte character; npos when there is none.
std::size_t FindSingleByte(std::string_view text, char c, std::size_t from = 0) {
    std::size_t i = from;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        // A lead byte that ends the text has no partner, so it is compared and stepped over as a
        // single byte.
        if (cp932::IsLeadByte(b) && i + 1 < text.size()) {
            i += 2;
            continue;
        }
        if (text[i] == c)
            return i;
        ++i;
    }
    return std::string_view::npos;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// A name that the parser would read back unchanged.
bool IsStorableName(std::string_view name) {
    return !name.empty() && !HasLineBreak(name) && Trim(name).size() == name.size();
}

// Reads an optional sign and the digits right after it, stopping at the first other character:
// "-12abc" gives -12, while "abc", "- 5" and an empty text give 0.
int LeadingInt(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // Growth stops once the value is past 2147483648, so it cannot overflow a long long
        // however many digits follow, yet it stays large enough to be clamped below. "99999999999"
        // stops at 9999999999 and comes out as INT_MAX.
        if (value <= static_cast<long long>(INT_MAX) + 1)
            value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

// Gives the form under which both indexes store names, so every look-up must fold the same way.
// Double-byte characters are skipped whole: the trail byte of 0x83 0x41 equals 'A', and lowering
// it would make a different character.
std::string FoldName(std::string_view name) {
    std::string folded(name);
    std::size_t i = 0;
    while (i < folded.size()) {
        const auto b = static_cast<unsigned char>(folded[i]);
        if (cp932::IsLeadByte(b) && i + 1 < folded.size()) {
            i += 2;
            continue;
        }
        if (b >= 'A' && b <= 'Z')
            folded[i] = static_cast<char>(b - 'A' + 'a');
        ++i;
    }
    return folded;
}

ProfileFile::ProfileFile(std::string bytes) : m_bytes(std::move(bytes)) {
    Parse();
}

// The old content is replaced and parsed again whatever the outcome, so the index always matches
// m_bytes, even after a failed read. Every status but Failed counts as success.
bool ProfileFile::Load(const std::filesystem::path& path) {
    std::string bytes;
    const files::ReadStatus status = files::ReadWholeFile(path, MaxFileBytes, bytes);
    m_bytes = std::move(bytes);
    Parse();
    return status != files::ReadStatus::Failed;
}

bool ProfileFile::Save(const std::filesystem::path& path) const {
    return files::ReplaceFileAtomically(path, m_bytes);
}

void ProfileFile::Parse() {
    m_lines.clear();
    m_sections.clear();
    m_sectionIndex.clear();

    const std::size_t size = m_bytes.size();
    std::size_t pos = 0;
    while (pos < size) {
        std::size_t end = pos;
        while (end < size && m_bytes[end] != '\r' && m_bytes[end] != '\n')
            ++end;
        // 2 for CR LF, 1 for a lone CR or LF, 0 for a last line without a break. "a=1\r\nb=2"
        // gives offset 0, length 3, break 2, then offset 5, length 3, break 0.
        std::size_t breakLength = 0;
        if (end < size)
            breakLength =
                (m_bytes[end] == '\r' && end + 1 < size && m_bytes[end + 1] == '\n') ? 2 : 1;
        m_lines.push_back({pos, end - pos, breakLength});
        pos = end + breakLength;
    }

    const std::string_view all(m_bytes);
    Section* current = nullptr;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        std::string_view raw = all.substr(line.offset, line.length);
        // Only the start of an overlong line is interpreted; m_lines keeps its full length, so a
        // rewrite of its value also replaces the part beyond the cut.
        raw = raw.substr(0, cp932::SafeByteCount(raw, MaxLineBytes));
        std::size_t lead = 0;
        while (lead < raw.size() && IsBlank(raw[lead]))
            ++lead;
        const std::string_view text = raw.substr(lead);
        if (text.empty())
            continue;
        if (text.front() == '[') {
            // ']' is 0x5D, which can also be a trail byte, hence the character-wise search.
            // Without a closing bracket the name runs to the end of the line; text after the
            // bracket is ignored.
            const std::size_t close = FindSingleByte(text, ']', 1);
            const std::string_view name =
                Trim(text.substr(1, close == std::string_view::npos ? text.size() - 1 : close - 1));
            // The header counts as the section's last content line at first, so a key added to an
            // empty section lands right below it.
            m_sections.push_back({std::string(name), i, i, {}, {}});
            // Taken again after each push_back, which may move the sections in memory.
            current = &m_sections.back();
            // try_emplace keeps the first entry: a later section of the same name is stored, but
            // look-ups do not reach its keys.
            m_sectionIndex.try_emplace(FoldName(name), m_sections.size() - 1);
            continue;
        }
        if (current == nullptr)
            continue;
        // Comments and lines without '=' count as content, blank lines do not, so a new key goes
        // above the blank lines that separate this section from the next.
        current->lastContentLine = i;
        if (text.front() == ';')
            continue;
        // '=' is 0x3D, below every trail byte, so a plain search is enough here.
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = Trim(text.substr(0, equals));
        if (name.empty())
            continue;
        std::string_view value = Trim(text.substr(equals + 1));
        // One matching outer pair of quotes is dropped; a lone quote or an unmatched pair stays in
        // the value.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // A rewrite keeps the blanks that follow '=' and replaces the rest of the line.
        std::size_t valueStart = equals + 1;
        while (valueStart < text.size() && IsBlank(text[valueStart]))
            ++valueStart;
        // An offset into m_bytes: for "  k = v" starting at 10 it is 10 + 2 + 4 = 16, the 'v'. For
        // a quoted value it is the opening quote, so a rewrite replaces the quotes too.
        const std::size_t valueOffset = line.offset + lead + valueStart;
        current->keys.push_back({std::string(name), std::string(value), i, valueOffset});
        current->keyIndex.try_emplace(FoldName(name), current->keys.size() - 1);
    }
}

// The pointer leads into m_sections and is good only until the next Parse.
const ProfileFile::Section* ProfileFile::FindSection(std::string_view section) const {
    const auto found = m_sectionIndex.find(FoldName(section));
    return found == m_sectionIndex.end() ? nullptr : &m_sections[found->second];
}

const ProfileFile::Key* ProfileFile::FindKey(std::string_view section, std::string_view key) const {
    const Section* owner = FindSection(section);
    if (owner == nullptr)
        return nullptr;
    const auto found = owner->keyIndex.find(FoldName(key));
    return found == owner->keyIndex.end() ? nullptr : &owner->keys[found->second];
}

// The first break found sets the style for added lines; a file without any gets CR LF.
std::string_view ProfileFile::LineBreak() const {
    for (const Line& line : m_lines)
        if (line.breakLength > 0)
            return std::string_view(m_bytes).substr(line.offset + line.length, line.breakLength);
    return "\r\n";
}

bool ProfileFile::HasSection(std::string_view section) const {
    return FindSection(section) != nullptr;
}

bool ProfileFile::HasKey(std::string_view section, std::string_view key) const {
    return FindKey(section, key) != nullptr;
}

std::string ProfileFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
    const Key* found = FindKey(section, key);
    return found ? found->value : std::string(defaultValue);
}

// The default serves only for a missing key; a key whose value has no leading number gives 0.
int ProfileFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
    const Key* found = FindKey(section, key);
    return found ? LeadingInt(found->value) : defaultValue;
}

std::vector<std::string> ProfileFile::GetSectionNames() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        // Only the first section of each name is listed.
        if (m_sectionIndex.at(FoldName(m_sections[i].name)) == i)
            names.push_back(m_sections[i].name);
    }
    return names;
}

std::vector<std::string> ProfileFile::GetKeyNames(std::string_view section) const {
    std::vector<std::string> names;
    const Section* owner = FindSection(section);
    if (owner == nullptr)
        return names;
    for (std::size_t i = 0; i < owner->keys.size(); ++i) {
        if (owner->keyIndex.at(FoldName(owner->keys[i].name)) == i)
            names.push_back(owner->keys[i].name);
    }
    return names;
}

bool ProfileFile::SetString(std::string_view section, std::string_view key,
                            std::string_view value) {
    // An unescaped ']' would end the name early when read back; one that is a trail byte is
    // accepted.
    if (!IsStorableName(section) || FindSingleByte(section, ']') != std::string_view::npos)
        return false;
    // A key starting with ';' or '[' would be read back as a comment or a section header.
    if (!IsStorableName(key) || key.find('=') != std::string_view::npos || key.front() == ';' ||
        key.front() == '[')
        return false;
    // A break would split the value, and its remainder would be parsed as a line of its own.
    if (HasLineBreak(value))
        return false;

    // Copied, because the view may point into m_bytes, which the edits below change.
    const std::string lineBreak(LineBreak());
    if (const Key* found = FindKey(section, key)) {
        const Line& line = m_lines[found->line];
        m_bytes.replace(found->valueOffset, line.offset + line.length - found->valueOffset, value);
    } else if (const Section* owner = FindSection(section)) {
        std::string entry(key);
        entry += '=';
        entry += value;
        const Line& last = m_lines[owner->lastContentLine];
        // A line without a break is the last of the file, so the break must go before the new
        // entry instead of after it.
        if (last.breakLength > 0) {
            m_bytes.insert(last.offset + last.length + last.breakLength, entry + lineBreak);
        } else {
            m_bytes.insert(last.offset + last.length, lineBreak + entry);
        }
    } else {
        // An unterminated last line is closed first, or the header would become part of it.
        if (!m_bytes.empty() && m_bytes.back() != '\n' && m_bytes.back() != '\r')
            m_bytes += lineBreak;
        m_bytes += '[';
        m_bytes += section;
        m_bytes += ']';
        m_bytes += lineBreak;
        m_bytes += key;
        m_bytes += '=';
        m_bytes += value;
        m_bytes += lineBreak;
    }
    // The edit shifts the bytes behind it, so all recorded offsets and line numbers are stale
    // until this runs.
    Parse();
    return true;
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t size,
                                    const std::filesystem::path& file) {
    // Also keeps size - 1 below from wrapping round to a huge limit.
    if (size == 0)
        return {};
    ProfileFile profile;
    profile.Load(file);
    std::string value;
    // A key that is present but empty gives an empty text, not the default.
    if (profile.HasKey(section, key)) {
        value = profile.GetString(section, key);
    } else {
        // Only trailing blanks of the default are dropped; leading ones are kept.
        while (!defaultValue.empty() && IsBlank(defaultValue.back()))
            defaultValue.remove_suffix(1);
        value = std::string(defaultValue);
    }
    // The size includes room for a terminating null, as in the Windows call of this name: 6 allows
    // at most 5 bytes.
    return cp932::TruncateBytes(value, size - 1);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::filesystem::path& file) {
    ProfileFile profile;
    profile.Load(file);
    return profile.GetInt(section, key, defaultValue);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::filesystem::path& file) {
    ProfileFile profile;
    // Going on after a failed read would replace the file with little more than the new entry.
    if (!profile.Load(file))
        return false;
    if (!profile.SetString(section, key, value))
        return false;
    return profile.Save(file);
}

} // namespace ini
