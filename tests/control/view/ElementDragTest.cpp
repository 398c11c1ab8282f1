// The drag image stack: pushes by selection, numbers, part definition and area, the ten-entry
// limit, popping by owner, and the XOR image that follows the cursor (moved, rotated about a
// centre, shown on hidden layers) and is erased by drawing it again.
#include "InteractionHarness.h"

#include "model/CPartDefElement.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace interactiontest {
namespace {

using Segment = std::pair<gdi::Point, gdi::Point>;

// The segments of the lines and polylines drawn in XOR mode, in order, with their pens.
std::vector<Segment> XorSegments(const gdi::RecordingDeviceContext& dc,
                                 std::vector<gdi::Pen>* pens = nullptr) {
    std::vector<Segment> out;
    for (const gdi::DcCall& call : dc.Calls()) {
        if (const auto* line = std::get_if<gdi::rec::LineTo>(&call)) {
            if (line->state.rop == gdi::RasterOp::XorPen) {
                out.emplace_back(line->from, line->to);
                if (pens != nullptr) {
                    pens->push_back(line->state.pen);
                }
            }
        } else if (const auto* poly = std::get_if<gdi::rec::Polyline>(&call)) {
            if (poly->state.rop == gdi::RasterOp::XorPen) {
                for (std::size_t i = 1; i < poly->points.size(); ++i) {
                    out.emplace_back(poly->points[i - 1], poly->points[i]);
                    if (pens != nullptr) {
                        pens->push_back(poly->state.pen);
                    }
                }
            }
        }
    }
    return out;
}

class ElementDragTest : public Harness {};

TEST_F(ElementDragTest, SetDragTakesNumbersOrTheSelection) {
    const std::int32_t a = AddLine(0, 0, 10, 0);
    const std::int32_t b = AddLine(0, 5, 10, 5);
    const std::int32_t c = AddLine(0, 9, 10, 9);
    const std::int32_t deleted[1] = {b};
    m_Db.Delete(deleted);

    // Nothing selected: a count of 0 pushes nothing.
    EXPECT_EQ(m_Drag.SetDrag(0, {}, 0, 0, 0, 1, 1, 0, 0), 0);
    EXPECT_EQ(m_Drag.GetDepth(), 0);

    // Numbers outside the store are skipped, deleted ones kept, the order given.
    const std::int32_t numbers[] = {c, 0, 99, b, -4, a};
    EXPECT_EQ(m_Drag.SetDrag(6, numbers, 0, 0, 0, 1, 1, 0, 0), 1);
    EXPECT_EQ(m_Drag.GetEntry(0)->m_Elements, (std::vector<std::int32_t>{c - 1, b - 1, a - 1}));

    // None valid: the entry is still pushed.
    const std::int32_t outside[] = {0, 4};
    EXPECT_EQ(m_Drag.SetDrag(2, outside, 0, 0, 0, 1, 1, 0, 0), 1);
    EXPECT_EQ(m_Drag.GetDepth(), 2);
    EXPECT_TRUE(m_Drag.GetEntry(1)->m_Elements.empty());

    // A count beyond the array reads only the array.
    const std::int32_t one[] = {a};
    EXPECT_EQ(m_Drag.SetDrag(50, one, 0, 0, 0, 1, 1, 0, 0), 1);
    EXPECT_EQ(m_Drag.GetEntry(2)->m_Elements, (std::vector<std::int32_t>{a - 1}));

    m_Db.AddSelect(ElementNumber{c});
    m_Db.AddSelect(ElementNumber{a});
    EXPECT_EQ(m_Drag.SetDrag(0, {}, 1, 2, 0.5, 2, 3, 1, 0), 1);
    const DragEntry& top = *m_Drag.GetEntry(3);
    EXPECT_EQ(top.m_Elements, (std::vector<std::int32_t>{c - 1, a - 1})); // as selected
    EXPECT_EQ(top.m_DragKind, CElementDrag::DragElements);
    EXPECT_EQ(top.m_BaseY, 2.0);
    EXPECT_EQ(top.m_YScale, 3.0);
    EXPECT_EQ(top.m_Mirror, 1);
}

TEST_F(ElementDragTest, EleventhPushIsRefusedByEveryKind) {
    const std::int32_t a = AddLine(0, 0, 10, 0);
    const double xs[1] = {0.0};
    const double ys[1] = {0.0};
    m_Db.AddElement(std::make_unique<CPartDefElement>("DOOR", 1, xs, ys));
    const std::int32_t numbers[] = {a};
    for (int i = 0; i < CElementDrag::MaxDepth; ++i) {
        ASSERT_EQ(m_Drag.SetAreaDrag(0, 0, 1, 1, 0, 0, 0), 1);
    }
    EXPECT_EQ(m_Drag.SetDrag(1, numbers, 0, 0, 0, 1, 1, 0, 0), 0);
    EXPECT_EQ(m_Drag.SetAreaDrag(0, 0, 1, 1, 0, 0, 0), 0);
    EXPECT_EQ(m_Drag.SetPartDrag("DOOR", 0, 0, 1, 1, 0), 0);
    EXPECT_EQ(m_Drag.GetDepth(), CElementDrag::MaxDepth);
}

TEST_F(ElementDragTest, PartDragFindsTheDefinitionIgnoringCase) {
    const double xs[2] = {1.0, 7.0};
    const double ys[2] = {2.0, 8.0};
    m_Db.AddElement(std::make_unique<CPartDefElement>("Window", 2, xs, ys));
    EXPECT_EQ(m_Drag.SetPartDrag("door", 0, 0, 1, 1, 0), 0);
    EXPECT_EQ(m_Drag.SetPartDrag("window", 2, 0, 1, 1, 0), 0);
    EXPECT_EQ(m_Drag.SetPartDrag("window", -1, 0, 1, 1, 0), 0);
    EXPECT_EQ(m_Drag.GetDepth(), 0);
    EXPECT_EQ(m_Drag.SetPartDrag("wInDoW", 1, 0.25, 2, 2, 0), 1);
    const DragEntry& top = *m_Drag.GetEntry(0);
    EXPECT_EQ(top.m_Owner, CElementDrag::OwnerHost);
    EXPECT_EQ(top.m_Elements, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(top.m_BaseX, 7.0);
    EXPECT_EQ(top.m_BaseY, 8.0);
}

TEST_F(ElementDragTest, ResetDragPopsOnlyTheOwnersEntry) {
    EXPECT_EQ(m_Drag.ResetDrag(0), 0); // empty
    ASSERT_EQ(m_Drag.SetAreaDrag(0, 0, 10, 10, 0, 0, 0), 1);
    const std::int32_t a = AddLine(0, 0, 10, 0);
    const std::int32_t numbers[] = {a};
    ASSERT_EQ(m_Drag.SetDrag(1, numbers, 0, 0, 0, 1, 1, 0, CElementDrag::OwnerGrab), 1);

    // The host's Clear pops with owner 0 until it fails: it stops at the grab handles' drag.
    EXPECT_EQ(m_Drag.ResetDrag(CElementDrag::OwnerHost), 0);
    EXPECT_EQ(m_Drag.GetDepth(), 2);
    EXPECT_EQ(m_Drag.ResetDrag(CElementDrag::OwnerGrab), 1);
    EXPECT_EQ(m_Drag.ResetDrag(CElementDrag::OwnerHost), 1);
    EXPECT_EQ(m_Drag.GetDepth(), 0);
}

TEST_F(ElementDragTest, ImageFollowsTheCursorInXorAndIsErasedOnTheScreenOnly) {
    const std::int32_t a = AddLine(0, 0, 10, 0);
    const std::int32_t numbers[] = {a};
    ASSERT_EQ(m_Drag.SetDrag(1, numbers, 0, 0, 0, 1, 1, 0, 0), 1);
    ClearRecordings();

    EXPECT_EQ(m_Drag.MoveDrag(1, &m_Screen, 100, 50), 1);
    EXPECT_TRUE(m_Drag.IsDrawn());
    // A second move at the same point erases and draws again.
    EXPECT_EQ(m_Drag.MoveDrag(1, &m_Screen, 100, 50), 1);
    EXPECT_EQ(m_Drag.MoveDrag(0, &m_Screen, 120, 60), 1);
    EXPECT_FALSE(m_Drag.IsDrawn());

    const Segment moved{gdi::Point{100, 230}, gdi::Point{110, 230}};
    EXPECT_EQ(XorSegments(m_Screen), (std::vector<Segment>{moved, moved, moved, moved}));
    EXPECT_TRUE(m_Back.DrawingCalls().empty());
    EXPECT_EQ(m_Settings.m_LayerTest, 1);
}

TEST_F(ElementDragTest, ResetDragErasesADrawnImage) {
    const std::int32_t a = AddLine(0, 0, 10, 0);
    const std::int32_t numbers[] = {a};
    ASSERT_EQ(m_Drag.SetDrag(1, numbers, 0, 0, 0, 1, 1, 0, 0), 1);
    m_Drag.MoveDrag(1, &m_Screen, 20, 20);
    ClearRecordings();
    EXPECT_EQ(m_Drag.ResetDrag(0), 1);
    const Segment at{gdi::Point{20, 260}, gdi::Point{30, 260}};
    EXPECT_EQ(XorSegments(m_Screen), (std::vector<Segment>{at}));
    // Nothing is pushed any more: moves do nothing.
    EXPECT_EQ(m_Drag.MoveDrag(1, &m_Screen, 20, 20), 0);
}

TEST_F(ElementDragTest, RotateModeTurnsAboutTheCentre) {
    struct Case {
        const char* name;
        double baseX, baseY;
        double cursorX, cursorY;
        Segment expected;
    };
    // Line (110,100)-(120,100), centre (100,100). With the base at the centre the elements
    // turn to the cursor's own direction; otherwise by the angle from the base to the cursor.
    // The entry's own angle (1 radian) plays no part.
    const Case cases[] = {
        {"base at centre, cursor up", 100, 100, 100, 105, {{100, 170}, {100, 160}}},
        {"base near centre, cursor left", 100.00001, 100, 97, 100, {{90, 180}, {80, 180}}},
        {"base on the line, cursor up", 115, 100, 100, 140, {{100, 170}, {100, 160}}},
        {"base above, cursor right", 100, 110, 110, 100, {{100, 190}, {100, 200}}},
    };
    const std::int32_t a = AddLine(110, 100, 120, 100);
    const std::int32_t numbers[] = {a};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(m_Drag.SetDrag(1, numbers, c.baseX, c.baseY, 1.0, 1, 1, 0, 0), 1);
        ASSERT_EQ(m_Drag.SetDragRotateMode(1, 100, 100), 1);
        ClearRecordings();
        m_Drag.DrawDrag(&m_Screen, c.cursorX, c.cursorY);
        const std::vector<Segment> drawn = XorSegments(m_Screen);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_NEAR(drawn[0].first.x, c.expected.first.x, 1);
        EXPECT_NEAR(drawn[0].first.y, c.expected.first.y, 1);
        EXPECT_NEAR(drawn[0].second.x, c.expected.second.x, 1);
        EXPECT_NEAR(drawn[0].second.y, c.expected.second.y, 1);
        ASSERT_EQ(m_Drag.ResetDrag(0), 1);
    }
    EXPECT_EQ(m_Drag.SetDragRotateMode(1, 0, 0), 0); // nothing pushed
}

TEST_F(ElementDragTest, HiddenLayersAndHiddenElementsAreStillDragged) {
    const std::int32_t a = AddLine(0, 0, 10, 0);
    CDrawElement* line = m_Db.GetElement(ElementNumber{a});
    line->SetLayer(5);
    line->SetColor(static_cast<std::uint8_t>(4 | ElementHiddenBit));
    m_Settings.m_Layers[5].m_Visible = 0;
    const std::int32_t numbers[] = {a};
    ASSERT_EQ(m_Drag.SetDrag(1, numbers, 0, 0, 0, 1, 1, 0, 0), 1);
    ClearRecordings();
    m_Drag.DrawDrag(&m_Screen, 50, 50);
    const std::vector<Segment> drawn = XorSegments(m_Screen);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(m_Settings.m_LayerTest, 1);
}

TEST_F(ElementDragTest, DrawingTheImageGivesTheLayerTestBackAsItWas) {
    // A caller that has the layer test off (a composite drawing its children, a host drawing
    // hidden layers) keeps it off after the drag image is drawn, for both kinds of entry.
    const std::int32_t a = AddLine(0, 0, 10, 0);
    const std::int32_t numbers[] = {a};
    ASSERT_EQ(m_Drag.SetDrag(1, numbers, 0, 0, 0, 1, 1, 0, 0), 1);
    ASSERT_EQ(m_Drag.SetAreaDrag(0, 0, 10, 5, 0, 0, 0), 1);
    for (const bool area : {true, false}) {
        SCOPED_TRACE(area ? "area" : "elements");
        if (!area) {
            ASSERT_EQ(m_Drag.ResetDrag(0), 1);
        }
        for (const std::int32_t before : {0, 1}) {
            m_Settings.m_LayerTest = before;
            ClearRecordings();
            m_Drag.DrawDrag(&m_Screen, 50, 50);
            EXPECT_FALSE(XorSegments(m_Screen).empty());
            EXPECT_EQ(m_Settings.m_LayerTest, before);
        }
    }
}

TEST_F(ElementDragTest, AreaDragDrawsTheTurnedRectangleInTheRubberColour) {
    m_Settings.m_Palette[3] = gdi::Rgb(0, 255, 0);
    m_Settings.m_Palette[0] = gdi::Rgb(255, 255, 255);
    ASSERT_EQ(m_Drag.SetAreaDrag(0, 0, 10, 5, 0, 0, std::numbers::pi / 2), 1);
    // Rotate mode is not looked at for an area.
    ASSERT_EQ(m_Drag.SetDragRotateMode(1, 500, 500), 1);
    ClearRecordings();
    m_Drag.DrawDrag(&m_Screen, 100, 100);
    std::vector<gdi::Pen> pens;
    const std::vector<Segment> drawn = XorSegments(m_Screen, &pens);
    for (const gdi::Pen& pen : pens) {
        EXPECT_EQ(pen.color, gdi::Rgb(255, 0, 255));
    }
    EXPECT_EQ(m_Screen.DrawingCalls().size(), 4u);
    // (0,0) -> (100,100), (0,5) -> (95,100), (10,5) -> (95,110), (10,0) -> (100,110).
    const std::vector<Segment> expected = {{{100, 180}, {95, 180}},
                                           {{95, 180}, {95, 170}},
                                           {{95, 170}, {100, 170}},
                                           {{100, 170}, {100, 180}}};
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(m_Screen.GetRop2(), gdi::RasterOp::CopyPen);
    EXPECT_EQ(m_Settings.m_TargetDC, &m_Screen);
}

} // namespace
} // namespace interactiontest
