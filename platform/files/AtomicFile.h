// Replacing a file as a whole: a save must never destroy the previous good file.
//
// The new bytes go to a temporary file in the target's own folder (so the rename cannot cross
// file systems), are flushed to the disk, and the temporary file is then renamed over the
// target. Whatever happens before the rename (a full disk, a size limit, a crash) leaves the
// target exactly as it was; afterwards it holds all of the new bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// Writes `bytes` to `path` through a temporary file beside it. A symbolic link (or a chain of
// them) is followed and the file it names is replaced, so the link stays a link; a replaced file
// keeps its permission bits, a new one gets 0666 less the umask. True when the rename has
// happened (the folder entry is then flushed as well). False when anything failed: the
// temporary file is removed, the target is untouched, and `error`, when given, says what went
// wrong. A target that exists but is not a regular file is refused.
bool ReplaceFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                           std::string* error = nullptr);
bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                           std::string* error = nullptr);

// The same replacement for a file written in pieces (a print job streamed to disk): Open makes
// the temporary file, Write appends, Commit flushes and renames it over the target. Until the
// commit the target is untouched; a writer destroyed or discarded before it removes the
// temporary file. After a failed write every further write fails and Commit refuses.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    bool Open(const std::filesystem::path& path, std::string* error = nullptr);
    bool IsOpen() const { return m_fd >= 0; }
    bool Write(const void* data, std::size_t size);
    bool Commit(std::string* error = nullptr);
    void Discard();

private:
    std::filesystem::path m_target;
    std::filesystem::path m_folder;
    std::string m_temporary;
    int m_fd = -1;
    int m_writeError = 0; // errno of the first failed write
};

// True when `name` is exactly the name a replacement of the file named `target` gives its
// temporary file: "." + the target's file name (cut as Open cuts it) + "." + six letters or
// digits.
bool IsTemporaryNameOf(const std::filesystem::path& target, const std::string& name);

// The temporary files replacements of `path` left behind when they were cut short (the program
// killed while it wrote; a large drawing leaves a file as large): the regular files in the
// folder of the file a replacement would write (links followed as ReplaceFileAtomically
// follows them) whose names IsTemporaryNameOf takes, removed. Answers the ones removed. Call it
// only while no one else can be replacing that file (its lock held): a replacement in
// progress writes such a file too.
std::vector<std::filesystem::path> RemoveLeftoverTemporaryFiles(const std::filesystem::path& path);

} // namespace files
