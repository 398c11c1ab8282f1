// Bezier curve element: which point lists make a curve and the handles they derive, the record in
// every layout against hand-made bytes with broken and oversized counts, mapped handles that a
// write and read derive again, tests and extent under placements, area copy, grab editing and
// drawing through a recording context.
#include "SimpleElementTestSupport.h"

#include "model/CBezierElement.h"
#include "model/ElementFactory.h"

using namespace elementtest;

namespace {

class BezierElementTest : public ElementFixture {};

// Every chord drawn, whether the context received it as a line or as part of a polyline.
struct Chord {
    gdi::Point from;
    gdi::Point to;
    gdi::RasterOp rop;
};
std::vector<Chord> Chords(const gdi::RecordingDeviceContext& dc) {
    std::vector<Chord> out;
    for (const gdi::DcCall& call : dc.Calls()) {
        if (const auto* line = std::get_if<gdi::rec::LineTo>(&call)) {
            out.push_back(Chord{line->from, line->to, line->state.rop});
        } else if (const auto* poly = std::get_if<gdi::rec::Polyline>(&call)) {
            for (std::size_t i = 0; i + 1 < poly->points.size(); ++i) {
                out.push_back(Chord{poly->points[i], poly->points[i + 1], poly->state.rop});
            }
        }
    }
    return out;
}

using Points = std::vector<GeomPoint>;

CBezierElement MakeBezier(const Points& points) {
    return CBezierElement(static_cast<int>(points.size()), points.data());
}

Points ControlPoints(const CDrawElement& e) {
    const auto* bezier = dynamic_cast<const CBezierElement*>(&e);
    EXPECT_NE(bezier, nullptr);
    if (!bezier) {
        return {};
    }
    int n = 0;
    bezier->GetData(n, nullptr);
    Points out(n > 0 ? static_cast<std::size_t>(3 * n - 2) : 0);
    bezier->GetData(n, out.data());
    return out;
}

void ExpectPoints(const Points& got, const Points& expected, double tolerance = 1e-9) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, tolerance) << "point " << i;
        EXPECT_NEAR(got[i].y, expected[i].y, tolerance) << "point " << i;
    }
}

// The count, then the given points as (x, y) pairs.
Bytes BezierFields(const Points& points, std::int32_t count) {
    ByteWriter w;
    w.WriteI32(count);
    for (const GeomPoint& p : points) {
        w.WriteF64(p.x);
        w.WriteF64(p.y);
    }
    return w.TakeBytes();
}
Bytes BezierFields(const Points& points) {
    return BezierFields(points, static_cast<std::int32_t>(points.size()));
}

// The curve through (0, 0), (10, 0), (10, 10): a quarter of each chord along the bisecting
// tangents, the last handle halfway between the one before it and the end point.
const Points Corner = {{0, 0}, {10, 0}, {10, 10}};
const Points CornerControls = {{0, 0},
                               {10, 0},
                               {10, 10},
                               {1.7677669529663689, -1.7677669529663689},
                               {8.2322330470336311, -1.7677669529663689},
                               {11.767766952966369, 1.7677669529663689},
                               {10.883883476483184, 5.8838834764831844}};

Points Placed(const Points& points, const ElementTransform& t) {
    Points out;
    for (const GeomPoint& p : points) {
        GeomPoint q{};
        GeomTransformPoint(p, t, &q);
        out.push_back(q);
    }
    return out;
}

TEST_F(BezierElementTest, ConstructionDerivesHandlesOrRefusesThePoints) {
    const CBezierElement corner = MakeBezier(Corner);
    EXPECT_TRUE(corner.IsValid());
    EXPECT_EQ(corner.GetType(), ElementType::Bezier);
    EXPECT_EQ(corner.GetSegCount(), 2);
    ExpectPoints(ControlPoints(corner), CornerControls);
    ExpectPoints(ControlPoints(MakeBezier({{0, 0}, {10, 0}, {20, 0}})),
                 {{0, 0}, {10, 0}, {20, 0}, {2.5, 0}, {7.5, 0}, {12.5, 0}, {16.25, 0}});

    struct Case {
        const char* what;
        Points points;
    };
    const Case refused[] = {
        {"two points", {{0, 0}, {10, 0}}},
        {"equal consecutive points", {{0, 0}, {10, 0}, {10, 0}, {20, 5}}},
        {"equal first points", {{1, 1}, {1, 1}, {10, 0}}},
        {"no points", {}},
    };
    for (const Case& c : refused) {
        const CBezierElement bezier = MakeBezier(c.points);
        EXPECT_FALSE(bezier.IsValid()) << c.what;
        EXPECT_EQ(bezier.GetSegCount(), 0) << c.what;
        EXPECT_TRUE(ControlPoints(bezier).empty()) << c.what;
    }
    EXPECT_FALSE(CBezierElement(3, nullptr).IsValid());
}

TEST_F(BezierElementTest, TakesTheCurrentAttributes) {
    m_settings.m_LineColor = 7;
    m_settings.m_LineType = 2;
    m_settings.m_LineWidth = 3;
    m_settings.m_CurrentLayer = 9;
    m_settings.m_LineFactor = 1.5f;
    const CBezierElement bezier = MakeBezier(Corner);
    EXPECT_EQ(bezier.GetColor(), 7);
    EXPECT_EQ(bezier.GetLineType(), 2);
    EXPECT_EQ(bezier.GetLineWidth(), 3);
    EXPECT_EQ(bezier.GetLayer(), 9);
    EXPECT_EQ(bezier.GetLineFactor(), 1.5f);
    EXPECT_EQ(bezier.GetGroupId(), StampGroup);
    EXPECT_EQ(bezier.GetTag(), StampTag);
}

TEST_F(BezierElementTest, WritesTheGivenPointsAndReadsEveryLayout) {
    CBezierElement bezier = MakeBezier(Corner);
    SetFixtureAttributes(bezier);
    bezier.EnsureUserArea().SetInt(0, FixtureUserValue);
    Bytes expected = Record(8, ElementType::Bezier, BezierFields(Corner), 1);
    const Bytes user = UserRecord(8);
    expected.insert(expected.end(), user.begin(), user.end());
    EXPECT_EQ(Written(bezier), expected);
    EXPECT_EQ(expected[0], 16 * 3 + 24);

    // The handles are not stored: every layout derives them again.
    ExpectReadsEveryLayout<CBezierElement>(
        ElementType::Bezier, [](std::uint16_t) { return BezierFields(Corner); },
        [](const CBezierElement& e) {
            EXPECT_EQ(e.GetSegCount(), 2);
            ExpectPoints(ControlPoints(e), CornerControls);
        });
    ExpectBrokenRecordsFail<CBezierElement>(ElementType::Bezier, BezierFields(Corner));

    // The factory reads the record as a Bezier curve.
    FileVersionScope version(8);
    ByteReader in(expected.data(), expected.size());
    const auto read = ReadElementRecord(in);
    ASSERT_NE(read, nullptr);
    ExpectPoints(ControlPoints(*read), CornerControls);
    EXPECT_EQ(in.Position(), expected.size());
}

TEST_F(BezierElementTest, BadCountsFailTheRead) {
    FileVersionScope version(8);
    // Counts that do not match the points in the record: nothing is taken, the cursor stays.
    for (std::int32_t claimed : {-1, 4, 100, 0x7FFFFFFF}) {
        CBezierElement bezier = MakeBezier({{5, 5}, {6, 6}, {7, 5}});
        const Bytes record = Record(8, ElementType::Bezier, BezierFields(Corner, claimed), 0);
        ByteReader in(record.data(), record.size());
        EXPECT_EQ(bezier.Read(in), 0) << claimed;
        EXPECT_EQ(in.Position(), 0u) << claimed;
        EXPECT_EQ(ControlPoints(bezier).front().x, 5) << claimed;
    }
    // Points that derive no handles: the read reports failure but takes the whole record and
    // the user data behind it.
    for (const Points& points :
         {Points{}, Points{{0, 0}, {1, 1}}, Points{{0, 0}, {0, 0}, {1, 1}}}) {
        Bytes bytes = Record(8, ElementType::Bezier, BezierFields(points), 1);
        const Bytes user = UserRecord(8);
        bytes.insert(bytes.end(), user.begin(), user.end());
        CBezierElement bezier;
        ByteReader in(bytes.data(), bytes.size());
        EXPECT_EQ(bezier.Read(in), 0) << points.size();
        EXPECT_EQ(in.Position(), bytes.size()) << points.size();
        ASSERT_NE(bezier.GetUserArea(), nullptr);
        EXPECT_EQ(bezier.GetUserArea()->GetInt(0), FixtureUserValue);
    }
}

TEST_F(BezierElementTest, TheLargestCurveRoundTripsAndALongerOneIsRefused) {
    auto points = [](int n) {
        Points out;
        for (int i = 0; i < n; ++i) {
            out.push_back(GeomPoint{static_cast<double>(i), (i % 2) * 0.5});
        }
        return out;
    };
    const CBezierElement largest = MakeBezier(points(CBezierElement::MaxPointCount));
    ASSERT_TRUE(largest.IsValid());
    const Bytes bytes = Written(largest);
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), 16 * 4094 + 24);
    FileVersionScope version(8);
    CBezierElement back;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_EQ(back.Read(in), 1);
    EXPECT_EQ(back.GetSegCount(), 4093);

    // The length word could not hold one point more: refused where it is made.
    const CBezierElement tooLong = MakeBezier(points(CBezierElement::MaxPointCount + 1));
    EXPECT_FALSE(tooLong.IsValid());
    ByteWriter w;
    EXPECT_EQ(tooLong.Write(w), 0);
    EXPECT_EQ(w.Size(), 0u);
}

TEST_F(BezierElementTest, CloneMapsTheHandlesAndAReadDerivesThemAgain) {
    CBezierElement bezier = MakeBezier(Corner);
    SetFixtureAttributes(bezier);
    bezier.EnsureUserArea().SetInt(0, FixtureUserValue);
    const ElementTransform stretch = Scaling(2, 1);
    const auto copy = bezier.Clone(stretch, 0);
    ASSERT_NE(copy, nullptr);
    ExpectSameAttributes(*copy, bezier);
    ExpectPoints(ControlPoints(*copy), Placed(CornerControls, stretch));

    // Only the mapped given points are stored; the reader derives their own handles, which a
    // stretch does not preserve.
    const Bytes bytes = Written(*copy);
    FileVersionScope version(8);
    CBezierElement back;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_EQ(back.Read(in), 1);
    const Points derived = ControlPoints(MakeBezier({{0, 0}, {20, 0}, {20, 10}}));
    ExpectPoints(ControlPoints(back), derived);
    EXPECT_GT(std::fabs(derived[3].y - ControlPoints(*copy)[3].y), 0.1);
}

TEST_F(BezierElementTest, ExtentRectangleAndPolygonTestsFollowThePlacement) {
    // The corner curve dips below y = 0 before the first point and bulges right of x = 10.
    const CBezierElement bezier = MakeBezier(Corner);
    double box[4];
    ASSERT_EQ(bezier.GetExtent(0, nullptr, box[0], box[1], box[2], box[3]), 1);
    EXPECT_EQ(box[0], 0);
    EXPECT_LT(box[1], -0.5);
    EXPECT_GT(box[2], 10.5);
    EXPECT_EQ(box[3], 10);
    const ElementTransform moved = Translation(100, 50);
    double movedBox[4];
    ASSERT_EQ(bezier.GetExtent(1, &moved, movedBox[0], movedBox[1], movedBox[2], movedBox[3]), 1);
    EXPECT_NEAR(movedBox[0], box[0] + 100, 1e-9);
    EXPECT_NEAR(movedBox[1], box[1] + 50, 1e-9);
    EXPECT_NEAR(movedBox[2], box[2] + 100, 1e-9);
    EXPECT_NEAR(movedBox[3], box[3] + 50, 1e-9);

    struct Case {
        const ElementTransform* placement;
        double x1, y1, x2, y2;
        int expected;
    };
    const Case cases[] = {
        {nullptr, -1, -3, 13, 11, 2},
        // The rectangle holds every given point but not the dip below them.
        {nullptr, -1, -0.1, 13, 11, 1},
        {nullptr, 4, 3, 8, 8, 0},
        {nullptr, 20, 20, 30, 30, 0},
        {&moved, -1, -3, 13, 11, 0},
        {&moved, 99, 47, 113, 61, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bezier.IsInsideRect(c.placement ? 1 : 0, c.placement, c.x1, c.y1, c.x2, c.y2),
                  c.expected)
            << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    }
    // The flag decides, not the pointer.
    EXPECT_EQ(bezier.IsInsideRect(0, &moved, -1, -3, 13, 11), 2);

    const double xs[] = {-2, 14, 14, -2};
    const double ys[] = {-4, -4, 12, 12};
    const double cutYs[] = {-4, -4, 5, 5};
    EXPECT_EQ(bezier.IsInsidePolygon(0, nullptr, 4, xs, ys), 2);
    EXPECT_EQ(bezier.IsInsidePolygon(0, nullptr, 4, xs, cutYs), 1);
    EXPECT_EQ(bezier.IsInsidePolygon(1, &moved, 4, xs, ys), 0);

    // An empty curve has no extent and no curve to test.
    const CBezierElement empty;
    EXPECT_EQ(empty.GetExtent(0, nullptr, box[0], box[1], box[2], box[3]), 0);
    EXPECT_EQ(empty.IsInsideRect(0, nullptr, -100, -100, 100, 100), 0);
    EXPECT_EQ(empty.IsInsidePolygon(0, nullptr, 4, xs, ys), 0);
}

TEST_F(BezierElementTest, ApproxLinesSampleTheCurveAsLastMapped) {
    CBezierElement bezier = MakeBezier(Corner);
    double xs[5];
    double ys[5];
    // Before any shape query: the stored curve.
    ASSERT_EQ(bezier.GetApproxLines(1, 4, xs, ys), 1);
    EXPECT_EQ(xs[0], 10);
    EXPECT_EQ(ys[0], 0);
    EXPECT_NEAR(xs[4], 10, 1e-9);
    EXPECT_NEAR(ys[4], 10, 1e-9);
    // After a placed query: the placed curve.
    const ElementTransform moved = Translation(100, 50);
    bezier.IsInsideRect(1, &moved, 0, 0, 1, 1);
    ASSERT_EQ(bezier.GetApproxLines(0, 4, xs, ys), 1);
    EXPECT_EQ(xs[0], 100);
    EXPECT_EQ(ys[0], 50);
    EXPECT_NEAR(xs[4], 110, 1e-9);

    for (int segment : {-1, 2}) {
        EXPECT_EQ(bezier.GetApproxLines(segment, 4, xs, ys), 0) << segment;
    }
    EXPECT_EQ(bezier.GetApproxLines(0, 0, xs, ys), 0);
    EXPECT_EQ(CBezierElement().GetApproxLines(0, 4, xs, ys), 0);
}

TEST_F(BezierElementTest, AreaCopyTakesTheWholeCurveOrNothing) {
    CBezierElement bezier = MakeBezier({{-3, -3}, {0, 1}, {3, -3}});
    SetFixtureAttributes(bezier);
    bezier.EnsureUserArea().SetInt(0, FixtureUserValue);
    const ElementTransform moved = Translation(4, 0);
    struct Case {
        int useTransform;
        int side;
        int result;
        bool copied;
    };
    const Case cases[] = {
        {0, 0, 1, true},
        // Moved so that its box reaches past the area's right edge.
        {1, 0, 0, false},
        {0, 1, 1, false},
        {1, 1, 1, false},
    };
    for (const Case& c : cases) {
        ElementList out;
        EXPECT_EQ(bezier.ClipCopy(c.useTransform, &moved, c.side, SquareArea, out), c.result)
            << c.useTransform << " " << c.side;
        ASSERT_EQ(out.size(), c.copied ? 1u : 0u);
        if (c.copied) {
            ExpectPoints(ControlPoints(*out[0]), ControlPoints(bezier));
            ExpectSameAttributes(*out[0], bezier);
        }
    }
    // The copy is made under the caller's placement.
    ElementList out;
    const ElementTransform small = Translation(1, 1);
    ASSERT_EQ(bezier.ClipCopy(1, &small, 0, SquareArea, out), 1);
    ASSERT_EQ(out.size(), 1u);
    ExpectPoints(ControlPoints(*out[0]), Placed(ControlPoints(bezier), small));
    // An empty curve has no box: nothing, and no failure.
    ElementList none;
    EXPECT_EQ(CBezierElement().ClipCopy(0, nullptr, 0, SquareArea, none), 1);
    EXPECT_TRUE(none.empty());
}

TEST_F(BezierElementTest, GrabHandlesDragAndMove) {
    const Points given = {{0, 0}, {10, 0}, {20, 5}, {30, 0}, {40, 0}};
    CBezierElement bezier = MakeBezier(given);
    bezier.SetElementNumber(12);
    bezier.EnsureUserArea().SetInt(0, FixtureUserValue);
    GrabSet set;
    ASSERT_EQ(bezier.GetGrabPoints(set), 1);
    EXPECT_EQ(set.m_ElementNumbers, (std::vector<std::int32_t>{12}));
    EXPECT_EQ(set.m_HandleKinds, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(set.m_CursorCodes, (std::vector<std::uint8_t>(6, 1)));
    EXPECT_EQ(std::vector<double>(set.m_X.begin(), set.m_X.end() - 1),
              (std::vector<double>{0, 10, 20, 30, 40}));
    double box[4];
    bezier.GetExtent(0, nullptr, box[0], box[1], box[2], box[3]);
    EXPECT_EQ(set.m_X.back(), (box[0] + box[2]) / 2);
    EXPECT_EQ(set.m_Y.back(), (box[1] + box[3]) / 2);

    // The drag shows every given point, the nearest one to the handle following the cursor.
    for (int handle : {0, 2, 4}) {
        CRubberBand band;
        set.m_X[static_cast<std::size_t>(handle)] += 1; // a handle a little off its point
        ASSERT_EQ(bezier.DrawGrabDrag(set, handle, band), 1);
        set.m_X[static_cast<std::size_t>(handle)] -= 1;
        const RubberEntry* entry = band.GetEntry(0);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_Type, RubberBezierVertex);
        EXPECT_EQ(entry->m_FixedX, (std::vector<double>{0, 10, 20, 30, 40}));
        EXPECT_EQ(entry->m_FixedY, (std::vector<double>{0, 0, 5, 0, 0}));
        EXPECT_EQ(entry->m_Parameter, handle + 1);
    }

    // Moving point 2 derives the handles of the changed list; the source stays as it was.
    const Points before = ControlPoints(bezier);
    const auto moved = bezier.MoveGrabPoint(set, 2, 20, 15);
    ASSERT_NE(moved, nullptr);
    Points changed = given;
    changed[2] = GeomPoint{20, 15};
    ExpectPoints(ControlPoints(*moved), ControlPoints(MakeBezier(changed)));
    EXPECT_NE(ControlPoints(*moved)[5 + 2].y, before[5 + 2].y); // segment 1
    EXPECT_NE(ControlPoints(*moved)[5 + 4].y, before[5 + 4].y); // segment 2
    ExpectPoints(ControlPoints(bezier), before);
    ExpectSameAttributes(*moved, bezier);

    // The move handle translates the whole curve, handles included.
    const auto shifted = bezier.MoveGrabPoint(set, 5, set.m_X[5] + 3, set.m_Y[5] - 2);
    ASSERT_NE(shifted, nullptr);
    ExpectPoints(ControlPoints(*shifted), Placed(before, Translation(3, -2)));

    // Dropping a point onto its neighbour leaves no curve: refused, the drawing keeps the old.
    EXPECT_EQ(bezier.MoveGrabPoint(set, 2, 10, 0), nullptr);
    EXPECT_EQ(bezier.MoveGrabPoint(set, 6, 0, 0), nullptr);
    CRubberBand band;
    EXPECT_EQ(bezier.DrawGrabDrag(set, -1, band), 0);
}

TEST_F(BezierElementTest, DrawsTheMappedCurveInChords) {
    m_settings.m_CurveDivisionCount = 2;
    const Points given = {{100, 50}, {200, 50}, {200, 150}};
    CBezierElement bezier = MakeBezier(given);
    const Points c = ControlPoints(bezier);
    // Point t = 1/2 of segment 0.
    const GeomPoint mid{(c[0].x + 3 * c[3].x + 3 * c[4].x + c[1].x) / 8,
                        (c[0].y + 3 * c[3].y + 3 * c[4].y + c[1].y) / 8};

    ASSERT_EQ(bezier.Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride), 1);
    auto lines = Chords(m_dc);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].from, Device(100, 50));
    EXPECT_EQ(lines[0].to, Device(mid.x, mid.y));
    EXPECT_EQ(lines[1].to, Device(200, 50));
    EXPECT_EQ(lines[3].to, Device(200, 150));

    m_dc.Clear();
    const ElementTransform moved = Translation(10, 20);
    ASSERT_EQ(bezier.Draw(DrawModeXor, 1, &moved, 3, NoOverride, NoOverride), 1);
    lines = Chords(m_dc);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].from, Device(110, 70));
    EXPECT_EQ(lines[0].to, Device(mid.x + 10, mid.y + 20));
    EXPECT_EQ(lines[0].rop, gdi::RasterOp::XorPen);
    EXPECT_EQ(m_dc.GetRop2(), gdi::RasterOp::CopyPen);

    // A hidden curve draws nothing outside XOR feedback with a colour.
    m_dc.Clear();
    bezier.SetColor(0x85);
    EXPECT_EQ(bezier.Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride), 0);
    EXPECT_TRUE(m_dc.DrawingCalls().empty());
    EXPECT_EQ(CBezierElement().Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride),
              0);
}

} // namespace
