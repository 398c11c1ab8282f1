// Enhanced metafiles: what the recorder records plays back through the player as the same
// device-context calls; the player maps pictures onto any rectangle (also mirrored), follows
// the mapping and state records of pictures made elsewhere, and refuses broken streams.
#include "platform/gdi/EmfPlayer.h"
#include "platform/gdi/EmfRecorder.h"
#include "platform/gdi/RecordingDeviceContext.h"

#include "platform/bytes/ByteWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using namespace gdi;
using Bytes = std::vector<std::uint8_t>;

// A bottom-up 24-bit picture of 6 x 4 pixels, each a different colour.
struct Picture {
    std::vector<std::uint8_t> bits;
    DibView dib;
    Picture() {
        dib.width = 6;
        dib.height = 4;
        dib.bitCount = 24;
        dib.stride = 20;
        bits.resize(80);
        for (std::size_t i = 0; i < bits.size(); ++i) {
            bits[i] = static_cast<std::uint8_t>(i * 7);
        }
        dib.bits = bits;
    }
};

// The calls a drawing makes, applied to any device.
void DrawSample(DeviceContext& dc, const DibView& dib) {
    dc.SelectPen(Pen{PenStyle::Dash, 1, Rgb(200, 0, 0)});
    dc.SetRop2(RasterOp::XorPen);
    dc.MoveTo(3, 4);
    dc.LineTo(50, 60);
    const Point small[] = {{1, 2}, {30, 2}, {30, 40}};
    dc.Polyline(small);
    const Point large[] = {{-5, 7}, {40000, 9}, {12, -70000}};
    dc.Polyline(large);
    dc.SetRop2(RasterOp::CopyPen);
    dc.SelectPen(Pen{PenStyle::Solid, 3, Rgb(0, 0, 255)});
    dc.SelectBrush(Brush::HatchBrush(HatchStyle::Cross, Rgb(0, 128, 0)));
    dc.SetPolyFillMode(PolyFillMode::Winding);
    const Point triangle[] = {{10, 10}, {90, 20}, {40, 80}};
    dc.Polygon(triangle);
    dc.Rectangle(5, 6, 70, 80);
    dc.Ellipse(-10, 20, 30, 45);
    dc.Arc(0, 0, 100, 60, 100, 30, 0, 30);
    dc.FillRect(Rect{2, 3, 12, 13}, Brush::SolidBrush(Rgb(1, 2, 3)));
    const Region ring = Region::Combine(Region::FromPolygon(triangle, PolyFillMode::Alternate),
                                        Region::FromRect(Rect{30, 20, 50, 40}), RegionOp::Diff);
    dc.PaintRgn(ring);
    dc.FillRgn(ring, Brush::SolidBrush(Rgb(9, 9, 9)));
    LogFont font;
    font.height = -20;
    font.width = 9;
    font.escapement = 900;
    font.weight = 100;
    font.charSet = 128;
    font.faceName = u"ＭＳ 明朝";
    dc.SelectFont(font);
    dc.SetTextColor(Rgb(10, 20, 30));
    dc.SetBkMode(BkMode::Transparent);
    dc.SetBkColor(Rgb(40, 50, 60));
    dc.SetTextAlign(TextAlign::Center | TextAlign::Baseline);
    dc.SetTextCharacterExtra(3);
    dc.TextOut(100, 120, u"面積12");
    dc.SetStretchBltMode(static_cast<int>(StretchMode::Halftone));
    dc.StretchDIBits(200, 100, 60, -40, 1, 1, 4, 2, dib, BlitOp::SrcCopy);
    dc.SelectClipRgn(nullptr);
}

// Region calls are compared by their pixels: the picture keeps a region as rectangles.
void ExpectSameCalls(const std::vector<DcCall>& played, const std::vector<DcCall>& direct) {
    ASSERT_EQ(played.size(), direct.size());
    for (std::size_t i = 0; i < played.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "call " << i << " " << CallName(direct[i]));
        ASSERT_EQ(played[i].index(), direct[i].index()) << CallName(played[i]);
        if (const auto* a = std::get_if<rec::PaintRgn>(&played[i])) {
            const auto& b = std::get<rec::PaintRgn>(direct[i]);
            EXPECT_EQ(RegionToRects(a->region), RegionToRects(b.region));
            EXPECT_EQ(a->state, b.state);
        } else if (const auto* f = std::get_if<rec::FillRgn>(&played[i])) {
            const auto& b = std::get<rec::FillRgn>(direct[i]);
            EXPECT_EQ(RegionToRects(f->region), RegionToRects(b.region));
            EXPECT_EQ(f->brush, b.brush);
        } else if (const auto* t = std::get_if<rec::TextOut>(&played[i])) {
            const auto& b = std::get<rec::TextOut>(direct[i]);
            EXPECT_EQ(t->at, b.at);
            EXPECT_EQ(t->text, b.text);
            EXPECT_EQ(t->font, b.font);
            EXPECT_EQ(t->textColor, b.textColor);
            EXPECT_EQ(t->bkMode, b.bkMode);
            EXPECT_EQ(t->bkColor, b.bkColor);
            EXPECT_EQ(t->align, b.align);
            EXPECT_EQ(t->characterExtra, b.characterExtra);
        } else if (const auto* s = std::get_if<rec::StretchDIBits>(&played[i])) {
            const auto& b = std::get<rec::StretchDIBits>(direct[i]);
            EXPECT_EQ(s->dest, b.dest);
            EXPECT_EQ(s->sourceRect, b.sourceRect);
            EXPECT_EQ(s->dibSize, b.dibSize);
            EXPECT_EQ(s->bitCount, b.bitCount);
            EXPECT_EQ(s->stretchMode, b.stretchMode);
        } else if (const auto* l = std::get_if<rec::LineTo>(&played[i])) {
            const auto& b = std::get<rec::LineTo>(direct[i]);
            EXPECT_EQ(l->from, b.from);
            EXPECT_EQ(l->to, b.to);
            EXPECT_EQ(l->state, b.state);
        } else if (const auto* p = std::get_if<rec::Polyline>(&played[i])) {
            const auto& b = std::get<rec::Polyline>(direct[i]);
            EXPECT_EQ(p->points, b.points);
            EXPECT_EQ(p->state, b.state);
        } else if (const auto* g = std::get_if<rec::Polygon>(&played[i])) {
            const auto& b = std::get<rec::Polygon>(direct[i]);
            EXPECT_EQ(g->points, b.points);
            EXPECT_EQ(g->fillMode, b.fillMode);
            EXPECT_EQ(g->state, b.state);
        } else if (const auto* r = std::get_if<rec::Rectangle>(&played[i])) {
            EXPECT_EQ(r->box, std::get<rec::Rectangle>(direct[i]).box);
            EXPECT_EQ(r->state, std::get<rec::Rectangle>(direct[i]).state);
        } else if (const auto* e = std::get_if<rec::Ellipse>(&played[i])) {
            EXPECT_EQ(e->box, std::get<rec::Ellipse>(direct[i]).box);
        } else if (const auto* c = std::get_if<rec::Arc>(&played[i])) {
            const auto& b = std::get<rec::Arc>(direct[i]);
            EXPECT_EQ(c->box, b.box);
            EXPECT_EQ(c->start, b.start);
            EXPECT_EQ(c->end, b.end);
        } else if (const auto* fr = std::get_if<rec::FillRect>(&played[i])) {
            EXPECT_EQ(fr->rect, std::get<rec::FillRect>(direct[i]).rect);
            EXPECT_EQ(fr->brush, std::get<rec::FillRect>(direct[i]).brush);
        }
    }
}

// A picture made by hand: a header for a device of 1000 x 1000 pixels on 254 x 254 mm whose
// frame is `w` x `h` pixels, the given records and the end record.
Bytes HandMade(const std::vector<Bytes>& records, std::int32_t w = 1000, std::int32_t h = 1000) {
    ByteWriter body;
    for (const Bytes& r : records) {
        body.WriteBytes(r);
    }
    const Bytes eof = {14, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 20, 0, 0, 0};
    body.WriteBytes(eof);
    ByteWriter out;
    out.WriteU32(1);
    out.WriteU32(88);
    for (std::int32_t v : {0, 0, w - 1, h - 1}) {
        out.WriteI32(v);
    }
    for (std::int32_t v : {0, 0, w * 254 / 10, h * 254 / 10}) {
        out.WriteI32(v);
    }
    out.WriteU32(kEmfSignature);
    out.WriteU32(0x10000);
    out.WriteU32(static_cast<std::uint32_t>(88 + body.Size()));
    out.WriteU32(static_cast<std::uint32_t>(records.size() + 2));
    out.WriteU16(4);
    out.WriteU16(0);
    out.WriteZeros(12);
    for (std::int32_t v : {1000, 1000, 254, 254}) {
        out.WriteI32(v);
    }
    out.WriteBytes(body.View());
    return out.TakeBytes();
}

Bytes Rec(std::uint32_t type, std::initializer_list<std::int32_t> values) {
    ByteWriter w;
    w.WriteU32(type);
    w.WriteU32(static_cast<std::uint32_t>(8 + 4 * values.size()));
    for (std::int32_t v : values) {
        w.WriteI32(v);
    }
    return w.TakeBytes();
}

std::vector<rec::LineTo> LineTos(const RecordingDeviceContext& dc) {
    std::vector<rec::LineTo> out;
    for (const DcCall& call : dc.Calls()) {
        if (const auto* l = std::get_if<rec::LineTo>(&call)) {
            out.push_back(*l);
        }
    }
    return out;
}

} // namespace

TEST(Emf, RecordedPicturePlaysBackAsTheSameCalls) {
    const Picture picture;
    RecordingDeviceContext direct(320, 240);
    DrawSample(direct, picture.dib);

    EmfRecorder recorder(320, 240, nullptr, u"Velmora");
    DrawSample(recorder, picture.dib);
    const Bytes bytes = recorder.Finish();
    EXPECT_EQ(recorder.Finish(), bytes);

    EmfHeader header;
    ASSERT_TRUE(ReadEmfHeader(bytes, header));
    EXPECT_EQ(header.bounds, (Rect{0, 0, 319, 239}));
    EXPECT_EQ(header.description.substr(0, 7), u"Velmora");

    RecordingDeviceContext played(320, 240);
    ASSERT_TRUE(PlayEmf(played, bytes, Rect{0, 0, 320, 240}));
    ASSERT_EQ(direct.DrawingCalls().size(), 12u);
    ExpectSameCalls(played.DrawingCalls(), direct.DrawingCalls());
    // The device's own state is put back after the picture.
    EXPECT_EQ(played.GetRop2(), RasterOp::CopyPen);
    EXPECT_EQ(played.GetTextCharacterExtra(), 0);
    EXPECT_EQ(played.GetPen(), Pen{});
}

TEST(Emf, PictureIsMappedOntoTheRectangleAndMirrored) {
    EmfRecorder recorder(100, 50);
    recorder.SelectPen(Pen{PenStyle::Solid, 2, 0});
    recorder.MoveTo(0, 0);
    recorder.LineTo(100, 50);
    const Bytes bytes = recorder.Finish();

    const struct {
        Rect dest;
        Point from;
        Point to;
        int width;
    } cases[] = {
        {{10, 20, 210, 120}, {10, 20}, {210, 120}, 4}, // twice the size
        {{300, 0, 200, 50}, {300, 0}, {200, 50}, 2},   // mirrored left to right
        {{0, 100, 50, 75}, {0, 100}, {50, 75}, 1},     // half size, upside down
    };
    for (const auto& c : cases) {
        RecordingDeviceContext dc;
        ASSERT_TRUE(PlayEmf(dc, bytes, c.dest));
        const auto lines = LineTos(dc);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].from, c.from);
        EXPECT_EQ(lines[0].to, c.to);
        EXPECT_EQ(lines[0].state.pen.width, c.width);
    }
}

TEST(Emf, FollowsMappingWorldTransformAndSavedStates) {
    // Logical units of a tenth of a pixel; the world transform moves x by 1000 units until the
    // saved state comes back.
    ByteWriter shift;
    shift.WriteU32(36);
    shift.WriteU32(36);
    for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 1000.0f, 0.0f}) {
        shift.WriteF32(v);
    }
    shift.WriteU32(2);
    const Bytes bytes = HandMade({
        Rec(17, {8}),           // anisotropic
        Rec(9, {10000, 10000}), // window extent
        Rec(11, {1000, 1000}),  // viewport extent
        Rec(33, {}),            // save
        shift.TakeBytes(),
        Rec(27, {0, 0}),
        Rec(54, {500, 200}),
        Rec(34, {-1}), // restore
        Rec(54, {500, 200}),
        Rec(87, {0, 0, 0, 0, 50}), // a polyline claiming more points than it holds
        Rec(54, {0, 0}),
    });
    RecordingDeviceContext dc;
    ASSERT_TRUE(PlayEmf(dc, bytes, Rect{0, 0, 1000, 1000}));
    const auto lines = LineTos(dc);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].from, (Point{100, 0}));
    EXPECT_EQ(lines[0].to, (Point{150, 20}));
    EXPECT_EQ(lines[1].to, (Point{50, 20}));
    EXPECT_EQ(lines[2].to, (Point{0, 0}));
}

TEST(Emf, BrokenStreamsAreRefusedBeforeAnythingIsDrawn) {
    const Bytes good = HandMade({Rec(27, {0, 0}), Rec(54, {5, 5})});
    const auto changed = [&good](std::size_t at, std::uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    Bytes noEnd = good;
    noEnd.resize(noEnd.size() - 20);
    Bytes twoHeaders = HandMade({Rec(1, {0, 0})});
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"signature", changed(40, 0)},
        {"header too short", changed(4, 80)},
        {"header past the end", changed(5, 0x40)},
        {"record size below 8", changed(92, 4)},
        {"record size not a multiple of 4", changed(92, 18)},
        {"record past the end", changed(93, 1)},
        {"no end record", noEnd},
        {"second header", twoHeaders},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmfHeader header;
        EXPECT_FALSE(ReadEmfHeader(c.bytes, header));
        RecordingDeviceContext dc;
        EXPECT_FALSE(PlayEmf(dc, c.bytes, Rect{0, 0, 100, 100}));
        EXPECT_TRUE(dc.Calls().empty());
    }
    RecordingDeviceContext dc;
    EXPECT_TRUE(PlayEmf(dc, good, Rect{0, 0, 1000, 1000}));
}

// Numbers near the ends of the 32-bit range (from a damaged or hostile file) play without any
// coordinate, size or source row wrapping round to the other end.
TEST(Emf, FarReachingNumbersDoNotWrapRound) {
    // A frame of zero size falls back to the bounds, here the whole 32-bit range.
    Bytes wide = HandMade({Rec(27, {0, 0}), Rec(54, {1 << 28, 1 << 28})});
    ByteWriter edges;
    for (std::int32_t v : {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, 0, 0}) {
        edges.WriteI32(v);
    }
    std::copy(edges.Bytes().begin(), edges.Bytes().end(), wide.begin() + 8);
    RecordingDeviceContext dc;
    ASSERT_TRUE(PlayEmf(dc, wide, Rect{0, 0, 1000, 1000}));
    const auto lines = LineTos(dc);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].from, (Point{500, 500}));
    EXPECT_EQ(lines[0].to, (Point{750, 750}));

    // A bitmap reaching from x = -7 to past the end of the range, with source rows counted
    // from the bottom of a picture from a row far below its top.
    ByteWriter bits;
    bits.WriteU32(81);
    bits.WriteU32(136);
    bits.WriteZeros(16);
    for (std::int32_t v : {-7, 3, 0, INT32_MIN, 2, 1}) { // dest x, y; source x, y, width, height
        bits.WriteI32(v);
    }
    for (std::uint32_t v : {80u, 40u, 120u, 16u, 0u, 0x00CC0020u}) {
        bits.WriteU32(v);
    }
    bits.WriteI32(INT32_MAX); // dest width
    bits.WriteI32(4);
    for (std::int32_t v : {40, 2, 2}) { // info header: size, width, height
        bits.WriteI32(v);
    }
    bits.WriteU16(1);
    bits.WriteU16(24);
    bits.WriteZeros(24 + 16);
    RecordingDeviceContext played;
    ASSERT_TRUE(PlayEmf(played, HandMade({bits.TakeBytes()}), Rect{0, 0, 1000, 1000}));
    std::vector<rec::StretchDIBits> blits;
    for (const DcCall& call : played.Calls()) {
        if (const auto* b = std::get_if<rec::StretchDIBits>(&call)) {
            blits.push_back(*b);
        }
    }
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].dest.left, -7);
    EXPECT_GT(blits[0].dest.right, 1000);
    EXPECT_EQ(blits[0].dest.Height(), 4);
    EXPECT_GT(blits[0].sourceRect.top, 0);
    EXPECT_EQ(blits[0].sourceRect.Height(), 1);
}

TEST(Emf, RegionRowsFollowTheFillRule) {
    const Point star[] = {{0, 0}, {10, 0}, {10, 10}, {2, 2}, {8, 2}, {0, 10}};
    const Region winding = Region::FromPolygon(star, PolyFillMode::Winding);
    const Region alternate = Region::FromPolygon(star, PolyFillMode::Alternate);
    const Region box = Region::FromRect(Rect{0, 0, 4, 3});
    // The top bar is whole in both; where the edges cross themselves the rules differ.
    EXPECT_EQ(RegionToRects(winding).front(), (Rect{0, 0, 10, 5}));
    EXPECT_EQ(RegionToRects(alternate).front(), (Rect{0, 0, 10, 2}));
    EXPECT_NE(RegionToRects(winding), RegionToRects(alternate));
    const std::vector<Rect> cut = RegionToRects(Region::Combine(box, box, RegionOp::Diff));
    EXPECT_TRUE(cut.empty());
    EXPECT_EQ(
        RegionToRects(Region::Combine(box, Region::FromRect(Rect{2, 0, 6, 3}), RegionOp::Xor)),
        (std::vector<Rect>{{0, 0, 2, 3}, {4, 0, 6, 3}}));
}

namespace {

// An ExtSelectClipRgn record with one rectangle.
Bytes ClipRegionRecord(std::uint32_t mode, std::int32_t l, std::int32_t t) {
    ByteWriter w;
    w.WriteU32(75);
    w.WriteU32(8 + 8 + 32 + 16);
    w.WriteU32(32 + 16);
    w.WriteU32(mode);
    for (std::int32_t v : {32, 1, 1, 16, l, t, l + 2, t + 2, l, t, l + 2, t + 2}) {
        w.WriteI32(v);
    }
    return w.TakeBytes();
}

// A long run of one clip record and a line at the end: the picture every drawing or clipboard
// block can carry, of a few megabytes.
Bytes LongClipRun(const Bytes& clip, std::size_t count) {
    std::vector<Bytes> records(count, clip);
    records.push_back(Rec(27, {0, 0}));
    records.push_back(Rec(54, {500, 500}));
    return HandMade(records);
}

} // namespace

TEST(Emf, LongRunsOfClipRecordsNeitherNestNorExhaustTheStack) {
    // Every combine used to add one level to the clip's tree, and freeing or walking it
    // overflowed the stack: at 100,000 records under the sanitizers, 400,000 without.
    const struct {
        const char* name;
        Bytes clip;
        std::size_t count;
    } cases[] = {
        {"IntersectClipRect", Rec(30, {10, 10, 900, 900}), 400000},
        {"ExtSelectClipRgn OR", ClipRegionRecord(2, 40, 40), 100000},
        {"ExtSelectClipRgn XOR", ClipRegionRecord(3, 40, 40), 100000},
        {"ExtSelectClipRgn DIFF", ClipRegionRecord(4, 40, 40), 100000},
        {"ExtSelectClipRgn AND", ClipRegionRecord(1, 40, 40), 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = LongClipRun(c.clip, c.count);
        RecordingDeviceContext dc;
        ASSERT_TRUE(PlayEmf(dc, bytes, Rect{0, 0, 1000, 1000}));
        EXPECT_EQ(LineTos(dc).size(), 1u);
        int deepest = 0;
        std::size_t clips = 0;
        for (const DcCall& call : dc.Calls()) {
            if (const auto* clip = std::get_if<rec::SelectClipRgn>(&call); clip && clip->region) {
                deepest = std::max(deepest, clip->region->Depth());
                ++clips;
            }
        }
        EXPECT_GT(clips, 0u);
        EXPECT_LE(deepest, Region::MaxDepth);
    }
}

TEST(RegionDepth, RectangleIntersectionsFoldAndDeepTreesStopGrowing) {
    Region clip = Region::FromRect(Rect{0, 0, 100, 100});
    for (int i = 0; i < 50; ++i) {
        clip = Region::Combine(clip, Region::FromRect(Rect{i, 0, 100, 100 - i}), RegionOp::And);
    }
    ASSERT_EQ(clip.GetKind(), Region::Kind::Rect);
    EXPECT_EQ(clip.GetRect(), (Rect{49, 0, 100, 51}));
    const Point tri[] = {{0, 0}, {50, 0}, {0, 50}};
    const Region under = Region::Combine(Region::FromPolygon(tri, PolyFillMode::Winding),
                                         Region::FromRect(Rect{0, 0, 40, 40}), RegionOp::And);
    const Region folded =
        Region::Combine(under, Region::FromRect(Rect{10, 10, 60, 60}), RegionOp::And);
    EXPECT_EQ(folded.Depth(), under.Depth());
    EXPECT_EQ(folded.Right(), Region::FromRect(Rect{10, 10, 40, 40}));
    EXPECT_EQ(Region::Combine(under, Region::FromRect(Rect{50, 50, 60, 60}), RegionOp::And)
                  .GetKind(),
              Region::Kind::Empty);

    // Holes cut one after another: the tree stops at MaxDepth, keeps what it has, and can
    // still be measured, compared and freed.
    Region paint = Region::FromRect(Rect{0, 0, 10000, 10000});
    for (int i = 0; i < 5000; ++i) {
        paint = Region::Combine(paint, Region::FromRect(Rect{i, i, i + 1, i + 1}), RegionOp::Diff);
    }
    EXPECT_EQ(paint.Depth(), Region::MaxDepth);
    EXPECT_EQ(paint.Bounds(), (Rect{0, 0, 10000, 10000}));
    EXPECT_TRUE(paint == paint);
}
