// Programmatic identifiers to object creators.
#include "platform/automation/ClassFactory.h"

#include <cctype>
#include <new>

namespace automation {

namespace {
// Register, Unregister, IsRegistered and Create go through this folding, so "Lib.Shape" and
// "LIB.shape" both reach the entry "lib.shape". The cast to unsigned char matters because
// std::tolower is undefined for negative char values.
std::string Key(std::string_view progId) {
    std::string key(progId);
    for (char& c : key) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}
} // namespace

bool ClassFactory::Register(std::string_view progId, Creator creator) {
    if (progId.empty() || !creator) {
        return false;
    }
    // Assignment through operator[] lets a repeated registration replace the creator, where
    // emplace would keep the old one.
    m_Classes[Key(progId)] = std::move(creator);
    return true;
}

bool ClassFactory::Unregister(std::string_view progId) {
    return m_Classes.erase(Key(progId)) != 0;
}

bool ClassFactory::IsRegistered(std::string_view progId) const {
    return m_Classes.count(Key(progId)) != 0;
}

std::unique_ptr<DispatchObject> ClassFactory::Create(std::string_view progId) const {
    const auto found = m_Classes.find(Key(progId));
    if (found == m_Classes.end()) {
        return nullptr;
    }
    try {
        // Exceptions other than bad_alloc pass through to the caller.
        return found->second();
    } catch (const std::bad_alloc&) {
        return nullptr; // no object is made when the allocation fails
    }
}

} // namespace automation
