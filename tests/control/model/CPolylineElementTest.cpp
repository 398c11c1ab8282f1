// Polyline element: the vertex merge, the largest record, its record in every layout and
// broken counts, the closed test, tests, area copy into chains, grab editing and drawing.
#include "SimpleElementTestSupport.h"

#include "model/CLineElement.h"
#include "model/CPolylineElement.h"

using namespace elementtest;

namespace {

class PolylineElementTest : public ElementFixture {};

using Points = std::vector<GeomPoint>;

// The coordinates are split into two arrays because the constructor takes them that way. Both
// arrays die on return, so the element has to keep its own copy. An empty list passes a count of
// 0.
CPolylineElement MakePolyline(const Points& points) {
    std::vector<double> xs;
    std::vector<double> ys;
    for (const GeomPoint& p : points) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    return CPolylineElement(static_cast<int>(points.size()), xs.data(), ys.data());
}

Points Vertices(const CDrawElement& e) {
    const auto* polyline = dynamic_cast<const CPolylineElement*>(&e);
    // EXPECT is used with a return by hand because the ASSERT macros work only in functions
    // returning void. A wrong class is reported here and gives an empty list, which keeps the null
    // pointer from being used below.
    EXPECT_NE(polyline, nullptr);
    if (!polyline) {
        return {};
    }
    int n = 0;
    // GetData is called twice: with null arrays it only reports the count, which sizes the arrays
    // for the second call that fills them.
    polyline->GetData(n, nullptr, nullptr);
    std::vector<double> xs(static_cast<std::size_t>(n));
    std::vector<double> ys(static_cast<std::size_t>(n));
    polyline->GetData(n, xs.data(), ys.data());
    Points out;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        out.push_back(GeomPoint{xs[i], ys[i]});
    }
    return out;
}

void ExpectVertices(const CDrawElement& e, const Points& expected) {
    const Points got = Vertices(e);
    // The sizes must match before the loop, as it indexes both lists with the same counter. A
    // failure here leaves only this helper; the calling test carries on.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-12) << "vertex " << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-12) << "vertex " << i;
    }
}

// Count, the X values, then the Y values.
Bytes PolylineFields(const Points& points) {
    ByteWriter w;
    // The count is stored in 16 bits. All X values come before all Y values, unlike the spline
    // record, which stores its points in x, y pairs.
    w.WriteU16(static_cast<std::uint16_t>(points.size()));
    for (const GeomPoint& p : points) {
        w.WriteF64(p.x);
    }
    for (const GeomPoint& p : points) {
        w.WriteF64(p.y);
    }
    return w.TakeBytes();
}

// The first corner is repeated at the end, so this ring of four corners has five vertices.
const Points Square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

TEST_F(PolylineElementTest, ConstructorMergesNearDuplicatePoints) {
    struct Case {
        Points given;
        Points kept;
        bool valid;
    };
    // The cases bracket the merge distance: points 0.00001 apart become one, points 0.00003 apart
    // stay two. Validity is judged after merging, so two equal points leave one vertex and an
    // invalid element, though that vertex is kept.
    const Case cases[] = {
        {{{0, 0}, {0.00001, 0}, {10, 0}}, {{0, 0}, {10, 0}}, true},
        // A near-duplicate final point replaces the last kept one.
        {{{0, 0}, {10, 0}, {10.00001, 0}}, {{0, 0}, {10.00001, 0}}, true},
        {{{0, 0}, {0, 0.00003}}, {{0, 0}, {0, 0.00003}}, true},
        {{{1, 1}, {1, 1}}, {{1, 1}}, false},
        {{{1, 1}}, {{1, 1}}, false},
        {{}, {}, false},
    };
    for (const Case& c : cases) {
        const CPolylineElement polyline = MakePolyline(c.given);
        EXPECT_EQ(polyline.IsValid(), c.valid) << c.given.size() << " points";
        ExpectVertices(polyline, c.kept);
    }
    // A count of 3 without arrays must be refused and not read through the null pointers.
    EXPECT_FALSE(CPolylineElement(3, nullptr, nullptr).IsValid());
}

TEST_F(PolylineElementTest, WritesTheNewestRecordAndReadsEveryLayout) {
    CPolylineElement polyline = MakePolyline({{1, 2}, {3, 4}, {5, 6}});
    SetFixtureAttributes(polyline);
    polyline.EnsureUserArea().SetInt(0, FixtureUserValue);
    Bytes expected = Record(8, ElementType::Polyline, PolylineFields({{1, 2}, {3, 4}, {5, 6}}), 1);
    const Bytes user = UserRecord(8);
    expected.insert(expected.end(), user.begin(), user.end());
    EXPECT_EQ(Written(polyline), expected);
    // Three vertices take 48 bytes, the count 2 and the rest of the record 20, which makes 70. The
    // user record behind it is not counted.
    EXPECT_EQ(expected[0], 16 * 3 + 22);

    // Read keeps the vertices as stored, duplicates included.
    const Points stored = {{1, 1}, {1, 1}, {-2, 7}};
    ExpectReadsEveryLayout<CPolylineElement>(
        ElementType::Polyline, [&](std::uint16_t) { return PolylineFields(stored); },
        [&](const CPolylineElement& e) { ExpectVertices(e, stored); });
    ExpectBrokenRecordsFail<CPolylineElement>(ElementType::Polyline, PolylineFields(stored));
}

TEST_F(PolylineElementTest, ACountBeyondTheRecordFailsCleanly) {
    FileVersionScope version(8);
    CPolylineElement polyline = MakePolyline({{5, 5}, {6, 6}});
    // Only two vertices, 32 bytes of coordinates, are stored. The claims try one vertex too many,
    // which would need 48 bytes, then a larger count, then the largest a 16-bit count can hold.
    for (std::uint16_t claimed : {3, 100, 0xFFFF}) {
        Bytes fields = PolylineFields({{1, 2}, {3, 4}});
        // The count is the first field and has its low byte first, so a claim of 3 becomes the
        // bytes 3 and 0. The record length stays correct; only the count is wrong.
        fields[0] = static_cast<std::uint8_t>(claimed & 0xFF);
        fields[1] = static_cast<std::uint8_t>(claimed >> 8);
        const Bytes record = Record(8, ElementType::Polyline, fields, 0);
        ByteReader in(record.data(), record.size());
        // A failed read must change nothing: the reader stays at the start of the record and the
        // polyline keeps its old vertices. Reading into an already filled element is what makes
        // the second half visible.
        EXPECT_EQ(polyline.Read(in), 0) << claimed;
        EXPECT_EQ(in.Position(), 0u);
        ExpectVertices(polyline, {{5, 5}, {6, 6}});
    }
    // An empty list reads as an empty polyline.
    const Bytes empty = Record(8, ElementType::Polyline, PolylineFields({}), 0);
    ByteReader in(empty.data(), empty.size());
    // Reading succeeds although the constructor calls an empty polyline invalid. A successful read
    // therefore does not promise a valid element.
    EXPECT_EQ(polyline.Read(in), 1);
    EXPECT_EQ(polyline.GetPointCount(), 0);
}

TEST_F(PolylineElementTest, TheLargestRecordRoundTripsAndALongerListIsRefused) {
    auto build = [](int n) {
        std::vector<double> xs(static_cast<std::size_t>(n));
        std::vector<double> ys(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            xs[static_cast<std::size_t>(i)] = i;
            // Neighbouring vertices are 1 apart in x, so the constructor merges none of them and
            // the element really has n vertices. The alternating y keeps them off a single
            // straight line.
            ys[static_cast<std::size_t>(i)] = (i % 2) * 0.5;
        }
        return CPolylineElement(n, xs.data(), ys.data());
    };
    const CPolylineElement largest = build(CPolylineElement::MaxPointCount);
    ASSERT_TRUE(largest.IsValid());
    const Bytes bytes = Written(largest);
    // With 4094 vertices the record takes 65504 + 22 = 65526 bytes, which still fits a 16-bit
    // length. One vertex more would need 65542, beyond the limit of 65535.
    EXPECT_EQ(bytes.size(), 16u * 4094 + 22);
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), 65526);
    FileVersionScope version(8);
    CPolylineElement back;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_EQ(back.Read(in), 1);
    EXPECT_EQ(back.GetPointCount(), 4094);
    EXPECT_EQ(Vertices(back).back().x, 4093);

    // One vertex more would not fit the length word: the element is refused where it is
    // made, and never written in a form that cannot be read back.
    const CPolylineElement tooLong = build(CPolylineElement::MaxPointCount + 1);
    EXPECT_FALSE(tooLong.IsValid());
    ByteWriter w;
    // Writing an invalid element returns 0 and leaves the writer empty, so no partial record can
    // end up in a stream.
    EXPECT_EQ(tooLong.Write(w), 0);
    EXPECT_EQ(w.Size(), 0u);
}

TEST_F(PolylineElementTest, IsClosed) {
    struct Case {
        Points points;
        int closed;
    };
    // Ends 0.00001 apart count as meeting. In the crossing case the last segment, from (10, 10) to
    // (5, -5), cuts the first one at about (6.67, 0). Without its fifth vertex the square is open:
    // its last segment runs along y = 10 and never meets the first.
    const Case cases[] = {
        {Square, 1},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 0.00001}}, 1},
        // First and last segments cross although the ends are apart.
        {{{0, 0}, {10, 0}, {10, 10}, {5, -5}}, 1},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0},
        {{{0, 0}, {10, 0}, {0, 0.00001}}, 0}, // three vertices never
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakePolyline(c.points).IsClosed(), c.closed) << c.points.size() << " points";
    }
}

TEST_F(PolylineElementTest, ExtentRectangleAndPolygonTests) {
    const CPolylineElement polyline = MakePolyline({{1, 1}, {4, 1}, {4, 3}});
    double box[4];
    ASSERT_EQ(polyline.GetExtent(0, nullptr, box[0], box[1], box[2], box[3]), 1);
    EXPECT_EQ(box[0], 1);
    EXPECT_EQ(box[1], 1);
    EXPECT_EQ(box[2], 4);
    EXPECT_EQ(box[3], 3);
    const ElementTransform moved = Translation(10, 0);
    ASSERT_EQ(polyline.GetExtent(1, &moved, box[0], box[1], box[2], box[3]), 1);
    EXPECT_EQ(box[0], 11);

    struct Case {
        double x1, y1, x2, y2;
        int expected;
    };
    // A result of 1 means partly inside: the rectangle from x = 2 cuts off the start at x = 1. The
    // last rectangle overlaps the extent, 1 to 4 by 1 to 3, yet touches neither segment and gives
    // 0, so a test by extent alone would be wrong.
    const Case cases[] = {{0, 0, 5, 5, 2}, {2, 0, 5, 5, 1}, {5, 0, 9, 9, 0}, {0, 2, 3, 9, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(polyline.IsInsideRect(0, nullptr, c.x1, c.y1, c.x2, c.y2), c.expected)
            << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    }
    EXPECT_EQ(polyline.IsInsideRect(1, &moved, 10, 0, 15, 5), 2);

    const double xs[] = {0, 5, 5, 0};
    const double ys[] = {0, 0, 5, 5};
    EXPECT_EQ(polyline.IsInsidePolygon(0, nullptr, 4, xs, ys), 2);
    EXPECT_EQ(polyline.IsInsidePolygon(1, &moved, 4, xs, ys), 0);
    // Combined with the same Y values this makes a rectangle from x = 0 to 3. It holds the first
    // vertex but cuts the segment from (1, 1) to (4, 1), so the answer is 1.
    const double cut[] = {0, 3, 3, 0};
    EXPECT_EQ(polyline.IsInsidePolygon(0, nullptr, 4, cut, ys), 1);
}

TEST_F(PolylineElementTest, CloneMergesAgainAndMapsEveryVertex) {
    FileVersionScope version(8);
    const Bytes record =
        Record(8, ElementType::Polyline, PolylineFields({{0, 0}, {0, 0}, {1, 0}, {1, 1}}), 1);
    Bytes bytes = record;
    const Bytes user = UserRecord(8);
    bytes.insert(bytes.end(), user.begin(), user.end());
    // The element has to come from a record, because the constructor would have merged the doubled
    // first vertex at once. Cloning is expected to drop it: four stored vertices give three in the
    // copy, for example (1, 1) mapped to (8, 2).
    CPolylineElement stored;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_EQ(stored.Read(in), 1);
    const auto copy = stored.Clone(Placement(Pi / 2, 2, 2, 0, 10, 0), 0);
    ExpectVertices(*copy, {{10, 0}, {10, 2}, {8, 2}});
    ExpectSameAttributes(*copy, stored);
}

TEST_F(PolylineElementTest, ClipCopyJoinsContinuingPiecesIntoChains) {
    CPolylineElement corner = MakePolyline({{-10, 0}, {0, 0}, {0, -10}});
    SetFixtureAttributes(corner);
    corner.EnsureUserArea().SetInt(0, FixtureUserValue);
    ElementList inside;
    // The area reaches from -5 to 5 in both directions. Each segment is cut on its own, and the
    // two inner pieces meet at (0, 0), so they must come out as one polyline of three vertices and
    // not as two lines.
    EXPECT_EQ(corner.ClipCopy(0, nullptr, 0, SquareArea, inside), 1);
    ASSERT_EQ(inside.size(), 1u);
    ExpectVertices(*inside[0], {{-5, 0}, {0, 0}, {0, -5}});
    ExpectSameAttributes(*inside[0], corner);

    // Outside: the two far ends, each a two-point chain, become lines.
    ElementList outside;
    EXPECT_EQ(corner.ClipCopy(0, nullptr, 1, SquareArea, outside), 1);
    ASSERT_EQ(outside.size(), 2u);
    for (const auto& piece : outside) {
        const auto* line = dynamic_cast<const CLineElement*>(piece.get());
        ASSERT_NE(line, nullptr);
        ExpectSameAttributes(*piece, corner);
    }
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The second piece starts on the edge of the area at (0, -5) and runs out to (0, -10), so
    // cutting keeps both the order of the pieces and the direction of the source.
    static_cast<const CLineElement&>(*outside[1]).GetData(x1, y1, x2, y2);
    EXPECT_NEAR(x1, 0, 1e-12);
    EXPECT_NEAR(y1, -5, 1e-12);
    EXPECT_NEAR(y2, -10, 1e-12);

    // A zigzag in and out of the area gives one chain per stay inside.
    const CPolylineElement zigzag = MakePolyline({{-8, 0}, {-2, 0}, {-2, 8}, {2, 8}, {2, 0}});
    ElementList stays;
    EXPECT_EQ(zigzag.ClipCopy(0, nullptr, 0, SquareArea, stays), 1);
    ASSERT_EQ(stays.size(), 2u);
    // The first stay enters at x = -5, turns at (-2, 0) and leaves at y = 5. The segment along y =
    // 8 lies wholly outside and breaks the chain. The second stay, from (2, 5) to (2, 0), has just
    // two points and becomes a line.
    ExpectVertices(*stays[0], {{-5, 0}, {-2, 0}, {-2, 5}});
    const auto* last = dynamic_cast<const CLineElement*>(stays[1].get());
    ASSERT_NE(last, nullptr);
    last->GetData(x1, y1, x2, y2);
    EXPECT_NEAR(x1, 2, 1e-12);
    EXPECT_NEAR(y1, 5, 1e-12);
    EXPECT_NEAR(y2, 0, 1e-12);
}

TEST_F(PolylineElementTest, GrabHandlesDragAndMove) {
    const CPolylineElement square = MakePolyline(Square);
    GrabSet set;
    ASSERT_EQ(square.GetGrabPoints(set), 1);
    // There is one handle per vertex, kind 0, followed by one move handle, kind 1, at the centre
    // (5, 5). The closing vertex has a handle too, so handles 0 and 4 lie on the same spot.
    EXPECT_EQ(set.m_HandleKinds, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(set.m_CursorCodes, (std::vector<std::uint8_t>(6, 1)));
    EXPECT_EQ(set.m_X, (std::vector<double>{0, 10, 10, 0, 0, 5}));
    EXPECT_EQ(set.m_Y, (std::vector<double>{0, 0, 10, 10, 0, 5}));

    struct DragCase {
        int handle;
        std::vector<double> fixedX;
        // This is the place of the vertex that follows the cursor, counted from 1 in the fixed
        // list. For handle 2 it is 3; for the shared end the list is turned round so that the end
        // comes fourth.
        int parameter;
    };
    const DragCase drags[] = {
        // A closed ring: vertex 1 round to vertex 1 again, the shared end following the cursor.
        {0, {10, 10, 0, 0, 10}, 4},
        {4, {10, 10, 0, 0, 10}, 4},
        {2, {0, 10, 10, 0, 0}, 3},
    };
    for (const DragCase& d : drags) {
        CRubberBand band;
        ASSERT_EQ(square.DrawGrabDrag(set, d.handle, band), 1);
        const RubberEntry* entry = band.GetEntry(0);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_Type, RubberPolylineVertex);
        EXPECT_EQ(entry->m_FixedX, d.fixedX) << "handle " << d.handle;
        EXPECT_EQ(entry->m_Parameter, d.parameter) << "handle " << d.handle;
    }

    // Dragging either copy of the shared corner must move both, or the ring would come open. An
    // inner vertex such as handle 2 moves alone.
    ExpectVertices(*square.MoveGrabPoint(set, 0, -1, -1),
                   {{-1, -1}, {10, 0}, {10, 10}, {0, 10}, {-1, -1}});
    ExpectVertices(*square.MoveGrabPoint(set, 2, 12, 12),
                   {{0, 0}, {10, 0}, {12, 12}, {0, 10}, {0, 0}});
    // The move handle shifts everything by the distance from its old place: (5, 5) to (6, 5) is 1
    // in x for each vertex.
    ExpectVertices(*square.MoveGrabPoint(set, 5, 6, 5),
                   {{1, 0}, {11, 0}, {11, 10}, {1, 10}, {1, 0}});

    // An open polyline moves only its own end vertex.
    const CPolylineElement open = MakePolyline({{0, 0}, {10, 0}, {10, 10}});
    GrabSet openSet;
    open.GetGrabPoints(openSet);
    ExpectVertices(*open.MoveGrabPoint(openSet, 0, 0, 5), {{0, 5}, {10, 0}, {10, 10}});
    CRubberBand band;
    ASSERT_EQ(open.DrawGrabDrag(openSet, 0, band), 1);
    EXPECT_EQ(band.GetEntry(0)->m_Parameter, 1);
    // Three vertices and the move handle give indices 0 to 3, so 4 is the first one out of range
    // and yields null.
    EXPECT_EQ(open.MoveGrabPoint(openSet, 4, 0, 0), nullptr);
}

TEST_F(PolylineElementTest, DrawsEverySegmentOfTheMappedVertices) {
    CPolylineElement polyline = MakePolyline({{10, 10}, {50, 10}, {50, 60}});
    const ElementTransform moved = Translation(5, 0);
    EXPECT_EQ(polyline.Draw(DrawModeNormal, 1, &moved, NoOverride, NoOverride, NoOverride), 1);
    const auto lines = LineTos();
    // Three vertices give two segments. The first start and the last end, each shifted by 5 in x,
    // show that the placement reaches both ends of the path.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].from, Device(15, 10));
    EXPECT_EQ(lines[1].to, Device(55, 60));
}

} // namespace
