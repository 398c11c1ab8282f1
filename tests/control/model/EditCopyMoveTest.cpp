// Copy, area copy, move and attribute change: which elements are taken, where the copies land,
// what the update lists report, what is deleted and how it undoes, and taking the current
// attributes from an element.
#include "TestElements.h"

#include "model/CCompositeElement.h"
#include "model/CDimensionElement.h"
#include "model/CDrawDatabase.h"
#include "model/CGroupElement.h"
#include "model/CLineElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <vector>

namespace {

// A hatch reduced to its children: strokes and an invisible boundary.
class TestHatch : public CCompositeElement {
public:
    TestHatch() : CCompositeElement(ElementType::Hatch) {}
    // Every child is cloned with the same placement, so strokes and boundary stay together. The
    // copy is a TestHatch again, which the casts in the hatch tests depend on.
    std::unique_ptr<CDrawElement> Clone(const ElementTransform& t, double angle) const override {
        auto copy = std::make_unique<TestHatch>();
        copy->CopyAttributesFrom(*this);
        for (const auto& child : m_children) {
            copy->AddChild(child->Clone(t, angle));
        }
        return copy;
    }
    // The index must name an existing child, because the pointer is followed without a test.
    const CDrawElement& Child(int k) const {
        CDrawElement* child = nullptr;
        GetChild(k, &child);
        return *child;
    }
};

class EditTest : public ::testing::Test {
protected:
    ElementNumber Line(double x1, double y1, double x2, double y2) {
        m_db.AddElement(std::make_unique<CLineElement>(x1, y1, x2, y2));
        // Elements are numbered from 1 in the order they are added, so the count right after
        // adding is the new element's number.
        return ElementNumber{m_db.GetCount()};
    }
    // The ends of a live line; empty when the number names none.
    std::vector<double> Ends(std::int32_t number) const {
        const auto* line =
            dynamic_cast<const CLineElement*>(m_db.GetElement(ElementNumber{number}));
        if (!line) {
            return {};
        }
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        line->GetData(x1, y1, x2, y2);
        return {x1, y1, x2, y2};
    }
    // The update list's element numbers; every group number must be 0.
    std::vector<std::int32_t> Updated() const {
        std::vector<std::int32_t> groups(8, -1), numbers(8, -1);
        // GetUpdatedElmNo returns the full length of the list even when it is longer than the room
        // given, so the result is limited to 8 before it is used as a size. The arrays start at
        // -1, so a group number that was not written fails the check for 0.
        const std::int32_t n = std::min(m_db.GetUpdatedElmNo(8, groups.data(), numbers.data()), 8);
        numbers.resize(static_cast<std::size_t>(n));
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            EXPECT_EQ(groups[k], 0);
        }
        return numbers;
    }
    // Sets the destination only. The other fields keep their defaults, which neither scale, mirror
    // nor turn, so the elements are just moved by (dx, dy).
    static EditPlacement Shift(double dx, double dy) {
        EditPlacement p;
        p.m_PastX = dx;
        p.m_PastY = dy;
        return p;
    }
    using Numbers = std::vector<std::int32_t>;

    CDrawSettings m_settings;
    // Makes m_settings the current settings for the elements and the database. It is declared
    // after the settings it points to, so it is also destroyed before them.
    DrawSettingsScope m_scope{&m_settings};
    CDrawDatabase m_db;
};

TEST_F(EditTest, CopyTakesLiveDrawingElementsAndReportsTheCopies) {
    Line(0, 0, 10, 0);                                        // 1
    Line(0, 5, 10, 5);                                        // 2, deleted below
    m_db.AddElement(std::make_unique<CGroupElement>("g", 1)); // 3
    Line(0, 9, 10, 9);                                        // 4
    // Deleting only marks the element. It keeps its number and still counts, which is why the next
    // copies become 5 and 6.
    m_db.Delete(Numbers{2});

    // Numbers in the given order; out of range, deleted and bookkeeping ones skipped.
    ASSERT_EQ(m_db.EditCopy(Numbers{4, 99, 2, 3, 0, 1}, Shift(0, 100)), 1);
    EXPECT_EQ(m_db.GetCount(), 6);
    EXPECT_EQ(Updated(), (Numbers{5, 6}));
    EXPECT_EQ(Ends(5), (std::vector<double>{0, 109, 10, 109}));
    EXPECT_EQ(Ends(6), (std::vector<double>{0, 100, 10, 100}));
    EXPECT_EQ(Ends(1), (std::vector<double>{0, 0, 10, 0})); // the source stays

    // The full placement: base point to the origin, scale, mirror, rotate, to the destination.
    EditPlacement p;
    p.m_BaseX = 10;
    p.m_Angle = std::numbers::pi / 2;
    p.m_ScaleX = p.m_ScaleY = 2;
    p.m_Mirror = 1;
    p.m_PastX = 100;
    ASSERT_EQ(m_db.EditCopy(Numbers{4}, p), 1);
    const std::vector<double> placed = Ends(7);
    // Worked for the start (0, 9): relative to the base point it is (-10, 9), scaled (-20, 18),
    // mirrored (-20, -18), turned by a quarter (18, -20) and moved to (118, -20). The end (10, 9)
    // lands on (118, 0) the same way.
    const double expected[] = {100 + 18, -20, 100 + 18, 0}; // (x, y) -> (100 - 2y, 2(x - 10))
    ASSERT_EQ(placed.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(placed[k], expected[k], 1e-12) << k;
    }

    // The update list reports its full length whatever the caller's room.
    std::int32_t group = -1, number = -1;
    // A number listed twice is copied twice, so this makes the three elements 8, 9 and 10.
    // EditMove treats repeated numbers differently and takes each element once.
    ASSERT_EQ(m_db.EditCopy(Numbers{1, 4, 1}, Shift(1, 1)), 1);
    EXPECT_EQ(m_db.GetUpdatedElmNo(1, &group, &number), 3);
    EXPECT_EQ(number, 8);
    EXPECT_EQ(group, 0);
    // With no room the arrays may be null, so a caller can ask for the length first.
    EXPECT_EQ(m_db.GetUpdatedElmNo(0, nullptr, nullptr), 3);

    // With no numbers the selection is taken; without one the request fails and only the
    // update lists are emptied.
    EXPECT_EQ(m_db.EditCopy(Numbers{}, Shift(1, 1)), 0);
    EXPECT_TRUE(Updated().empty());
    EXPECT_EQ(m_db.GetCount(), 10);
    m_db.AddSelect(ElementNumber{4});
    m_db.AddSelect(ElementNumber{1});
    ASSERT_EQ(m_db.EditCopy(Numbers{}, Shift(0, -1)), 1);
    EXPECT_EQ(Updated(), (Numbers{11, 12}));
    EXPECT_EQ(Ends(11), (std::vector<double>{0, -1, 10, -1})); // index order: 1 first
}

TEST_F(EditTest, CopiesCarryTheirOwnUserData) {
    const ElementNumber source = Line(0, 0, 10, 0);
    m_db.GetElement(source)->EnsureUserArea().SetLong(4, 1234);
    ASSERT_EQ(m_db.EditCopy(Numbers{source.value}, Shift(0, 1)), 1);
    CDrawElement* copy = m_db.GetElement(ElementNumber{2});
    ASSERT_NE(copy->GetUserArea(), nullptr);
    EXPECT_EQ(copy->GetUserArea()->GetLong(4), 1234);
    // The copy owns its user data: writing to it must leave the value in the source as it was.
    copy->GetUserArea()->SetLong(4, 5);
    EXPECT_EQ(m_db.GetElement(source)->GetUserArea()->GetLong(4), 1234);
}

TEST_F(EditTest, AreaCopyCopiesWhatLiesInsideTheArea) {
    Line(0, 0, 20, 0);
    Line(0, 0, 0, 20);
    // An empty list means the selection, and nothing is selected, so the request fails.
    EXPECT_EQ(m_db.EditAreaCopy(Numbers{}, 5, -1, 10, 1, Shift(0, 10)), 0);
    // Corners in any order; the vertical line lies outside and gives nothing.
    ASSERT_EQ(m_db.EditAreaCopy(Numbers{1, 2}, 10, 1, 5, -1, Shift(0, 10)), 1);
    EXPECT_EQ(Updated(), (Numbers{3}));
    // The horizontal line runs from 0 to 20 and is cut at the area's sides x = 5 and x = 10. Only
    // that piece is copied, 10 higher.
    EXPECT_EQ(Ends(3), (std::vector<double>{5, 10, 10, 10}));
}

TEST_F(EditTest, MoveReplacesElementsThatCanBeCopied) {
    m_settings.m_CurrentGroup = 4;
    Line(0, 0, 10, 0); // 1
    m_settings.m_CurrentGroup = 0;
    Line(0, 5, 10, 5);                                           // 2
    m_db.AddElement(std::make_unique<TestSegment>(0, 9, 10, 9)); // 3: cannot be copied
    Line(0, 7, 10, 7);                                           // 4
    // Starts a new command, so that the undo below takes back the move and not the creation of the
    // lines.
    m_db.BeginCmd();
    for (int n : {4, 3, 1}) {
        m_db.AddSelect(ElementNumber{n});
    }
    ASSERT_EQ(m_db.EditMove(Numbers{}, Shift(50, 0)), 1);
    EXPECT_EQ(Updated(), (Numbers{5, 6})); // index order: 1, then 4
    EXPECT_TRUE(m_db.IsDeleted(ElementNumber{1}));
    EXPECT_TRUE(m_db.IsDeleted(ElementNumber{4}));
    EXPECT_FALSE(m_db.IsDeleted(ElementNumber{3})); // no copy: it stays where it is
    EXPECT_FALSE(m_db.IsDeleted(ElementNumber{2}));
    EXPECT_EQ(Ends(5), (std::vector<double>{50, 0, 60, 0}));
    EXPECT_EQ(m_db.GetElement(ElementNumber{5})->GetGroupId(), 4);
    // The moved elements leave the selection and their copies do not enter it.
    EXPECT_EQ(m_db.GetSelectCount(), 1); // the unmoved element

    // The move is one command: one undo takes it back whole.
    m_db.BeginCmd();
    ASSERT_EQ(m_db.Undo(), 1);
    for (int n : {1, 2, 3, 4}) {
        EXPECT_FALSE(m_db.IsDeleted(ElementNumber{n})) << n;
    }
    // Undo marks the copies as deleted but leaves them in the database, so the next new element
    // gets number 7.
    EXPECT_TRUE(m_db.IsDeleted(ElementNumber{5}));
    EXPECT_TRUE(m_db.IsDeleted(ElementNumber{6}));

    // A deleted element is not moved back to life by its number.
    ASSERT_EQ(m_db.EditMove(Numbers{5, 2, 2}, Shift(0, 1)), 1);
    EXPECT_EQ(Updated(), (Numbers{7}));
    EXPECT_TRUE(m_db.IsDeleted(ElementNumber{5}));
    EXPECT_EQ(m_db.GetCount(), 7); // listed twice, moved once

    // Nothing movable: nothing deleted, the selection least of all.
    m_db.AddSelect(ElementNumber{4});
    // Given numbers take precedence over the selection, so the selected element 4 is not touched.
    // The call still returns 1 although element 3 could not be copied.
    ASSERT_EQ(m_db.EditMove(Numbers{3}, Shift(0, 1)), 1);
    EXPECT_TRUE(Updated().empty());
    EXPECT_FALSE(m_db.IsDeleted(ElementNumber{3}));
    EXPECT_FALSE(m_db.IsDeleted(ElementNumber{4}));
}

TEST_F(EditTest, AttributeChangeByCopyOrInPlace) {
    struct Case {
        // With direct 0 the element is replaced by a changed copy under a new number; with 1 it is
        // changed in place and keeps its number. An attribute of -1 is left as it is.
        int direct, color, lineType, width, layer;
        // The bit 0x80 marks a hidden element. A new colour replaces the whole value, so 0x85
        // changed to 3 gives a visible 3.
        std::uint8_t sourceColor;
        // Expected colour, line type, width and layer of the changed element.
        int newColor, newLineType, newWidth, newLayer;
        bool newNumber;
    };
    // Each attribute is checked by itself and ignored when out of range: 32 is too large for
    // colour and line type, 256 for width and layer, while 31 and 255 are still taken. If no value
    // differs in the end, no copy is made and the old number comes back.
    const Case cases[] = {
        {0, -1, -1, -1, 5, 0x02, 2, 0, 1, 5, true},     // the layer alone
        {0, 3, -1, -1, -1, 0x85, 3, 0, 1, 0, true},     // a hidden element becomes visible
        {0, 32, 32, 256, 256, 0x02, 2, 0, 1, 0, false}, // nothing in range: nothing changes
        {0, 2, 0, 1, 0, 0x02, 2, 0, 1, 0, false},       // its own values
        {0, 7, 31, 255, 255, 0x02, 7, 31, 255, 255, true},
        {1, 7, 4, 9, 2, 0x82, 7, 4, 9, 2, false}, // in place
    };
    for (const Case& c : cases) {
        // Empties the database for each row, so the line is number 1 again and a changed copy can
        // only be number 2.
        m_db.Clear();
        m_db.BeginCmd();
        const ElementNumber n = Line(0, 0, 10, 0);
        m_db.GetElement(n)->SetColor(c.sourceColor);
        m_db.BeginCmd(); // the element now belongs to an earlier command
        const ElementNumber changed =
            m_db.AttrChange(c.direct, n, c.color, c.lineType, c.width, c.layer);
        const CDrawElement* e = m_db.GetElement(changed);
        ASSERT_NE(e, nullptr) << c.color;
        EXPECT_EQ(e->GetColor(), c.newColor) << c.color;
        EXPECT_EQ(e->GetLineType(), c.newLineType) << c.color;
        EXPECT_EQ(e->GetLineWidth(), c.newWidth) << c.color;
        EXPECT_EQ(e->GetLayer(), c.newLayer) << c.color;
        EXPECT_EQ(changed.value, c.newNumber ? 2 : 1) << c.color;
        EXPECT_EQ(m_db.IsDeleted(n), c.newNumber) << c.color;
        m_db.BeginCmd();
        // By copy the change undoes; in place it does not.
        if (m_db.Undo() && c.newNumber) {
            EXPECT_EQ(m_db.GetElement(n)->GetColor(), c.sourceColor) << c.color;
            EXPECT_TRUE(m_db.IsDeleted(changed)) << c.color;
        }
    }
    m_db.Clear();
    const ElementNumber n = Line(0, 0, 10, 0);
    m_db.Delete(Numbers{n.value});
    // A deleted element and a number past the end both give number 0, and no element is added in
    // either mode.
    EXPECT_EQ(m_db.AttrChange(0, n, 3, -1, -1, -1).value, 0);
    EXPECT_EQ(m_db.AttrChange(1, n, 3, -1, -1, -1).value, 0);
    EXPECT_EQ(m_db.AttrChange(0, ElementNumber{2}, 3, -1, -1, -1).value, 0);
    EXPECT_EQ(m_db.GetCount(), 1);
}

TEST_F(EditTest, AttributeChangeReachesTheStrokesOfAHatch) {
    for (int direct : {0, 1}) {
        auto hatch = std::make_unique<TestHatch>();
        hatch->AddChild(std::make_unique<CLineElement>(0, 0, 10, 0));
        auto boundary = std::make_unique<CLineElement>(0, 0, 0, 10);
        // This colour marks the boundary as a child that is not drawn. An attribute change has to
        // pass it by: a real colour would make it visible, and the new layer would overwrite the
        // generation it keeps there.
        boundary->SetColor(ElementNeverDrawn);
        boundary->SetLayer(1); // the boundary's generation
        hatch->AddChild(std::move(boundary));
        m_db.AddElement(std::move(hatch));
        // The database is not cleared between the two passes, so the hatch's number is read from
        // the count: 1 in the first pass, 3 in the second, after the copy made by the first.
        const ElementNumber n{m_db.GetCount()};
        const ElementNumber changed = m_db.AttrChange(direct, n, 3, -1, 4, 5);
        const auto* result = dynamic_cast<const TestHatch*>(m_db.GetElement(changed));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(changed.value, direct ? n.value : n.value + 1);
        EXPECT_EQ(result->GetLayer(), 5);
        EXPECT_EQ(result->Child(0).GetColor(), 3);
        EXPECT_EQ(result->Child(0).GetLineWidth(), 4);
        EXPECT_EQ(result->Child(0).GetLayer(), 5);
        EXPECT_EQ(result->Child(1).GetColor(), ElementNeverDrawn);
        EXPECT_EQ(result->Child(1).GetLayer(), 1);
    }
}

TEST_F(EditTest, AttributeChangeOfAHatchCopiesOnlyWhenSomethingChanges) {
    // The hatch itself already has the values; whether a stroke still differs decides.
    for (const bool strokeDiffers : {false, true}) {
        m_db.Clear();
        auto hatch = std::make_unique<TestHatch>();
        hatch->SetColor(3);
        hatch->SetLayer(5);
        auto stroke = std::make_unique<CLineElement>(0, 0, 10, 0);
        stroke->SetColor(3);
        // The stroke is the only child that may differ from the wanted layer 5. The boundary has
        // layer 1 in both passes, and that difference must not lead to a copy.
        stroke->SetLayer(strokeDiffers ? 6 : 5);
        hatch->AddChild(std::move(stroke));
        auto boundary = std::make_unique<CLineElement>(0, 0, 0, 10);
        boundary->SetColor(ElementNeverDrawn);
        boundary->SetLayer(1);
        hatch->AddChild(std::move(boundary));
        m_db.AddElement(std::move(hatch));
        m_db.BeginCmd();
        const std::int32_t current = m_db.GetCurrentEditNumber().value;
        const ElementNumber changed = m_db.AttrChange(0, ElementNumber{1}, 3, -1, -1, 5);
        EXPECT_EQ(changed.value, strokeDiffers ? 2 : 1) << strokeDiffers;
        EXPECT_EQ(m_db.GetCount(), strokeDiffers ? 2 : 1) << strokeDiffers;
        const auto* result = dynamic_cast<const TestHatch*>(m_db.GetElement(changed));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->Child(0).GetLayer(), 5);
        m_db.BeginCmd();
        // BeginCmd moves on to a new edit number only if the command before it changed something.
        // An attribute change without effect must therefore leave the number as it was, or undo
        // would meet an empty step.
        EXPECT_EQ(m_db.GetCurrentEditNumber().value, strokeDiffers ? current + 1 : current);
    }
}

TEST_F(EditTest, CurrentAttributesFromAnElement) {
    const ElementNumber n = Line(0, 0, 10, 0);
    CDrawElement* e = m_db.GetElement(n);
    e->SetColor(0x86);
    e->SetLineType(3);
    e->SetLineWidth(4);
    e->SetLayer(12);
    e->SetLineFactor(2.5f);
    m_db.Delete(Numbers{n.value}); // deleted elements still lend their attributes
    EXPECT_EQ(m_db.SetElmAttr(n), 1);
    // The source colour 0x86 carries the hidden bit. Only the colour 6 is taken over, so new
    // elements are not drawn hidden.
    EXPECT_EQ(m_settings.m_LineColor, 6);
    EXPECT_EQ(m_settings.m_LineType, 3);
    EXPECT_EQ(m_settings.m_LineWidth, 4);
    EXPECT_EQ(m_settings.m_CurrentLayer, 12);
    EXPECT_EQ(m_settings.m_LineFactor, 2.5f);
    EXPECT_EQ(m_db.SetElmAttr(ElementNumber{0}), 0);
    EXPECT_EQ(m_db.SetElmAttr(ElementNumber{2}), 0);
}

TEST_F(EditTest, CurrentStylesWithTheirPaperSizesFromTextsStringsAndDimensions) {
    // Half of each size below can be held exactly in binary, which lets the test compare the
    // results with EXPECT_EQ.
    m_settings.m_Scale = 0.5; // a paper size is the drawing size times the scale value
    TextStyle text;
    text.m_Color = 3;
    text.m_Height = 8.0f;
    text.m_Width = 4.0f;
    text.m_Pitch = 1.0f;
    text.m_LinePitch = 2.0f;
    LeaderFrameStyle frame;
    frame.m_ArrowSize = 6.0f;
    frame.m_FrameSize = 1.5f;
    DimensionStyle dim;
    dim.m_TextHeight = 10.0f;
    dim.m_TextWidth = 12.0f;
    dim.m_TextPitch = 14.0f;
    dim.m_TextDist = 16.0f;
    dim.m_ArrowSize = 18.0f;
    dim.m_SlineDist = 20.0f;
    dim.m_SlineOver = 22.0f;
    // The dimension gets no style argument and copies this one from the settings when it is
    // constructed, whereas the text and the string are handed theirs by pointer. It must therefore
    // be set before the elements are added.
    m_settings.m_Dim = dim;
    const double xs[] = {0.0}, ys[] = {0.0}, base[8] = {};
    m_db.AddElement(std::make_unique<CTextElement>(0, 0, &text, "A"));
    m_db.AddElement(std::make_unique<CStringElement>(1, xs, ys, "A", 0, &text, &frame));
    m_db.AddElement(std::make_unique<CDimensionElement>(0, base, 0, nullptr, nullptr, 0, nullptr,
                                                        nullptr, "", 0, 0));
    struct Case {
        std::int32_t number;
        bool text, frame, dim;
    };
    // A text lends its text style only, a string its text style and its frame style, a dimension
    // its dimension style only.
    const Case cases[] = {{1, true, false, false}, {2, true, true, false}, {3, false, false, true}};
    for (const Case& c : cases) {
        // The styles go back to their defaults for each element, so a value that matches its style
        // can only have come from SetElmAttr. The defaults reappear below as colour 15 and the
        // sizes 3, 5 and 3.
        m_settings.m_Text = TextStyle{};
        m_settings.m_LeaderFrame = LeaderFrameStyle{};
        m_settings.m_Dim = DimensionStyle{};
        // The order must match that of the expected values below, since the two arrays are
        // compared by index.
        double* papers[] = {&m_settings.m_TextHeightPaper,    &m_settings.m_TextWidthPaper,
                            &m_settings.m_TextPitchPaper,     &m_settings.m_TextLinePitchPaper,
                            &m_settings.m_TextArrowSizePaper, &m_settings.m_TextFrameSizePaper,
                            &m_settings.m_DimTextHeightPaper, &m_settings.m_DimTextWidthPaper,
                            &m_settings.m_DimTextPitchPaper,  &m_settings.m_DimTextDistPaper,
                            &m_settings.m_DimArrowSizePaper,  &m_settings.m_DimSlineDistPaper,
                            &m_settings.m_DimSlineOverPaper};
        // No real paper size is negative, so a field that still holds -1 was not written.
        for (double* paper : papers) {
            *paper = -1.0;
        }
        ASSERT_EQ(m_db.SetElmAttr(ElementNumber{c.number}), 1);
        EXPECT_EQ(m_settings.m_Text.m_Color, c.text ? 3 : 15) << c.number;
        EXPECT_EQ(m_settings.m_Text.m_Height, c.text ? 8.0f : 3.0f) << c.number;
        EXPECT_EQ(m_settings.m_LeaderFrame.m_ArrowSize, c.frame ? 6.0f : 5.0f) << c.number;
        EXPECT_EQ(m_settings.m_Dim.m_SlineOver, c.dim ? 22.0f : 3.0f) << c.number;
        // Each paper size is the style's size times 0.5: text height 8 gives 4, frame size 1.5
        // gives 0.75, and the dimension sizes 10 to 22 give 5 to 11. Within a style all results
        // differ, so two fields mixed up would show.
        const double expected[] = {c.text ? 4.0 : -1.0, c.text ? 2.0 : -1.0,  c.text ? 0.5 : -1.0,
                                   c.text ? 1.0 : -1.0, c.frame ? 3.0 : -1.0, c.frame ? 0.75 : -1.0,
                                   c.dim ? 5.0 : -1.0,  c.dim ? 6.0 : -1.0,   c.dim ? 7.0 : -1.0,
                                   c.dim ? 8.0 : -1.0,  c.dim ? 9.0 : -1.0,   c.dim ? 10.0 : -1.0,
                                   c.dim ? 11.0 : -1.0};
        for (std::size_t k = 0; k < std::size(papers); ++k) {
            EXPECT_EQ(*papers[k], expected[k]) << c.number << " paper size " << k;
        }
    }
}

} // namespace
