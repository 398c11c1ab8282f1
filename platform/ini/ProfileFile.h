// Profile (INI) files with the semantics the program's settings, masters and hatch patterns were
// written for: CP932 bytes, sections and keys found without regard to ASCII case, the first
// match winning, ';' comment lines, defaults for whatever is missing, and writes that change one
// line in place and keep every other byte of the file.
//
// File contents are outside input: every line is parsed only up to MaxLineBytes, files above
// MaxFileBytes are not read, and a file that could not be read is never overwritten.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ini {

// The form in which section and key names are compared: ASCII letters folded to lower case,
// double-byte CP932 characters kept byte for byte (their trail bytes may look like letters).
std::string FoldName(std::string_view name);

class ProfileFile {
public:
    // Larger files are refused rather than read (they cannot be settings files).
    static constexpr std::size_t MaxFileBytes = 64u * 1024u * 1024u;
    // Only this many bytes of a line take part in parsing; the rest of a longer line is kept
    // on write but never read as part of a name or value.
    static constexpr std::size_t MaxLineBytes = 32767;

    // An empty profile.
    ProfileFile() = default;
    // The profile held by `bytes` (the file's contents).
    explicit ProfileFile(std::string bytes);

    // Reads the file at `path`. A missing file gives an empty profile and true; a file that
    // exists but cannot be read, or is larger than MaxFileBytes, gives an empty profile and
    // false.
    bool Load(const std::filesystem::path& path);
    // Writes the bytes to `path` through a temporary file in the same folder that is flushed
    // and then renamed over the target, so the previous file survives any failure. A symbolic
    // link is followed and the file it names is replaced. True when the rename succeeded.
    bool Save(const std::filesystem::path& path) const;

    // The file's contents as they stand (after any SetString).
    const std::string& GetBytes() const { return m_bytes; }

    bool HasSection(std::string_view section) const;
    bool HasKey(std::string_view section, std::string_view key) const;
    // The value of the first `key` in the first section named `section`, with surrounding
    // blanks removed and one pair of enclosing quotes (" or ') taken off; `defaultValue` when
    // either is missing.
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue = {}) const;
    // The value read as an integer: optional blanks, an optional sign and the decimal digits
    // that follow, clamped to the int range; 0 when the value has no digits; `defaultValue`
    // when the key is missing.
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    // Section names in file order, each name once (the first spelling).
    std::vector<std::string> GetSectionNames() const;
    // Key names of the first section named `section`, in file order, each once.
    std::vector<std::string> GetKeyNames(std::string_view section) const;

    // Sets `key` of `section` to `value`: the value part of the key's line is replaced, or a
    // "key=value" line is added after the section's last non-blank line, or the section is
    // added at the end of the file. Every other byte stays as it was. False (nothing changed)
    // for an empty name, a name with surrounding blanks, a section name holding ']', a key
    // holding '=' or starting with ';' or '[', or any of them holding a line break.
    bool SetString(std::string_view section, std::string_view key, std::string_view value);

private:
    struct Line {
        std::size_t offset = 0;
        std::size_t length = 0; // without the line break
        std::size_t breakLength = 0;
    };
    struct Key {
        std::string name;
        std::string value;
        std::size_t line = 0;
        std::size_t valueOffset = 0; // where a rewrite of the value starts (after '=' and blanks)
    };
    struct Section {
        std::string name;
        std::size_t headerLine = 0;
        std::size_t lastContentLine = 0;
        std::vector<Key> keys;
        std::unordered_map<std::string, std::size_t> keyIndex; // folded name -> first key
    };

    void Parse();
    const Section* FindSection(std::string_view section) const;
    const Key* FindKey(std::string_view section, std::string_view key) const;
    // The line break new lines get: the file's first one, CR LF in a file without any.
    std::string_view LineBreak() const;

    std::string m_bytes;
    std::vector<Line> m_lines;
    std::vector<Section> m_sections;
    std::unordered_map<std::string, std::size_t> m_sectionIndex; // folded name -> first section
};

// The value of `key` in `section` of the profile file `file`, cut to at most size - 1 bytes
// without splitting a double-byte character, as a caller's buffer of `size` characters would
// receive it; `defaultValue` (without trailing blanks, cut the same way) when the file, the
// section or the key is missing or the file cannot be read.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t size,
                                    const std::filesystem::path& file);
// The value read as ProfileFile::GetInt reads it; `defaultValue` when missing.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::filesystem::path& file);
// Sets `key` of `section` in `file` (created when missing) and saves it. False when the file
// exists but cannot be read, when the names are refused (ProfileFile::SetString) or when the
// file cannot be written; the file is then unchanged.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::filesystem::path& file);

} // namespace ini
