// The table of the takeoff list's measuring modes by exit code.
#include "list/ListMeasureMode.h"

#include <map>

namespace ListMeasureModes {
namespace {

// Keeps one factory per exit code in a table built on first use, so a registration made during
// static initialisation already finds it.
std::map<std::int16_t, ListMeasureModeFactory>& Table() {
    static std::map<std::int16_t, ListMeasureModeFactory> table;
    return table;
}

} // namespace

void Register(std::int16_t exitCode, ListMeasureModeFactory factory) {
    if (factory) {
        // A second registration for the same code replaces the first.
        Table()[exitCode] = std::move(factory);
    } else {
        Table().erase(exitCode);
    }
}

bool IsRegistered(std::int16_t exitCode) {
    return Table().count(exitCode) != 0;
}

std::unique_ptr<IListMeasureMode> Create(std::int16_t exitCode) {
    const auto it = Table().find(exitCode);
    if (it == Table().end()) {
        return nullptr;
    }
    // The factory runs on each call, so no state carries over through the table itself.
    return it->second();
}

std::vector<std::int16_t> ExitCodes() {
    std::vector<std::int16_t> codes;
    // The map iterates by key, so the codes come out ascending.
    for (const auto& [code, factory] : Table()) {
        codes.push_back(code);
    }
    return codes;
}

} // namespace ListMeasureModes
