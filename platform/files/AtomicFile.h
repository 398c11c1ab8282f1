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

} // namespace files
