// The process's table of device-context handles.
#include "platform/gdi/DcHandles.h"

#include <mutex>
#include <unordered_map>

namespace gdi {

namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<std::int32_t, DeviceContext*> contexts;
    // Handles start well away from small numbers a host might pass by mistake.
    std::int32_t next = 0x00010000;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

} // namespace

std::int32_t RegisterDeviceContext(DeviceContext& dc) {
    HandleTable& t = Table();
    const std::lock_guard<std::mutex> guard(t.lock);
    const std::int32_t handle = t.next;
    t.next = t.next == 0x7FFFFFFF ? 0x00010000 : t.next + 1;
    t.contexts[handle] = &dc;
    return handle;
}

void UnregisterDeviceContext(std::int32_t handle) {
    HandleTable& t = Table();
    const std::lock_guard<std::mutex> guard(t.lock);
    t.contexts.erase(handle);
}

DeviceContext* DeviceContextFromHandle(std::int32_t handle) {
    HandleTable& t = Table();
    const std::lock_guard<std::mutex> guard(t.lock);
    const auto it = t.contexts.find(handle);
    return it != t.contexts.end() ? it->second : nullptr;
}

} // namespace gdi
