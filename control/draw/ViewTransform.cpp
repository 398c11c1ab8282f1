// World-to-device and device-to-world conversions of the view.
#include "draw/ViewTransform.h"

#include "draw/CDrawSettings.h"

#include <cmath>
#include <limits>

namespace {

double ClientWidth(const CDrawSettings& s) {
    return static_cast<double>(s.m_ClientRect.right) - static_cast<double>(s.m_ClientRect.left);
}

double ViewWidth(const CDrawSettings& s) {
    return s.m_ViewArea[2] - s.m_ViewArea[0];
}

// A pixel distance in world units, V * pixels / W in that order; 0 for a zero-width client,
// where every pixel maps to the view origin.
double PixelsToWorld(const CDrawSettings& s, double pixels) {
    const double w = ClientWidth(s);
    return w != 0.0 ? ViewWidth(s) * pixels / w : 0.0;
}

// For d within the 32-bit range, which every caller has checked: the conversion truncates
// toward zero as std::trunc would, without a library call per coordinate.
std::int32_t RoundHalfAwayFromZero(double d) {
    return static_cast<std::int32_t>(d >= 0.0 ? d + 0.5 : d - 0.5);
}

// The unrounded device coordinates of a world point; false when the view has no width.
bool DeviceCoordinates(const CDrawSettings& s, double x, double y, double& dx, double& dy) {
    const double v = ViewWidth(s);
    if (v == 0.0) {
        return false;
    }
    const double w = ClientWidth(s);
    dx = (x - s.m_ViewArea[0]) * w / v + s.m_ClientRect.left;
    dy = s.m_ClientRect.bottom - (y - s.m_ViewArea[1]) * w / v;
    return true;
}

// Both coordinates within lo to 2147483647; NaN never is.
bool InRange(double dx, double dy, double lo) {
    constexpr double hi = 2147483647.0;
    return dx >= lo && dx <= hi && dy >= lo && dy <= hi;
}

} // namespace

std::int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t WorldToDeviceLength(const CDrawSettings& s, double length) {
    const double v = ViewWidth(s);
    if (v == 0.0) {
        return 0;
    }
    return TruncateToInt32(ClientWidth(s) * length / v + 0.5);
}

double DeviceToWorldLength(const CDrawSettings& s, std::int32_t pixels) {
    return PixelsToWorld(s, pixels);
}

int DeviceToWorld(const CDrawSettings& s, std::int32_t px, std::int32_t py, double& x, double& y) {
    x = s.m_ViewArea[0] + PixelsToWorld(s, static_cast<double>(px) - s.m_ClientRect.left);
    y = s.m_ViewArea[1] + PixelsToWorld(s, static_cast<double>(s.m_ClientRect.bottom) - py);
    return 1;
}

int DeviceToWorld(std::int32_t px, std::int32_t py, double& x, double& y) {
    return DeviceToWorld(*CurrentDrawSettings, px, py, x, y);
}

int WorldToDevicePoint(const CDrawSettings& s, double x, double y, gdi::Point& point) {
    double dx = 0.0;
    double dy = 0.0;
    if (!DeviceCoordinates(s, x, y, dx, dy) || !InRange(dx, dy, -2147483648.0)) {
        return 0;
    }
    point.x = RoundHalfAwayFromZero(dx);
    point.y = RoundHalfAwayFromZero(dy);
    return 1;
}

int WorldToDevicePoint(double x, double y, gdi::Point& point) {
    return WorldToDevicePoint(*CurrentDrawSettings, x, y, point);
}

int WorldToDevice(const CDrawSettings& s, double x, double y, std::int32_t& px, std::int32_t& py) {
    return DeviceMapping(s).Map(x, y, px, py) ? 1 : 0;
}

DeviceMapping::DeviceMapping(const CDrawSettings& s)
    : m_x0(s.m_ViewArea[0]), m_y0(s.m_ViewArea[1]), m_client(ClientWidth(s)), m_view(ViewWidth(s)),
      m_left(s.m_ClientRect.left), m_bottom(s.m_ClientRect.bottom) {}
