// Creating automation objects by programmatic identifier, in process.
//
// There is no system registry on Linux: a module registers each of its creatable classes with
// a ClassFactory under its programmatic identifier (compared without regard to ASCII case),
// and a host creates objects from it by that identifier. Registering a class again replaces
// its creator and succeeds, as a repeated self-registration does; unregistering removes it.
#pragma once

#include "platform/automation/DispatchTable.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace automation {

class ClassFactory {
public:
    using Creator = std::function<std::unique_ptr<DispatchObject>()>;

    // Enters the class; false for an empty identifier or no creator.
    bool Register(std::string_view progId, Creator creator);
    // Removes the class; false when it was not registered.
    bool Unregister(std::string_view progId);
    bool IsRegistered(std::string_view progId) const;
    // A new object of the class; null when the class is not registered or its creation failed.
    std::unique_ptr<DispatchObject> Create(std::string_view progId) const;

private:
    std::unordered_map<std::string, Creator> m_Classes; // lower-case identifier
};

} // namespace automation
