// Rooms made through the three room-definition commands: the outline elements, the name text
// and the room record every one of them carries, for rectangles, point rows and arcs; the
// automatic takeoff's room line; and what every way out of the dialog leaves on the drawing.
#include "DefineFixture.h"

#include "harness/GridDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffFile.h"

#include "document/RecordLayout.h"
#include "document/RoomRecord.h"

#include "platform/forms/qt/ModalSeam.h"

#include <cmath>
#include <numbers>

namespace definetest {
namespace {

using takeofftest::PlanBuilder;
namespace R = RoomRecordLayout;

constexpr double kPi = std::numbers::pi;

// One room to draw with the quantities it must record: points in millimetres, area in square
// metres, perimeter in metres. The third value of a point marks it as clicked with the arc switch
// on.
struct Shape {
    const char* name;
    bool rectangle;
    std::vector<PlanBuilder::Point> points; // two corners for a rectangle
    double area;
    double perimeter;
    std::size_t lines;
    std::size_t arcs;
    const char16_t* areaFormula;      // null: not checked
    const char16_t* perimeterFormula; // null: not checked
};

// The expected numbers follow from the points. The L is 6 by 3 plus 3 by 2, so 24, and its last
// side of 5.00 is the closing line back to the first point. The bay's chord of 4 m gives a half
// circle of radius 2 m, whose area and arc length both come to 2 pi, written as 6.28 in the
// perimeter formula.
std::vector<Shape> Shapes() {
    return {
        {"rectangle",
         true,
         {{0, 0}, {10000, 8000}},
         80.00,
         36.00,
         4,
         0,
         u"10.00*8.00",
         u"(10.00+8.00)*2"},
        {"L-shaped point row",
         false,
         {{0, 0}, {6000, 0}, {6000, 3000}, {3000, 3000}, {3000, 5000}, {0, 5000}},
         24.00,
         22.00,
         6,
         0,
         nullptr,
         u"6.00+3.00+3.00+2.00+3.00+5.00"},
        // A 4 m by 3 m room whose top side is a semicircular bay of radius 2 m.
        {"point row with a semicircular bay",
         false,
         {{0, 0}, {4000, 0}, {4000, 3000}, {2000, 5000, true}, {0, 3000, true}},
         12.0 + 2.0 * kPi,
         10.0 + 2.0 * kPi,
         3,
         1,
         nullptr,
         u"4.00+3.00+6.28+3.00"},
    };
}

// The parameter is the room kind given to the plan builder and expected back in the record's room
// type.
class RoomKinds : public DefineFixture, public ::testing::WithParamInterface<std::int16_t> {};

TEST_P(RoomKinds, ShapesGiveTheirQuantitiesOnEveryElementOfTheRoom) {
    const std::int16_t kind = GetParam();
    // Kinds 1 and 2 carry a fixed mark in the storey field. Kind 0 has none, so its storey is not
    // compared below.
    const std::u16string storeyMark = kind == 1 ? u"ZZ" : kind == 2 ? u"GG" : u"";
    for (const Shape& shape : Shapes()) {
        PlanBuilder::Options options;
        options.Kind = kind;
        // The shapes are all drawn on the same drawing, one over the other; nothing is removed
        // between them, and the count of name texts after the loop relies on that.
        const PlanBuilder::Room room =
            shape.rectangle ? F().Plan().Rectangle(shape.points[0].X, shape.points[0].Y,
                                                   shape.points[1].X, shape.points[1].Y, options)
                            : F().Plan().PointRow(shape.points, options);
        ASSERT_GT(room.NameElement, 0) << shape.name;
        std::size_t lines = 0;
        std::size_t arcs = 0;
        // Element type 2 counts as a line and type 4 as an arc. The bay must give 3 and 1: its
        // start, middle and end points make one arc, not two lines.
        for (const std::int32_t e : room.Outline) {
            lines += ElementType(e) == 2 ? 1 : 0;
            arcs += ElementType(e) == 4 ? 1 : 0;
        }
        EXPECT_EQ(lines, shape.lines) << shape.name;
        EXPECT_EQ(arcs, shape.arcs) << shape.name;

        std::vector<std::int32_t> elements = room.Outline;
        // The name text joins the outline here, so the loop below asks the same record of every
        // element. A quantity written to the text alone would be caught.
        elements.push_back(room.NameElement);
        for (const std::int32_t e : elements) {
            const mdlCommon::FigureRecord r = Record(e);
            EXPECT_EQ(r.nRecNum, room.RecordNo) << shape.name << " element " << e;
            EXPECT_EQ(r.sRoomName, u"事務室") << shape.name;
            // The tolerance is half a step of the second decimal: 12 plus 2 pi is 18.2832, and a
            // stored 18.28 is off by 0.0032.
            EXPECT_NEAR(r.dFloorArea, shape.area, 0.005) << shape.name;
            EXPECT_NEAR(r.dFloorLength, shape.perimeter, 0.005) << shape.name;
            EXPECT_EQ(IntAt(e, R::nRoomType.Position), kind) << shape.name;
            if (kind != 0) {
                EXPECT_EQ(r.sStair, storeyMark) << shape.name;
            }
            if (shape.areaFormula != nullptr) {
                EXPECT_EQ(r.Slots[0].sFormulaArea, shape.areaFormula) << shape.name;
            }
            if (shape.perimeterFormula != nullptr) {
                EXPECT_EQ(r.Slots[0].sFormulaLength, shape.perimeterFormula) << shape.name;
            }
        }
        ExpectNoFeedback(shape.name);
    }
    // Record numbers run on from room to room.
    const std::vector<std::int32_t> names = Layer(u"RoomName");
    ASSERT_EQ(names.size(), 3u);
    // A difference of 2 between the first and the third room means that a room uses up one number,
    // however many elements its outline has.
    EXPECT_EQ(Record(names[0]).nRecNum + 2, Record(names[2]).nRecNum);
}

INSTANTIATE_TEST_SUITE_P(InsideMiscellaneousOutside, RoomKinds, ::testing::Values(0, 1, 2));

TEST_F(DefineFixture, RectangleSidesRunAsDrawnWithSideNumbersAndTheNameAtTheCentre) {
    // Corners given from the upper right: the sides still start at the first corner.
    const PlanBuilder::Room room = F().Plan().Rectangle(3600, 2700, 0, 0);
    ASSERT_EQ(room.Outline.size(), 4u);
    // The sides do not run round as a ring. Sides one and two lead from the first corner along the
    // top and down the left; sides three and four start at the first corner again and go down the
    // right and along the bottom. Both ways end at the second corner.
    const double expected[4][4] = {
        {3600, 2700, 0, 2700}, {0, 2700, 0, 0}, {3600, 2700, 3600, 0}, {3600, 0, 0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_TRUE(F().Document().GetLineData(room.Outline[i], x1, y1, x2, y2));
        EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}),
                  (std::vector<double>(expected[i], expected[i] + 4)))
            << i;
        // Sides of a rectangle are numbered from 1. A point row's lines hold 0 there, as the next
        // test checks, so the field tells the two apart.
        EXPECT_GE(IntAt(room.Outline[i], R::nSideNo.Position), 1) << i;
    }
    const mdlCommon::FigureRecord r = Record(room.NameElement);
    EXPECT_EQ(r.Slots[0].sFormulaArea, u"3.60*2.70");
    EXPECT_EQ(r.Slots[0].sFormulaLength, u"(3.60+2.70)*2");
    EXPECT_DOUBLE_EQ(r.dFloorArea, 9.72);
    EXPECT_DOUBLE_EQ(r.dFloorLength, 12.6);
}

TEST_F(DefineFixture, PointRowLinesCarryNoSideNumbersAndAClosingPointAddsNoElement) {
    // The fifth point lies on the first (within 0.1 in both coordinates).
    const PlanBuilder::Room room =
        F().Plan().PointRow({{0, 0}, {3600, 0}, {3600, 2700}, {0, 2700}, {0.05, 0.05}});
    ASSERT_EQ(room.Outline.size(), 4u);
    for (const std::int32_t e : room.Outline) {
        EXPECT_EQ(IntAt(e, R::nSideNo.Position), 0);
    }
    const mdlCommon::FigureRecord r = Record(room.NameElement);
    EXPECT_DOUBLE_EQ(r.dFloorArea, 9.72);
    // The same 3.6 by 2.7 m outline drawn as a rectangle gives a product; as a point row its area
    // formula is only the value.
    EXPECT_EQ(r.Slots[0].sFormulaArea, u"9.72");
    EXPECT_EQ(r.Slots[0].sFormulaLength, u"3.60+2.70+3.60+2.70");
}

TEST_F(DefineFixture, ARowEndingOnAMiddlePointClosesWithAnArcToTheFirstPoint) {
    // Start (4000, 0), middle (2000, 2000): the closing arc runs through them to (0, 0).
    const PlanBuilder::Room room = F().Plan().PointRow({{0, 0}, {4000, 0}, {2000, 2000, true}});
    // The first element is the line from (0, 0) to (4000, 0), the second the closing arc. The
    // chord is 4000 long and the middle point lies 2000 above its centre, hence the radius.
    ASSERT_EQ(room.Outline.size(), 2u);
    EXPECT_EQ(ElementType(room.Outline[1]), 4);
    // A half disc of radius 2 m.
    EXPECT_NEAR(Record(room.NameElement).dFloorArea, 2.0 * kPi, 0.005);
}

TEST_F(DefineFixture, TheAutomaticTakeoffWritesTheNewRoomsLine) {
    PlanBuilder::Options options;
    options.RoomNo = u"101";
    F().Plan().Rectangle(0, 0, 10000, 8000, options);
    // The takeoff command has to run before the file is read, since the room's line is looked for
    // in what it wrote.
    H().Start(91);
    takeofftest::TakeoffFile file;
    std::string error;
    ASSERT_TRUE(file.Read(F().TakeoffFilePath(), &error)) << error;
    // Checked with an assertion because the next line takes the first room of the list.
    ASSERT_EQ(file.Rooms().size(), 1u);
    const takeofftest::TakeoffLine h = file.Rooms()[0].Header;
    EXPECT_EQ(h.Field(4), u"101");
    EXPECT_EQ(h.Field(5), u"事務室");
    // A rectangle room's line gives its two sides in millimetres.
    EXPECT_EQ(h.Field(8), u"10000");
    EXPECT_EQ(h.Field(9), u"8000");
}

TEST_F(DefineFixture, AChosenMasterGivesTheNameTextItsItems) {
    PlanBuilder::Options withMaster;
    withMaster.Master = u"事務室";
    const PlanBuilder::Room chosen = F().Plan().Rectangle(0, 0, 3000, 3000, withMaster);
    const PlanBuilder::Room none = F().Plan().Rectangle(5000, 0, 8000, 3000);
    // The item set position tells whether a master was chosen: 5 with this master, 0 without one.
    EXPECT_EQ(IntAt(chosen.NameElement, R::RoomItemSetPosition), 5);
    EXPECT_EQ(IntAt(none.NameElement, R::RoomItemSetPosition), 0);
}

TEST_F(DefineFixture, CancellingTheMasterChoiceEndsTheCommandBeforeAnyInput) {
    PlanBuilder::CancelMaster(H());
    // Read after the cancel is prepared and before the command starts, so a prompt the command set
    // and left behind would show as a difference.
    const std::u16string before = H().Prompt();
    H().Start(kInside);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(takeofftest::ModelessDriver::FindShown("frmCmdRoomDataSet"), nullptr);
    EXPECT_EQ(H().Prompt(), before);
}

// ---- Every way out leaves nothing it made ----

struct Exit {
    const char* name;
    bool rectangle;
    const char* button; // the dialog's answer; null: the dialog is closed with its close box
    // Used together with cmdOK only: the other answers end the command by themselves, while OK
    // leads on to placing the name.
    bool escInPlacement;
};

TEST_F(DefineFixture, CancelCloseBoxAndEscLeaveNothingOnTheDrawing) {
    const Exit exits[] = {
        {"rectangle, ｷｬﾝｾﾙ", true, "cmdCancel", false},
        {"point row, ｷｬﾝｾﾙ", false, "cmdCancel", false},
        {"rectangle, close box", true, nullptr, false},
        {"point row, close box", false, nullptr, false},
        {"rectangle, Esc while placing the name", true, "cmdOK", true},
        {"point row, Esc while placing the name", false, "cmdOK", true},
    };
    for (const Exit& exit : exits) {
        // Counted anew for each way out, so a leftover element is reported under the case that
        // made it.
        const std::int32_t before = H().LiveElementCount();
        StartKind(0);
        Window().SetChecked(exit.rectangle ? "optKukei" : "optTenRetsu", true);
        if (exit.button != nullptr) {
            // The answer is prepared before the clicks because the dialog opens inside the click
            // or key press that completes the outline.
            AnswerRoomDialog(0, u"倉庫", exit.button);
        } else {
            H().Dialogs().AnswerForm("frmCmdRoomDataSetDlg", [](forms::FormDriver& d) {
                d.SetText("txtRoomName", u"倉庫");
                d.GetForm().close();
            });
        }
        // The second click completes a rectangle; a point row needs Enter. The row contains an
        // arc, so arc elements and their marks have to vanish as well as lines.
        if (exit.rectangle) {
            H().Click(0, 0);
            H().Click(4000, 3000);
        } else {
            Point(0, 0);
            Point(4000, 0);
            Point(2000, 1000, true);
            Point(0, 3000, true);
            H().Press(13);
        }
        if (exit.escInPlacement) {
            // After OK the command still runs, waiting for the name's place. Esc at this point
            // must take back the whole room, outline included, not only the text.
            EXPECT_EQ(H().Depth(), 1) << exit.name;
            H().Esc();
        }
        EXPECT_EQ(H().Depth(), 0) << exit.name;
        EXPECT_EQ(H().LiveElementCount(), before) << exit.name;
        ExpectNoFeedback(exit.name);
    }
}

TEST_F(DefineFixture, PlacementMovesTheNameTextToTheClickOrLeavesIt) {
    StartKind(0);
    Window().SetChecked("optKukei", true);
    AnswerRoomDialog(0, u"会議室", "cmdOK");
    H().Click(0, 0);
    H().Click(4000, 3000);
    const std::int32_t name = Layer(u"RoomName").back();
    // The text's box before the move. It is compared with the box afterwards, so only the shift
    // counts and not the size of the text.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(F().Document().GetArea(name, x1, y1, x2, y2));
    // The text stands at the room's centre, x = 2000, which is the point that lands on the click.
    // Its left edge must therefore move by 20000 - 2000 = 18000.
    H().Click(20000, 20000);
    EXPECT_EQ(H().Depth(), 0);
    // The text is looked up again instead of relying on the element number from before the move;
    // exactly one must exist, so the move leaves no copy behind.
    const std::vector<std::int32_t> names = Layer(u"RoomName");
    ASSERT_EQ(names.size(), 1u);
    const std::int32_t moved = names[0];
    double m1 = 0, n1 = 0, m2 = 0, n2 = 0;
    ASSERT_TRUE(F().Document().GetArea(moved, m1, n1, m2, n2));
    // The base point (the text's place at creation) lands on the click.
    EXPECT_NEAR(m1 - x1, 20000 - 2000, 1.0);
    EXPECT_EQ(Record(moved).sRoomName, u"会議室") << "the move keeps the record";
    ExpectNoFeedback("after the click");
}

TEST_F(DefineFixture, TheNameTextStandsAtTheCentreOfItsRoom) {
    // The text is anchored at its centre, so the name of a point-row room and of a rectangle
    // stands centred in the room, whatever its length.
    const PlanBuilder::Room row =
        F().Plan().PointRow({{0, 0}, {20000, 0}, {20000, 10000}, {0, 10000}});
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(F().Document().GetArea(row.NameElement, x1, y1, x2, y2));
    // The box must have a real width, or the centre check would also pass for a text of no size
    // placed on the centre by its corner.
    EXPECT_GT(x2 - x1, 1000.0);
    EXPECT_NEAR((x1 + x2) / 2.0, 10000.0, 1.0);
    EXPECT_NEAR((y1 + y2) / 2.0, 5000.0, 1.0);

    // The same size of room, shifted right by 30000, so the expected centre moves from 10000 to
    // 40000 in x only.
    const PlanBuilder::Room rect = F().Plan().Rectangle(30000, 0, 50000, 10000);
    ASSERT_TRUE(F().Document().GetArea(rect.NameElement, x1, y1, x2, y2));
    EXPECT_NEAR((x1 + x2) / 2.0, 40000.0, 1.0);
    EXPECT_NEAR((y1 + y2) / 2.0, 5000.0, 1.0);
}

} // namespace
} // namespace definetest

namespace definetest {
namespace {

TEST_F(DefineFixture, TakeoffAndAreaChangeKeepTheRoomAndEndAtTheNextEvent) {
    // The takeoff continues in a command of its own; the area change ends by the dialog. The
    // room is recorded either way.
    const struct {
        const char* name;
        bool plusMinus;
    } cases[] = {{"仕上拾い", false}, {"加算・減算", true}};
    double x = 0.0;
    for (const auto& c : cases) {
        StartKind(0);
        Window().SetChecked("optKukei", true);
        const bool plusMinus = c.plusMinus;
        // The flag is captured by value because the answer runs later, inside the click that
        // completes the rectangle.
        H().Dialogs().AnswerForm("frmCmdRoomDataSetDlg", [plusMinus](forms::FormDriver& d) {
            d.SetText("txtRoomName", u"倉庫");
            if (plusMinus) {
                d.SetChecked("chkPlusMinus", true);
                d.SetChecked("optPlus", true);
                d.Click("cmdPlusMinus");
            } else {
                d.Click("cmdFinishDef");
            }
        });
        if (!plusMinus) {
            // The takeoff goes on at once: a length item, measured on the drawing.
            H().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
                d.SelectIndex("cmbPortion", 1);
                takeofftest::GridDriver(d.GetForm(), QStringLiteral("vaSpread")).Click(2, 1);
                d.Click("cmdOK");
            });
        }
        H().Click(x, 0);
        H().Click(x + 3000, 3000);
        // Both buttons leave a command active after the dialog has closed: the takeoff waits for
        // its measuring, the area change for a region.
        EXPECT_EQ(H().Depth(), 1) << c.name;
        if (plusMinus) {
            // Esc before any region ends the change unchanged and shows the dialog again.
            H().Dialogs().AnswerForm("frmCmdRoomDataSetDlg",
                                     [](forms::FormDriver& d) { d.Click("cmdOK"); });
        } else {
            EXPECT_NE(H().Prompt().find(u"長さ拾い"), std::u16string::npos) << c.name;
        }
        // One Esc ends either case. In the area change it brings the dialog back, which the answer
        // prepared above closes with OK.
        H().Esc();
        EXPECT_EQ(H().Depth(), 0) << c.name;
        ExpectNoFeedback(c.name);
        const std::int32_t name = Layer(u"RoomName").back();
        EXPECT_EQ(Record(name).sRoomName, u"倉庫") << c.name;
        EXPECT_DOUBLE_EQ(Record(name).dFloorArea, 9.0) << c.name;
        // The rooms are 3000 wide, so a step of 5000 leaves a gap of 2000 and the second room does
        // not touch the first.
        x += 5000;
    }
    // Two rooms of four sides each: neither way of leaving the dialog drops or doubles an outline.
    EXPECT_EQ(Layer(u"Room").size(), 8u);
}

} // namespace
} // namespace definetest

namespace definetest {
namespace {

TEST_F(DefineFixture, ClosingTheDialogAfterARefusedValueEditWritesNoDuplicateRoom) {
    PlanBuilder::Options first;
    first.RoomNo = u"1";
    F().Plan().Rectangle(0, 0, 3000, 3000, first);
    // Room 1 is already part of this count, so the comparison at the end covers only what the
    // second command leaves.
    const std::int32_t before = H().LiveElementCount();

    StartKind(0);
    Window().SetChecked("optKukei", true);
    H().Dialogs().AnswerForm("frmCmdRoomDataSetDlg", [](forms::FormDriver& d) {
        d.SetText("txtRoomNo", u"1");
        d.SetText("txtRoomName", u"倉庫");
        d.Click("cmdEdit"); // refused: room 1 exists
        d.GetForm().close();
    });
    // This message appears while the form's answer is running, at its click on cmdEdit, so it too
    // has to be prepared before the rectangle is clicked.
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"部屋番号が重複しています");
    H().Click(5000, 0);
    H().Click(8000, 3000);
    EXPECT_EQ(H().Depth(), 0) << "the close box cancels the room";
    EXPECT_EQ(H().LiveElementCount(), before);
    // Only room 1's text is left. If the refused edit had already written the room, there would be
    // two.
    EXPECT_EQ(Layer(u"RoomName").size(), 1u);
    ExpectNoFeedback("closed after the refusal");
}

} // namespace
} // namespace definetest
