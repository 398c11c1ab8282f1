// Dimension grab handles: the handles each kind offers, the rubber figure of each handle, the
// inputs a drop edits (measured points measure again, line handles keep the text, the text
// handle places the text), what the new dimension keeps of the old one, and the fall-backs:
// box handles for an unknown kind, no element for a bad handle number or an unbuildable edit.
#include "SimpleElementTestSupport.h"

#include "model/CDimensionElement.h"
#include "model/CLineElement.h"
#include "model/CTextElement.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace elementtest;

// Turns degrees into radians, the unit std::cos and std::sin take and the one the tests use for
// m_DimAngle.
constexpr double Degree = Pi / 180.0;
// Default tolerance of ExpectPoint; comparisons that go through angles, projections or text
// extents pass the wider 1e-6 instead.
constexpr double Tol = 1e-9;

// The part of a dimension the tests vary; Make fills in the rest. An empty text lets the dimension
// show its measured value, such as "40".
struct Inputs {
    int kind = CDimensionElement::KindHorizontal;
    // Up to four points as x, y pairs. The linear kinds use the first two; the angle uses all
    // four: vertex, a point on each leg and a point on the bisector.
    std::array<double, 8> base{};
    std::vector<GeomPoint> defs;
    std::string text;
};

// Splits the definition points into the separate x and y arrays the constructor takes. The zero
// count and null arrays after them mean that no text has been placed by hand, so a display point
// found after an edit comes from that edit.
std::unique_ptr<CDimensionElement> Make(const Inputs& in) {
    std::vector<double> dx, dy;
    for (const GeomPoint& p : in.defs) {
        dx.push_back(p.x);
        dy.push_back(p.y);
    }
    auto d = std::make_unique<CDimensionElement>(in.kind, in.base.data(),
                                                 static_cast<int>(in.defs.size()), dx.data(),
                                                 dy.data(), 0, nullptr, nullptr, in.text, 1, 0);
    // EachKindOffersItsHandlesWithTheTextLast expects this number back in the grab set's element
    // list.
    d->SetElementNumber(7);
    return d;
}

// The point at this angle and distance from the origin, counterclockwise from the x axis. The
// angle dimension has its vertex at the origin, so its expected points can be written directly in
// this form.
GeomPoint Polar(double degrees, double dist) {
    return {dist * std::cos(degrees * Degree), dist * std::sin(degrees * Degree)};
}

// One dimension of each kind whose text and line stand where a handle drop at the handle's
// own place puts them again.
Inputs Canonical(int kind) {
    Inputs in;
    in.kind = kind;
    switch (kind) {
    // The linear kinds put the definition point level with the middle of the measured length, here
    // x = 20 for 0 to 40. An edit puts it back to the middle, so an off-centre start would not
    // survive a drop in place.
    case CDimensionElement::KindHorizontal:
        in.base = {0, 0, 40, 0, 0, 0, 0, 0};
        in.defs = {{20, 20}};
        break;
    case CDimensionElement::KindVertical:
        in.base = {0, 0, 0, 40, 0, 0, 0, 0};
        in.defs = {{20, 20}};
        break;
    // The measured line is 50 long with direction (0.6, 0.8) and normal (-0.8, 0.6). The
    // definition point is its middle (15, 20) moved 10 along the normal, which gives (7, 26).
    case CDimensionElement::KindAligned:
        in.base = {0, 0, 30, 40, 0, 0, 0, 0};
        in.defs = {{7, 26}};
        break;
    case CDimensionElement::KindRadius:
        in.base = {0, 0, 10, 0, 0, 0, 0, 0};
        in.defs = {{20, 0}};
        break;
    case CDimensionElement::KindDiameter:
        in.base = {0, 0, 10, 0, 0, 0, 0, 0};
        in.defs = {{0, 25}};
        break;
    case CDimensionElement::KindJoggedRadius:
        in.base = {0, 0, 10, 0, 0, 0, 0, 0};
        in.defs = {{20, 0}, {20, 10}, {10, 8}};
        break;
    // The legs run along the two axes, so the angle is 90 degrees. The fourth point (700, 700) and
    // the definition point, 20 from the vertex, both lie on the 45 degree bisector.
    case CDimensionElement::KindAngle: {
        in.base = {0, 0, 50, 0, 0, 50, 700, 700};
        in.defs = {Polar(45, 20)};
        break;
    }
    // Serves the chamfer, kind 7, and any number not listed above: an edge from (0, 0) to (10, 10)
    // and one leader point.
    default:
        in.base = {0, 0, 10, 10, 0, 0, 0, 0};
        in.defs = {{10, 0}};
        break;
    }
    return in;
}

// One handle as a single record, so that expected and offered handles can be compared in order.
struct Offered {
    std::uint8_t kind;
    std::uint8_t cursor;
    GeomPoint at;
};

// Gathers the set's parallel arrays into records, keeping handle i at position i; the tests rely
// on this because a handle's number is its position.
std::vector<Offered> Handles(const GrabSet& set) {
    std::vector<Offered> out;
    for (int i = 0; i < set.GetHandleCount(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        out.push_back(Offered{set.m_HandleKinds[k], set.m_CursorCodes[k], set.HandlePoint(i)});
    }
    return out;
}

// Checks both coordinates without stopping the test. A failure is reported at the lines in here,
// so callers in loops name the case with SCOPED_TRACE.
void ExpectPoint(GeomPoint actual, GeomPoint expected, double tolerance = Tol) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// What a dimension holds after an edit, read back through its getters. The counts and the kind
// start at -1, a value no test expects, so a getter that leaves them alone cannot pass unnoticed.
struct Stored {
    int kind = -1;
    int defCount = -1;
    int dspCount = -1;
    // GetData is given no array size, so these must have room for as many points as the dimension
    // holds. The largest case here, the jogged radius, has three definition points.
    double defX[4] = {}, defY[4] = {}, dspX[4] = {}, dspY[4] = {};
    double base[8] = {};
    DimensionStyle style;
    GeomPoint Def(int i) const { return {defX[i], defY[i]}; }
    GeomPoint Dsp(int i) const { return {dspX[i], dspY[i]}; }
    // Point i is the pair at 2 * i and 2 * i + 1, so i runs from 0 to 3.
    GeomPoint Base(int i) const { return {base[2 * i], base[2 * i + 1]}; }
};

Stored Read(const CDimensionElement& d) {
    Stored s;
    d.GetData(&s.kind, &s.defCount, s.defX, s.defY, &s.dspCount, s.dspX, s.dspY, &s.style);
    d.GetBasePoints(s.base);
    return s;
}

// The value text's base point.
GeomPoint ValueTextAt(const CCompositeElement& d) {
    // The first text child is taken as the value text, so it has to come before any tolerance or
    // after-text among the children. Without a text child the test fails but goes on with (0, 0).
    for (int i = 0; i < d.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        d.GetChild(i, &child);
        if (const auto* t = dynamic_cast<const CTextElement*>(child)) {
            GeomPoint at{};
            t->GetData(&at.x, &at.y, nullptr, nullptr);
            return at;
        }
    }
    ADD_FAILURE() << "no value text";
    return {};
}

// The element's record as bytes. The fall-back tests change single bytes in it to get dimensions
// that the constructor is not asked to make.
Bytes Written(const CDrawElement& e) {
    ByteWriter w;
    EXPECT_EQ(e.Write(w), 1);
    return w.TakeBytes();
}

class DimensionGrabTest : public ElementFixture {
protected:
    // Gives access to the dimension style in the drawing state. A dimension takes its style when
    // it is made, so set values here before calling Make; later changes do not reach it.
    DimensionStyle& Style() { return m_settings.m_Dim; }

    // Offers the handles of `d` into a fresh set.
    GrabSet Grab(const CDimensionElement& d) {
        GrabSet set;
        EXPECT_EQ(d.GetGrabPoints(set), 1);
        return set;
    }

    // Drops handle `index` of `d` at p and hands back the new dimension.
    std::unique_ptr<CDimensionElement> Drop(const CDimensionElement& d, int index, GeomPoint p) {
        // Handle numbers count within a set taken fresh from d, so a test can drop on a dimension
        // that is itself the result of a drop. A refused edit comes back as null and is left to
        // the caller to check.
        const GrabSet set = Grab(d);
        std::unique_ptr<CDrawElement> moved = d.MoveGrabPoint(set, index, p.x, p.y);
        if (!moved) {
            return nullptr;
        }
        EXPECT_TRUE(moved->IsValid());
        return std::unique_ptr<CDimensionElement>(
            dynamic_cast<CDimensionElement*>(moved.release()));
    }
};

// ---- The handles ----

TEST_F(DimensionGrabTest, EachKindOffersItsHandlesWithTheTextLast) {
    const std::uint8_t M = GrabMoveHandle;
    const std::uint8_t P = GrabPointHandle;
    const std::uint8_t C1 = GrabCursorMove;
    const std::uint8_t C2 = GrabCursorHorizontal;
    const std::uint8_t C3 = GrabCursorVertical;
    struct Case {
        const char* name;
        Inputs inputs;
        double dimAngle;
        std::vector<Offered> expected; // before the text handle
    };
    // These two swap the measured points. Handles 1 and 3 belong to the first point, so both pairs
    // must change places while the move handle stays.
    Inputs reversed = Canonical(0);
    reversed.base = {40, 0, 0, 0, 0, 0, 0, 0};
    Inputs downward = Canonical(1);
    downward.base = {0, 40, 0, 0, 0, 0, 0, 0};
    Inputs chamfer2 = Canonical(7);
    chamfer2.defs = {{10, 0}, {20, 0}};
    // The line stands 10 off the measured points, so 30 degrees shifts it by 10 * tan(30°) = 5.77
    // along itself. The move handle lies halfway out and shifts by half, 2.89, which along (0.6,
    // 0.8) takes (11, 23) to about (12.73, 25.31).
    const double slant = 10 * std::tan(30 * Degree) / 2;
    // The move handle lies halfway between the measured object and the line: (20, 0) and (20, 20)
    // give (20, 10). The line handles lie an eighth of the length in from each end: 5 and 35 for a
    // length of 40, and 11.25 and 78.75 degrees for an angle of 90.
    const Case cases[] = {
        {"horizontal",
         Canonical(0),
         0,
         {{M, C1, {20, 10}},
          {P, C1, {0, 0}},
          {P, C1, {40, 0}},
          {P, C3, {5, 20}},
          {P, C3, {35, 20}}}},
        {"horizontal measured leftwards",
         reversed,
         0,
         {{M, C1, {20, 10}},
          {P, C1, {40, 0}},
          {P, C1, {0, 0}},
          {P, C3, {35, 20}},
          {P, C3, {5, 20}}}},
        {"vertical",
         Canonical(1),
         0,
         {{M, C1, {10, 20}},
          {P, C1, {0, 0}},
          {P, C1, {0, 40}},
          {P, C2, {20, 5}},
          {P, C2, {20, 35}}}},
        {"vertical measured downwards",
         downward,
         0,
         {{M, C1, {10, 20}},
          {P, C1, {0, 40}},
          {P, C1, {0, 0}},
          {P, C2, {20, 35}},
          {P, C2, {20, 5}}}},
        {"aligned",
         Canonical(2),
         0,
         {{M, C1, {11, 23}},
          {P, C1, {0, 0}},
          {P, C1, {30, 40}},
          {P, C2, {-4.25, 11}},
          {P, C2, {18.25, 41}}}},
        {"aligned, slant too small to count", Canonical(2), 0.005, {{M, C1, {11, 23}}}},
        {"aligned with slanted extension lines",
         Canonical(2),
         30 * Degree,
         {{M, C1, {11 + slant * 0.6, 23 + slant * 0.8}}}},
        {"radius", Canonical(3), 0, {{M, C1, {5, 0}}, {P, C3, {10, 0}}, {P, C2, {20, 0}}}},
        {"diameter", Canonical(4), 0, {{M, C1, {0, 5}}, {P, C2, {0, 10}}, {P, C3, {0, 25}}}},
        {"jogged radius",
         Canonical(5),
         0,
         {{M, C1, {5, 0}}, {P, C1, {20, 0}}, {P, C1, {20, 10}}, {P, C1, {10, 8}}}},
        {"angle",
         Canonical(6),
         0,
         {{M, C1, Polar(45, 10)},
          {P, C2, {20, 0}},
          {P, C2, Polar(90, 20)},
          {P, C3, Polar(11.25, 20)},
          {P, C3, Polar(78.75, 20)}}},
        {"chamfer with one leader point",
         Canonical(7),
         0,
         {{M, C1, {7.5, 2.5}}, {P, C1, {10, 0}}, {P, C1, {5, 5}}}},
        {"chamfer with two leader points",
         chamfer2,
         0,
         {{M, C1, {7.5, 2.5}}, {P, C1, {10, 0}}, {P, C1, {20, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, zero included, so that a slant does not carry over to the next one.
        // It has to be in place before the dimension is made and grabbed.
        m_settings.m_DimAngle = static_cast<float>(c.dimAngle);
        auto d = Make(c.inputs);
        ASSERT_TRUE(d->IsValid());
        const GrabSet set = Grab(*d);
        EXPECT_EQ(set.m_Kind, GrabSet::ElementHandles);
        EXPECT_EQ(set.m_ElementNumbers, std::vector<std::int32_t>{7});
        EXPECT_EQ(d->GetGrabLayout(), 1);
        const std::vector<Offered> offered = Handles(set);
        // The two slant cases list just the move handle, so the number of handles is checked only
        // where the list is complete; the extra one is the text handle.
        if (c.expected.size() > 1) {
            ASSERT_EQ(offered.size(), c.expected.size() + 1);
        }
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(offered[i].kind, c.expected[i].kind);
            EXPECT_EQ(offered[i].cursor, c.expected[i].cursor);
            ExpectPoint(offered[i].at, c.expected[i].at, 1e-6);
        }
        // The text handle: a point handle at the centre of the texts' extent.
        double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
        CDrawElement* text = nullptr;
        // This test sets no tolerance or after-text, so the last child is the value text and its
        // extent alone gives the centre. The type check below stops the test if that order
        // changes.
        d->GetChild(d->GetChildCount() - 1, &text);
        ASSERT_EQ(text->GetType(), ElementType::Text);
        text->GetExtent(0, nullptr, xmin, ymin, xmax, ymax);
        EXPECT_EQ(offered.back().kind, P);
        EXPECT_EQ(offered.back().cursor, C1);
        ExpectPoint(offered.back().at, {(xmin + xmax) / 2, (ymin + ymax) / 2});
    }
}

// The block is 9 long and its centre is 20. The centre of its first 3 units alone would be 17, so
// the check tells a handle for the whole block from one for a single text.
TEST_F(DimensionGrabTest, TheTextHandleCoversTolerancesAndAfterText) {
    Style().m_ToleStr1 = "+1";
    Style().m_AfterStr = "\tmm";
    auto d = Make(Canonical(0));
    // "40" is 3 long, the tolerance and the after-text 3 each: the block from 15.5 to 24.5.
    const GrabSet set = Grab(*d);
    // The text handle is the last in the set, so back() is its x.
    EXPECT_NEAR(set.m_X.back(), 20.0, Tol);
}

// ---- The rubber figures ----

TEST_F(DimensionGrabTest, EachHandleDragsItsRubberFigure) {
    struct Case {
        const char* name;
        Inputs inputs;
        int handle;
        std::int32_t type;
        // May be shorter than the whole figure, or empty; only the points given here are compared,
        // while count covers the rest.
        std::vector<GeomPoint> fixed; // the first fixed points
        int count;                    // all fixed points
    };
    // The second definition point lies 5 further along the same line: (7, 26) + 5 * (0.6, 0.8) =
    // (10, 30). A dimension with two of them must carry both in its rubber figures.
    Inputs aligned2 = Canonical(2);
    aligned2.defs = {{7, 26}, {10, 30}};
    // The ends of the aligned dimension line, (-8, 6) and (22, 46): the definition point less and
    // plus half the measured vector (30, 40).
    const GeomPoint f1{7 - 15, 26 - 20};
    const GeomPoint f2{7 + 15, 26 + 20};
    // s is the first base point and v the angle's vertex, both at the origin; s6 and e6 are the
    // points on the first and second leg. Dragging one leg keeps the other one's point fixed.
    const GeomPoint s{0, 0}, v{0, 0}, e6{0, 50}, s6{50, 0};
    // A figure's fixed points are the ones that stay put, so dragging the first measured point
    // leaves the second, (40, 0), and the definition point. For the horizontal text, "40" is 3 by
    // 3 and stands 1.5 above the line at y = 20, which puts its centre at (20, 23) and its left
    // corners at (18.5, 24.5) and (18.5, 21.5).
    const Case cases[] = {
        {"horizontal first point", Canonical(0), 1, 1000, {{40, 0}, {20, 20}}, 2},
        {"horizontal second point", Canonical(0), 2, 1000, {{0, 0}, {20, 20}}, 2},
        {"horizontal line", Canonical(0), 3, 11, {{0, 0}, {40, 0}}, 2},
        {"horizontal line, other handle", Canonical(0), 4, 11, {{0, 0}, {40, 0}}, 2},
        {"horizontal text", Canonical(0), 5, 37, {{20, 23}, {18.5, 24.5}, {18.5, 21.5}}, 6},
        {"vertical point", Canonical(1), 2, 1001, {{0, 0}, {20, 20}}, 2},
        {"vertical line", Canonical(1), 3, 13, {{0, 0}, {0, 40}}, 2},
        {"vertical text", Canonical(1), 5, 37, {}, 6},
        {"aligned point", Canonical(2), 1, 1002, {{30, 40}, {7, 26}}, 2},
        {"aligned line", Canonical(2), 3, 15, {{0, 0}, {30, 40}}, 2},
        {"aligned text", Canonical(2), 5, 23, {f1, f2}, 2},
        {"aligned on two points, point", aligned2, 2, 1002, {s, {7, 26}, {10, 30}}, 3},
        {"aligned on two points, line", aligned2, 4, 45, {s, {30, 40}, {7, 26}, {10, 30}}, 4},
        {"radius turn", Canonical(3), 1, 16, {s, {10, 0}, {20, 0}}, 3},
        {"radius reach", Canonical(3), 2, 16, {s, {10, 0}}, 2},
        {"radius text", Canonical(3), 3, 16, {s, {10, 0}}, 2},
        {"diameter turn", Canonical(4), 1, 18, {s, {10, 0}}, 2},
        {"diameter reach", Canonical(4), 2, 17, {s, {10, 0}, {0, 25}}, 3},
        {"jogged first", Canonical(5), 1, 20, {s, {10, 0}}, 4},
        {"jogged second", Canonical(5), 2, 21, {s, {10, 0}, {20, 0}}, 4},
        {"jogged third", Canonical(5), 3, 22, {s, {10, 0}, {20, 0}, {20, 10}}, 4},
        {"jogged text", Canonical(5), 4, 37, {}, 6},
        {"angle first leg", Canonical(6), 1, 1003, {e6, v, Polar(45, 20)}, 3},
        {"angle second leg", Canonical(6), 2, 1004, {s6, v, Polar(45, 20)}, 3},
        {"angle arc", Canonical(6), 3, 25, {s6, v, e6, Polar(45, 20)}, 4},
        {"angle arc, other handle", Canonical(6), 4, 25, {s6, v, e6, Polar(45, 20)}, 4},
        {"angle text", Canonical(6), 5, 37, {}, 6},
        {"chamfer leader", Canonical(7), 1, 24, {{0, 0}, {10, 10}, {10, 0}}, 3},
        {"chamfer tip", Canonical(7), 2, 24, {{0, 0}, {10, 10}, {5, 5}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Make(c.inputs);
        const GrabSet set = Grab(*d);
        // A new band for each case, so the single entry expected below can only come from this
        // drag.
        CRubberBand band;
        EXPECT_EQ(d->DrawGrabDrag(set, c.handle, band), 1);
        ASSERT_EQ(band.GetCount(), 1);
        const RubberEntry& entry = *band.GetEntry(0);
        EXPECT_EQ(entry.m_Type, c.type);
        EXPECT_EQ(entry.m_Owner, 1);
        ASSERT_EQ(entry.PointCount(), c.count);
        for (std::size_t i = 0; i < c.fixed.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectPoint({entry.m_FixedX[i], entry.m_FixedY[i]}, c.fixed[i], 1e-6);
        }
        // Point 0 is the centre of the text and points 1 to 5 are the outline, with the first
        // corner repeated at the end; that makes the count of 6.
        if (c.type == 37) {
            // The text frame, closed.
            EXPECT_EQ(entry.m_FixedX[1], entry.m_FixedX[5]);
            EXPECT_EQ(entry.m_FixedY[1], entry.m_FixedY[5]);
        }
    }
}

// A horizontal dimension has six handles, 0 to 5. A number outside them must leave the rubber band
// empty and give no element.
TEST_F(DimensionGrabTest, BadHandleNumbersEditNothing) {
    auto d = Make(Canonical(0));
    GrabSet set = Grab(*d);
    // A stale set with more handles than the dimension has.
    GrabSet longer = set;
    for (int i = 0; i < 4; ++i) {
        longer.AddHandle(GrabPointHandle, GrabCursorMove, 0, 0);
    }
    // Numbers 6 and 9 exist in the longer set but not in the dimension, so checking the number
    // against the set alone would let them through.
    const struct {
        const GrabSet* set;
        int index;
    } cases[] = {{&set, -1}, {&set, 6}, {&set, 1000}, {&longer, 6}, {&longer, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        CRubberBand band;
        EXPECT_EQ(d->DrawGrabDrag(*c.set, c.index, band), 0);
        EXPECT_EQ(band.GetCount(), 0);
        EXPECT_EQ(d->MoveGrabPoint(*c.set, c.index, 5, 5), nullptr);
    }
    // The move handle is the view's to drag: no figure of the dimension's own.
    CRubberBand band;
    EXPECT_EQ(d->DrawGrabDrag(set, 0, band), 0);
    EXPECT_EQ(band.GetCount(), 0);
    // Without a drawing state no dimension can take its style.
    DrawSettingsScope none(nullptr);
    // Handle 3 is a proper line handle, so the missing drawing state is what makes this null. The
    // scope lasts to the end of the test, so checks that need settings belong above it.
    EXPECT_EQ(d->MoveGrabPoint(set, 3, 5, 30), nullptr);
}

// ---- Editing ----

TEST_F(DimensionGrabTest, DroppingAHandleWhereItIsGivesTheSameHandles) {
    // Runs over every kind Canonical knows. The drops change nothing only because Canonical puts
    // each definition point where an edit would put it.
    for (int kind = 0; kind <= 7; ++kind) {
        auto d = Make(Canonical(kind));
        const GrabSet set = Grab(*d);
        const std::vector<Offered> before = Handles(set);
        // The text of radius, diameter, jogged and angle dimensions goes to the drop point
        // itself, not to its own centre.
        const bool textMoves = kind >= 3 && kind <= 6;
        // Handle 0 is left out as the move handle, and the text handle, the last one, where it
        // would move. The horizontal kind with six handles tries 1 to 5; the radius with four
        // tries 1 and 2.
        const int last = set.GetHandleCount() - (textMoves ? 2 : 1);
        for (int i = 1; i <= last; ++i) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " handle " << i);
            auto moved = Drop(*d, i, set.HandlePoint(i));
            ASSERT_NE(moved, nullptr);
            EXPECT_EQ(moved->GetText(), d->GetText());
            const std::vector<Offered> after = Handles(Grab(*moved));
            ASSERT_EQ(after.size(), before.size());
            // Compares all handles, not just the dropped one, so an edit that shifts the text or
            // another point shows up too.
            for (std::size_t k = 0; k < before.size(); ++k) {
                ExpectPoint(after[k].at, before[k].at, 1e-6);
            }
        }
    }
}

// Moving a measured point replaces the user text with the new measurement and recentres the line:
// -10 to 40 gives "50" and x = 15. A line handle takes only the offset from the drop, so (7, 35)
// gives (20, 35). The text handle keeps the text and takes its place along the line from the drop,
// while the side of the drop decides the gap's sign.
TEST_F(DimensionGrabTest, HorizontalAndVerticalHandleEdits) {
    // The user text "ABCDE" is 10 long (width 4): half of it is 5.
    Style().m_TextWidth = 4.0f;
    struct Case {
        const char* name;
        int kind;
        int handle;
        GeomPoint to;
        std::array<double, 4> base; // base points 1 and 2 after the edit
        GeomPoint def;
        int dspCount;
        GeomPoint dsp;
        // 0 while no text has been placed, 1 for text placed between the ends, 2 for text beyond
        // an end.
        std::int16_t placement;
        // The distance from the line to the text's base. Above the line it is 1.5; below, the
        // text's height of 3 is added and the sign turned, giving -4.5, so the base stands at 20 -
        // 4.5 = 15.5.
        float gap;
        std::string text;
        GeomPoint textAt; // the value text's base point, when checked
    };
    // Marks cases that do not check the text's place; only its x is looked at, so no real case may
    // use 1e9 there.
    const GeomPoint unchecked{1e9, 1e9};
    // With the text 10 long, a drop at x = 90 has its near edge at 85, beyond the end at 40, and
    // that edge is stored as the display point. On the left, -50 gives -45. A drop at 44 has its
    // near edge at 39, still short of the end, so the text counts as between and 44 itself is
    // stored.
    const Case cases[] = {
        {"first point measures again",
         0,
         1,
         {-10, 5},
         {-10, 5, 40, 0},
         {15, 20},
         0,
         {},
         0,
         1.5f,
         "50",
         {15, 21.5}},
        {"second point measures again",
         0,
         2,
         {60, 0},
         {0, 0, 60, 0},
         {30, 20},
         0,
         {},
         0,
         1.5f,
         "60",
         {30, 21.5}},
        {"line moves, text stays",
         0,
         3,
         {7, 35},
         {0, 0, 40, 0},
         {20, 35},
         0,
         {},
         0,
         1.5f,
         "ABCDE",
         {20, 36.5}},
        {"other line handle",
         0,
         4,
         {7, 2},
         {0, 0, 40, 0},
         {20, 2},
         0,
         {},
         0,
         1.5f,
         "ABCDE",
         {20, 3.5}},
        {"text 50 beyond the right end",
         0,
         5,
         {90, 25},
         {0, 0, 40, 0},
         {20, 20},
         1,
         {85, 20},
         2,
         1.5f,
         "ABCDE",
         {90, 21.5}},
        {"text 50 beyond the left end",
         0,
         5,
         {-50, 25},
         {0, 0, 40, 0},
         {20, 20},
         1,
         {-45, 20},
         2,
         1.5f,
         "ABCDE",
         {-50, 21.5}},
        {"text just past the end stays between",
         0,
         5,
         {44, 25},
         {0, 0, 40, 0},
         {20, 20},
         1,
         {44, 20},
         1,
         1.5f,
         "ABCDE",
         unchecked},
        {"text below the line flips",
         0,
         5,
         {10, 12},
         {0, 0, 40, 0},
         {20, 20},
         1,
         {10, 20},
         1,
         -4.5f,
         "ABCDE",
         {10, 15.5}},
        {"vertical first point",
         1,
         1,
         {5, -10},
         {5, -10, 0, 40},
         {20, 15},
         0,
         {},
         0,
         1.5f,
         "50",
         unchecked},
        {"vertical line",
         1,
         4,
         {35, 7},
         {0, 0, 0, 40},
         {35, 20},
         0,
         {},
         0,
         1.5f,
         "ABCDE",
         unchecked},
        {"vertical text above, on the left",
         1,
         5,
         {15, 90},
         {0, 0, 0, 40},
         {20, 20},
         1,
         {20, 85},
         2,
         1.5f,
         "ABCDE",
         unchecked},
        {"vertical text right of the line flips",
         1,
         5,
         {25, 10},
         {0, 0, 0, 40},
         {20, 20},
         1,
         {20, 10},
         1,
         -4.5f,
         "ABCDE",
         {24.5, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inputs in = Canonical(c.kind);
        in.text = "ABCDE";
        auto d = Make(in);
        auto moved = Drop(*d, c.handle, c.to);
        ASSERT_NE(moved, nullptr);
        const Stored s = Read(*moved);
        EXPECT_EQ(s.kind, c.kind);
        for (int i = 0; i < 4; ++i) {
            // Compared exactly, because base points come straight from the drop or stay as they
            // were, without arithmetic.
            EXPECT_EQ(s.base[i], c.base[static_cast<std::size_t>(i)]) << i;
        }
        ASSERT_EQ(s.defCount, 1);
        ExpectPoint(s.Def(0), c.def);
        ASSERT_EQ(s.dspCount, c.dspCount);
        // The cases without a placed text leave dsp empty, so there is nothing to compare.
        if (c.dspCount == 1) {
            ExpectPoint(s.Dsp(0), c.dsp);
        }
        EXPECT_EQ(moved->GetTextPlacement(), c.placement);
        EXPECT_FLOAT_EQ(s.style.m_TextDist, c.gap);
        EXPECT_EQ(moved->GetText(), c.text);
        if (c.textAt.x != unchecked.x) {
            ExpectPoint(ValueTextAt(*moved), c.textAt, 1e-6);
        }
    }
}

// The text is centred at 90 and is 10 long, so the line has to run on to 95.
TEST_F(DimensionGrabTest, TextOutsideExtendsTheDimensionLineToItsFarEnd) {
    Style().m_TextWidth = 4.0f;
    Inputs in = Canonical(0);
    in.text = "ABCDE";
    auto moved = Drop(*Make(in), 5, {90, 25});
    ASSERT_NE(moved, nullptr);
    CDrawElement* line = nullptr;
    // Child 0 is the dimension line itself.
    moved->GetChild(0, &line);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    dynamic_cast<const CLineElement&>(*line).GetData(x1, y1, x2, y2);
    // The first end keeps the room of an arrow (1.5 arrow sizes), the second reaches the text.
    EXPECT_NEAR(x1, -7.5, Tol);
    EXPECT_NEAR(x2, 95, Tol);
    // A flipped text dragged back above the line stands above it again.
    auto flipped = Drop(*moved, 5, {10, 12});
    ASSERT_NE(flipped, nullptr);
    EXPECT_FLOAT_EQ(flipped->GetStyle().m_TextDist, -4.5f);
    auto back = Drop(*flipped, 5, {10, 30});
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->GetStyle().m_TextDist, 1.5f);
}

// Turning a radius or diameter takes the direction of the drop and keeps each distance: (0, 5)
// turns a point 20 out into (0, 20). The reach of a diameter keeps the direction and takes the
// distance along it, so (4, 30) gives (0, 30), while the radius reach takes the drop point itself.
TEST_F(DimensionGrabTest, OtherKindsEditTheirPoints) {
    Style().m_AngleMode = 2;
    struct Case {
        const char* name;
        Inputs inputs;
        int handle;
        GeomPoint to;
        std::vector<GeomPoint> defs;
        std::vector<GeomPoint> dsps;
        // Only the values listed are compared; an empty list leaves the base points unchecked.
        std::vector<double> base; // the leading base-point doubles after the edit
        std::string text;         // empty: the old text
    };
    // The definition point is the first end of the line rather than its middle. Moving the first
    // point to (0, 10) keeps the line through (-8, 6), now parallel to (0, 10)-(30, 40), and puts
    // the definition point at its middle, (13, 27). The new length is 42.43, shown as "42".
    Inputs aligned1 = Canonical(2);
    aligned1.defs = {{-8, 6}};
    Inputs radius2 = Canonical(3);
    radius2.defs = {{20, 0}, {5, 0}};
    // With two leader points the last handle before the text edits the second point. With one, it
    // is the tip on the edge: a drop at (7, 8) falls on the edge at (7.5, 7.5), 2.5 each way from
    // the old tip (5, 5), and carries the leader point from (10, 0) to (12.5, 2.5).
    Inputs chamfer2 = Canonical(7);
    chamfer2.defs = {{10, 0}, {20, 0}};
    // Aligned text 25 along the line from its first foot (-8, 6), 5 on its text side.
    const GeomPoint u{0.6, 0.8};
    const GeomPoint n{-0.8, 0.6};
    // A point given by its distance along the line from that foot and its distance across it. A
    // drop 5 across is stored with 0 across, since the display point lies on the line.
    const auto on = [&](double along, double across) {
        return GeomPoint{-8 + along * u.x + across * n.x, 6 + along * u.y + across * n.y};
    };
    // For the angle, a first leg dropped at -45 degrees against the other at 90 measures 135, with
    // the bisector at 22.5; the arc keeps its radius of 20. For aligned text beyond the end, "50"
    // is 3 long, so a centre at 70 along stores the near edge, 68.5.
    const Case cases[] = {
        {"aligned first point", aligned1, 1, {0, 10}, {{13, 27}}, {}, {0, 10, 30, 40}, "42"},
        {"aligned line", aligned1, 3, {0, 20}, {{-9.6, 7.2}}, {}, {0, 0, 30, 40}, ""},
        {"aligned two-point line",
         [&] {
             // The second point is 5 further along the line. The drop at (0, 20) lies 12 across
             // instead of 10, so both points move by 2 along the normal, (-1.6, 1.2), and keep
             // their spacing.
             Inputs in = aligned1;
             in.defs = {{-8, 6}, {-5, 10}};
             return in;
         }(),
         4,
         {0, 20},
         {{-9.6, 7.2}, {-6.6, 11.2}},
         {},
         {},
         ""},
        {"aligned text between", aligned1, 5, on(25, 5), {{-8, 6}}, {on(25, 0)}, {}, ""},
        {"aligned text beyond", aligned1, 5, on(70, 5), {{-8, 6}}, {on(68.5, 0)}, {}, ""},
        {"radius turns", Canonical(3), 1, {0, 5}, {{0, 20}}, {}, {0, 0, 10}, ""},
        {"radius turns both points", radius2, 1, {0, 5}, {{0, 20}, {0, 5}}, {}, {}, ""},
        {"radius reach", Canonical(3), 2, {30, 10}, {{30, 10}}, {}, {}, ""},
        {"radius text", Canonical(3), 3, {40, 40}, {{20, 0}}, {{40, 40}}, {}, ""},
        {"diameter turns", Canonical(4), 1, {-3, 0}, {{-25, 0}}, {}, {}, ""},
        {"diameter reach along its line", Canonical(4), 2, {4, 30}, {{0, 30}}, {}, {}, ""},
        {"jogged leader point",
         Canonical(5),
         2,
         {25, 15},
         {{20, 0}, {25, 15}, {10, 8}},
         {},
         {},
         ""},
        {"angle leg measures again",
         Canonical(6),
         1,
         {30, -30},
         {Polar(22.5, 20)},
         {},
         {0, 0, 30, -30, 0, 50, Polar(22.5, 1000).x, Polar(22.5, 1000).y},
         "135\xDF"},
        {"angle second leg", Canonical(6), 2, Polar(120, 5), {Polar(60, 20)}, {}, {}, "120\xDF"},
        {"angle arc radius", Canonical(6), 3, {0, 30}, {Polar(45, 30)}, {}, {}, ""},
        {"angle text", Canonical(6), 5, {5, 40}, {Polar(45, 20)}, {{5, 40}}, {}, ""},
        {"chamfer leader point", Canonical(7), 1, {12, -2}, {{12, -2}}, {}, {}, ""},
        {"chamfer tip slides along the edge", Canonical(7), 2, {7, 8}, {{12.5, 2.5}}, {}, {}, ""},
        {"chamfer last leader point", chamfer2, 2, {25, 5}, {{10, 0}, {25, 5}}, {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Make(c.inputs);
        ASSERT_TRUE(d->IsValid());
        auto moved = Drop(*d, c.handle, c.to);
        ASSERT_NE(moved, nullptr);
        const Stored s = Read(*moved);
        EXPECT_EQ(s.kind, c.inputs.kind);
        // An edit must keep the number of definition points, as the size of the expected list
        // shows.
        ASSERT_EQ(s.defCount, static_cast<int>(c.defs.size()));
        for (std::size_t i = 0; i < c.defs.size(); ++i) {
            ExpectPoint(s.Def(static_cast<int>(i)), c.defs[i], 1e-6);
        }
        ASSERT_EQ(s.dspCount, static_cast<int>(c.dsps.size()));
        for (std::size_t i = 0; i < c.dsps.size(); ++i) {
            ExpectPoint(s.Dsp(static_cast<int>(i)), c.dsps[i], 1e-6);
        }
        for (std::size_t i = 0; i < c.base.size(); ++i) {
            EXPECT_NEAR(s.base[i], c.base[i], 1e-6) << i;
        }
        EXPECT_EQ(moved->GetText(), c.text.empty() ? d->GetText() : c.text);
    }
}

// The drop is taken as a shift from the handle's own place, not as a new position: moving it by
// (1, 2) takes the leader point from (10, 0) to (11, 2).
TEST_F(DimensionGrabTest, ChamferTextCarriesTheLastLeaderPoint) {
    auto d = Make(Canonical(7));
    const GrabSet set = Grab(*d);
    const int text = set.GetHandleCount() - 1;
    const GeomPoint at = set.HandlePoint(text);
    auto moved = Drop(*d, text, {at.x + 1, at.y + 2});
    ASSERT_NE(moved, nullptr);
    ExpectPoint(Read(*moved).Def(0), {11, 2});
}

// ---- What the new dimension keeps ----

TEST_F(DimensionGrabTest, TheNewDimensionKeepsAttributesTagGroupAndUserData) {
    // Set before the dimension is made and changed to 9 afterwards, so an edit that took the
    // current style instead of the old one would show in the arrow size.
    Style().m_ArrowSize = 4.0f;
    auto d = Make(Canonical(0));
    d->SetColor(5);
    d->SetLineType(2);
    d->SetLineWidth(3);
    d->SetLayer(7);
    d->SetLineFactor(1.5f);
    d->SetTag(42);
    d->SetGroupId(9);
    d->EnsureUserArea().SetInt(0, 300);

    // The drawing state has moved on since the dimension was made.
    m_settings.m_LineColor = 1;
    m_settings.m_LineType = 0;
    m_settings.m_LineWidth = 0;
    m_settings.m_CurrentLayer = 3;
    m_settings.m_LineFactor = 1.0f;
    m_settings.m_Dim.m_ArrowSize = 9.0f;
    m_settings.m_DimAngle = static_cast<float>(30 * Degree);

    // Covers both ways of making the result: handle 0 moves a copy, while a measured point, the
    // line and the text build the dimension anew. Both must carry over the same attributes.
    for (int handle : {0, 1, 3, 5}) {
        SCOPED_TRACE(handle);
        const GrabSet set = Grab(*d);
        const GeomPoint p = set.HandlePoint(handle);
        // The drop is off the handle's place, so a real edit takes place rather than one that
        // changes nothing.
        std::unique_ptr<CDrawElement> moved = d->MoveGrabPoint(set, handle, p.x + 2, p.y + 3);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->GetTag(), 42);
        EXPECT_EQ(moved->GetGroupId(), 9);
        ASSERT_NE(moved->GetUserArea(), nullptr);
        // The new dimension needs a user area of its own with the same contents; sharing the old
        // one would tie the two elements together.
        EXPECT_NE(moved->GetUserArea(), d->GetUserArea());
        EXPECT_EQ(moved->GetUserArea()->GetInt(0), 300);
        EXPECT_EQ(moved->GetColor(), 5);
        EXPECT_EQ(moved->GetLineType(), 2);
        EXPECT_EQ(moved->GetLineWidth(), 3);
        EXPECT_EQ(moved->GetLayer(), 7);
        EXPECT_FLOAT_EQ(moved->GetLineFactor(), 1.5f);
        const auto& dim = dynamic_cast<const CDimensionElement&>(*moved);
        EXPECT_FLOAT_EQ(dim.GetStyle().m_ArrowSize, 4.0f);
        CDrawElement* child = nullptr;
        if (handle != 0) {
            // Rebuilt children are made on the old element's layer.
            dim.GetChild(0, &child);
            EXPECT_EQ(child->GetLayer(), 7);
        }
        // A horizontal dimension keeps upright extension lines whatever the oblique angle.
        const Stored s = Read(dim);
        for (int i = 0; i < dim.GetChildCount(); ++i) {
            dim.GetChild(i, &child);
            // Extension lines are picked out by their colour. Child 0, the dimension line, is left
            // out, and so below is any line that rises by no more than 1. With the 30 degree slant
            // applied, x1 and x2 would differ.
            if (const auto* line = dynamic_cast<const CLineElement*>(child);
                line && child->GetColor() == dim.GetStyle().m_SlineColor && i > 0) {
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                line->GetData(x1, y1, x2, y2);
                if (std::fabs(y2 - y1) > 1) {
                    EXPECT_NEAR(x1, x2, 1e-9);
                }
            }
        }
        EXPECT_EQ(s.kind, 0);
    }
    // The drawing state is given back.
    EXPECT_EQ(m_settings.m_LineColor, 1);
    // These are the values set after the dimension was made, not the element's own layer 7, line
    // factor 1.5 and arrow size 4, which must not stay behind in the drawing state.
    EXPECT_EQ(m_settings.m_CurrentLayer, 3);
    EXPECT_FLOAT_EQ(m_settings.m_LineFactor, 1.0f);
    EXPECT_FLOAT_EQ(m_settings.m_Dim.m_ArrowSize, 9.0f);
    EXPECT_FLOAT_EQ(m_settings.m_DimAngle, static_cast<float>(30 * Degree));
}

// The shift is the drop less the handle's place, (10, -5), and every point moves by it: the vertex
// from the origin to (10, -5), and the arc's definition point by the same amount.
TEST_F(DimensionGrabTest, TheMoveHandleMovesACopy) {
    auto d = Make(Canonical(6));
    d->SetTag(42);
    const GrabSet set = Grab(*d);
    const GeomPoint p = set.HandlePoint(0);
    std::unique_ptr<CDrawElement> moved = d->MoveGrabPoint(set, 0, p.x + 10, p.y - 5);
    ASSERT_NE(moved, nullptr);
    const Stored s = Read(dynamic_cast<const CDimensionElement&>(*moved));
    ExpectPoint(s.Base(0), {10, -5});
    ExpectPoint(s.Def(0), {Polar(45, 20).x + 10, Polar(45, 20).y - 5});
    EXPECT_EQ(moved->GetTag(), 42);
}

// ---- Fall-backs ----

TEST_F(DimensionGrabTest, ARecordReadBackOffersItsOwnHandlesAgain) {
    auto d = Make(Canonical(0));
    Bytes bytes = Written(*d);
    // Stays in force until the test ends, so the read below takes the bytes as a record of this
    // version.
    FileVersionScope version(PasteFileVersion);
    CDimensionElement copy;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_EQ(copy.Read(in), 1);
    // The layout is not restored by reading; it is 0 until the handles are asked for, and
    // GetGrabPoints then sets it to 1.
    EXPECT_EQ(copy.GetGrabLayout(), 0);
    const GrabSet set = Grab(copy);
    EXPECT_EQ(copy.GetGrabLayout(), 1);
    // The move handle, two measured points, two line handles and the text.
    EXPECT_EQ(set.GetHandleCount(), 6);
}

TEST_F(DimensionGrabTest, UnknownKindFallsBackToTheBoxHandles) {
    auto d = Make(Canonical(0));
    Bytes bytes = Written(*d);
    // Turns kind 0 into 9, outside the kinds 0 to 7. The offset follows the layout of the written
    // record and has to change with it.
    bytes[420] = 9; // the kind
    FileVersionScope version(PasteFileVersion);
    CDimensionElement odd;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_EQ(odd.Read(in), 1);
    // Starts from the layout of a dimension's own handles, so the test shows that offering box
    // handles sets it back to 0. Drag and drop have to read handle numbers by the same layout the
    // set was made with.
    odd.SetGrabLayout(1);
    GrabSet set;
    ASSERT_EQ(odd.GetGrabPoints(set), 1);
    EXPECT_EQ(odd.GetGrabLayout(), 0);
    EXPECT_EQ(set.m_Kind, GrabSet::BoxFrame);
    EXPECT_EQ(set.GetHandleCount(), 9);
    // Corner 0 (top-left) dragged: the frame's rubber box and a stretched copy.
    CRubberBand band;
    odd.DrawGrabDrag(set, 0, band);
    ASSERT_EQ(band.GetCount(), 1);
    EXPECT_EQ(band.GetEntry(0)->m_Type, RubberCornerStretch);
    const GeomPoint corner = set.HandlePoint(0);
    // The top-left corner is pulled outwards, left and up, so the box grows and a stretched copy
    // can be made.
    EXPECT_NE(odd.MoveGrabPoint(set, 0, corner.x - 5, corner.y + 5), nullptr);
}

TEST_F(DimensionGrabTest, AnEditThatCannotBeBuiltGivesNothing) {
    // A stored horizontal dimension without a definition point: its handles are offered, but
    // no dimension can be built from them.
    auto d = Make(Canonical(0));
    Bytes bytes = Written(*d);
    // Leaves the record with no definition point instead of one. As with the kind, the offset
    // depends on the record's layout.
    bytes[288] = 0; // the definition count
    FileVersionScope version(PasteFileVersion);
    CDimensionElement broken;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_EQ(broken.Read(in), 1);
    const GrabSet set = Grab(broken);
    // Layout 1 shows that these are the dimension's own handles; with box handles the loop below
    // would test the stretching of a box instead.
    ASSERT_EQ(broken.GetGrabLayout(), 1);
    // Starts at 1 because handle 0 moves a copy and does not build the dimension anew.
    for (int handle = 1; handle < set.GetHandleCount(); ++handle) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(broken.MoveGrabPoint(set, handle, 3, 4), nullptr);
    }
}

} // namespace
