// Hatch placement: the stepped base points (on a control that needs the base point inside the
// region), the frame width and the hatch display switch on the real control, the attribute
// stack on every path; location marks with their count, and a mark re-made for another item.
#include "FigureFixture.h"

#include "../../core/FakeDocument.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "figures/mdlCommonHatchPlace.h"
#include "document/mdlCommonRecords.h"

#include "automation/CVelmoraCtrl.h"
#include "core/mdlMasterIO.h"
#include "platform/text/Cp932.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>

namespace {

using namespace figuretest;
namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// A control that makes a hatch only when the base point lies inside the region its boundary
// lines enclose (even-odd), and records every base point it was given.
class RegionControl final : public coretest::FakeDocument {
public:
    struct Segment {
        double x1, y1, x2, y2;
    };
    std::map<std::int32_t, Segment> segments;
    std::vector<Point> tries;
    int depth = 0;
    int maxDepth = 0;
    std::int16_t lineWidth = 0;
    std::int16_t widthAtHatch = -1;

    std::vector<std::int32_t> Loop(const std::vector<Point>& points) {
        std::vector<std::int32_t> lines;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % points.size()];
            const std::int32_t n = Add(2, 0);
            segments[n] = Segment{a.x, a.y, b.x, b.y};
            lines.push_back(n);
        }
        return lines;
    }

    bool PushAttr() override {
        maxDepth = std::max(maxDepth, ++depth);
        return true;
    }
    bool PopAttr() override {
        --depth;
        return true;
    }
    std::int16_t LineWidth() override { return lineWidth; }
    void SetLineWidth(std::int16_t w) override { lineWidth = w; }
    bool GetArea(std::int32_t n, double& x1, double& y1, double& x2, double& y2) override {
        if (segments.count(n) == 0) {
            return false;
        }
        const Segment& s = segments[n];
        x1 = std::min(s.x1, s.x2);
        y1 = std::min(s.y1, s.y2);
        x2 = std::max(s.x1, s.x2);
        y2 = std::max(s.y1, s.y2);
        return true;
    }
    std::int32_t AddHatchElm(double x, double y, std::int16_t count,
                             std::span<const std::int32_t> numbers) override {
        tries.push_back(Point{x, y});
        bool inside = false;
        for (std::int16_t i = 0; i < count; ++i) {
            if (segments.count(numbers[i]) == 0) {
                return 0;
            }
            const Segment& s = segments[numbers[i]];
            if ((s.y1 > y) != (s.y2 > y) && x < (s.x2 - s.x1) * (y - s.y1) / (s.y2 - s.y1) + s.x1) {
                inside = !inside;
            }
        }
        if (!inside) {
            return 0;
        }
        widthAtHatch = lineWidth;
        return Add(15, 0);
    }
    std::int32_t AddHatchPoly(double x, double y, std::int16_t, std::span<const double>,
                              std::span<const double>) override {
        tries.push_back(Point{x, y});
        return 0;
    }
};

class HatchTries : public ::testing::Test {
protected:
    void SetUp() override {
        UserAreaBytes width;
        width.SetInt(0, FrameWidth);
        doc.WriteDrawingBytes(596, width.Bytes());
        doc.lineWidth = 1;
        mdlCommon::SetHatchDisplaySource([] { return true; });
    }
    void TearDown() override { mdlCommon::SetHatchDisplaySource({}); }
    RegionControl doc;
};

TEST_F(HatchTries, OutlinesFindTheirRegionByCentreThenStepsToTheRight) {
    struct Case {
        const char* name;
        std::vector<std::vector<Point>> loops;
        std::size_t tries; // base points given to the control
        Point hatchedAt;
    };
    // Extents: rectangle and L 0..100 x 0..100, centre (50, 50); steps of 5 to the right.
    const Case cases[] = {
        {"rectangle, first point outside", {{{10, 10}, {90, 10}, {90, 90}, {10, 90}}}, 2, {50, 50}},
        {"L shape, centre outside",
         {{{0, 0}, {100, 0}, {100, 100}, {62, 100}, {62, 40}, {0, 40}}},
         5,
         {65, 50}},
        {"ring, centre in the hole",
         {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{20, 20}, {82, 20}, {82, 80}, {20, 80}}},
         9,
         {85, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.tries.clear();
        std::vector<std::int32_t> boundary;
        for (const auto& loop : c.loops) {
            const std::vector<std::int32_t> lines = doc.Loop(loop);
            boundary.insert(boundary.end(), lines.begin(), lines.end());
        }
        const auto n = static_cast<std::int16_t>(boundary.size());
        const std::int32_t hatch = mdlCommon::AddHatchInOutline(doc, -500, -500, n, boundary);
        EXPECT_EQ(doc.ElementType(hatch), 15);
        ASSERT_EQ(doc.tries.size(), c.tries);
        EXPECT_DOUBLE_EQ(doc.tries.back().x, c.hatchedAt.x);
        EXPECT_DOUBLE_EQ(doc.tries.back().y, c.hatchedAt.y);
        EXPECT_EQ(doc.widthAtHatch, FrameWidth);
        EXPECT_EQ(doc.depth, 0);
    }
}

TEST_F(HatchTries, TheTriesAreBoundedAndAFailureGivesZeroWithTheStackBalanced) {
    // An L whose part on the centre line lies left of the centre: no step finds it.
    const std::vector<std::int32_t> u =
        doc.Loop({{0, 0}, {100, 0}, {100, 10}, {20, 10}, {20, 100}, {0, 100}});
    EXPECT_EQ(mdlCommon::AddHatchInOutline(doc, -5, -5, 6, u), 0);
    ASSERT_EQ(doc.tries.size(), 32u); // given point, centre, 30 steps
    EXPECT_DOUBLE_EQ(doc.tries[2].x, 55.0);
    EXPECT_NEAR(doc.tries.back().x, 200.0, 1e-9); // maxX + width
    EXPECT_EQ(doc.depth, 0);

    // A boundary of no width has no steps; a missing element ends the tries after the first.
    doc.tries.clear();
    const std::vector<std::int32_t> flat = doc.Loop({{5, 0}, {5, 50}});
    EXPECT_EQ(mdlCommon::AddHatchInOutline(doc, 0, 0, 2, flat), 0);
    EXPECT_EQ(doc.tries.size(), 2u);
    doc.tries.clear();
    const std::int32_t missing[] = {u[0], 9999};
    EXPECT_EQ(mdlCommon::AddHatchInOutline(doc, 0, 0, 2, missing), 0);
    EXPECT_EQ(doc.tries.size(), 1u);
    EXPECT_EQ(doc.depth, 0);
    EXPECT_EQ(doc.maxDepth, 1);
}

TEST_F(HatchTries, APolygonGetsTwoTriesOnly) {
    const double xs[] = {0, 100, 100, 0};
    const double ys[] = {0, 0, 40, 40};
    EXPECT_EQ(mdlCommon::AddHatchInPolygon(doc, -1, -1, 4, xs, ys), 0);
    ASSERT_EQ(doc.tries.size(), 2u);
    EXPECT_DOUBLE_EQ(doc.tries[1].x, 50.0);
    EXPECT_DOUBLE_EQ(doc.tries[1].y, 20.0);
    EXPECT_EQ(doc.depth, 0);
}

using HatchPlace = FigureFixture;

TEST_F(HatchPlace, TheHatchTakesTheFrameWidthAndTheDisplaySwitch) {
    const std::vector<std::int32_t> box = Polygon({{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}});
    Doc().SetLineWidth(1);
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        m_hatchShown = shown;
        const std::int32_t hatch = mdlCommon::AddHatchInOutline(Doc(), 0, 0, 4, box);
        ASSERT_EQ(Doc().ElementType(hatch), 15);
        std::int16_t color = 0;
        std::int16_t lineType = 0;
        std::int16_t width = 0;
        std::int16_t layer = 0;
        ASSERT_TRUE(Doc().GetElementAttr(hatch, color, lineType, width, layer));
        EXPECT_EQ(width, FrameWidth);
        EXPECT_EQ(Doc().GetElementVisible(hatch), shown);
        EXPECT_EQ(Doc().LineWidth(), 1);
    }
    const double xs[] = {0, 4000, 4000};
    const double ys[] = {0, 0, 4000};
    EXPECT_EQ(Doc().ElementType(mdlCommon::AddHatchInPolygon(Doc(), 0, 0, 3, xs, ys)), 15);
    EXPECT_EQ(AttrDepth(), 0);
}

// A pattern name the pattern file does not list (typed into an older drawing's settings) makes
// no hatch; the area figure would be lost without a word. It gives way to the listed default,
// which the figure's hatch record then keeps; a file that lists no default changes nothing.
TEST_F(HatchPlace, APatternThePatternFileLacksDrawsWithTheDefault) {
    const std::filesystem::path file = m_folder / "HATCH.INI";
    const std::vector<std::int32_t> box = Polygon({{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}});
    const double xs[] = {0, 4000, 4000};
    const double ys[] = {0, 0, 4000};
    for (bool listed : {true, false}) {
        SCOPED_TRACE(listed);
        // The shipped file lists the default; a file of one other pattern does not.
        std::filesystem::remove(file);
        if (listed) {
            std::filesystem::copy_file(std::filesystem::path(VT_SOURCE_DIR) / "data" / "HATCH.INI",
                                       file);
        } else {
            std::ofstream(file) << "[" << cp932::FromWide(u"ハッチングパターン名") << "]\n0=DIAG\n"
                                << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                << "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=500\n";
        }
        for (bool outline : {true, false}) {
            Doc().SetHatchInfo(file.u16string(), u"2400", 30.0, 2.0);
            const std::int32_t hatch = outline
                                           ? mdlCommon::AddHatchInOutline(Doc(), 0, 0, 4, box)
                                           : mdlCommon::AddHatchInPolygon(Doc(), 0, 0, 3, xs, ys);
            std::u16string patternFile;
            std::u16string pattern;
            double angle = 0.0;
            double scale = 0.0;
            ASSERT_TRUE(Doc().GetHatchInfo(patternFile, pattern, angle, scale));
            if (listed) {
                EXPECT_EQ(Doc().ElementType(hatch), 15);
                EXPECT_EQ(pattern, u"横線");
                EXPECT_NEAR(angle, 30.0, 1e-9);
                EXPECT_DOUBLE_EQ(scale, 2.0);
            } else {
                EXPECT_EQ(hatch, 0);
                EXPECT_EQ(pattern, u"2400");
            }
        }
    }
    EXPECT_EQ(AttrDepth(), 0);
}

// ---- Location marks ----

MasterItem MarkItem(std::int16_t kind, std::int16_t color, std::int16_t layerSet) {
    MasterItem item = ItemOnSet(u"050", color, layerSet);
    item.nMarkType = kind;
    return item;
}

// A placed part as the document reports it.
struct PlacedPart {
    std::u16string name;
    std::int16_t basePos = 0;
    std::int16_t baseCount = 0;
    std::vector<double> bx;
    std::vector<double> by;
    double scale = 0.0;
    double angle = 0.0;
    bool mirrored = false;
    double BaseX() const { return bx[static_cast<std::size_t>(basePos)]; }
    double BaseY() const { return by[static_cast<std::size_t>(basePos)]; }
};

bool ReadPart(DocumentControl& doc, std::int32_t element, PlacedPart& out) {
    return doc.GetPartData(element, out.name, out.basePos, out.baseCount, out.bx, out.by, out.scale,
                           out.angle, out.mirrored);
}

TEST_F(HatchPlace, MarksCarryTheirCountOnThePartLayer) {
    const std::int32_t room = AddRoom({}, 20.0, u"4*5", 18.0, u"(4+5)*2");
    CurrentRoomValues.nDetailNum = 4;
    CurrentRoomValues.sPartsCode = u"050";
    const double xs[] = {0, 1000, 2000, 3000, 4000};
    const double ys[] = {0, 0, 500, 500, 0};
    mdlCommon::MakeLocationMarks(5, xs, ys, room, u"050", u"001", 0);

    const std::vector<std::int32_t> marks = Created();
    ASSERT_EQ(marks.size(), 5u);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(i);
        const std::int32_t m = marks[i];
        PlacedPart part;
        ASSERT_TRUE(ReadPart(Doc(), m, part));
        EXPECT_EQ(part.name, u"TRIANGLE");
        EXPECT_DOUBLE_EQ(part.scale, MarkSize / 6.0);
        EXPECT_NEAR(part.BaseX(), xs[i], 1e-9);
        EXPECT_NEAR(part.BaseY(), ys[i], 1e-9);
        EXPECT_EQ(LayerOf(m), u"Part");
        std::int16_t color = 0;
        std::int16_t lineType = 0;
        std::int16_t width = 0;
        std::int16_t layer = 0;
        Doc().GetElementAttr(m, color, lineType, width, layer);
        EXPECT_EQ(color, MarkColor);
        const UserAreaBytes a = Area(m);
        EXPECT_EQ(ReadInt(a, R::nRecNum), RoomRec);
        EXPECT_EQ(ReadStr(a, R::sRoomName), u"会議室");
        EXPECT_EQ(ReadInt(a, T::nDetailNum), 4);
        EXPECT_EQ(ReadInt(a, R::nPart), 5);
        EXPECT_EQ(ReadDouble(a, R::dFloorArea), 5.0);
        EXPECT_EQ(ReadStr(a, R::sFormulaArea), u"5");
    }
    EXPECT_EQ(CurrentLayerName(), u"SupportLine");
    EXPECT_EQ(AttrDepth(), 0);
    ExpectSameAfterReload();
}

TEST_F(HatchPlace, AClickMarkTakesTheItemOfItsNegatedIndex) {
    const std::int32_t room = AddRoom({}, 20.0, u"", 18.0, u"",
                                      {MarkItem(4, 2, 1), MarkItem(4, 2, 1), MarkItem(1, 6, 12)});
    SetDrawingInt(688, 0); // marks at the drawing's scale
    const double xs[] = {100};
    const double ys[] = {200};
    mdlCommon::MakeLocationMarks(1, xs, ys, room, u"", u"", -3);
    ASSERT_EQ(Created().size(), 1u);
    const std::int32_t mark = Created()[0];
    PlacedPart part;
    ASSERT_TRUE(ReadPart(Doc(), mark, part));
    EXPECT_EQ(part.name, u"CIRCLE");
    EXPECT_DOUBLE_EQ(part.scale, DrawingScale);
    EXPECT_EQ(LayerOf(mark), u"Part12");
    EXPECT_EQ(ReadInt(Area(mark), T::nMasterIndex), 3);
    EXPECT_EQ(AttrDepth(), 0);
}

TEST_F(HatchPlace, ARemadeMarkKeepsItsPlaceAndItsUserData) {
    AddRoom({}, 20.0, u"", 18.0, u"", {MarkItem(1, 3, 1), MarkItem(4, 7, 1), MarkItem(10, 8, 2)});
    UseLayer(u"Part");
    CVelmoraCtrl& control = m_harness.Control();
    const std::int32_t circle = control.AddPart(QStringLiteral("CIRCLE"), 500, 600, 0, 30, 2.5, -1);
    ASSERT_GT(circle, 0);
    UserAreaBytes data;
    WriteInt(data, R::nRecNum, RoomRec);
    WriteInt(data, T::nDetailNum, 9);
    WriteStr(data, T::sMemo, u"メモ");
    data.SetInt(47100, 1234); // far into the area: the whole area travels
    ASSERT_TRUE(Doc().WriteElementArea(circle, data));
    MasterRecord master;
    ASSERT_TRUE(mdlMasterIO::GetRoomItemSet(Doc(), RoomRec, master));
    UseLayer(u"SupportLine");

    // Same mark: only the colour follows the item.
    EXPECT_EQ(mdlCommon::RemakeLocationMark(Doc(), circle, RoomRec, master, 1), circle);
    std::int16_t color = 0;
    std::int16_t lineType = 0;
    std::int16_t width = 0;
    std::int16_t layer = 0;
    Doc().GetElementAttr(circle, color, lineType, width, layer);
    EXPECT_EQ(color, 3);

    // Another mark, one of them defined only in the program folder: a new instance in the old
    // one's place with its whole user area; the old one is gone.
    std::int32_t mark = circle;
    for (const auto& [index, wanted] :
         {std::pair<std::int16_t, const char16_t*>{2, u"TRIANGLE"}, {3, u"DIAMOND"}}) {
        SCOPED_TRACE(index);
        const std::int32_t remade =
            mdlCommon::RemakeLocationMark(Doc(), mark, RoomRec, master, index);
        ASSERT_GT(remade, 0);
        EXPECT_NE(remade, mark);
        EXPECT_FALSE(Doc().ElementExists(mark));
        PlacedPart part;
        ASSERT_TRUE(ReadPart(Doc(), remade, part));
        EXPECT_EQ(part.name, wanted);
        EXPECT_NEAR(part.BaseX(), 500, 1e-9);
        EXPECT_NEAR(part.BaseY(), 600, 1e-9);
        EXPECT_NEAR(part.scale, 2.5, 1e-9);
        EXPECT_NEAR(part.angle, 30, 1e-9);
        EXPECT_TRUE(part.mirrored);
        EXPECT_EQ(Area(remade).Bytes(), data.Bytes());
        mark = remade;
    }

    // Nothing to do: not a mark, or an item number out of range.
    const std::int32_t line = m_harness.Control().AddLine(0, 0, 10, 0);
    EXPECT_EQ(mdlCommon::RemakeLocationMark(Doc(), line, RoomRec, master, 1), 0);
    EXPECT_EQ(mdlCommon::RemakeLocationMark(Doc(), mark, RoomRec, master, 0), 0);
    EXPECT_EQ(mdlCommon::RemakeLocationMark(Doc(), mark, RoomRec, master, 357), 0);
    EXPECT_TRUE(Doc().ElementExists(mark));
    EXPECT_EQ(CurrentLayerName(), u"SupportLine");
    EXPECT_EQ(AttrDepth(), 0);
}

} // namespace
