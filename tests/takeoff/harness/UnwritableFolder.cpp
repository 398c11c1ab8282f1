// The folder's permissions and, for root, the file-size limit, both given back at the end.
#include "harness/UnwritableFolder.h"

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace harness {

UnwritableFolder::UnwritableFolder(const std::filesystem::path& folder) : m_folder(folder) {
    ::chmod(folder.c_str(), 0555);
    if (::geteuid() == 0) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_limit);
        rlimit tight = m_limit;
        tight.rlim_cur = 8;
        ::setrlimit(RLIMIT_FSIZE, &tight);
        m_limited = true;
    }
}

UnwritableFolder::~UnwritableFolder() {
    if (m_limited) {
        ::setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    ::chmod(m_folder.c_str(), 0755);
}

} // namespace harness
