// The mapping between world coordinates (doubles, y up) and the pixels of the device the
// control draws into (32-bit integers, y down).
//
// The mapping follows from two fields of a drawing state: `m_ViewArea`, the world rectangle
// shown, and `m_ClientRect`, the view's device rectangle. With W the client width in pixels and
// V the view width in world units, the scale is W / V pixels per world unit in both axes, and
// the world point (ViewArea x1, y1) lies at the device point (ClientRect left, bottom). The
// view's y2 and the client's top play no part: the world height shown follows from the scale.
// Nothing is cached, so a change of either rectangle takes effect at the next conversion.
//
// Each conversion comes in two forms: one on a given state, and one on the current state
// (`CurrentDrawSettings`), which the drawing code uses. A zero view width (V = 0) makes every
// world-to-device conversion fail and every world length 0 pixels; a zero client width (W = 0)
// makes every device-to-world conversion give the view origin and every pixel length 0.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstdint>

class CDrawSettings;

// `value` truncated toward zero as a 32-bit integer, held at the ends of that range; 0 for NaN.
std::int32_t TruncateToInt32(double value);

// A world length in pixels: W * length / V + 0.5 truncated toward zero (halves round up for the
// non-negative lengths callers pass).
std::int32_t WorldToDeviceLength(const CDrawSettings& s, double length);
// A pixel length in world units: V * pixels / W.
double DeviceToWorldLength(const CDrawSettings& s, std::int32_t pixels);
// The world point under a device pixel; always 1.
int DeviceToWorld(const CDrawSettings& s, std::int32_t px, std::int32_t py, double& x, double& y);
int DeviceToWorld(std::int32_t px, std::int32_t py, double& x, double& y);
// The device point of a world point, each coordinate rounded half away from zero. 0, with the
// point left unchanged, when a coordinate before rounding lies outside -2147483648 to
// 2147483647; else 1.
int WorldToDevicePoint(const CDrawSettings& s, double x, double y, gdi::Point& point);
int WorldToDevicePoint(double x, double y, gdi::Point& point);
// As WorldToDevicePoint, but each coordinate must lie within -2147483647 to 2147483647.
int WorldToDevice(const CDrawSettings& s, double x, double y, std::int32_t& px, std::int32_t& py);

// WorldToDevice of one state taken once for many points (the dashes of a line type): the
// rectangles are read when it is made, and each point costs only its own arithmetic, inline.
class DeviceMapping {
public:
    explicit DeviceMapping(const CDrawSettings& s);

    // As WorldToDevice on the state the mapping was made from, as that state was then.
    bool Map(double x, double y, std::int32_t& px, std::int32_t& py) const {
        if (m_view == 0.0) {
            return false;
        }
        const double dx = (x - m_x0) * m_client / m_view + m_left;
        const double dy = m_bottom - (y - m_y0) * m_client / m_view;
        constexpr double lo = -2147483647.0;
        constexpr double hi = 2147483647.0;
        if (!(dx >= lo && dx <= hi && dy >= lo && dy <= hi)) {
            return false;
        }
        // Rounded half away from zero; within the range checked a plain conversion truncates.
        px = static_cast<std::int32_t>(dx >= 0.0 ? dx + 0.5 : dx - 0.5);
        py = static_cast<std::int32_t>(dy >= 0.0 ? dy + 0.5 : dy - 0.5);
        return true;
    }

private:
    double m_x0;
    double m_y0;
    double m_client; // W
    double m_view;   // V
    double m_left;
    double m_bottom;
};
