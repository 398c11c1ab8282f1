// Length figures: point rows with arcs and closing lines carrying the figure's total length
// and the area of the closed row in every element's header; copies of picked lines and arcs
// whose value at 63 has its own length's formula; the item's Length layer; the attribute
// stack and current layer given back, also when the room element is missing.
#include "FigureFixture.h"

#include "../../core/FakeDocument.h"

#include "document/DocumentControl.h"
#include "document/ElementError.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "figures/mdlCommonAreaFigure.h"
#include "figures/mdlCommonLengthFigure.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include <gtest/gtest.h>

namespace {

using namespace figuretest;
namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;
using LengthFigure = FigureFixture;

MasterItem ItemOnSet(std::int16_t layerSet) {
    return figuretest::ItemOnSet(u"020", 6, layerSet);
}

TEST_F(LengthFigure, PointRowsCarryTheFiguresTotalInEveryElement) {
    const std::int32_t room = AddRoom({}, 80.0, u"", 36.0, u"");
    struct Case {
        const char* name;
        std::vector<Point> points;
        std::vector<std::int16_t> arcFlags;
        std::int16_t closed;
        std::vector<std::int16_t> types;
    };
    const Case cases[] = {
        {"open", {{0, 0}, {3000, 0}, {3000, 2000}}, {}, 0, {2, 2}},
        {"closed, ends apart", {{0, 0}, {3000, 0}, {3000, 2000}}, {}, 1, {2, 2, 2}},
        {"closed, ends within 0.1",
         {{0, 0}, {3000, 0}, {3000, 2000}, {0.05, 0.0}},
         {},
         1,
         {2, 2, 2}},
        {"arc through point 1",
         {{0, 0}, {1000, 1000}, {2000, 0}, {3000, 0}, {3000, 1000}},
         {0, 1},
         0,
         {4, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mdlGlobal::ResetCreatedElementList();
        CurrentRoomValues.dFloorArea = 42.0; // the slot keeps the values before the call
        std::vector<double> xs;
        std::vector<double> ys;
        SplitPoints(c.points, xs, ys);
        std::vector<std::int16_t> flags = c.arcFlags;
        flags.resize(c.points.size(), 0);
        mdlCommon::MakeLengthFigure(static_cast<std::int16_t>(xs.size()), xs, ys, flags, room, u"",
                                    u"", 0, c.closed);
        const std::vector<std::int32_t> made = Created();
        ASSERT_EQ(made.size(), c.types.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            const UserAreaBytes a = Area(made[i]);
            EXPECT_EQ(Doc().ElementType(made[i]), c.types[i]) << i;
            EXPECT_EQ(LayerOf(made[i]), u"Length");
            EXPECT_EQ(ReadDouble(a, R::dFloorLength), CurrentRoomValues.dFloorLength);
            EXPECT_EQ(ReadStr(a, R::sFormulaLength), CurrentRoomValues.sFormulaLength);
            EXPECT_EQ(ReadDouble(a, R::dFloorArea), CurrentRoomValues.dFloorArea);
            EXPECT_EQ(ReadStr(a, R::sFormulaArea), CurrentRoomValues.sFormulaArea);
            EXPECT_EQ(ReadDouble(a, T::dArea), 42.0);
            EXPECT_EQ(ReadInt(a, R::nRecNum), RoomRec);
        }
        if (c.types.size() == 2 && c.types[0] == 2) {
            // The open row's area is that of the row closed by a line: 3 x 2 / 2.
            EXPECT_NEAR(CurrentRoomValues.dFloorArea, 3.0, 1e-9);
            EXPECT_NEAR(CurrentRoomValues.dFloorLength, 5.0, 1e-9);
        }
    }
    EXPECT_EQ(AttrDepth(), 0);
    EXPECT_EQ(CurrentLayerName(), u"SupportLine");
    ExpectSameAfterReload();
}

TEST_F(LengthFigure, PickedLinesAndArcsAreCopiedWithTheirLengthAndItsFormula) {
    const std::int32_t room =
        AddRoom({}, 80.0, u"", 36.0, u"", {ItemOnSet(1), ItemOnSet(1), ItemOnSet(3)});
    CVelmoraCtrl& control = m_harness.Control();
    const std::int32_t line = control.AddLine(0, 0, 2500, 0);
    const std::int32_t arc = control.AddArc2(0, 0, 1000, 0, 90);
    const std::int32_t text = [&] {
        const double x[] = {0.0};
        const double y[] = {0.0};
        return control.AddString(1, x, y, QStringLiteral("x"));
    }();
    CurrentRoomValues.sFormulaArea = u"stale";
    const std::int32_t picked[] = {line, arc, text};
    mdlCommon::MakeLineAreaFigure(3, picked, room, u"", u"", 3);

    const std::vector<std::int32_t> made = Created();
    ASSERT_EQ(made.size(), 2u); // the string has no copy
    EXPECT_EQ(Doc().ElementType(made[0]), 2);
    EXPECT_EQ(Doc().ElementType(made[1]), 4);
    double cx = 0;
    double cy = 0;
    double r = 0;
    double start = 0;
    double end = 0;
    ASSERT_TRUE(Doc().GetArcData(made[1], cx, cy, r, start, end));
    EXPECT_NEAR(r, 1000, 1e-9);
    EXPECT_NEAR(end - start, 90, 1e-9);
    for (std::int32_t copy : made) {
        const UserAreaBytes a = Area(copy);
        EXPECT_EQ(LayerOf(copy), u"Length3");
        EXPECT_EQ(ReadDouble(a, R::dFloorLength), CurrentRoomValues.dFloorLength);
        EXPECT_EQ(ReadDouble(a, R::dFloorArea), CurrentRoomValues.dFloorLength);
        EXPECT_EQ(ReadStr(a, R::sFormulaLength), CurrentRoomValues.sFormulaLength);
        EXPECT_EQ(ReadStr(a, R::sFormulaArea), CurrentRoomValues.sFormulaLength);
        EXPECT_EQ(ReadInt(a, T::nMasterIndex), 3);
    }
    EXPECT_FALSE(CurrentRoomValues.sFormulaLength.empty());
    EXPECT_GT(CurrentRoomValues.dFloorLength, 2.5);
    EXPECT_EQ(AttrDepth(), 0);
    EXPECT_EQ(CurrentLayerName(), u"SupportLine");
}

TEST_F(LengthFigure, AMissingRoomElementEndsTheBuilderWithTheStackBalanced) {
    const double xs[] = {0, 1000};
    const double ys[] = {0, 0};
    const std::int16_t flags[] = {0, 0};
    EXPECT_THROW(mdlCommon::MakeLengthFigure(2, xs, ys, flags, 9999, u"", u"", 0, 0), ElementError);
    const std::int32_t picked[] = {m_harness.Control().AddLine(0, 0, 10, 0)};
    EXPECT_THROW(mdlCommon::MakeLineAreaFigure(1, picked, 9999, u"", u"", 0), ElementError);
    EXPECT_TRUE(Created().empty());
    EXPECT_EQ(AttrDepth(), 0);
    EXPECT_EQ(CurrentLayerName(), u"SupportLine");
}

// A control that fails as soon as a builder draws, counting the attribute stack's depth.
class FailingDrawControl final : public coretest::FakeDocument {
public:
    int depth = 0;
    int pushes = 0;
    bool PushAttr() override {
        ++pushes;
        ++depth;
        return true;
    }
    bool PopAttr() override {
        --depth;
        return true;
    }
    std::int32_t AddLine(double, double, double, double) override {
        throw ElementError("line refused", 0);
    }
};

TEST(FigureBuilderErrors, AFailureWhileDrawingGivesTheAttributesBack) {
    FailingDrawControl doc;
    SetCurrentDocument(&doc);
    const std::int32_t room = doc.Add(11, 0);
    const double xs[] = {0, 1000};
    const double ys[] = {0, 500};
    const std::int16_t flags[] = {0, 0};
    EXPECT_THROW(mdlCommon::MakeLengthFigure(2, xs, ys, flags, room, u"", u"", 0, 1), ElementError);
    EXPECT_THROW(mdlCommon::MakePolylineAreaFigure(1, 2, xs, ys, flags, room, u"", u"", 0),
                 ElementError);
    EXPECT_THROW(mdlCommon::MakePolylineAreaFigure(0, 2, xs, ys, flags, room, u"", u"", 0),
                 ElementError);
    EXPECT_GE(doc.pushes, 3);
    EXPECT_EQ(doc.depth, 0);
    SetCurrentDocument(nullptr);
}

} // namespace
