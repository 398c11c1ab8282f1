// Device contexts as a host hands them over an automation interface: a 32-bit handle.
//
// The host registers the context it prepared (a printer context from its print dialog, a
// bitmap for a preview) and passes the handle; the member looks the context up for the call
// and neither keeps nor deletes it. Handles are never 0 and count upwards (over two thousand
// million before one comes round again), so a stale handle finds nothing rather than another
// context.
#pragma once

#include <cstdint>

namespace gdi {

class DeviceContext;

// A new handle for `dc`, which must stay alive until the handle is unregistered.
std::int32_t RegisterDeviceContext(DeviceContext& dc);
void UnregisterDeviceContext(std::int32_t handle);
// The context of a handle; null for 0, an unknown or an unregistered handle.
DeviceContext* DeviceContextFromHandle(std::int32_t handle);

// Registers a context for the lifetime of the object.
class DeviceContextHandle {
public:
    explicit DeviceContextHandle(DeviceContext& dc) : m_handle(RegisterDeviceContext(dc)) {}
    ~DeviceContextHandle() { UnregisterDeviceContext(m_handle); }
    DeviceContextHandle(const DeviceContextHandle&) = delete;
    DeviceContextHandle& operator=(const DeviceContextHandle&) = delete;
    std::int32_t Value() const { return m_handle; }

private:
    std::int32_t m_handle;
};

} // namespace gdi
