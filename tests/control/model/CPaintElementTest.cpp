// Paint element: construction over an area, cut-outs as boundary generations, the ring of the
// device region (chaining and curve sampling), drawing as the outer region less the holes in
// each mode's colour (and as an outline in XOR feedback), selection inside the painted part but
// not in a hole, copies, the native record in every layout with its child count checked, and
// the database's undoable paint edits.
#include "SimpleElementTestSupport.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CDrawDatabase.h"
#include "model/CLineElement.h"
#include "model/CPaintElement.h"

#include "geometry/CGeomRegion.h"

#include <limits>

namespace {

using namespace elementtest;

// The paint colour is a full RGB value. It is separate from the element's own colour, which is a
// palette index.
constexpr std::uint32_t Red = gdi::Rgb(200, 10, 20);

// Gives four corners without repeating the first. The paint closes the outline itself, which is
// why its ring comes back with five points.
std::vector<GeomPoint> Box(double x1, double y1, double x2, double y2) {
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

std::vector<gdi::Point> DeviceRing(const std::vector<GeomPoint>& ring) {
    std::vector<gdi::Point> out;
    for (const GeomPoint& p : ring) {
        out.push_back(Device(p.x, p.y));
    }
    return out;
}

// A boundary piece stores its generation in the layer byte: 0 for the outer outline, 1 and up for
// the cut-outs in the order they were made. Each call also checks that the pieces carry colour
// 0xFF, so tests use this helper to prove that drawing, copying or reading left that colour in
// place.
std::vector<int> BoundaryLayers(const CCompositeElement& c) {
    std::vector<int> out;
    for (int i = 0; i < c.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        c.GetChild(i, &child);
        EXPECT_EQ(child->GetColor(), 0xFF);
        out.push_back(child->GetLayer());
    }
    return out;
}

// The size check must come first, because the loop indexes both vectors by the actual size. The
// assertion leaves this helper alone, and the calling test goes on.
void ExpectRing(const std::vector<GeomPoint>& actual, std::vector<GeomPoint> expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << "point " << i;
    }
}

// Filters the context's full call log down to one kind of call, in the order recorded. The calls
// are copied out, so the result stays usable after the log is cleared.
template <typename Call> std::vector<Call> CallsOf(const gdi::RecordingDeviceContext& dc) {
    std::vector<Call> out;
    for (const gdi::DcCall& call : dc.Calls()) {
        if (const auto* c = std::get_if<Call>(&call)) {
            out.push_back(*c);
        }
    }
    return out;
}

class PaintTest : public ElementFixture {
protected:
    // The square 10..110 painted red with the square 40..60 cut out.
    std::unique_ptr<CPaintElement> Framed() {
        // The plain square is a local that goes away on return. The edit yields a separate paint
        // with eight boundary pieces, four of generation 0 and four of generation 1.
        CPaintElement square(Box(10, 10, 110, 110), Red);
        EXPECT_TRUE(square.IsValid());
        return CPaintElement::EditFromPolygon(square, Box(40, 40, 60, 60));
    }
};

TEST_F(PaintTest, ConstructionNeedsAClosedArea) {
    m_settings.m_LineColor = 7;
    // The four lines run head to tail round the square, each starting where the one before it
    // ends. The first two alone leave a gap, which makes the area unusable.
    CLineElement b(0, 0, 10, 0), r(10, 0, 10, 10), t(10, 10, 0, 10), l(0, 10, 0, 0);
    const std::vector<const CDrawElement*> ring = {&b, &r, &t, &l};
    const std::vector<const CDrawElement*> open = {&b, &r};
    const std::vector<const CDrawElement*> none;
    const std::vector<GeomPoint> twoPoints = {{0, 0}, {10, 0}};

    const CPaintElement fromElements(ring, Red);
    const CPaintElement fromPolygon(Box(0, 0, 10, 10), Red);
    EXPECT_TRUE(fromElements.IsValid());
    EXPECT_TRUE(fromPolygon.IsValid());
    // Both ways of building must agree: the element colour comes from the current line colour
    // setting, the paint colour from the argument, and the outline consists of four pieces of
    // generation 0.
    for (const CPaintElement* p : {&fromElements, &fromPolygon}) {
        EXPECT_EQ(p->GetType(), ElementType::Paint);
        EXPECT_EQ(p->GetColor(), 7);
        EXPECT_EQ(p->GetPaintColor(), Red);
        EXPECT_EQ(BoundaryLayers(*p), std::vector<int>(4, 0));
    }
    EXPECT_FALSE(CPaintElement(open, Red).IsValid());
    EXPECT_FALSE(CPaintElement(none, Red).IsValid());
    EXPECT_FALSE(CPaintElement(twoPoints, Red).IsValid());
}

TEST_F(PaintTest, EditsAddGenerationsToACopyWithTheUserData) {
    CPaintElement square(Box(10, 10, 110, 110), Red);
    SetFixtureAttributes(square);
    square.EnsureUserArea().SetInt(0, FixtureUserValue);
    const auto once = CPaintElement::EditFromPolygon(square, Box(40, 40, 60, 60));
    ASSERT_NE(once, nullptr);
    CLineElement b(70, 70, 90, 70), r(90, 70, 90, 90), t(90, 90, 70, 90), l(70, 90, 70, 70);
    const std::vector<const CDrawElement*> hole = {&b, &r, &t, &l};
    const auto twice = CPaintElement::EditFromElements(*once, hole);
    ASSERT_NE(twice, nullptr);
    // Edits work on a copy, so the source still has its outer outline alone after two cut-outs. In
    // the result each edit appended its pieces with the next generation number, behind the earlier
    // ones.
    EXPECT_EQ(BoundaryLayers(square), std::vector<int>(4, 0));
    EXPECT_EQ(BoundaryLayers(*twice), (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}));
    EXPECT_EQ(twice->GetPaintColor(), Red);
    ExpectSameAttributes(*twice, square);

    const std::vector<const CDrawElement*> none;
    // An empty area cannot be cut out. The result is a null pointer, not an unchanged copy.
    EXPECT_EQ(CPaintElement::EditFromElements(square, none), nullptr);
    EXPECT_EQ(CPaintElement::EditFromPolygon(square, {}), nullptr);
    // The layer byte cannot hold a generation beyond 255.
    CDrawElement* piece = nullptr;
    // GetChild hands out the piece itself, so this changes the square. Raising one piece is enough
    // although the other three stay at 0: the next generation follows the highest layer found, and
    // 256 does not fit in a byte.
    square.GetChild(0, &piece);
    piece->SetLayer(255);
    EXPECT_EQ(CPaintElement::EditFromPolygon(square, Box(40, 40, 60, 60)), nullptr);
}

TEST_F(PaintTest, RingChainsThePiecesAndSamplesCurves) {
    const auto framed = Framed();
    // A ring repeats its first point at the end, so a square has five points. The last argument
    // picks the generation; for one that does not exist the ring is empty and no region is built.
    ExpectRing(framed->RingPoints(0, nullptr, 0),
               {{10, 10}, {110, 10}, {110, 110}, {10, 110}, {10, 10}});
    ExpectRing(framed->RingPoints(0, nullptr, 1),
               {{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}});
    EXPECT_TRUE(framed->RingPoints(0, nullptr, 2).empty());
    gdi::Region none;
    EXPECT_EQ(framed->BuildDeviceRegion(0, nullptr, none, 2), 0);

    // A first piece whose start joins the second piece is turned round; later pieces follow
    // forward or backward from the ring's last point.
    CLineElement first(10, 0, 0, 0), second(10, 0, 10, 10), third(0, 10, 10, 10),
        fourth(0, 10, 0, 0);
    // The paint is put together by hand to control the direction of each piece. The first line is
    // turned to run (0,0) to (10,0), the second goes forward to (10,10), the third is followed
    // backward to (0,10), and the fourth goes forward to (0,0).
    CPaintElement chained;
    for (CLineElement* l : {&first, &second, &third, &fourth}) {
        auto piece = l->Clone(ElementTransform{}, 0.0);
        piece->SetColor(0xFF);
        chained.AddChild(std::move(piece));
    }
    ExpectRing(chained.RingPoints(0, nullptr, 0), {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});

    // A curved piece: 100 points a full turn, at least 20; under unequal scales the sampled
    // ellipse (100 points).
    const double quarter = Pi / 4;
    // Despite its name, the variable holds pi/4, an eighth of a turn. Each arc starts at (10, 0)
    // on a circle of radius 10, and its chord runs from the arc's end back to that start, which
    // closes the area.
    CArcElement slim(0, 0, 10, 0, quarter);
    CLineElement slimChord(10 * std::cos(quarter), 10 * std::sin(quarter), 10, 0);
    CArcElement wide(0, 0, 10, 0, 3 * quarter);
    CLineElement wideChord(10 * std::cos(3 * quarter), 10 * std::sin(3 * quarter), 10, 0);
    CCircleElement circle(0, 0, 10);
    const std::vector<const CDrawElement*> slimArea = {&slim, &slimChord};
    const std::vector<const CDrawElement*> wideArea = {&wide, &wideChord};
    const std::vector<const CDrawElement*> circleArea = {&circle};
    const ElementTransform stretch = Scaling(2, 1);
    struct Case {
        const char* name;
        const std::vector<const CDrawElement*>* area;
        const ElementTransform* transform;
        std::size_t points;
    };
    // An eighth of a turn would get 12 points, so the minimum of 20 applies; three eighths give
    // 37.5, cut to 37. The chord adds one closing point to each. A full circle needs no chord and
    // has 100 points. Stretching to (2, 1) samples the arc with 100 points, again plus one for the
    // chord.
    const Case cases[] = {
        {"arc of pi/4 and its chord", &slimArea, nullptr, 20 + 1},
        {"arc of 3 pi/4 and its chord", &wideArea, nullptr, 37 + 1},
        {"circle", &circleArea, nullptr, 100},
        {"stretched arc and chord", &slimArea, &stretch, 100 + 1},
        {"stretched circle", &circleArea, &stretch, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPaintElement paint(*c.area, Red);
        ASSERT_TRUE(paint.IsValid());
        const std::vector<GeomPoint> ring = paint.RingPoints(c.transform ? 1 : 0, c.transform, 0);
        EXPECT_EQ(ring.size(), c.points);
    }
}

TEST_F(PaintTest, DrawsTheOuterRegionLessTheHolesInTheModesColour) {
    // With a second context set as the back buffer, one Draw must paint the same thing on both.
    // The palette entries 4, 5 and 6 get different colours so that a brush shows which setting it
    // came from.
    gdi::RecordingDeviceContext back;
    m_settings.m_BackDC = &back;
    m_settings.m_Palette[4] = gdi::Rgb(1, 2, 3);
    m_settings.m_SelectColor = 5;
    m_settings.m_Palette[5] = gdi::Rgb(4, 5, 6);
    m_settings.m_BackColor = 6;
    m_settings.m_Palette[6] = gdi::Rgb(7, 8, 9);
    auto framed = Framed();
    // The expected region uses the paint's own ring points, so this test checks how the rings are
    // combined and mapped to the device. The ring points themselves are checked in the test above.
    const gdi::Region expected =
        gdi::Region::Combine(gdi::Region::FromPolygon(DeviceRing(framed->RingPoints(0, nullptr, 0)),
                                                      gdi::PolyFillMode::Winding),
                             gdi::Region::FromPolygon(DeviceRing(framed->RingPoints(0, nullptr, 1)),
                                                      gdi::PolyFillMode::Winding),
                             gdi::RegionOp::Diff);

    struct Case {
        int mode;
        std::int32_t override;
        gdi::ColorRef brush;
    };
    // An override with the top bit set is a direct colour and its four highest bits are dropped:
    // 0xF1234567 becomes 0x01234567. A small override such as 4 is a palette index. Without an
    // override, normal drawing uses the paint colour, while the selected and erase modes look up
    // their own setting in the palette.
    const Case cases[] = {
        {DrawModeNormal, NoOverride, Red},
        {DrawModeNormal, static_cast<std::int32_t>(0x80000000u | 0x00ABCDEFu), 0x00ABCDEF},
        {DrawModeNormal, static_cast<std::int32_t>(0xF1234567u), 0x01234567},
        {DrawModeNormal, 4, gdi::Rgb(1, 2, 3)},
        {DrawModeSelected, NoOverride, gdi::Rgb(4, 5, 6)},
        {DrawModeErase, NoOverride, gdi::Rgb(7, 8, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " override " << c.override);
        m_dc.Clear();
        back.Clear();
        EXPECT_EQ(framed->Draw(c.mode, 0, nullptr, c.override, -1, -1), 1);
        for (const gdi::RecordingDeviceContext* dc : {&m_dc, &back}) {
            // The recorded state is the one in force during the paint call; the getters below read
            // the context after Draw has returned. The brush must be gone by then and the raster
            // operation back at plain copy.
            const auto painted = CallsOf<gdi::rec::PaintRgn>(*dc);
            ASSERT_EQ(painted.size(), 1u);
            EXPECT_EQ(painted[0].region, expected);
            EXPECT_EQ(painted[0].state.brush, gdi::Brush::SolidBrush(c.brush));
            EXPECT_EQ(painted[0].state.rop, gdi::RasterOp::CopyPen);
            EXPECT_EQ(dc->GetBrush(), gdi::Brush::NullBrush());
            EXPECT_EQ(dc->GetRop2(), gdi::RasterOp::CopyPen);
        }
    }

    m_dc.Clear();
    // The log is not cleared between these two draws, so the one check at the end covers both:
    // neither the unsupported mode nor the hidden element may touch the context at all, not even
    // to select a brush.
    EXPECT_EQ(framed->Draw(DrawModeEraseSelected, 0, nullptr, NoOverride, -1, -1), 0);
    framed->SetColor(15 | ElementHiddenBit);
    EXPECT_EQ(framed->Draw(DrawModeNormal, 0, nullptr, NoOverride, -1, -1), 0);
    EXPECT_TRUE(m_dc.Calls().empty());
}

TEST_F(PaintTest, XorFeedbackIsTheOutlineInThePaintColour) {
    auto framed = Framed();
    // The slot's colour is saved before drawing, because feedback borrows this palette entry to
    // carry the paint's RGB value to the outline pieces.
    const gdi::ColorRef slot = m_settings.m_Palette[1];
    EXPECT_EQ(framed->Draw(DrawModeXor, 0, nullptr, NoOverride, -1, -1), 1);
    EXPECT_TRUE(CallsOf<gdi::rec::PaintRgn>(m_dc).empty());
    const auto lines = LineTos();
    // Four lines come from the outer square and four from the hole. The pen holds the paint colour
    // XORed with palette entry 0, so over a pixel of that entry's colour the result is the paint
    // colour itself.
    EXPECT_EQ(lines.size(), 8u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.state.rop, gdi::RasterOp::XorPen);
        EXPECT_EQ(line.state.pen.color, Red ^ m_settings.m_Palette[0]);
    }
    // The lent palette slot and the pieces' colour are given back.
    EXPECT_EQ(m_settings.m_Palette[1], slot);
    EXPECT_EQ(BoundaryLayers(*framed).size(), 8u);
}

TEST_F(PaintTest, SelectionFindsThePaintedPartButNotAHole) {
    const auto framed = Framed();
    const ElementTransform moved = Translation(1000, 0);
    struct Case {
        const char* name;
        const ElementTransform* transform;
        double x1, y1, x2, y2;
        int expected;
    };
    // A small rectangle lying wholly in the paint touches no boundary piece and must still give 1,
    // whereas one wholly in the hole 40..60 gives 0. The placed cases shift the paint by 1000 in
    // x, so the old position no longer hits.
    const Case cases[] = {
        {"click in the paint", nullptr, 20, 20, 21, 21, 1},
        {"click in the hole", nullptr, 49, 49, 50, 50, 0},
        {"click outside", nullptr, 200, 20, 201, 21, 0},
        {"across an edge", nullptr, 9, 50, 11, 51, 1},
        {"around everything", nullptr, 0, 0, 200, 200, 2},
        {"placed: click in the paint", &moved, 1020, 20, 1021, 21, 1},
        {"placed: click in the hole", &moved, 1049, 49, 1050, 50, 0},
        {"placed: where the unplaced paint is", &moved, 20, 20, 21, 21, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(framed->IsInsideRect(c.transform ? 1 : 0, c.transform, c.x1, c.y1, c.x2, c.y2),
                  c.expected);
        // The same rectangle is tested again as a four-point polygon, since both kinds of
        // selection have to agree.
        const double xs[] = {c.x1, c.x2, c.x2, c.x1};
        const double ys[] = {c.y1, c.y1, c.y2, c.y2};
        EXPECT_EQ(framed->IsInsidePolygon(c.transform ? 1 : 0, c.transform, 4, xs, ys), c.expected);
    }
}

TEST_F(PaintTest, CloneCarriesColourGenerationsAndUserDataButClipCopyGivesNothing) {
    auto framed = Framed();
    SetFixtureAttributes(*framed);
    framed->EnsureUserArea().SetInt(0, FixtureUserValue);
    const auto copy = framed->Clone(Translation(5, 0), 0.0);
    ASSERT_NE(copy, nullptr);
    const auto& moved = static_cast<const CPaintElement&>(*copy);
    EXPECT_EQ(moved.GetPaintColor(), Red);
    EXPECT_EQ(BoundaryLayers(moved), BoundaryLayers(*framed));
    // The hole's ring moves by 5 in x along with the outer square, from 40..60 to 45..65, while y
    // stays as it was.
    ExpectRing(moved.RingPoints(0, nullptr, 1), {{45, 40}, {65, 40}, {65, 60}, {45, 60}, {45, 40}});
    ExpectSameAttributes(moved, *framed);

    ElementList pieces;
    // The area copy reports success and yet adds no piece, so a caller cannot take the result 1 as
    // proof that something was copied.
    EXPECT_EQ(framed->ClipCopy(0, nullptr, 0, SquareArea, pieces), 1);
    EXPECT_TRUE(pieces.empty());
}

// These are the eight bytes that follow the header in a paint record: the colour, then the number
// of child records to read after it.
Bytes Fields(std::uint32_t color, std::int32_t count) {
    ByteWriter w;
    w.WriteU32(color);
    w.WriteI32(count);
    return w.TakeBytes();
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Builds a complete child record for a line of length 1 starting at x, without user data, so that
// children can be joined directly one after another.
Bytes ChildLine(std::uint16_t version, double x) {
    return Record(version, ElementType::Line, Doubles({x, 0, x + 1, 0}), 0);
}

TEST_F(PaintTest, ReadsItsRecordInEveryLayout) {
    for (const Layout& layout : Layouts) {
        SCOPED_TRACE(testing::Message() << "version " << layout.version);
        FileVersionScope version(layout.version);
        // The stream holds the paint's own record, its two children, then the user data and one
        // marker byte. The record announces user data in each layout, but layouts that do not read
        // it must stop right behind the children.
        const Bytes own = Record(layout.version, ElementType::Paint, Fields(Red, 2), 1);
        const Bytes children = Join({ChildLine(layout.version, 1), ChildLine(layout.version, 5)});
        const Bytes bytes = Join({own, children, UserRecord(layout.version), Bytes{0xEE}});
        CPaintElement paint;
        ByteReader in(bytes.data(), bytes.size());
        ASSERT_EQ(paint.Read(in), 1);
        EXPECT_EQ(paint.GetPaintColor(), Red);
        EXPECT_EQ(paint.GetColor(), FixtureColor);
        EXPECT_EQ(paint.GetLayer(), FixtureLayer);
        EXPECT_EQ(paint.GetGroupId(), FixtureGroup);
        EXPECT_EQ(paint.GetLineFactor(), FixtureFactor);
        // Just the 20-byte header stores the tag. For the shorter headers the paint keeps the tag
        // from the fixture's stamp.
        EXPECT_EQ(paint.GetTag(), layout.headerSize == 20 ? FixtureTag : StampTag);
        EXPECT_EQ(paint.GetChildCount(), 2);
        if (layout.readsUserArea) {
            ASSERT_NE(paint.GetUserArea(), nullptr);
            EXPECT_EQ(paint.GetUserArea()->GetInt(0), FixtureUserValue);
            EXPECT_EQ(in.Position(), bytes.size() - 1);
        } else {
            EXPECT_EQ(paint.GetUserArea(), nullptr);
            EXPECT_EQ(in.Position(), own.size() + children.size());
        }
    }
}

TEST_F(PaintTest, WriteAndReadGiveTheSamePaint) {
    auto framed = Framed();
    SetFixtureAttributes(*framed);
    framed->EnsureUserArea().SetInt(0, FixtureUserValue);
    const Bytes bytes = Written(*framed);
    // The length counts the 20-byte header and the 8 bytes of colour and child count. The eight
    // boundary pieces follow as records of their own and add nothing to it.
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), 28);
    EXPECT_EQ(bytes[2], ElementType::Paint);

    FileVersionScope version(PasteFileVersion);
    CPaintElement back;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_EQ(back.Read(in), 1);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back.GetPaintColor(), Red);
    ExpectSameAttributes(back, *framed);
    EXPECT_EQ(BoundaryLayers(back), BoundaryLayers(*framed));
    // Writing the paint that was read back must reproduce the same bytes, which also covers fields
    // not compared one by one above.
    EXPECT_EQ(Written(back), bytes);
}

TEST_F(PaintTest, BrokenRecordsAndImpossibleChildCountsFail) {
    ExpectBrokenRecordsFail<CPaintElement>(ElementType::Paint, Fields(Red, 0));
    FileVersionScope version(8);
    // The two child lines take 52 bytes each, 104 together. Six children would need 120 bytes for
    // their headers alone, so a count of 6 can be refused from the bytes left, as can a negative
    // or a huge one.
    const Bytes rest = Join({ChildLine(8, 1), ChildLine(8, 5)});
    for (std::int32_t count : {-1, 6, std::numeric_limits<std::int32_t>::max()}) {
        SCOPED_TRACE(count);
        const Bytes bytes = Join({Record(8, ElementType::Paint, Fields(Red, count), 0), rest});
        CPaintElement paint;
        ByteReader in(bytes.data(), bytes.size());
        EXPECT_EQ(paint.Read(in), 0);
        // A refused record leaves the reader where it began and the paint's colour at its initial
        // 0, although the record held a valid colour before the bad count.
        EXPECT_EQ(in.Position(), 0u);
        EXPECT_EQ(paint.GetPaintColor(), 0u);
    }
}

// Gives the database the control interface it is constructed with. Both methods do nothing, and
// the status argument keeps the value the caller passed in.
class GrabSink : public ControlFrameServices {
public:
    void FireOnStatusUpdate(std::int16_t, std::int16_t&) override {}
    void RemoveElementGrabPoints(std::int32_t) override {}
};

TEST_F(PaintTest, DatabaseEditReplacesThePaintUndoably) {
    // Declared before the database so that it is destroyed after it, because the database is given
    // a pointer to it.
    GrabSink control;
    CDrawDatabase db(&control);
    auto square = std::make_unique<CPaintElement>(Box(10, 10, 110, 110), Red);
    square->EnsureUserArea().SetStr(0, "floor");
    db.AddElement(std::move(square));
    db.AddElement(std::make_unique<CCircleElement>(50, 50, 5));
    // The command starts after the square (number 1) and the circle (number 2) have been added, so
    // the undo below takes back the edit and leaves these two in place.
    db.BeginCmd();
    const double xs[] = {40, 60, 60, 40};
    const double ys[] = {40, 40, 60, 60};

    // Three refusals, each giving number 0: a hatch edit on a paint, a paint edit on a circle, and
    // an element that does not exist. They use up no number, as the successful edit below still
    // gets 3.
    EXPECT_EQ(db.EditHatchPoly(ElementNumber{1}, xs, ys).value, 0);
    EXPECT_EQ(db.EditPaintPoly(ElementNumber{2}, xs, ys).value, 0);
    EXPECT_EQ(db.EditPaintPoly(ElementNumber{9}, xs, ys).value, 0);

    // The circle serves as the cut-out and is a closed area on its own, so it adds a single piece
    // of generation 1. The edited paint replaces the old one under a new number and keeps the text
    // in its user area.
    const std::vector<std::int32_t> circle = {2};
    const ElementNumber edited = db.EditPaintElm(ElementNumber{1}, circle);
    ASSERT_EQ(edited.value, 3);
    EXPECT_EQ(db.GetElement(ElementNumber{1}), nullptr);
    const auto* paint = static_cast<const CPaintElement*>(db.GetElement(edited));
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->GetUserArea()->GetStr(0), "floor");
    EXPECT_EQ(BoundaryLayers(*paint), (std::vector<int>{0, 0, 0, 0, 1}));
    // A click in the circle cut out no longer selects the paint.
    EXPECT_EQ(paint->IsInsideRect(0, nullptr, 50, 50, 51, 51), 0);
    EXPECT_EQ(paint->IsInsideRect(0, nullptr, 20, 20, 21, 21), 1);

    // Undo must reverse both halves of the replacement: the old paint is back under number 1 and
    // the edited one is no longer found.
    ASSERT_EQ(db.Undo(), 1);
    EXPECT_NE(db.GetElement(ElementNumber{1}), nullptr);
    EXPECT_EQ(db.GetElement(edited), nullptr);
}

} // namespace
