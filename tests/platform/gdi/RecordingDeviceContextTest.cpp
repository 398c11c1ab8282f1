// The recording device context: calls kept in order with the state figures were drawn in.
#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace gdi;

// Reduces each recorded call to its name, so that the order and number of calls can be checked
// with one vector comparison that prints both lists on failure.
std::vector<std::string> Names(const std::vector<DcCall>& calls) {
    std::vector<std::string> names;
    for (const DcCall& call : calls) {
        names.emplace_back(CallName(call));
    }
    return names;
}

TEST(RecordingDeviceContextTest, RecordsEveryCallInOrderWithFigureState) {
    RecordingDeviceContext dc;
    const Pen red{PenStyle::Dash, 1, Rgb(255, 0, 0)};
    // Nothing was selected before this, so the pen handed back is the context's initial one,
    // compared with Pen{} below.
    const Pen previous = dc.SelectPen(red);
    // XorPen holds for the line, the polyline and the polygon, then CopyPen replaces it before the
    // ellipse. The checks on both sides of that change show that a record keeps the state of its
    // own moment, not the last one set.
    dc.SetRop2(RasterOp::XorPen);
    dc.MoveTo(1, 2);
    dc.LineTo(30, 40);
    const Point pts[] = {{0, 0}, {5, 0}, {5, 5}};
    dc.Polyline(pts);
    dc.SelectBrush(Brush::NullBrush());
    dc.SetPolyFillMode(PolyFillMode::Winding);
    dc.Polygon(pts);
    dc.SetRop2(RasterOp::CopyPen);
    dc.Ellipse(0, 0, 11, 11);
    // The first four numbers are the bounding box; the last two pairs come back as the record's
    // start (20, 5) and end (5, -20).
    dc.Arc(0, 0, 11, 11, 20, 5, 5, -20);
    dc.Rectangle(1, 1, 4, 4);
    dc.TextOut(3, 4, u"平面図");

    EXPECT_EQ(previous, Pen{});
    EXPECT_EQ(Names(dc.Calls()),
              (std::vector<std::string>{"SelectPen", "SetRop2", "MoveTo", "LineTo", "Polyline",
                                        "SelectBrush", "SetPolyFillMode", "Polygon", "SetRop2",
                                        "Ellipse", "Arc", "Rectangle", "TextOut"}));
    // Selections, mode changes and MoveTo are left out of this list, so 7 of the 13 calls remain.
    EXPECT_EQ(Names(dc.DrawingCalls()),
              (std::vector<std::string>{"LineTo", "Polyline", "Polygon", "Ellipse", "Arc",
                                        "Rectangle", "TextOut"}));

    // The indices count every call, setters included: SelectPen is 0, SetRop2 1, MoveTo 2, LineTo
    // 3. A call added above shifts all the later ones, and std::get then throws because the slot
    // holds another record type.
    const auto& line = std::get<rec::LineTo>(dc.Calls()[3]);
    // LineTo is given only its end; the start comes from the position MoveTo left, and the end
    // then becomes the current position.
    EXPECT_EQ(line.from, (Point{1, 2}));
    EXPECT_EQ(line.to, (Point{30, 40}));
    EXPECT_EQ(line.state.pen, red);
    EXPECT_EQ(line.state.rop, RasterOp::XorPen);
    EXPECT_EQ(dc.GetCurrentPosition(), (Point{30, 40}));

    const auto& polygon = std::get<rec::Polygon>(dc.Calls()[7]);
    EXPECT_EQ(polygon.points.size(), 3u);
    EXPECT_EQ(polygon.fillMode, PolyFillMode::Winding);
    EXPECT_EQ(polygon.state.brush, Brush::NullBrush());

    const auto& ellipse = std::get<rec::Ellipse>(dc.Calls()[9]);
    EXPECT_EQ(ellipse.state.rop, RasterOp::CopyPen);
    const auto& arc = std::get<rec::Arc>(dc.Calls()[10]);
    EXPECT_EQ(arc.start, (Point{20, 5}));
    EXPECT_EQ(arc.end, (Point{5, -20}));
    EXPECT_EQ(std::get<rec::TextOut>(dc.Calls()[12]).text, u"平面図");
}

// The first call of each setter pins the context's initial value, so changing a default breaks
// this test. The second SetRop2 shows that the value returned is the last one set, not the
// default.
TEST(RecordingDeviceContextTest, SettersReturnThePreviousValue) {
    RecordingDeviceContext dc;
    EXPECT_EQ(dc.SetRop2(RasterOp::XorPen), RasterOp::CopyPen);
    EXPECT_EQ(dc.SetRop2(RasterOp::NotXorPen), RasterOp::XorPen);
    EXPECT_EQ(dc.SetBkMode(BkMode::Transparent), BkMode::Opaque);
    EXPECT_EQ(dc.SetBkColor(Rgb(0, 0, 0)), Rgb(255, 255, 255));
    EXPECT_EQ(dc.SetTextColor(Rgb(1, 2, 3)), Rgb(0, 0, 0));
    EXPECT_EQ(dc.SetTextAlign(TextAlign::Baseline | TextAlign::Center),
              TextAlign::Top | TextAlign::Left);
    EXPECT_EQ(dc.SetTextCharacterExtra(3), 0);
    EXPECT_EQ(dc.SetStretchBltMode(4), 1);
    EXPECT_EQ(dc.SetBrushOrg({2, 3}), (Point{0, 0}));
    EXPECT_EQ(dc.MoveTo(7, 8), (Point{0, 0}));
    EXPECT_EQ(dc.SelectBrush(Brush::NullBrush()), Brush::SolidBrush(Rgb(255, 255, 255)));
    EXPECT_EQ(dc.GetRop2(), RasterOp::NotXorPen);
    EXPECT_EQ(dc.GetTextCharacterExtra(), 3);
}

TEST(RecordingDeviceContextTest, TextRecordsTheTextStateAndMetricsFollowTheRequest) {
    RecordingDeviceContext dc;
    LogFont font;
    font.height = 16;
    font.width = 6;
    // The text is turned, yet the extent expected below is still measured along the unturned line:
    // 22 wide and 16 high.
    font.escapement = 900;
    font.faceName = u"ＭＳ 明朝";
    dc.SelectFont(font);
    dc.SetTextColor(Rgb(0, 0, 255));
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextCharacterExtra(2);
    dc.TextOut(10, 20, u"A平");

    const auto& text = std::get<rec::TextOut>(dc.Calls().back());
    EXPECT_EQ(text.font, font);
    EXPECT_EQ(text.textColor, Rgb(0, 0, 255));
    EXPECT_EQ(text.bkMode, BkMode::Transparent);
    EXPECT_EQ(text.characterExtra, 2);

    const TextMetrics tm = dc.GetTextMetrics();
    EXPECT_EQ(tm.height, 16);
    EXPECT_EQ(tm.aveCharWidth, 6);
    EXPECT_EQ(tm.pitchAndFamily & kTmpfVariablePitch, 0) << "the default face is fixed pitch";
    // One half-width and one full-width character, each followed by the extra.
    EXPECT_EQ(dc.GetTextExtent(u"A平"), (Size{6 + 2 + 12 + 2, 16}));

    // Only the face changes, so the pitch bit must come from the selected face and not from the
    // size.
    font.faceName = u"ＭＳ Ｐゴシック";
    dc.SelectFont(font);
    EXPECT_NE(dc.GetTextMetrics().pitchAndFamily & kTmpfVariablePitch, 0);
}

// Fonts and pictures read from files may ask for any size: metrics, extents and blit rectangles
// are held at the ends of the 32-bit range instead of wrapping round to small or negative values.
TEST(RecordingDeviceContextTest, HugeRequestsAreHeldAtTheEndsOfTheRange) {
    constexpr std::int32_t Max = INT32_MAX;
    // Negative sizes count by their magnitude, and INT32_MIN, whose negation does not fit, becomes
    // Max. A width of 0 gives an average of half the height: Max / 2 = 1073741823.
    const struct {
        std::int32_t height;
        std::int32_t width;
        std::int32_t expectHeight;
        std::int32_t expectAverage;
    } fonts[] = {
        {INT32_MIN, 0, Max, Max / 2},
        {-Max, INT32_MIN, Max, Max},
        {Max, 715827899, Max, 715827899},
    };
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.height);
        RecordingDeviceContext dc;
        LogFont font;
        font.height = f.height;
        font.width = f.width;
        dc.SelectFont(font);
        const TextMetrics tm = dc.GetTextMetrics();
        EXPECT_EQ(tm.height, f.expectHeight);
        // The product needs 64 bits, as Max * 7 is far outside 32. For Max the ascent is
        // 1879048191, and the descent takes the remaining 268435456, so the two always add up to
        // the height.
        EXPECT_EQ(tm.ascent, static_cast<std::int32_t>(std::int64_t{f.expectHeight} * 7 / 8));
        EXPECT_EQ(tm.descent, tm.height - tm.ascent);
        EXPECT_EQ(tm.aveCharWidth, f.expectAverage);
        // Twice the average, held at Max: 715827899 gives 1431655798, while an average of Max
        // would give 4294967294 and is cut.
        EXPECT_EQ(tm.maxCharWidth, std::min<std::int64_t>(std::int64_t{f.expectAverage} * 2, Max));
    }

    // Four half-width widths and three extras; only the total is held.
    const struct {
        std::int32_t width;
        int extra;
        std::int32_t expect;
    } extents[] = {
        {1, Max, Max},
        {1, INT32_MIN, INT32_MIN},
        {Max, INT32_MIN, 2147483644},
    };
    // In the last row 4 * Max - 3 * 2147483648 = 2147483644, which fits. Holding the widths at Max
    // before adding the extras would end at INT32_MIN instead.
    for (const auto& e : extents) {
        RecordingDeviceContext dc;
        LogFont font;
        font.width = e.width;
        dc.SelectFont(font);
        dc.SetTextCharacterExtra(e.extra);
        EXPECT_EQ(dc.GetTextExtent(u"AB平").cx, e.expect);
    }

    RecordingDeviceContext dc;
    const DibView dib{2, 2, false, 24, 0, 0, 0, 0, {}, {}, 8};
    // Rectangles are recorded as edges, each sum held separately. The right edge Max - 2 + Max
    // stops at Max, and the bottom edge -Max - Max stops at INT32_MIN. In the source, INT32_MIN -
    // 1 stays at INT32_MIN.
    dc.StretchDIBits(Max - 2, -Max, Max, -Max, Max, INT32_MIN, Max, -1, dib, BlitOp::SrcCopy);
    const auto& bits = std::get<rec::StretchDIBits>(dc.Calls().back());
    EXPECT_EQ(bits.dest, (Rect{Max - 2, -Max, Max, INT32_MIN}));
    EXPECT_EQ(bits.sourceRect, (Rect{Max, INT32_MIN, Max, INT32_MIN}));
    dc.BitBlt(Max, 0, 5, 5, dc, 0, 0, BlitOp::SrcCopy);
    EXPECT_EQ(std::get<rec::BitBlt>(dc.Calls().back()).dest, (Rect{Max, 0, Max, 5}));
}

TEST(RecordingDeviceContextTest, RegionsClipAndBlitsAreKept) {
    RecordingDeviceContext dc(200, 100);
    const Point corners[] = {{0, 0}, {50, 10}, {40, 60}, {-5, 50}};
    const Region region = Region::FromPolygon(corners, PolyFillMode::Winding);
    dc.SelectClipRgn(&region);
    // A null region is recorded too, as a call without a region, so removing the clip stays
    // distinct from setting one.
    dc.SelectClipRgn(nullptr);
    dc.SelectBrush(Brush::SolidBrush(Rgb(9, 9, 9)));
    // PaintRgn takes the brush selected just before, found in its state; FillRgn carries the brush
    // passed to it.
    dc.PaintRgn(region);
    dc.FillRgn(region, Brush::HatchBrush(HatchStyle::Cross, Rgb(1, 1, 1)));

    auto memory = dc.CreateMemoryDC(20, 10);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->GetDeviceCaps().horzRes, 20);
    // A size with a zero side gives no context, so callers must check the pointer.
    EXPECT_EQ(dc.CreateMemoryDC(0, 10), nullptr);
    dc.BitBlt(1, 2, 20, 10, *memory, 0, 0, BlitOp::SrcCopy);
    dc.SetStretchBltMode(static_cast<int>(StretchMode::Halftone));
    dc.StretchBlt(0, 0, 40, 20, *memory, 0, 0, 20, 10, BlitOp::SrcCopy);

    const std::vector<DcCall>& calls = dc.Calls();
    // Creating the memory contexts adds no records. The assertion stops the test here if the count
    // is wrong, before the fixed indices are used.
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(std::get<rec::SelectClipRgn>(calls[0]).region, region);
    EXPECT_FALSE(std::get<rec::SelectClipRgn>(calls[1]).region.has_value());
    EXPECT_EQ(std::get<rec::PaintRgn>(calls[3]).state.brush.color, Rgb(9, 9, 9));
    EXPECT_EQ(std::get<rec::FillRgn>(calls[4]).brush.hatch, HatchStyle::Cross);
    const auto& blit = std::get<rec::BitBlt>(calls[5]);
    // The record identifies its source by address, so the memory context has to outlive any use of
    // that pointer.
    EXPECT_EQ(blit.source, memory.get());
    EXPECT_EQ(blit.dest, (Rect{1, 2, 21, 12}));
    const auto& stretch = std::get<rec::StretchBlt>(calls[7]);
    EXPECT_EQ(stretch.stretchMode, static_cast<int>(StretchMode::Halftone));
    EXPECT_EQ(stretch.sourceRect, (Rect{0, 0, 20, 10}));
}

TEST(RecordingDeviceContextTest, DeviceWithoutBitmapStretchingRefusesBits) {
    RecordingDeviceContext dc;
    const std::uint8_t pixel[4] = {1, 2, 3, 0};
    DibView dib;
    // One 24-bit pixel takes 3 bytes, and the row is padded to a stride of 4.
    dib.width = 1;
    dib.height = 1;
    dib.bitCount = 24;
    dib.stride = 4;
    dib.bits = pixel;
    EXPECT_TRUE(dc.StretchDIBits(0, 0, 10, 10, 0, 0, 1, 1, dib, BlitOp::SrcCopy));
    dc.SetCanStretchDib(false);
    EXPECT_FALSE(dc.GetDeviceCaps().canStretchDib);
    EXPECT_FALSE(dc.StretchDIBits(0, 0, 10, 10, 0, 0, 1, 1, dib, BlitOp::SrcCopy));
    EXPECT_FALSE(dc.StretchDIBits(0, 0, 10, 10, 0, 0, 1, 1, DibView{}, BlitOp::SrcCopy));
    // Only the blit accepted before the capability was switched off is recorded; the two refused
    // ones leave nothing.
    EXPECT_EQ(dc.DrawingCalls().size(), 1u);
}

TEST(RecordingDeviceContextTest, FiguresWithTooFewPointsAreRefused) {
    RecordingDeviceContext dc;
    const Point one[] = {{1, 1}};
    EXPECT_FALSE(dc.Polyline(one));
    EXPECT_FALSE(dc.Polygon(one));
    EXPECT_FALSE(dc.Polyline({}));
    // Refusal happens before recording: one point is too few for either figure, and an empty list
    // is refused as well.
    EXPECT_TRUE(dc.Calls().empty());
}

} // namespace
