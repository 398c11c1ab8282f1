// A folder nothing can be written into while the object lives, for tests of failed saves.
#pragma once

#include <filesystem>
#include <sys/resource.h>

namespace harness {

// Its permissions do not stop root, so a process running as root also gets a file-size limit,
// which makes the first write of any new file fail in the same place.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const std::filesystem::path& folder);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    std::filesystem::path m_folder;
    rlimit m_limit{};
    bool m_limited = false;
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace harness
