// Named flags: a count of open handles per name, on the user-interface thread only.
#include "framework/NamedFlag.h"

#include <map>

namespace {
std::map<std::string, int>& Handles() {
    static std::map<std::string, int> handles;
    return handles;
}
} // namespace

NamedFlag::NamedFlag(std::string name) : m_name(std::move(name)) {
    int& count = Handles()[m_name];
    m_existed = count > 0;
    ++count;
}

NamedFlag::~NamedFlag() {
    auto it = Handles().find(m_name);
    if (it != Handles().end() && --it->second <= 0) {
        Handles().erase(it);
    }
}

bool NamedFlag::Exists(const std::string& name) {
    auto it = Handles().find(name);
    return it != Handles().end() && it->second > 0;
}
