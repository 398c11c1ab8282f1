// The device a fuzzed drawing is drawn into: it keeps the device state, answers metrics like
// the recording device, and only counts the figures, so drawing costs nothing but the calls.
// A file whose drawing never ends then shows as a time-out, not as memory running out.
#pragma once

#include "platform/gdi/RecordingDeviceContext.h"

#include <cstdint>
#include <memory>

namespace fuzzing {

// Stands in for a drawing surface by keeping pen, brush, text and position state while reducing
// each drawing call to one increment of a counter. State setters go straight to the base class,
// past the recording layer, so memory does not grow with the number of figures. Drawing calls
// ignore their geometry and report success. Memory contexts created from this one share its
// counter, so the total read at the end includes what was drawn into them.
class CountingDeviceContext : public gdi::RecordingDeviceContext {
public:
    // Without a count the context starts its own total at 0; given one, it continues from the
    // value already there. The pointer is tested before it is moved from, so m_count is never null
    // and needs no check elsewhere.
    explicit CountingDeviceContext(std::int32_t width = 400, std::int32_t height = 280,
                                   std::shared_ptr<std::uint64_t> count = nullptr)
        : gdi::RecordingDeviceContext(width, height),
          m_count(count ? std::move(count) : std::make_shared<std::uint64_t>(0)) {}

    std::uint64_t Count() const { return *m_count; }

    // The state setters store the value and record nothing.
    gdi::Pen SelectPen(const gdi::Pen& pen) override { return DeviceContextBase::SelectPen(pen); }
    // The qualified base call skips virtual dispatch and the recording override; an unqualified
    // call would recurse into this method.
    gdi::Brush SelectBrush(const gdi::Brush& brush) override {
        return DeviceContextBase::SelectBrush(brush);
    }
    gdi::LogFont SelectFont(const gdi::LogFont& font) override {
        return DeviceContextBase::SelectFont(font);
    }
    gdi::RasterOp SetRop2(gdi::RasterOp op) override { return DeviceContextBase::SetRop2(op); }
    gdi::BkMode SetBkMode(gdi::BkMode mode) override { return DeviceContextBase::SetBkMode(mode); }
    gdi::ColorRef SetBkColor(gdi::ColorRef color) override {
        return DeviceContextBase::SetBkColor(color);
    }
    gdi::ColorRef SetTextColor(gdi::ColorRef color) override {
        return DeviceContextBase::SetTextColor(color);
    }
    std::uint32_t SetTextAlign(std::uint32_t flags) override {
        return DeviceContextBase::SetTextAlign(flags);
    }
    int SetTextCharacterExtra(int extra) override {
        return DeviceContextBase::SetTextCharacterExtra(extra);
    }
    gdi::PolyFillMode SetPolyFillMode(gdi::PolyFillMode mode) override {
        return DeviceContextBase::SetPolyFillMode(mode);
    }
    int SetStretchBltMode(int mode) override { return DeviceContextBase::SetStretchBltMode(mode); }
    gdi::Point SetBrushOrg(gdi::Point origin) override {
        return DeviceContextBase::SetBrushOrg(origin);
    }
    // Raises the total by one for a clip change too, null region included, and does not keep the
    // region.
    void SelectClipRgn(const gdi::Region*) override { ++*m_count; }
    gdi::Point MoveTo(std::int32_t x, std::int32_t y) override {
        return DeviceContextBase::MoveTo(x, y);
    }

    // The position must follow the line's end, as the next segment starts there: MoveTo(0, 0) then
    // LineTo(10, 0) leaves it at (10, 0) with one figure counted.
    bool LineTo(std::int32_t x, std::int32_t y) override {
        DeviceContextBase::MoveTo(x, y);
        return Counted();
    }
    // One call is one figure however many points it has, even none.
    bool Polyline(std::span<const gdi::Point>) override { return Counted(); }
    bool Polygon(std::span<const gdi::Point>) override { return Counted(); }
    bool Rectangle(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
        return Counted();
    }
    bool Ellipse(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
        return Counted();
    }
    bool Arc(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
             std::int32_t, std::int32_t) override {
        return Counted();
    }
    bool FillRect(const gdi::Rect&, const gdi::Brush&) override { return Counted(); }
    bool PaintRgn(const gdi::Region&) override { return Counted(); }
    bool FillRgn(const gdi::Region&, const gdi::Brush&) override { return Counted(); }
    bool TextOut(std::int32_t, std::int32_t, std::u16string_view) override { return Counted(); }
    bool BitBlt(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const gdi::DeviceContext&,
                std::int32_t, std::int32_t, gdi::BlitOp) override {
        return Counted();
    }
    bool StretchBlt(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    const gdi::DeviceContext&, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t, gdi::BlitOp) override {
        return Counted();
    }
    bool StretchDIBits(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                       std::int32_t, std::int32_t, std::int32_t, const gdi::DibView&,
                       gdi::BlitOp) override {
        return Counted();
    }
    // A back buffer counts into the same total.
    std::unique_ptr<gdi::DeviceContext> CreateMemoryDC(std::int32_t width,
                                                       std::int32_t height) const override {
        // A zero or negative size yields null, so callers must test the result before drawing.
        if (width <= 0 || height <= 0) {
            return nullptr;
        }
        return std::make_unique<CountingDeviceContext>(width, height, m_count);
    }

private:
    // Returns true so that drawing code sees success and carries on.
    bool Counted() {
        ++*m_count;
        return true;
    }

    // Shared ownership keeps the total valid whichever context is destroyed first, and lets the
    // const CreateMemoryDC hand on a writable counter. The increment is not atomic, so contexts
    // sharing it must stay on one thread.
    std::shared_ptr<std::uint64_t> m_count;
};

} // namespace fuzzing
