// The fixed-point stepping of one-pixel solid lines, pixel for pixel as the raster engine's
// aliased cosmetic stroker steps them.
#include "platform/gdi/qt/ThinLines.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace gdi {

namespace {

// The way the last drawn line of a batch ran along its major axis.
enum Run : int { kNoRun = 0, kDown = 1, kUp = 2, kRight = 4, kLeft = 8 };
constexpr int kVerticalRuns = kDown | kUp;
constexpr int kHorizontalRuns = kRight | kLeft;

// minor / major in 16.16 fixed point, truncated toward zero; |minor| <= |major|.
int FixedStep(int minor, int major) {
    if (minor == 0) {
        return 0;
    }
    // The narrow division where it is exact: it is several times faster.
    if (minor >= -0x7FFF && minor <= 0x7FFF) {
        return minor * 65536 / major;
    }
    return static_cast<int>(static_cast<std::int64_t>(minor) * 65536 / major);
}

// A coordinate in 26.6 fixed point, truncated toward zero.
int ToFixed(double v) {
    return static_cast<int>(v * 64.0);
}

// Cuts the line to x within [xlo, xhi], then y within [ylo, yhi], moving an end along the line
// onto the bound it lies beyond, in the engine's floating-point steps (which decide the pixels
// of a cut line). False when an end cannot be moved because the whole line lies beyond.
bool CutToBounds(double& x1, double& y1, double& x2, double& y2, double xlo, double xhi, double ylo,
                 double yhi) {
    if (x1 < xlo) {
        if (x2 <= xlo) {
            return false;
        }
        y1 += (y2 - y1) / (x2 - x1) * (xlo - x1);
        x1 = xlo;
    } else if (x1 > xhi) {
        if (x2 >= xhi) {
            return false;
        }
        y1 += (y2 - y1) / (x2 - x1) * (xhi - x1);
        x1 = xhi;
    }
    if (x2 < xlo) {
        y2 += (y2 - y1) / (x2 - x1) * (xlo - x2);
        x2 = xlo;
    } else if (x2 > xhi) {
        y2 += (y2 - y1) / (x2 - x1) * (xhi - x2);
        x2 = xhi;
    }
    if (y1 < ylo) {
        if (y2 <= ylo) {
            return false;
        }
        x1 += (x2 - x1) / (y2 - y1) * (ylo - y1);
        y1 = ylo;
    } else if (y1 > yhi) {
        if (y2 >= yhi) {
            return false;
        }
        x1 += (x2 - x1) / (y2 - y1) * (yhi - y1);
        y1 = yhi;
    }
    if (y2 < ylo) {
        x2 += (x2 - x1) / (y2 - y1) * (ylo - y2);
        y2 = ylo;
    } else if (y2 > yhi) {
        x2 += (x2 - x1) / (y2 - y1) * (yhi - y2);
        y2 = yhi;
    }
    return true;
}

class Writer {
public:
    Writer(const PixelRows& surface, std::uint32_t pixel) : m_s(surface), m_pixel(pixel) {}

    void Line(const Point& a, const Point& b) {
        if (a == b) {
            Plot(a.x, a.y);
            return;
        }
        double x1 = a.x;
        double y1 = a.y;
        double x2 = b.x;
        double y2 = b.y;
        // One pixel of margin around the image, so that a line's first and last pixel on the
        // image come out as if the line had not been cut.
        if (!CutToBounds(x1, y1, x2, y2, -1.0, m_s.width + 1.0, -1.0, m_s.height + 1.0)) {
            return;
        }
        const int fx1 = ToFixed(x1);
        const int fy1 = ToFixed(y1);
        const int fx2 = ToFixed(x2);
        const int fy2 = ToFixed(y2);
        const int adx = std::abs(fx2 - fx1);
        const int ady = std::abs(fy2 - fy1);
        if (adx < ady) {
            Step<true>(fy1, fx1, fy2, fx2);
        } else if (adx != 0) {
            Step<false>(fx1, fy1, fx2, fy2);
        }
    }

private:
    void Plot(std::int32_t x, std::int32_t y) {
        if (x >= 0 && x < m_s.width && y >= 0 && y < m_s.height) {
            m_s.bits[static_cast<std::ptrdiff_t>(y) * m_s.stride + x] = m_pixel;
        }
    }

    // One pixel per whole step of the major coordinate m from its first pixel centre up to
    // (not including) the last; the minor coordinate n follows in 16.16.
    template <bool Vertical> void Step(int m1, int n1, int m2, int n2) {
        const bool reversed = m1 > m2;
        if (reversed) {
            std::swap(m1, m2);
            std::swap(n1, n2);
        }
        const int run = Vertical ? (reversed ? kUp : kDown) : (reversed ? kLeft : kRight);
        const int step = FixedStep(n2 - n1, m2 - m1);
        int n = n1 * 1024;
        // Running back along the previous line's axis: that end reaches half a pixel further.
        if ((m_lastRun ^ (Vertical ? kVerticalRuns : kHorizontalRuns)) == run) {
            if (reversed) {
                m2 += 32;
            } else {
                m1 -= 32;
                n -= step >> 1;
            }
        }
        int m = (m1 + 32) >> 6;
        const int end = (m2 + 32) >> 6;
        if (m == end) {
            return;
        }
        n += ((m * 64) + (step > 0 ? 32 : 0) - m1) * step >> 6;
        m_lastRun = run;
        // Only the pixels on the image: the major range is cut to it (the minor coordinate
        // moved on as the steps would have moved it), the minor one is tested per pixel.
        const int majorSize = Vertical ? m_s.height : m_s.width;
        const auto minorSize = static_cast<unsigned>(Vertical ? m_s.width : m_s.height);
        if (m < 0) {
            n += -m * step;
            m = 0;
        }
        const int last = std::min(end, majorSize);
        if (Vertical) {
            for (; m < last; ++m, n += step) {
                if (static_cast<unsigned>(n >> 16) < minorSize) {
                    m_s.bits[static_cast<std::ptrdiff_t>(m) * m_s.stride + (n >> 16)] = m_pixel;
                }
            }
        } else if (step == 0) {
            Span(m, last, n >> 16);
        } else {
            for (; m < last; ++m, n += step) {
                if (static_cast<unsigned>(n >> 16) < minorSize) {
                    m_s.bits[static_cast<std::ptrdiff_t>(n >> 16) * m_s.stride + m] = m_pixel;
                }
            }
        }
    }

    // Pixels x0 to x1 - 1 of row y, x0 and x1 within the image.
    void Span(int x0, int x1, int y) {
        if (y < 0 || y >= m_s.height) {
            return;
        }
        std::uint32_t* row = m_s.bits + static_cast<std::ptrdiff_t>(y) * m_s.stride;
        for (int x = x0; x < x1; ++x) {
            row[x] = m_pixel;
        }
    }

    const PixelRows& m_s;
    std::uint32_t m_pixel;
    int m_lastRun = kNoRun;
};

} // namespace

void DrawThinLines(const PixelRows& surface, std::span<const Point> points, std::uint32_t pixel) {
    if (!surface.bits || surface.width <= 0 || surface.height <= 0 ||
        surface.width > kMaxThinLineSurface || surface.height > kMaxThinLineSurface) {
        return;
    }
    Writer writer(surface, pixel);
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        writer.Line(points[i], points[i + 1]);
    }
}

} // namespace gdi
