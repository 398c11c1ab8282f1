// The older takeoff list command through the command harness: a room is picked, the list is
// shown, and each button acts on the selected detail's figures before the list shows again.
#include "../window/ListFixture.h"

#include "list/ListCommands.h"
#include "list/frmCmdGatherView.h"
#include "rooms/RoomTakeoffState.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"
#include "automation/DrawElement.h"
#include "document/DocumentControl.h"
#include "document/ProgramFolder.h"
#include "document/RoomRecord.h"
#include "document/RecordLayout.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "harness/GridDriver.h"
#include "harness/TestFiles.h"
#include "model/CDrawDatabase.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/text/Cp932.h"

#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

namespace listtest {
namespace {

using takeofftest::GridDriver;
namespace T = TakeoffSlotLayout;

constexpr std::int16_t OlderList = static_cast<std::int16_t>(CommandId::GatherView);
constexpr std::int16_t CheckColour = 5;

// Queues one answer for the next showing of the list. Every showing needs its own, queued before
// the event that opens the list. The script is held by value because it runs after this call has
// returned.
void OnList(ListDrawing& d, std::function<void(forms::FormDriver&, GridDriver&)> script) {
    d.Harness().Dialogs().AnswerForm("frmCmdGatherView", [script](forms::FormDriver& f) {
        GridDriver grid(f.GetForm(), QStringLiteral("vaSpread"));
        script(f, grid);
    });
}

// Selects the row and presses the button.
void Press(ListDrawing& d, int row, const char* button) {
    // The click on the row comes first because the button acts on the selected row. The button
    // name is kept as a bare pointer until the list opens, so it must outlive this call, as a
    // string literal does.
    OnList(d, [row, button](forms::FormDriver& f, GridDriver& g) {
        g.Click(GatherViewCol::PartName, row);
        f.Click(QString::fromLatin1(button));
    });
}

void Close(ListDrawing& d, std::function<void(frmCmdGatherView&)> check = {}) {
    OnList(d, [check](forms::FormDriver& f, GridDriver&) {
        // The check runs before the close button is pressed, while the form is still filled. The
        // cast to a reference throws if the open form is of another class.
        if (check) {
            check(dynamic_cast<frmCmdGatherView&>(f.GetForm()));
        }
        f.Click(QStringLiteral("cmdClose"));
    });
}

using ElementContent = std::tuple<std::int16_t, std::int16_t, std::vector<std::uint8_t>>;

// Every live element as (type, layer, user data), sorted so that numbering does not count.
std::vector<ElementContent> Content(DocumentControl& doc) {
    // Coordinates and line attributes are not part of the entry, so two drawings that differ only
    // in those compare equal. Elements with equal entries are all kept, so their number counts
    // too.
    std::vector<ElementContent> all;
    for (std::int32_t e : doc.DrawElements()) {
        all.emplace_back(doc.ElementType(e), doc.ElementLayer(e), doc.ReadElementArea(e).Bytes());
    }
    std::sort(all.begin(), all.end());
    return all;
}

// The element carrying the detail of room 1 in one of its slots; 0 when none does.
std::int32_t Carrier(ListDrawing& d, std::int16_t detail, std::int32_t after = 0) {
    // Passing the previous result as `after` continues the search. This depends on DrawElements
    // listing the numbers in ascending order, as a later carrier with a smaller number would be
    // skipped.
    for (std::int32_t n : d.Doc().DrawElements()) {
        if (n <= after || d.Doc().GetUserAreaInt(n, 0) != 1) {
            continue;
        }
        for (int k = 0; k < T::SlotCount; ++k) {
            // The layout gives the position for slot 0, and SlotOffset(k) shifts it to slot k. All
            // slots are tried because a detail may sit in any of them.
            if (d.Doc().GetUserAreaInt(n, T::nDetailNum.Position + T::SlotOffset(k)) == detail) {
                return n;
            }
        }
    }
    return 0;
}

// Holds one drawing per test. Tests queue the answers with Press, Close and the dialog calls first
// and then call Open, which runs the command until it ends or waits for a point in the drawing.
class OlderListCommand : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterListCommands();
        d.SetDrawingInt(676, CheckColour);
    }
    // The click picks the room and brings up the list, so the answers for the list and for the
    // dialogs its button opens must already be queued.
    void Open() {
        d.Harness().Start(OlderList);
        d.Harness().Click(5000, 0);
    }
    DisplayOverrides Look(std::int32_t element) {
        return Internals(d.Harness().Control())
            .Database()
            .GetDisplayOverrides(ToIndex(ElementNumber{element}));
    }
    // All three overrides are compared, with the colour being the one SetUp stored in the drawing.
    bool Highlighted(std::int32_t element) {
        const DisplayOverrides look = Look(element);
        return look.m_Color == CheckColour && look.m_LineType == 1 && look.m_Width == 3;
    }
    bool OwnLook(std::int32_t element) {
        const DisplayOverrides look = Look(element);
        return look.m_Color == -1 && look.m_LineType == -1 && look.m_Width == -1;
    }

    ListDrawing d;
};

// The check button closes the list and leaves the command waiting at depth 1 with the row's
// figures highlighted. The click then ends the highlight and opens the list a second time, where
// Close ends the command.
TEST_F(OlderListCommand, TheDrawingCheckHighlightsTheDetailUntilAClick) {
    const OfficeRoom room = AddOfficeRoom(d);
    // A hidden figure of the floor row, holding the row's formula as every figure of it does.
    const std::int32_t hidden =
        d.Figure(u"Area", 1, {{0, 1, u"010", u"001", u"10.00*8.00", 80.0}});
    d.Doc().SetElementVisible(hidden, false);
    Press(d, 1, "cmdDrawChk");
    Open();
    ASSERT_EQ(d.Harness().Depth(), 1);
    EXPECT_TRUE(Highlighted(room.floor));
    EXPECT_TRUE(Highlighted(hidden));
    EXPECT_TRUE(d.Doc().GetElementVisible(hidden));
    EXPECT_TRUE(OwnLook(room.wall));
    EXPECT_EQ(d.Harness().Prompt(), u"図面をｸﾘｯｸでハイライト表示終了  選択画面に戻ります");

    bool shownAgain = false;
    // Queued only now, after the highlight has been checked, but before the click that shows the
    // list again. The flag proves that this second showing took place.
    Close(d, [&shownAgain](frmCmdGatherView&) { shownAgain = true; });
    d.Harness().Click(100, 100);
    EXPECT_TRUE(shownAgain);
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_TRUE(OwnLook(room.floor));
    EXPECT_TRUE(OwnLook(hidden));
    // The check made the hidden figure visible, so ending it has to restore the visibility as well
    // as the look.
    EXPECT_FALSE(d.Doc().GetElementVisible(hidden));
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

// Detail 1 is the floor to be deleted and detail 7 the ceiling that must survive. The floor lies
// in slot 0 of one shared figure and in slot 3 of the other, so the deletion has to find it by
// number and not by place.
TEST_F(OlderListCommand, DeleteAsksOnceAboutSharedFiguresAndIsTakenBackByOneUndo) {
    d.AddRoom(1, u"事務室");
    d.SetItems(1, {});
    // Two figures carry the floor with the ceiling, one the floor alone; a fitting is deducted
    // from the floor row.
    const std::int32_t shared1 = d.Figure(
        u"Area", 1, {{0, 1, u"010", u"001", u"1", 1}, {1, 7, u"040", u"001", u"1", 1}});
    const std::int32_t shared2 = d.Figure(
        u"Area", 1, {{0, 7, u"040", u"001", u"1", 1}, {3, 1, u"010", u"001", u"1", 1}});
    const std::int32_t alone = d.Figure(u"Area", 1, {{0, 1, u"010", u"001", u"1", 1}});
    std::int16_t fitsLayer = 0;
    bool active = false, visible = false, selectable = false;
    ASSERT_TRUE(d.Doc().GetLayerNameInfo(u"Fits", fitsLayer, active, visible, selectable));
    CVelmoraCtrl& control = d.Harness().Control();
    const std::int32_t fitting = control.AddLine(0, 0, 900, 0);
    // The line counts as a fitting through its layer and its user data, so both are set before the
    // content is recorded.
    control.AttrDirectChange(fitting, 3, -1, -1, fitsLayer);
    UserAreaBytes fits;
    fits.SetInt(32, 1);
    fits.SetInt(34, 1);
    ASSERT_TRUE(d.Doc().WriteElementArea(fitting, fits));
    // Taken after the whole setup and before the command, so it is exactly the state that one Undo
    // has to bring back.
    const auto before = Content(d.Doc());

    Press(d, 1, "cmdDel");
    // The answers are used in order: No to deleting the shared figures whole, then OK to the
    // deletion itself. No Close follows, because the command ends after the deletion without
    // showing the list again.
    d.Harness().Dialogs().AnswerMsgBox(forms::vbNo);
    d.Harness().Dialogs().AnswerMsgBox(forms::vbOK, u"削除しますか？");
    Open();
    EXPECT_EQ(d.Harness().Depth(), 0);
    // Comparing the complete list of messages shows that the shared question came once, although
    // two figures are shared.
    EXPECT_EQ(d.Harness().Dialogs().MessageTexts(),
              (std::vector<std::u16string>{
                  u"この図形には同時計測した部材が他に存在します。\r\n全削除しますか？",
                  u"削除しますか？"}));
    EXPECT_FALSE(d.Doc().ElementExists(alone));
    EXPECT_FALSE(d.Doc().ElementExists(fitting));
    // "No": the shared figures lose only the floor's slot, wherever it lies.
    ASSERT_TRUE(d.Doc().ElementExists(shared1));
    ASSERT_TRUE(d.Doc().ElementExists(shared2));
    // The emptied slot is set to 0 and the others keep their places: the ceiling stays in slot 1
    // of the first figure and is not moved up to slot 0.
    EXPECT_EQ(d.Doc().GetUserAreaInt(shared1, T::nDetailNum.Position), 0);
    EXPECT_EQ(d.Doc().GetUserAreaInt(shared1, T::nDetailNum.Position + T::SlotOffset(1)), 7);
    EXPECT_EQ(d.Doc().GetUserAreaInt(shared2, T::nDetailNum.Position), 7);
    EXPECT_EQ(d.Doc().GetUserAreaInt(shared2, T::nDetailNum.Position + T::SlotOffset(3)), 0);
    EXPECT_EQ(d.Harness().StateLeaks(), "");

    // The control brings changed elements back under new numbers: compare by content.
    d.Harness().Velmora().Undo();
    // The figures deleted whole, the fitting and the slots emptied in the shared figures must all
    // return in this single step.
    EXPECT_EQ(Content(d.Doc()), before);
}

TEST_F(OlderListCommand, CancellingTheDeletionLeavesEveryFigureAsItWas) {
    const OfficeRoom room = AddOfficeRoom(d);
    // The floor is hidden beforehand so that the test also notices a cancel that leaves the figure
    // visible.
    d.Doc().SetElementVisible(room.floor, false);
    Press(d, 1, "cmdDel");
    d.Harness().Dialogs().AnswerMsgBox(forms::vbCancel, u"削除しますか？");
    // Unlike a confirmed deletion, a cancelled one returns to the list, which therefore needs a
    // second answer.
    Close(d);
    Open();
    EXPECT_EQ(d.Harness().Depth(), 0);
    ASSERT_TRUE(d.Doc().ElementExists(room.floor));
    EXPECT_FALSE(d.Doc().GetElementVisible(room.floor));
    EXPECT_TRUE(OwnLook(room.floor));
    EXPECT_EQ(d.Doc().GetUserAreaInt(room.floor, T::nDetailNum.Position), 1);
}

// The command goes through list, first point, list again, first point, second point and list. Each
// return to the list needs an answer queued just before the event that causes it.
TEST_F(OlderListCommand, AFormulaLabelIsPlacedAndLinkedToItsDetail) {
    AddOfficeRoom(d);
    std::int32_t newest = 0;
    // The highest number in use before the command serves as a mark: anything placed later is
    // recognised by a greater number.
    for (std::int32_t n : d.Doc().DrawElements()) {
        newest = std::max(newest, n);
    }
    // Enter at the first point places nothing and shows the list again.
    Press(d, 1, "cmdFormula");
    Open();
    ASSERT_EQ(d.Harness().Depth(), 1);
    EXPECT_EQ(d.Harness().Prompt(), u"計算式を配置するポイント1を指定して下さい");
    // Enter brings the list back, and this answer presses the formula button again, so the command
    // is once more waiting for the first point.
    Press(d, 1, "cmdFormula");
    d.Harness().Enter();
    for (std::int32_t n : d.Doc().DrawElements()) {
        EXPECT_LE(n, newest);
    }

    d.Harness().Click(2000, 3000);
    EXPECT_EQ(d.Harness().Prompt(),
              u"計算式を配置するポイント2を指定して下さい　Enter・・・引出し線なし");
    // Placing the second point completes the label and shows the list, so the closing answer has
    // to be ready before that click.
    Close(d);
    d.Harness().Click(4000, 2000);
    EXPECT_EQ(d.Harness().Depth(), 0);
    std::int32_t label = 0;
    for (std::int32_t n : d.Doc().DrawElements()) {
        label = std::max(label, n);
    }
    ASSERT_GT(label, newest);
    std::int16_t points = 0;
    double xs[4] = {};
    double ys[4] = {};
    QString text;
    // The arrays have room for four points, and that capacity is passed along. Two come back, as
    // both clicked points belong to the label.
    d.Harness().Control().GetDrawElement(label)->GetTextStringData(points, 4, xs, ys, text);
    EXPECT_EQ(points, 2);
    // The row's quantity in the drawing's area decimals, as every label of the row shows it.
    EXPECT_EQ(text, QStringLiteral("床\r\n10.00*8.00=80.00"));
    // The link is held in the label's user data, with room 1 at offset 0 and detail 1 at offset 2.
    EXPECT_EQ(d.Doc().GetUserAreaInt(label, 0), 1);
    EXPECT_EQ(d.Doc().GetUserAreaInt(label, 2), 1);
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

// The floor row has two figures, and the new width must reach both while the wall keeps its own.
// The list is shown a second time after the change, and its element numbers are copied then for
// comparison with the drawing.
TEST_F(OlderListCommand, TheLineAttributeChangeReachesTheFiguresAndTheListFollowsThem) {
    const OfficeRoom room = AddOfficeRoom(d);
    const std::int32_t twin =
        d.Figure(u"Area", 1, {{0, 1, u"010", u"001", u"10.00*8.00", 80.0}});
    Press(d, 1, "cmdHatch");
    d.Harness().Dialogs().AnswerForm("frmElmEdit", [](forms::FormDriver& f) {
        f.SetText(QStringLiteral("txtLineWidth"), u"4");
        f.Click(QStringLiteral("cmdRet(0)"));
    });
    std::vector<std::int32_t> listed;
    // The numbers are copied while the form is open, because the checks on them run after the
    // command has ended.
    Close(d, [&listed](frmCmdGatherView& w) { listed = w.m_nElmNoAry; });
    Open();
    EXPECT_EQ(d.Harness().Depth(), 0);
    // Both figures of the floor, under the numbers the change gave them, and the list's entry.
    const std::int32_t first = Carrier(d, 1);
    // The changed figures are found through their detail, since their old numbers may no longer be
    // valid. The second search starts after the first result and so yields the other figure.
    const std::int32_t second = Carrier(d, 1, first);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    for (std::int32_t n : {first, second}) {
        std::int16_t color = 0, type = 0, width = 0, layer = 0;
        ASSERT_TRUE(d.Doc().GetElementAttr(n, color, type, width, layer));
        EXPECT_EQ(width, 4);
        EXPECT_TRUE(OwnLook(n));
    }
    ASSERT_FALSE(listed.empty());
    // The row's entry may name either figure, but it must be a number that exists now and not one
    // from before the change.
    EXPECT_TRUE(listed[0] == first || listed[0] == second);
    EXPECT_TRUE(d.Doc().ElementExists(listed[0]));
    std::int16_t color = 0, type = 0, width = 0, layer = 0;
    ASSERT_TRUE(d.Doc().GetElementAttr(Carrier(d, 2), color, type, width, layer));
    EXPECT_NE(width, 4); // the wall is another detail
    (void)room;
    (void)twin;
}

// Builds a real hatch with its outline through the measuring command, changes the hatch angle from
// the list, and checks that the new hatch has the old one's user data and layer and that the
// outline takes its colour.
TEST_F(OlderListCommand, TheHatchingChangeRebuildsTheHatchWithItsWholeUserData) {
    // The pattern file is written before SetHatchInfo names it and its LINES section. The text is
    // converted to code page 932 because the section name is Japanese.
    harness::WriteFile(d.Program().ProgramFolderPath() / "HATCH.INI",
                       cp932::FromWide(u"[ハッチングパターン名]\r\n0=なし\r\n1=LINES\r\n"
                                       u"[LINES]\r\nPatternCount=1\r\nBlank1=-1\r\nSolid1=0\r\n"
                                       u"Angle1=45\r\nOffsetX1=0\r\nOffsetY1=0\r\nPitchX1=0\r\n"
                                       u"PitchY1=1\r\n"));
    d.Doc().SetHatchInfo(WidePath(ProgramFile(u"HATCH.INI")), u"LINES", 0.0, 1.0);
    // The room entered through the room command, its floor measured through 拾い計測 by a
    // rectangle: a hatch and its outline carrying the row.
    ASSERT_EQ(d.Program().Plan().Rectangle(0, 0, 10000, 8000).RecordNo, 1);
    // The tool window must be there before the measuring starts, as the rectangle option is
    // clicked on it further down.
    RoomTakeoffState::InstallToolWindow();
    d.Harness().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& f) {
        f.SelectIndex("cmbPortion", 0);
        GridDriver(f.GetForm(), "vaSpread").Click(2, 1);
        f.SetChecked("optRange", true);
        f.Click("cmdOK");
    });
    d.Harness().Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& f) {
        f.Click("cmdEnd");
    });
    d.Harness().Start(static_cast<std::int16_t>(CommandId::GatherMsr));
    d.Harness().Click(5000, 0);
    // The option is chosen after the room is picked and before the corners are given. The two
    // clicks then span 3000 by 2000, well inside the room of 10000 by 8000.
    frmCmdRoomDataSet::Instance().optKukei->click();
    d.Harness().Click(1000, 1000);
    d.Harness().Click(4000, 3000);
    ASSERT_EQ(d.Harness().Depth(), 0);
    std::int16_t area = 0;
    bool active = false, visible = false, selectable = false;
    ASSERT_TRUE(d.Doc().GetLayerNameInfo(u"Area", area, active, visible, selectable));
    std::int32_t hatch = 0;
    std::int32_t line = 0;
    for (std::int32_t n : d.Doc().DrawElements()) {
        // Layer and room number together pick out the measured elements. The element type then
        // separates the hatch, 15, from its outline; with several outline elements the last one is
        // kept.
        if (d.Doc().ElementLayer(n) == area && d.Doc().GetUserAreaInt(n, 0) == 1) {
            (d.Doc().ElementType(n) == 15 ? hatch : line) = n;
        }
    }
    ASSERT_GT(hatch, 0);
    ASSERT_GT(line, 0);
    // Copied before the change because the old hatch no longer exists afterwards.
    const std::vector<std::uint8_t> bytes = d.Doc().ReadElementArea(hatch).Bytes();
    // An outline line of the same row takes the hatch colour, keeping its type and width.
    std::int16_t lineType = 0, lineWidth = 0, lineColor = 0, lineLayer = 0;
    ASSERT_TRUE(d.Doc().GetElementAttr(line, lineColor, lineType, lineWidth, lineLayer));

    Press(d, 1, "cmdHatch");
    // The same button opened the line attribute form for a row without a hatch; for this row it
    // opens the hatch form.
    d.Harness().Dialogs().AnswerForm("frmHatchEdit", [](forms::FormDriver& f) {
        f.SetText(QStringLiteral("txtAngle"), u"30");
        f.Click(QStringLiteral("cmdRet(0)"));
    });
    std::vector<std::int32_t> listed;
    Close(d, [&listed](frmCmdGatherView& w) { listed = w.m_nElmNoAry; });
    Open();
    EXPECT_EQ(d.Harness().Depth(), 0);
    // The change replaces the hatch instead of altering it in place, so the new one is looked up
    // by its type.
    EXPECT_FALSE(d.Doc().ElementExists(hatch));
    std::int32_t made = 0;
    for (std::int32_t n : d.Doc().DrawElements()) {
        if (d.Doc().ElementType(n) == 15) {
            made = n;
        }
    }
    ASSERT_GT(made, 0);
    EXPECT_EQ(d.Doc().ReadElementArea(made).Bytes(), bytes);
    EXPECT_EQ(d.Doc().ElementLayer(made), area);
    std::int16_t hatchColor = 0, t = 0, w = 0, layer = 0;
    ASSERT_TRUE(d.Doc().GetElementAttr(made, hatchColor, t, w, layer));
    // Hatch and outline both carry detail 1, and either may come first. If the first carrier is
    // the new hatch, the search goes on behind it; otherwise the first carrier is already the
    // outline.
    const std::int32_t lineNow = Carrier(d, 1) == made ? Carrier(d, 1, made) : Carrier(d, 1);
    std::int16_t color = 0, type = 0, width = 0;
    ASSERT_TRUE(d.Doc().GetElementAttr(lineNow, color, type, width, layer));
    EXPECT_EQ(color, hatchColor);
    EXPECT_EQ(type, lineType);
    EXPECT_EQ(width, lineWidth);
    ASSERT_FALSE(listed.empty());
    // The list must have taken over a current number, since the one of the replaced hatch is gone.
    EXPECT_TRUE(d.Doc().ElementExists(listed[0]));
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

} // namespace
} // namespace listtest
