// Composite element base: the children combined in selection tests, drawing (culling and the
// layer test), clip pieces and decomposition copies, the child stream (user data, broken and
// foreign records, counts larger than the data), and the box frame handles.
#include "SimpleElementTestSupport.h"

#include "model/CCompositeElement.h"
#include "model/CLineElement.h"

#include <limits>

namespace {

using namespace elementtest;

// A composite with no fields of its own: its record carries only the child count.
class TestComposite : public CCompositeElement {
public:
    TestComposite() : CCompositeElement(ElementType::Hatch) {}

    // Attributes are copied first, then each child is cloned under the same transform and angle,
    // so the copy owns its own children and shares none with the original.
    std::unique_ptr<CDrawElement> Clone(const ElementTransform& transform,
                                        double angle) const override {
        auto copy = std::make_unique<TestComposite>();
        copy->CopyAttributesFrom(*this);
        for (const auto& child : m_children) {
            copy->AddChild(child->Clone(transform, angle));
        }
        return copy;
    }
    // Puts only the composite's own field into a separate writer; WriteComposite wraps it in a
    // record and adds the children and the user data.
    int Write(ByteWriter& out) const override {
        ByteWriter fields;
        fields.WriteI32(GetChildCount());
        return WriteComposite(out, fields.View());
    }
    // The callback reads the fields of the own record and hands the child count back through its
    // second argument. Returning f.Ok() makes the whole read fail when the field is cut short.
    int Read(ByteReader& in) override {
        return ReadComposite(in, [](ByteReader& f, std::int32_t& children) {
            children = f.ReadI32();
            return f.Ok();
        });
    }

    // The reference is taken before the pointer is moved and stays good afterwards, because the
    // line itself does not move in memory. Callers use it to set attributes on a child the
    // composite already owns.
    CLineElement& AddLine(double x1, double y1, double x2, double y2) {
        auto line = std::make_unique<CLineElement>(x1, y1, x2, y2);
        CLineElement& added = *line;
        AddChild(std::move(line));
        return added;
    }
};

// GetChild answers the index it was given when the child exists. The expectation does not end the
// helper, so callers must pass an index below the child count; a child of another type throws in
// the cast.
const CLineElement& LineAt(const CCompositeElement& composite, int index) {
    CDrawElement* child = nullptr;
    EXPECT_EQ(composite.GetChild(index, &child), index);
    return dynamic_cast<const CLineElement&>(*child);
}

void ExpectLine(const CLineElement& line, double x1, double y1, double x2, double y2) {
    double a = 0, b = 0, c = 0, d = 0;
    line.GetData(a, b, c, d);
    EXPECT_NEAR(a, x1, 1e-12);
    EXPECT_NEAR(b, y1, 1e-12);
    EXPECT_NEAR(c, x2, 1e-12);
    EXPECT_NEAR(d, y2, 1e-12);
}

// A line record in the 16-byte header layout of version 6.
Bytes OldLineRecord(double x1) {
    return Record(6, ElementType::Line, Doubles({x1, 0, x1 + 1, 0}), 0);
}

// Nothing is put between the parts, so the offset of a record in the stream is the sum of the
// sizes before it.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

class CompositeTest : public ElementFixture {};

// The combined answer is 2 when every child is inside, 0 when none is touched or there are no
// children, and 1 for a mixture. In/Out is tried in both orders because the first child alone must
// not settle the result.
TEST_F(CompositeTest, SelectionAnswersCombineTheChildren) {
    enum Kind { In, Out, Cross };
    struct Case {
        std::vector<Kind> children;
        int expected;
    };
    const Case cases[] = {
        {{In, Out}, 1},    {{Out, In}, 1},   {{In, In}, 2}, {{Out, Out}, 0},
        {{Out, Cross}, 1}, {{Cross, In}, 1}, {{}, 0},
    };
    // Together with squareY this is the polygon (0, 0), (10, 0), (10, 10), (0, 10), the same area
    // as the rectangle test uses, so one expected value serves both calls.
    const double square[] = {0, 10, 10, 0};
    const double squareY[] = {0, 0, 10, 10};
    for (const Case& c : cases) {
        TestComposite composite;
        for (Kind k : c.children) {
            if (k == In) {
                composite.AddLine(1, 1, 2, 2);
            } else if (k == Out) {
                composite.AddLine(20, 20, 30, 30);
            } else {
                // Runs from x = 5 to x = 15 and so crosses the right edge at x = 10.
                composite.AddLine(5, 5, 15, 5);
            }
        }
        SCOPED_TRACE(testing::Message()
                     << "children " << c.children.size() << " expected " << c.expected);
        EXPECT_EQ(composite.IsInsideRect(0, nullptr, 0, 0, 10, 10), c.expected);
        EXPECT_EQ(composite.IsInsidePolygon(0, nullptr, 4, square, squareY), c.expected);
    }
}

TEST_F(CompositeTest, DrawCullsByExtentAndDrawsChildrenWhateverTheirLayer) {
    m_settings.m_Layers[5].m_Visible = 0;
    TestComposite visible;
    visible.AddLine(10, 10, 20, 10).SetLayer(5); // on a hidden layer
    visible.AddLine(10, 20, 20, 20);
    // Both lines are drawn although one is on hidden layer 5: the layer test is turned off while
    // the children are drawn, and has to be back on afterwards for other elements.
    EXPECT_EQ(visible.Draw(DrawModeNormal, 0, nullptr, -1, -1, -1), 1);
    EXPECT_EQ(m_dc.DrawingCalls().size(), 2u);
    EXPECT_EQ(m_settings.m_LayerTest, 1); // restored

    m_dc.Clear();
    TestComposite outside;
    outside.AddLine(1000, 10, 1010, 10);
    // The line at x = 1000 is outside the view, so the composite answers 0 without a drawing call.
    EXPECT_EQ(outside.Draw(DrawModeNormal, 0, nullptr, -1, -1, -1), 0);
    // Moved into view by the transform, it draws.
    const ElementTransform back = Translation(-900, 0);
    // The shift by -900 brings the line to x = 100 to 110. Culling must therefore use the
    // transformed extent, not the stored one.
    EXPECT_EQ(outside.Draw(DrawModeNormal, 1, &back, -1, -1, -1), 1);
    EXPECT_EQ(m_dc.DrawingCalls().size(), 1u);

    m_dc.Clear();
    TestComposite hidden;
    hidden.AddLine(10, 10, 20, 10);
    hidden.SetColor(0x83);
    EXPECT_EQ(hidden.Draw(DrawModeNormal, 0, nullptr, -1, -1, -1), 0);
    // The composite that drew two lines at the start is used again, so only the lock can be the
    // reason for its 0.
    m_settings.m_DrawLock = 1;
    EXPECT_EQ(visible.Draw(DrawModeNormal, 0, nullptr, -1, -1, -1), 0);
    EXPECT_TRUE(m_dc.DrawingCalls().empty());
}

TEST_F(CompositeTest, ClipPiecesTakeTheCompositeTagAndCopiesFollowTheFlags) {
    TestComposite composite;
    composite.SetTag(7);
    composite.SetLayer(2);
    // Tag 9 and layer 5 differ from the composite's 7 and 2, so each check below shows whose value
    // a copy took.
    CLineElement& line = composite.AddLine(-10, 0, 10, 0);
    line.SetTag(9);
    line.SetLayer(5);
    composite.AddLine(-10, 1, 10, 1).SetColor(ElementNeverDrawn);

    ElementList pieces;
    pieces.push_back(std::make_unique<CLineElement>(0, 0, 1, 1));
    pieces.back()->SetTag(3);
    // ClipCopy appends: two pieces join the one already in the list. CopyChildren below replaces
    // the list instead.
    EXPECT_EQ(composite.ClipCopy(0, nullptr, 0, SquareArea, pieces), 1);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0]->GetTag(), 3); // what the list held before is left alone
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i]->GetTag(), 7);
    }

    const ElementTransform shift = Translation(0, 100);
    ElementList copies;
    copies.push_back(std::make_unique<CLineElement>(0, 0, 1, 1));
    // With both flags 0 the never-drawn child is left out and the copy goes to the composite's
    // layer 2. The shift moves the line from y = 0 to y = 100.
    EXPECT_EQ(composite.CopyChildren(1, &shift, copies, 0, 0), 1);
    ASSERT_EQ(copies.size(), 1u); // the invisible child left out, the old entry gone
    EXPECT_EQ(copies[0]->GetTag(), 0);
    EXPECT_EQ(copies[0]->GetLayer(), 2);
    ExpectLine(dynamic_cast<const CLineElement&>(*copies[0]), -10, 100, 10, 100);

    // With both flags 1 the never-drawn child is kept and children stay on their own layers. The
    // leading 0 turns the transform off even though one is passed, so the line stays at y = 0.
    EXPECT_EQ(composite.CopyChildren(0, &shift, copies, 1, 1), 1);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->GetLayer(), 5);
    EXPECT_EQ(copies[1]->GetColor(), ElementNeverDrawn);
    ExpectLine(dynamic_cast<const CLineElement&>(*copies[0]), -10, 0, 10, 0); // no transform
}

TEST_F(CompositeTest, RecordRoundTripsWithChildrenAndUserData) {
    TestComposite composite;
    // A 16-bit value at position 0 makes a 2-byte area, hence user records of 24 + 2 = 26 bytes in
    // the size below. A line is 20 bytes of header and four doubles, 52 in all.
    composite.AddLine(1, 2, 3, 4).EnsureUserArea().SetInt(0, 41);
    composite.AddLine(5, 6, 7, 8);
    composite.EnsureUserArea().SetInt(0, 42);

    ByteWriter out;
    ASSERT_EQ(composite.Write(out), 1);
    // Own record (20 + 4), child with its user data (52 + 26), child (52), own user data (26).
    EXPECT_EQ(out.Size(), 24u + 52 + 26 + 52 + 26);

    FileVersionScope version(PasteFileVersion);
    TestComposite read;
    ByteReader in(out.View());
    // The second line has no user data, yet the record after it must not go to that line: once the
    // counted children are read, a following user record belongs to the composite.
    ASSERT_EQ(read.Read(in), 1);
    EXPECT_TRUE(in.AtEnd());
    ASSERT_EQ(read.GetChildCount(), 2);
    ExpectLine(LineAt(read, 1), 5, 6, 7, 8);
    ASSERT_NE(LineAt(read, 0).GetUserArea(), nullptr);
    EXPECT_EQ(LineAt(read, 0).GetUserArea()->GetInt(0), 41);
    ASSERT_NE(read.GetUserArea(), nullptr);
    EXPECT_EQ(read.GetUserArea()->GetInt(0), 42);
    CDrawElement* child = nullptr;
    // An index past the last child answers -1 and leaves the pointer null.
    EXPECT_EQ(read.GetChild(2, &child), -1);
    EXPECT_EQ(child, nullptr);

    // A writer that runs out of room keeps nothing of the composite.
    ByteWriter small(out.Size() - 30);
    // The writer holds 150 bytes. With this byte, the own record and the first child with its user
    // data, 103 are used, and the second line's 52 no longer fit. The failure thus comes in the
    // middle of the children, and everything before it must be taken back too.
    small.WriteU8(0xAB);
    EXPECT_EQ(composite.Write(small), 0);
    EXPECT_EQ(small.Size(), 1u);
}

TEST_F(CompositeTest, ChildStreamAttachesUserDataAndSurvivesBrokenRecords) {
    // Version 6 selects the 16-byte header, which the records below are built with.
    FileVersionScope version(6);
    const Bytes user = UserRecord(6);
    struct Case {
        const char* name;
        Bytes stream;
        // The number of children the stream claims to have, which may be more than it really
        // holds.
        std::int32_t count;
        int children;
        std::size_t stop; // where the cursor is left
        int withUserData; // index of the child that got the user data, -1 none
    };
    const Bytes line1 = OldLineRecord(1);
    const Bytes line2 = OldLineRecord(2);
    const Bytes foreign = Record(6, 0x63, Doubles({0}), 0);
    const Bytes definition = Record(6, ElementType::PartDef, Doubles({0}), 0);
    // Whole by its length word, but too short for a line's fields.
    const Bytes broken = Record(6, ElementType::Line, Doubles({9}), 0);
    const std::size_t all = line1.size() + line2.size() + user.size();
    // User records do not use up the count: in the first two cases a count of 2 still gives two
    // lines. A foreign, nested or cut record leaves the cursor in front of it, at line1.size(),
    // whereas a refused line is stepped over and reading goes on with the next record.
    const Case cases[] = {
        {"user data before any child is dropped", Concat({user, line1, line2}), 2, 2,
         line1.size() + line2.size() + user.size(), -1},
        {"user data attaches to the child before it", Concat({line1, user, line2}), 2, 2, all, 0},
        {"a foreign record ends the children", Concat({line1, foreign, line2}), 3, 1, line1.size(),
         -1},
        {"a nested definition ends the children", Concat({line1, definition}), 2, 1, line1.size(),
         -1},
        {"a refused record is passed over by its length", Concat({broken, line2}), 3, 1,
         broken.size() + line2.size(), -1},
        {"a count beyond the data stops at its end", Concat({line1, line2}),
         std::numeric_limits<std::int32_t>::max(), 2, line1.size() + line2.size(), -1},
        {"a cut record ends the children", Concat({line1, Bytes(line2.begin(), line2.end() - 1)}),
         2, 1, line1.size(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestComposite composite;
        ByteReader in(c.stream.data(), c.stream.size());
        // The answer is 1 in every case, even with fewer children than the count asked for, so a
        // caller learns the real number from GetChildCount.
        EXPECT_EQ(composite.ReadChildren(in, c.count), 1);
        EXPECT_EQ(composite.GetChildCount(), c.children);
        EXPECT_EQ(in.Position(), c.stop);
        for (int i = 0; i < composite.GetChildCount(); ++i) {
            // Children are numbered from 1 in the order they were kept. The record passed over
            // leaves no gap: the line behind it gets number 1.
            EXPECT_EQ(LineAt(composite, i).GetElementNumber(), i + 1);
            EXPECT_EQ(LineAt(composite, i).GetUserArea() != nullptr, i == c.withUserData);
        }
    }
}

// The unit box (0, 0)-(10, 5) with its corners and edge middles.
struct FrameCase {
    // The handle's code as it appears in m_HandleKinds, which is not its index.
    std::uint8_t position;
    std::int32_t rubber; // 0: none
    // The two corners the rubber band is held by, in the order the entry must list them.
    GeomPoint first;
    GeomPoint second;
};

TEST_F(CompositeTest, FrameHandlesAndTheirRubberBands) {
    TestComposite composite;
    composite.SetElementNumber(4);
    composite.AddLine(0, 0, 10, 5);
    GrabSet set;
    ASSERT_EQ(composite.GetGrabPoints(set), 1);
    EXPECT_EQ(set.m_Kind, GrabSet::BoxFrame);
    EXPECT_EQ(set.m_ElementNumbers, std::vector<std::int32_t>{4});
    // These lists run in parallel by handle index: the corners come first, each followed by the
    // one opposite, then the edge middles in opposite pairs, then the centre. Index 1, for
    // example, is code 6 at the bottom right (10, 0). Opposite handles share a cursor code.
    const std::vector<std::uint8_t> kinds{2, 6, 4, 8, 3, 7, 9, 5, 1};
    const std::vector<std::uint8_t> cursors{5, 5, 4, 4, 2, 2, 3, 3, 1};
    const std::vector<double> xs{0, 10, 0, 10, 0, 10, 5, 5, 5};
    const std::vector<double> ys{5, 0, 0, 5, 2.5, 2.5, 5, 0, 2.5};
    EXPECT_EQ(set.m_HandleKinds, kinds);
    EXPECT_EQ(set.m_CursorCodes, cursors);
    EXPECT_EQ(set.m_X, xs);
    EXPECT_EQ(set.m_Y, ys);

    const GeomPoint tl{0, 5}, bl{0, 0}, br{10, 0}, tr{10, 5};
    // Dragging a corner (type 29) holds the opposite corner first, then the one straight above or
    // below the dragged corner: for top left that is bottom right, then bottom left. Dragging an
    // edge middle (type 30) holds the two ends of the opposite edge. The centre adds no band.
    const FrameCase cases[] = {
        {2, 29, br, bl}, {4, 29, tr, tl}, {6, 29, tl, tr}, {8, 29, bl, br}, {3, 30, br, tr},
        {5, 30, tl, tr}, {7, 30, tl, bl}, {9, 30, bl, br}, {1, 0, {}, {}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << int(c.position));
        // DrawGrabDrag takes an index, so the code is looked up first; code 6 gives index 1.
        const int index =
            static_cast<int>(std::find(kinds.begin(), kinds.end(), c.position) - kinds.begin());
        CRubberBand band;
        EXPECT_EQ(composite.DrawGrabDrag(set, index, band), 0);
        if (c.rubber == 0) {
            EXPECT_EQ(band.GetCount(), 0);
            continue;
        }
        // Stops the test before GetEntry(0) is dereferenced if no band was added.
        ASSERT_EQ(band.GetCount(), 1);
        const RubberEntry& entry = *band.GetEntry(0);
        EXPECT_EQ(entry.m_Type, c.rubber);
        ASSERT_EQ(entry.m_FixedX.size(), 2u);
        EXPECT_EQ(entry.m_FixedX[0], c.first.x);
        EXPECT_EQ(entry.m_FixedY[0], c.first.y);
        EXPECT_EQ(entry.m_FixedX[1], c.second.x);
        EXPECT_EQ(entry.m_FixedY[1], c.second.y);
    }
}

TEST_F(CompositeTest, MovingFrameHandlesScalesAboutTheCornerThatStays) {
    TestComposite composite;
    composite.AddLine(0, 0, 10, 5);
    GrabSet set;
    // One set serves all the drags below, since MoveGrabPoint returns a new element and each drag
    // starts again from the unchanged composite.
    composite.GetGrabPoints(set);

    // Bottom-right dragged towards the top-left: halved about the top-left corner.
    auto moved = composite.MoveGrabPoint(set, 1, 5, 2.5);
    ASSERT_NE(moved, nullptr);
    // The width goes from 10 to 5 and the height from 5 to 2.5 while (0, 5) stays. The start (0,
    // 0) moves to (0, 2.5) and the end (10, 5) to (5, 5).
    ExpectLine(LineAt(static_cast<const TestComposite&>(*moved), 0), 0, 2.5, 5, 5);

    // The top edge dragged up by 5 doubles the height about the bottom-left corner.
    moved = composite.MoveGrabPoint(set, 6, 7, 10);
    ASSERT_NE(moved, nullptr);
    // The handle also went sideways from x = 5 to 7, but an edge middle scales in one direction
    // only, so the x values stay.
    ExpectLine(LineAt(static_cast<const TestComposite&>(*moved), 0), 0, 0, 10, 10);

    // The centre moves without scaling.
    moved = composite.MoveGrabPoint(set, 8, 6, 3.5);
    ASSERT_NE(moved, nullptr);
    // From (5, 2.5) to (6, 3.5) is a shift by 1 in both directions.
    ExpectLine(LineAt(static_cast<const TestComposite&>(*moved), 0), 1, 1, 11, 6);

    // Handle indices run from 0 to 8; one outside that range gives no element.
    EXPECT_EQ(composite.MoveGrabPoint(set, 9, 0, 0), nullptr);
    EXPECT_EQ(composite.MoveGrabPoint(set, -1, 0, 0), nullptr);
}

TEST_F(CompositeTest, FlatFrameStretchesAlongItsLengthOnly) {
    // No height to scale: the drag must not divide by zero, and the length still stretches.
    TestComposite composite;
    composite.AddLine(0, 0, 10, 0);
    GrabSet set;
    composite.GetGrabPoints(set);
    auto moved = composite.MoveGrabPoint(set, 5, 20, 3); // right middle
    ASSERT_NE(moved, nullptr);
    // The length goes from 10 to 20 about the left end, and the 3 units of upward drag are
    // ignored.
    ExpectLine(LineAt(static_cast<const TestComposite&>(*moved), 0), 0, 0, 20, 0);
}

} // namespace
