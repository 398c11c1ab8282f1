// Hatch element: which constructions are valid (element and polygon areas, given families, part
// fillings), area cut-outs by edits (boundary generations, the fill clipped, the user data
// kept), drawing without the boundary, selection through the boundary, stretched copies, the
// native record in every layout with its child count checked, and the database's undoable
// hatch edits.
#include "SimpleElementTestSupport.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CDrawDatabase.h"
#include "model/CHatchElement.h"
#include "model/CLineElement.h"

#include "geometry/CGeomRegion.h"

#include <array>
#include <limits>
#include <string>

namespace {

using namespace elementtest;

// Horizontal lines 10 apart, continuous.
HatchLineFamily HorizontalLines() {
    // The direction stays at its default; the fill tests below rely on that giving lines along x.
    HatchLineFamily f;
    f.Blank = -1;
    f.PitchY = 10;
    return f;
}

// The last corner is not joined to the first by a repeated point: four points give four boundary
// pieces.
const std::vector<GeomPoint> Square100 = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};

// Corners run in the same order as in Square100. Equal x1 and x2 give a box without area, which
// one test uses on purpose.
std::vector<GeomPoint> Box(double x1, double y1, double x2, double y2) {
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

// The element pointer is borrowed from the composite and must not outlive it.
struct Piece {
    const CDrawElement* element;
    bool boundary;
};

std::vector<Piece> Children(const CCompositeElement& c) {
    std::vector<Piece> out;
    for (int i = 0; i < c.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        c.GetChild(i, &child);
        // Boundary pieces are told by the colour byte 0xFF alone, not by their place or type, so a
        // fill piece of that colour would be counted as boundary.
        out.push_back({child, child->GetColor() == 0xFF});
    }
    return out;
}

// Meant for hatches filled with lines: the static_cast relies on each child that is not boundary
// being one.
std::vector<GeomSegmentData> FillLines(const CCompositeElement& c) {
    std::vector<GeomSegmentData> out;
    for (const Piece& p : Children(c)) {
        if (!p.boundary) {
            EXPECT_EQ(p.element->GetType(), ElementType::Line);
            GeomSegmentData s{};
            static_cast<const CLineElement*>(p.element)->GetData(s.x1, s.y1, s.x2, s.y2);
            out.push_back(s);
        }
    }
    return out;
}

// Layers of the boundary pieces in child order.
std::vector<int> BoundaryLayers(const CCompositeElement& c) {
    std::vector<int> out;
    for (const Piece& p : Children(c)) {
        if (p.boundary) {
            // A boundary piece carries its generation in the layer: 0 for the original area, and
            // one more for each later cut.
            out.push_back(p.element->GetLayer());
        }
    }
    return out;
}

class HatchTest : public ElementFixture {
protected:
    // The family is a local that ends with this call, so the span serves the constructor only.
    // With the base point at (0, 0) the lines fall on multiples of 10 in y.
    std::unique_ptr<CHatchElement> Horizontal(const std::vector<GeomPoint>& area = Square100) {
        const HatchLineFamily family = HorizontalLines();
        return std::make_unique<CHatchElement>(area, std::span<const HatchLineFamily>(&family, 1),
                                               GeomPoint{0, 0});
    }
};

TEST_F(HatchTest, ConstructionIsValidOnlyWithAreaAndFill) {
    const std::vector<GeomPoint> twoPoints = {{0, 0}, {100, 0}};
    // Each line starts where the one before ends, and the last returns to (0, 0). The first two
    // alone leave the outline open.
    CLineElement bottom(0, 0, 100, 0), right(100, 0, 100, 100), top(100, 100, 0, 100),
        left(0, 100, 0, 0);
    const std::vector<const CDrawElement*> ring = {&bottom, &right, &top, &left};
    const std::vector<const CDrawElement*> open = {&bottom, &right};
    const std::vector<const CDrawElement*> none;
    const HatchLineFamily family = HorizontalLines();
    const std::span<const HatchLineFamily> lines(&family, 1);
    HatchLineFamily noPitch = family;
    noPitch.PitchY = 0;
    // A pitch so fine that the fill would run into the millions of lines.
    HatchLineFamily dense = family;
    // Over a height of 100 this pitch asks for 100 / 0.0000001, a thousand million lines.
    dense.PitchY = 0.0000001;
    // An empty part list is no error: such a hatch is valid and has just its boundary, as long as
    // the area itself is usable.
    const ElementList noPieces;

    struct Case {
        const char* name;
        std::unique_ptr<CHatchElement> hatch;
        bool valid;
    };
    // The constructors cannot return a failure, so each case asks IsValid afterwards. A refused
    // hatch still reports its type.
    Case cases[] = {
        {"given family over a polygon",
         std::make_unique<CHatchElement>(Square100, lines, GeomPoint{}), true},
        {"fill beyond budget",
         std::make_unique<CHatchElement>(Square100, std::span<const HatchLineFamily>(&dense, 1),
                                         GeomPoint{}),
         false},
        {"two points", std::make_unique<CHatchElement>(twoPoints, lines, GeomPoint{}), false},
        {"no element", std::make_unique<CHatchElement>(none, lines, GeomPoint{}), false},
        {"open boundary", std::make_unique<CHatchElement>(open, lines, GeomPoint{}), false},
        {"given family",
         std::make_unique<CHatchElement>(ring, std::span<const HatchLineFamily>(&family, 1),
                                         GeomPoint{}),
         true},
        {"family without pitch",
         std::make_unique<CHatchElement>(ring, std::span<const HatchLineFamily>(&noPitch, 1),
                                         GeomPoint{}),
         false},
        {"empty part filling over elements",
         std::make_unique<CHatchElement>(ring, noPieces, HatchPartParams{}, GeomPoint{}), true},
        {"empty part filling over a polygon",
         std::make_unique<CHatchElement>(Square100, noPieces, HatchPartParams{}, GeomPoint{}),
         true},
        {"part filling over no element",
         std::make_unique<CHatchElement>(none, noPieces, HatchPartParams{}, GeomPoint{}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hatch->IsValid(), c.valid);
        EXPECT_EQ(c.hatch->GetType(), ElementType::Hatch);
        if (!c.valid) {
            // A refused hatch keeps nothing of a fill that stopped half-way.
            EXPECT_EQ(c.hatch->GetChildCount(), 0);
        } else {
            // Both kinds of area, polygon and elements, end up as four boundary pieces of
            // generation 0.
            EXPECT_EQ(BoundaryLayers(*c.hatch), std::vector<int>(4, 0));
        }
    }
}

TEST_F(HatchTest, PatternFillLiesBetweenTheBoundaryPieces) {
    // Set before the hatch is built, because the hatch and its fill take colour and layer from the
    // settings at construction.
    m_settings.m_LineColor = 6;
    m_settings.m_CurrentLayer = 9;
    const auto hatch = Horizontal();
    ASSERT_TRUE(hatch->IsValid());
    EXPECT_EQ(hatch->GetColor(), 6);
    EXPECT_EQ(hatch->GetLayer(), 9);
    const std::vector<Piece> children = Children(*hatch);
    // Four boundary pieces and nine fill lines.
    ASSERT_EQ(children.size(), 13u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(children[i].boundary);
    }
    // Lines along the square's bottom and top edges give no piece: y = 10 ... 90 remain.
    const std::vector<GeomSegmentData> fill = FillLines(*hatch);
    ASSERT_EQ(fill.size(), 9u);
    // The smaller and larger x are compared because a line may run either way; the order from
    // bottom to top is fixed, though. The fill starts at child 4, right behind the boundary.
    for (std::size_t i = 0; i < fill.size(); ++i) {
        EXPECT_NEAR(std::min(fill[i].x1, fill[i].x2), 0, 1e-9);
        EXPECT_NEAR(std::max(fill[i].x1, fill[i].x2), 100, 1e-9);
        EXPECT_NEAR(fill[i].y1, 10.0 * (i + 1), 1e-9);
        EXPECT_NEAR(fill[i].y2, 10.0 * (i + 1), 1e-9);
        EXPECT_EQ(children[4 + i].element->GetColor(), 6);
        EXPECT_EQ(children[4 + i].element->GetLayer(), 9);
    }
}

TEST_F(HatchTest, EditsCutHolesAsNewGenerationsAndKeepTheUserData) {
    auto hatch = Horizontal();
    // Changes the hatch after its fill was made with the settings' colour, so the colours checked
    // below can only come from the edit.
    SetFixtureAttributes(*hatch);
    hatch->EnsureUserArea().SetStr(0, "room 12");
    m_settings.m_LineColor = 2; // the edit makes its pieces with the hatch's attributes

    auto once = CHatchElement::EditFromPolygon(*hatch, Box(25, 25, 45, 45));
    ASSERT_NE(once, nullptr);
    CLineElement b(55, 55, 75, 55), r(75, 55, 75, 75), t(75, 75, 55, 75), l(55, 75, 55, 55);
    const std::vector<const CDrawElement*> second = {&b, &r, &t, &l};
    // Cuts the result of the first edit, not the original, so that the second hole becomes
    // generation 2.
    auto twice = CHatchElement::EditFromElements(*once, second);
    ASSERT_NE(twice, nullptr);

    // The old hatches stay as they were: the caller replaces them.
    EXPECT_EQ(hatch->GetChildCount(), 13);
    // The edit may work with the hatch's attributes, but the user's own settings have to read as
    // before.
    EXPECT_EQ(m_settings.m_LineColor, 2);

    const std::vector<int> generations = BoundaryLayers(*twice);
    EXPECT_EQ(generations, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}));
    // Child order after an edit: the boundaries that were there, then the fill, then the new
    // hole's four pieces. Hence the first eight and the last four are checked.
    const std::vector<Piece> children = Children(*twice);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(children[i].boundary) << i;
    }
    for (std::size_t i = children.size() - 4; i < children.size(); ++i) {
        EXPECT_TRUE(children[i].boundary) << i;
    }

    // Lines 30 and 40 are cut by the first hole, 60 and 70 by the second, into separate
    // pieces; nothing of the fill is left inside either hole.
    const std::vector<GeomSegmentData> fill = FillLines(*twice);
    // Five lines stay whole and four fall into two pieces each: 5 + 8 = 13.
    EXPECT_EQ(fill.size(), 13u);
    double length = 0;
    for (const GeomSegmentData& s : fill) {
        length += std::hypot(s.x2 - s.x1, s.y2 - s.y1);
        // The midpoint is enough to find a piece left in a hole: a piece that ends on the hole's
        // edges has its middle inside.
        const double mx = (s.x1 + s.x2) / 2, my = (s.y1 + s.y2) / 2;
        EXPECT_FALSE(mx > 25 && mx < 45 && my > 25 && my < 45);
        EXPECT_FALSE(mx > 55 && mx < 75 && my > 55 && my < 75);
    }
    // Nine lines of 100 lose 20 at each of the four cuts, which leaves 820.
    EXPECT_NEAR(length, 900 - 4 * 20, 1e-9);
    // The fixture's colour carries the hidden bit, which stays with the hatch.
    for (const Piece& p : children) {
        if (!p.boundary) {
            EXPECT_EQ(p.element->GetColor(), FixtureColor & ~ElementHiddenBit);
            EXPECT_EQ(p.element->GetLayer(), FixtureLayer);
        }
    }

    ExpectSameAttributes(*twice, *hatch);
    ASSERT_NE(twice->GetUserArea(), nullptr);
    EXPECT_EQ(twice->GetUserArea()->GetStr(0), "room 12");
}

// A hidden hatch (a figure without a pattern) hides its fill itself: a cut keeps the fill
// pieces in the figure's colour, not hidden, or they read as loops of its boundary.
TEST_F(HatchTest, AnEditOfAHiddenHatchKeepsItsFillVisibleUnderIt) {
    auto hatch = Horizontal();
    SetFixtureAttributes(*hatch);
    // Colour 5 with the hidden bit set: the bit has to stay on the hatch while its pieces get
    // plain 5.
    hatch->SetColor(static_cast<std::uint8_t>(5 | ElementHiddenBit));
    CLineElement b(25, 25, 45, 25), r(45, 25, 45, 45), t(45, 45, 25, 45), l(25, 45, 25, 25);
    const std::vector<const CDrawElement*> hole = {&b, &r, &t, &l};
    const auto edited = CHatchElement::EditFromElements(*hatch, hole);
    ASSERT_NE(edited, nullptr);
    EXPECT_TRUE(edited->IsHidden());
    EXPECT_EQ(BoundaryLayers(*edited), (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1}));
    for (const Piece& p : Children(*edited)) {
        if (!p.boundary) {
            EXPECT_EQ(p.element->GetColor(), 5);
        }
    }
    // Seven whole lines and two cut in half: 7 + 4 = 11.
    EXPECT_EQ(FillLines(*edited).size(), 11u);
}

TEST_F(HatchTest, EditOfAPartFillingCutsItsCirclesIntoArcs) {
    // Circles of radius 3 on a grid of 10 from (5, 5): 100 of them inside the square.
    ElementList pieces;
    // The pattern piece sits at the origin; the base point (5, 5) given to the hatch moves the
    // first copy to its place.
    pieces.push_back(std::make_unique<CCircleElement>(0, 0, 3));
    HatchPartParams grid;
    // The second direction stands at a right angle to the first, which keeps its default.
    grid.Direction2 = Pi / 2;
    grid.Pitch1 = grid.Pitch2 = 10;
    const CHatchElement hatch(Square100, pieces, grid, GeomPoint{5, 5});
    ASSERT_TRUE(hatch.IsValid());
    auto countOf = [](const CCompositeElement& c, std::uint8_t type) {
        int n = 0;
        for (const Piece& p : Children(c)) {
            n += !p.boundary && p.element->GetType() == type;
        }
        return n;
    };
    // Centres run from 5 to 95 and the circles reach from 2 to 98, so none touches the square's
    // edge and all stay full circles.
    ASSERT_EQ(countOf(hatch, ElementType::Circle), 100);

    // The hole's corners lie inside the four circles about (25..35, 25..35): each keeps the
    // arc outside the hole.
    const auto edited = CHatchElement::EditFromPolygon(hatch, Box(27, 27, 33, 33));
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(countOf(*edited, ElementType::Circle), 96);
    EXPECT_EQ(countOf(*edited, ElementType::Arc), 4);
    for (const Piece& p : Children(*edited)) {
        if (p.boundary || p.element->GetType() != ElementType::Arc) {
            continue;
        }
        double cx = 0, cy = 0, r = 0, start = 0, end = 0;
        static_cast<const CArcElement*>(p.element)->GetData(cx, cy, r, start, end);
        // An arc whose end is below its start passes angle 0 and needs a full turn added: from 3
        // Pi / 2 to Pi / 2 the middle is (5 Pi / 2 + 3 Pi / 2) / 2 = 2 Pi, not Pi.
        const double mid = (end < start ? end + 2 * Pi + start : end + start) / 2;
        // If the wrong part had been kept, this point would lie in the hole: for the circle about
        // (25, 25) it would be near (27.12, 27.12).
        const double mx = cx + r * std::cos(mid), my = cy + r * std::sin(mid);
        EXPECT_FALSE(mx > 27 && mx < 33 && my > 27 && my < 33);
    }
}

TEST_F(HatchTest, EditsThatCannotCutGiveNothing) {
    auto hatch = Horizontal();
    const std::vector<const CDrawElement*> none;
    CLineElement lone(10, 10, 20, 20);
    const std::vector<const CDrawElement*> open = {&lone};
    // No elements, an outline that does not close, no points and a box of zero width: none of them
    // encloses an area, and each gives a null pointer.
    EXPECT_EQ(CHatchElement::EditFromElements(*hatch, none), nullptr);
    EXPECT_EQ(CHatchElement::EditFromElements(*hatch, open), nullptr);
    EXPECT_EQ(CHatchElement::EditFromPolygon(*hatch, {}), nullptr);
    EXPECT_EQ(CHatchElement::EditFromPolygon(*hatch, Box(10, 10, 10, 20)), nullptr);

    // The layer byte cannot hold a generation beyond 255.
    CDrawElement* last = nullptr;
    // Child 3 is the last of the original boundary pieces and still belongs to the hatch, so
    // changing its layer changes the generation that the next edit counts on from.
    hatch->GetChild(3, &last);
    last->SetLayer(255);
    EXPECT_EQ(CHatchElement::EditFromPolygon(*hatch, Box(25, 25, 45, 45)), nullptr);
    // From 254 the new pieces get 255, the highest generation that fits. The refused edit before
    // it left the hatch usable for this one.
    last->SetLayer(254);
    auto edited = CHatchElement::EditFromPolygon(*hatch, Box(25, 25, 45, 45));
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(BoundaryLayers(*edited).back(), 255);
}

TEST_F(HatchTest, DrawsTheFillButNeverTheBoundary) {
    auto hatch = Horizontal();
    struct Case {
        std::uint8_t color;
        int mode;
        std::int32_t override;
        int result;
        std::size_t lines;
    };
    // A hidden hatch draws nothing and returns 0, except in XOR mode with an override colour,
    // where its fill appears. Nine lines rather than 13 show that the boundary was left out.
    const Case cases[] = {
        {15, DrawModeNormal, NoOverride, 1, 9},
        {15, DrawModeXor, 4, 1, 9},
        {15 | ElementHiddenBit, DrawModeNormal, NoOverride, 0, 0},
        {15 | ElementHiddenBit, DrawModeXor, NoOverride, 0, 0},
        {15 | ElementHiddenBit, DrawModeXor, 4, 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << int(c.color) << " mode " << c.mode);
        // Without this the lines of earlier cases would be counted again.
        m_dc.Clear();
        hatch->SetColor(c.color);
        EXPECT_EQ(hatch->Draw(c.mode, 0, nullptr, c.override, -1, -1), c.result);
        EXPECT_EQ(LineTos().size(), c.lines);
    }
    // The last case left the hatch hidden. It must be visible here, so that the draw lock is the
    // sole reason for the result 0.
    hatch->SetColor(15);
    m_dc.Clear();
    m_settings.m_DrawLock = 1;
    EXPECT_EQ(hatch->Draw(DrawModeNormal, 0, nullptr, NoOverride, -1, -1), 0);
    EXPECT_TRUE(m_dc.Calls().empty());
}

TEST_F(HatchTest, SelectionRunsOverTheInvisibleBoundaryToo) {
    const auto hatch = Horizontal();
    // Across the left edge, below the first fill line: only the boundary is there.
    EXPECT_EQ(hatch->IsInsideRect(0, nullptr, -1, 2, 1, 4), 1);
    // 2 needs the boundary as well as the fill to lie within the rectangle.
    EXPECT_EQ(hatch->IsInsideRect(0, nullptr, -10, -10, 110, 110), 2);
    // The rectangle lies between the fill lines at 40 and 50, away from the boundary. The hatched
    // area itself does not count, so the answer is 0.
    EXPECT_EQ(hatch->IsInsideRect(0, nullptr, 40, 42, 60, 48), 0);
}

TEST_F(HatchTest, CloneStretchesTheFillWithoutGeneratingItAgain) {
    auto hatch = Horizontal();
    hatch->EnsureUserArea().SetInt(0, 5);
    // Stretches x alone: the lines grow from 100 to 200 and their number stays nine.
    const auto copy = hatch->Clone(Scaling(2, 1), 0.0);
    ASSERT_NE(copy, nullptr);
    const auto& stretched = static_cast<const CHatchElement&>(*copy);
    EXPECT_EQ(stretched.GetChildCount(), hatch->GetChildCount());
    const std::vector<GeomSegmentData> fill = FillLines(stretched);
    ASSERT_EQ(fill.size(), 9u);
    for (const GeomSegmentData& s : fill) {
        EXPECT_NEAR(std::fabs(s.x2 - s.x1), 200, 1e-9);
    }
    // The copied boundary pieces keep their marking and generation, which a later edit of the copy
    // would count on from.
    EXPECT_EQ(BoundaryLayers(stretched), std::vector<int>(4, 0));
    ExpectSameAttributes(stretched, *hatch);
}

// A line record in the layout of `version` with the fixture attributes, followed by its
// user-data record when `withUser`.
Bytes ChildLine(std::uint16_t version, double x, bool withUser) {
    // x sets the line's place, so that sibling records differ. The last argument announces a user
    // record and has to agree with whether one is appended below.
    Bytes bytes = Record(version, ElementType::Line, Doubles({x, 0, x + 1, 0}), withUser ? 1 : 0);
    if (withUser) {
        const Bytes user = UserRecord(version);
        bytes.insert(bytes.end(), user.begin(), user.end());
    }
    return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Gives the hatch's whole payload, which is just its child count; the children follow as records
// of their own.
Bytes I32(std::int32_t v) {
    ByteWriter w;
    w.WriteI32(v);
    return w.TakeBytes();
}

TEST_F(HatchTest, ReadsItsRecordInEveryLayout) {
    for (const Layout& layout : Layouts) {
        SCOPED_TRACE(testing::Message() << "version " << layout.version);
        // Read is given no version, so the scope has to be in place before it runs.
        FileVersionScope version(layout.version);
        // The record announces two children and one user record. The hatch's user record comes
        // after the children, not directly behind its own bytes.
        const Bytes own = Record(layout.version, ElementType::Hatch, I32(2), 1);
        // In version 6 and older the first child's user data stands behind it as a record of
        // its own; in newer data the child reads it. Either way it ends up on the child.
        const Bytes children =
            Join({ChildLine(layout.version, 1, true), ChildLine(layout.version, 5, false)});
        const Bytes user = UserRecord(layout.version);
        // The extra byte at the end shows whether Read stops where the hatch ends.
        const Bytes bytes = Join({own, children, user, Bytes{0xEE}});
        CHatchElement hatch;
        ByteReader in(bytes.data(), bytes.size());
        ASSERT_EQ(hatch.Read(in), 1);
        EXPECT_EQ(hatch.GetColor(), FixtureColor);
        EXPECT_EQ(hatch.GetLayer(), FixtureLayer);
        EXPECT_EQ(hatch.GetGroupId(), FixtureGroup);
        EXPECT_EQ(hatch.GetLineFactor(), FixtureFactor);
        // Only the 20-byte header brings its own tag; with the other layouts the element ends up
        // with StampTag.
        EXPECT_EQ(hatch.GetTag(), layout.headerSize == 20 ? FixtureTag : StampTag);
        ASSERT_EQ(hatch.GetChildCount(), 2);
        CDrawElement* first = nullptr;
        hatch.GetChild(0, &first);
        ASSERT_NE(first->GetUserArea(), nullptr);
        EXPECT_EQ(first->GetUserArea()->GetInt(0), FixtureUserValue);
        if (layout.readsUserArea) {
            ASSERT_NE(hatch.GetUserArea(), nullptr);
            EXPECT_EQ(hatch.GetUserArea()->GetInt(0), FixtureUserValue);
            // Everything but the extra byte has been consumed.
            EXPECT_EQ(in.Position(), bytes.size() - 1);
        } else {
            EXPECT_EQ(hatch.GetUserArea(), nullptr);
            // In these layouts the hatch leaves its user record unread, and the reader stands
            // right behind the last child.
            EXPECT_EQ(in.Position(), own.size() + children.size());
        }
    }
}

TEST_F(HatchTest, WriteAndReadGiveTheSameHatch) {
    auto hatch = Horizontal();
    SetFixtureAttributes(*hatch);
    hatch->EnsureUserArea().SetInt(0, FixtureUserValue);
    // An edited hatch is used so that boundary pieces of two generations, on either side of the
    // fill, go through the record.
    auto edited = CHatchElement::EditFromPolygon(*hatch, Box(25, 25, 45, 45));
    const Bytes bytes = Written(*edited);
    // The length is stored low byte first and covers the hatch alone: 20 header bytes and 4 for
    // the child count. Children and user data are not in it.
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), 24);
    EXPECT_EQ(bytes[2], ElementType::Hatch);

    FileVersionScope version(PasteFileVersion);
    CHatchElement back;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_EQ(back.Read(in), 1);
    EXPECT_TRUE(in.AtEnd());
    ExpectSameAttributes(back, *edited);
    EXPECT_EQ(BoundaryLayers(back), BoundaryLayers(*edited));
    EXPECT_EQ(FillLines(back).size(), FillLines(*edited).size());
    // Writing the hatch again compares everything that is stored, down to the byte, including what
    // the checks above do not name.
    EXPECT_EQ(Written(back), bytes);
}

TEST_F(HatchTest, BrokenRecordsAndImpossibleChildCountsFail) {
    ExpectBrokenRecordsFail<CHatchElement>(ElementType::Hatch, I32(0));
    FileVersionScope version(8);
    // A count the data cannot hold would swallow the records after the hatch as children.
    const Bytes rest =
        Join({ChildLine(8, 1, false), ChildLine(8, 5, false), ChildLine(8, 9, false)});
    // Three line records of 20 + 32 bytes make 156. Eight children would need 160 for their
    // headers alone, so even the smallest positive count here cannot fit.
    for (std::int32_t count : {-1, 8, 1000, std::numeric_limits<std::int32_t>::max()}) {
        SCOPED_TRACE(count);
        const Bytes bytes = Join({Record(8, ElementType::Hatch, I32(count), 0), rest});
        CHatchElement hatch;
        ByteReader in(bytes.data(), bytes.size());
        EXPECT_EQ(hatch.Read(in), 0);
        // A refused hatch puts the reader back to its start instead of leaving it among the
        // children.
        EXPECT_EQ(in.Position(), 0u);
    }
}

// Stands in for the control the database reports to; both callbacks do nothing, since the test
// looks at the database alone.
class GrabSink : public ControlFrameServices {
public:
    void FireOnStatusUpdate(std::int16_t, std::int16_t&) override {}
    void RemoveElementGrabPoints(std::int32_t) override {}
};

TEST_F(HatchTest, DatabaseEditReplacesTheHatchUndoably) {
    // Declared before the database, which is handed its address, so that it is destroyed after it.
    GrabSink control;
    CDrawDatabase db(&control);
    auto hatch = Horizontal();
    hatch->EnsureUserArea().SetLong(4, 123456);
    db.AddElement(std::move(hatch));
    // Numbers start at 1 and new elements go to the end, so the count right after adding is the
    // hatch's number. The four lines then become 2 to 5, as listed in the hole.
    const ElementNumber hatchNo{db.GetCount()};
    for (const auto& [x1, y1, x2, y2] : std::vector<std::array<double, 4>>{
             {25, 25, 45, 25}, {45, 25, 45, 45}, {45, 45, 25, 45}, {25, 45, 25, 25}}) {
        db.AddElement(std::make_unique<CLineElement>(x1, y1, x2, y2));
    }
    const std::vector<std::int32_t> hole = {2, 3, 4, 5};
    // Starts the undoable step after the elements were added, so that Undo takes back the edits
    // and not the hatch itself.
    db.BeginCmd();

    EXPECT_EQ(db.EditHatchElm(ElementNumber{2}, hole).value, 0); // a line is no hatch
    EXPECT_EQ(db.EditPaintElm(hatchNo, hole).value, 0);          // a hatch is no paint
    // One number without an element refuses the whole edit; the three good ones are not used on
    // their own.
    EXPECT_EQ(db.EditHatchElm(hatchNo, std::vector<std::int32_t>{2, 3, 4, 99}).value, 0);
    EXPECT_EQ(db.EditHatchElm(hatchNo, {}).value, 0);
    const double xs[] = {10, 20};
    const double ys[] = {10, 10};
    // Two points enclose no area.
    EXPECT_EQ(db.EditHatchPoly(hatchNo, xs, ys).value, 0);
    // None of the refused edits has added an element.
    EXPECT_EQ(db.GetCount(), 5);

    const ElementNumber edited = db.EditHatchElm(hatchNo, hole);
    // The replacement gets the next free number, and the old number stays empty instead of being
    // reused.
    EXPECT_EQ(edited.value, 6);
    EXPECT_EQ(db.GetElement(hatchNo), nullptr);
    const auto* replacement = static_cast<const CHatchElement*>(db.GetElement(edited));
    ASSERT_NE(replacement, nullptr);
    ASSERT_NE(replacement->GetUserArea(), nullptr);
    EXPECT_EQ(replacement->GetUserArea()->GetLong(4), 123456);
    EXPECT_EQ(BoundaryLayers(*replacement).back(), 1);

    const double px[] = {55, 75, 75, 55};
    const double py[] = {55, 55, 75, 75};
    // Has to name the replacement: the hatch's first number no longer leads to an element.
    const ElementNumber again = db.EditHatchPoly(edited, px, py);
    EXPECT_EQ(again.value, 7);
    EXPECT_EQ(BoundaryLayers(*static_cast<const CHatchElement*>(db.GetElement(again))).back(), 2);

    // Both edits belong to the one command begun above, so a single Undo removes 6 and 7 and
    // brings the original back under its old number.
    ASSERT_EQ(db.Undo(), 1);
    EXPECT_NE(db.GetElement(hatchNo), nullptr);
    EXPECT_EQ(db.GetElement(edited), nullptr);
    EXPECT_EQ(db.GetElement(again), nullptr);
}

} // namespace
