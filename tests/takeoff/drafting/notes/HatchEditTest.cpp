// Hatch edit through the harness: a takeoff hatch replaced with the chosen pattern and its
// records, its row's other elements recoloured and nothing else; hatches without records or on
// the base drawing refused; the hatch scale of each coarseness; the drawing-wide defaults kept.
#include "NotesFixture.h"

#include "drafting/clsCmdHatchEdit.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

namespace {

using forms::FormDriver;
using notestest::NotesTest;
namespace T = TakeoffSlotLayout;

// Drives hatch edit command 119 on figures whose elements are tied together by a room record
// number and a row number in their user data. SetUp stores drawing-wide hatch defaults and keeps
// their bytes, MakeFigure builds the hatch with lines of its own row, of another row and without a
// record, and AnswerDialog scripts the form. The form's answer has to be queued before the command
// starts, since the dialog opens while the command runs. The tests then look the results up by
// layer, type and record, because changed elements get new numbers.
class HatchEditTest : public NotesTest {
protected:
    void SetUp() override {
        NotesTest::SetUp();
        // The whole area is read, changed and written back, so the drawing scale stored by the
        // base SetUp survives.
        UserAreaBytes defaults = Doc().ReadDrawingArea();
        WriteStr(defaults, DrawingSettingsArea::HatchPattern, u"DIAG");
        WriteDouble(defaults, DrawingSettingsArea::HatchAngle, 15.0);
        WriteStr(defaults, DrawingSettingsArea::HatchDensity, u"普通");
        WriteInt(defaults, DrawingSettingsArea::AreaColor, 2);
        Doc().WriteDrawingBytes(0, defaults.Bytes());
        // Read back after the write, so the later comparison is between two stored states and not
        // with the bytes handed over.
        m_settings = Doc().ReadDrawingArea().Bytes();
    }
    // A takeoff figure of room 3, row 1: its hatch and outline on "Area".
    void MakeFigure() {
        m_hatch = HatchOn(u"Area", {0, 1000, 1000, 0}, {0, 0, 1000, 1000});
        UserAreaBytes record;
        WriteInt(record, RoomRecordLayout::nRecNum, 3);
        WriteStr(record, RoomRecordLayout::sRoomName, u"事務室");
        WriteInt(record, T::nDetailNum, 1);
        WriteStr(record, T::sPartsCode, u"F01");
        WriteDouble(record, T::dArea, 1.0);
        // The record names DIAG at first, so finding CROSS after the edit proves that the record
        // was rewritten along with the hatch.
        WriteStr(record, T::sHatchPattern, u"DIAG");
        WriteBytes(m_hatch, 0, record);
        m_outline = LineOn(u"Area", 0, 0, 1000, 0);
        SetRecord(m_outline, 3, 1);
        m_otherRow = LineOn(u"Area", 0, 1000, 1000, 1000);
        SetRecord(m_otherRow, 3, 2);
        // Same layer and colour as the other lines but no record at all, to show that lying inside
        // the figure isn't enough to be recoloured.
        m_bare = LineOn(u"Area", 0, 500, 1000, 500);
    }
    void AnswerDialog(int pattern, int color, const std::u16string& coarseness) {
        // Captured by value, because the script runs when the form opens, after this function has
        // returned and its parameters are gone.
        H().Dialogs().AnswerForm("frmHatchEdit", [=](FormDriver& d) {
            Screenshot(d.GetForm(), "frmHatchEdit");
            // The index follows the numbering in the fixture's HATCH.INI: 0 is なし, 1 is DIAG and 2
            // is CROSS.
            d.SelectIndex("cmbType", pattern);
            d.SelectIndex("imcColor", color);
            d.SetText("cmbScale", coarseness);
            d.Click("cmdRet(0)");
        });
    }

    std::vector<std::uint8_t> m_settings;
    std::int32_t m_hatch = 0, m_outline = 0, m_otherRow = 0, m_bare = 0;
};

TEST_F(HatchEditTest, ATakeoffHatchGetsTheChosenPatternAndKeepsItsRecords) {
    MakeFigure();
    // Taken before the command, since the hatch it is read from is deleted by the edit.
    const UserAreaBytes before = Doc().ReadElementArea(m_hatch);
    const std::int16_t outlineColor = ColorOf(m_outline);
    AnswerDialog(2, 5, u"粗い"); // CROSS
    H().Start(119);
    EXPECT_EQ(H().Prompt(), u"設定を変更するハッチングを選択して下さい　Enter･･･再設定　Esc･･･終了");
    // Inside the square hatch and 250 away from the nearest lines, at y 0 and y 500, so the pick
    // can mean only the hatch.
    H().Click(500, 250);
    EXPECT_EQ(H().Depth(), 1);
    EXPECT_TRUE(H().IsDeleted(m_hatch));

    const auto hatches = Live(15, u"Area");
    ASSERT_EQ(hatches.size(), 1u);
    const std::int32_t hatch = hatches[0].Number;
    EXPECT_EQ(hatches[0].Color, 5);
    std::u16string file, pattern;
    double angle = 0, scale = 0;
    // Returns the drawing's current hatch setting, which the edit has left at the values it used
    // last. The scale of 50 is the drawing scale 100 times 0.5 for 粗い.
    ASSERT_TRUE(Doc().GetHatchInfo(file, pattern, angle, scale));
    EXPECT_EQ(pattern, u"CROSS");
    EXPECT_DOUBLE_EQ(scale, 50.0);

    // The figure's record as it was; the hatch record names the hatch it now has.
    const UserAreaBytes after = Doc().ReadElementArea(hatch);
    const auto header = [](const UserAreaBytes& a) {
        return std::vector<std::uint8_t>(a.Bytes().begin(), a.Bytes().begin() + T::FirstSlot);
    };
    // Besides guarding against lost data, this has to hold before the header bytes of the new area
    // are cut out below.
    ASSERT_GE(after.Size(), before.Size());
    EXPECT_EQ(header(after), header(before));
    EXPECT_EQ(ReadInt(after, T::nDetailNum), 1);
    EXPECT_EQ(ReadStr(after, T::sPartsCode), u"F01");
    EXPECT_EQ(ReadDouble(after, T::dArea), 1.0);
    EXPECT_EQ(ReadStr(after, T::sHatchPattern), u"CROSS");
    EXPECT_EQ(ReadStr(after, T::sHatchDensity), u"粗い");

    // Only the row's other elements take the colour.
    const auto lines = Live(2, u"Area");
    // Starts at -1, so a line that has vanished fails the colour checks instead of passing
    // unnoticed.
    std::int16_t outline = -1, otherRow = -1, bare = -1;
    for (const auto& l : lines) {
        const UserAreaBytes a = Doc().ReadElementArea(l.Number);
        // Asked first, because a line without user data has no row number to read. Lines are told
        // apart by record and not by number, as a recoloured line is a new element.
        if (a.Size() == 0) {
            bare = l.Color;
        } else if (ReadInt(a, T::nDetailNum) == 1) {
            outline = l.Color;
        } else {
            otherRow = l.Color;
        }
    }
    EXPECT_EQ(outline, 5);
    EXPECT_EQ(otherRow, outlineColor);
    EXPECT_EQ(bare, outlineColor);
    EXPECT_EQ(Doc().ReadDrawingArea().Bytes(), m_settings) << "defaults never change";

    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
}

TEST_F(HatchEditTest, OfOverlappingHatchesTheSmallerIsChanged) {
    MakeFigure();
    const std::int32_t small = HatchOn(u"Area", {200, 600, 600, 200}, {100, 100, 400, 400});
    // Row 2 of the same room, the row m_otherRow belongs to, so the two overlapping hatches differ
    // in row but not in room.
    SetRecord(small, 3, 2);
    AnswerDialog(2, 5, u"普通");
    H().Start(119);
    // Lies in both hatches: the small one covers 400 by 300, the big one 1000 by 1000.
    H().Click(400, 250);
    EXPECT_TRUE(H().IsDeleted(small));
    EXPECT_FALSE(H().IsDeleted(m_hatch));
    // The small hatch's row takes the colour (as a new element), the big one's does not.
    for (const auto& line : Live(2, u"Area")) {
        const std::int16_t detail = ReadInt(Doc().ReadElementArea(line.Number), T::nDetailNum);
        if (detail == 2) {
            EXPECT_EQ(line.Color, 5);
        } else if (detail == 1) {
            // The number is compared and not the colour: an element of the unpicked row must not
            // even be remade.
            EXPECT_EQ(line.Number, m_outline);
        }
    }
    H().Esc();
}

TEST_F(HatchEditTest, EachChangeIsOneUndoStep) {
    MakeFigure();
    const std::vector<std::int32_t> before = Numbers();
    const std::int16_t outlineColor = ColorOf(m_outline);
    AnswerDialog(2, 5, u"粗い");
    H().Start(119);
    H().Click(500, 250);
    H().Esc();
    ASSERT_TRUE(H().IsDeleted(m_hatch));
    // Command 18 is undo. A single run must bring back the hatch, the line colour and the full
    // list of element numbers, so replacing and recolouring have to share one step.
    H().Start(18);
    EXPECT_EQ(Numbers(), before);
    EXPECT_FALSE(H().IsDeleted(m_hatch));
    EXPECT_EQ(ColorOf(m_outline), outlineColor);
}

TEST_F(HatchEditTest, HatchesWithoutRecordsOrOnTheBaseDrawingAreRefused) {
    const std::int32_t base = HatchOn(u"Read", {0, 1000, 1000, 0}, {0, 0, 1000, 1000});
    const std::int32_t bare = HatchOn(u"Area", {2000, 3000, 3000, 2000}, {0, 0, 1000, 1000});
    const std::int32_t neighbour = LineOn(u"Area", 2000, 0, 3000, 0);
    // Numbers change whenever an element is remade, so an equal list shows that neither refused
    // click replaced anything.
    const std::vector<std::int32_t> before = Numbers();
    const std::int16_t color = ColorOf(neighbour);
    AnswerDialog(2, 5, u"細かい");
    H().Start(119);
    H().Click(500, 250);
    H().Click(2500, 250);
    EXPECT_EQ(Numbers(), before);
    EXPECT_EQ(ColorOf(neighbour), color);
    EXPECT_FALSE(H().IsDeleted(base));
    EXPECT_FALSE(H().IsDeleted(bare));

    // Enter opens the dialog again with the drawing-wide defaults; Cancel ends.
    std::u16string shown;
    // Captures by reference, which works because shown outlives the Enter below that opens the
    // form.
    H().Dialogs().AnswerForm("frmHatchEdit", [&](FormDriver& d) {
        shown = d.Text("cmbType");
        d.Click("cmdRet(1)");
    });
    H().Enter();
    // DIAG comes from the defaults written in SetUp. The CROSS chosen in the first dialog must not
    // have replaced it.
    EXPECT_EQ(shown, u"DIAG");
    EXPECT_EQ(H().Depth(), 0);
}

TEST_F(HatchEditTest, TheHatchScaleFollowsTheCoarsenessAndNoneIsATenth) {
    struct Case {
        const char16_t* pattern;
        const char16_t* coarseness;
        double scale;
    };
    // At drawing scale 100 the factors are 0.5 for 粗い, 0.1 for 細かい and 0.3 for 普通, and an empty
    // coarseness counts as 普通. The pattern なし takes a tenth of the result: 100 * 0.5 / 10 = 5.
    for (const Case& c : {Case{u"DIAG", u"粗い", 50.0}, Case{u"DIAG", u"細かい", 10.0},
                          Case{u"DIAG", u"普通", 30.0}, Case{u"DIAG", u"", 30.0},
                          Case{u"なし", u"粗い", 5.0}}) {
        EXPECT_DOUBLE_EQ(clsCmdHatchEdit::HatchScale(c.pattern, c.coarseness, 100.0), c.scale);
    }
}

TEST_F(HatchEditTest, PatternNoneGivesAnInvisibleHatchWithTheRecords) {
    MakeFigure();
    AnswerDialog(0, 1, u"普通"); // なし
    H().Start(119);
    H().Click(500, 250);
    const auto hatches = Live(15, u"Area");
    ASSERT_EQ(hatches.size(), 1u);
    // A hatch is still made for なし, hidden, so that the figure's records keep an element to live
    // on.
    EXPECT_NE(hatches[0].Number, m_hatch);
    EXPECT_FALSE(IsVisible(hatches[0].Number));
    EXPECT_EQ(ReadStr(Doc().ReadElementArea(hatches[0].Number), T::sHatchPattern), u"なし");
    H().Esc();
}

} // namespace
