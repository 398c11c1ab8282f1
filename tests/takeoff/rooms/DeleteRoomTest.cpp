// Room deletion through the command: the room goes with its outline, name text, figures,
// formula texts, fittings and depth lines, in plan and elevation drawings alike and in one
// undo step; another room's fitting or depth line whose own number equals the record number
// stays, as do formula texts and elements without user data. Cancel, a room without a record
// number and a click on nothing delete nothing.
#include "RoomsFixture.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlDevelopToolsPick.h"
#include "framework/CommandId.h"
#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/MsgBoxStyle.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

using namespace roomstest;

// Build uses 7 twice over: it is room A's record number and also the fitting number and depth line
// number inside room B. A deletion that compares the wrong field therefore takes elements of room
// B and fails the test.
constexpr std::int16_t RecA = 7;
constexpr std::int16_t RecB = 9;
// The whole question is compared, name included. Build passes no name for room A, so this text
// depends on the name AddRoom gives by default.
constexpr char16_t ConfirmA[] = u"部屋名「会議室」を削除してもよろしいですか？";

struct Layout {
    std::int32_t nameA = 0;
    std::vector<std::int32_t> roomA; // everything that must go with room A
    // Elements that must still be there afterwards: room B's outline, fitting and depth line, the
    // formula text carrier and the line without user data.
    std::vector<std::int32_t> others;
};

class DeleteRoomDrawing : public RoomsFixture {
protected:
    void Start() { Harness().Start(static_cast<std::int16_t>(CommandId::DeleteRoom)); }

    // An open right angle with legs of 500, starting at (x, y). Like the other drawing helpers it
    // leaves its layer current, so the next element needs its own UseLayer.
    std::int32_t Poly(const std::u16string& layer, double x, double y) {
        UseLayer(layer);
        const double xs[] = {x, x + 500, x + 500};
        const double ys[] = {y, y, y + 500};
        return Harness().Control().AddPoly(3, xs, ys);
    }
    std::int32_t Text(const std::u16string& layer, double x, double y) {
        UseLayer(layer);
        const double xs[] = {x};
        const double ys[] = {y};
        return Harness().Control().AddString(1, xs, ys, QStringLiteral("W1"));
    }
    std::int32_t Paint(const std::u16string& layer, double x, double y) {
        UseLayer(layer);
        const double xs[] = {x, x + 500, x + 500, x};
        const double ys[] = {y, y, y + 500, y + 500};
        return Harness().Control().AddPaintPoly(4, xs, ys, 0x0000ff);
    }
    std::int32_t Line(const std::u16string& layer, double x, double y) {
        UseLayer(layer);
        return Harness().Control().AddLine(x, y, x + 500, y);
    }
    // The first check catches an element that could not be created. A failed ASSERT leaves only
    // this helper, so the calling test runs on with the record missing.
    void Write(std::int32_t n, const UserAreaBytes& area) {
        ASSERT_GT(n, 0);
        ASSERT_TRUE(Doc().WriteElementArea(n, area));
    }
    // The fitting's own number and the room's record number are separate fields of the same type.
    // Swapping the arguments still compiles but ties the fitting to another room.
    UserAreaBytes Fitting(std::int16_t fittingNo, std::int16_t recNo) {
        FittingRecord f;
        f.nFitsNo = fittingNo;
        f.sMark = u"AD1";
        f.nWallRecNum = recNo;
        f.nWallDetailNum = 1;
        UserAreaBytes a;
        f.Write(a);
        return a;
    }
    // Only the three fields the layout needs are written, each at its named position. The room is
    // found through nWallRecNum, while nDepthNo just numbers the line.
    UserAreaBytes DepthRecord(std::int16_t depthNo, std::int16_t recNo) {
        UserAreaBytes a;
        WriteInt(a, DepthRecordLayout::nDepthNo, depthNo);
        WriteInt(a, DepthRecordLayout::nWallRecNum, recNo);
        WriteDouble(a, DepthRecordLayout::dDepth, 300.0);
        return a;
    }
    // Serves for figures and formula texts alike, since both name their room through nRecNum.
    UserAreaBytes Figure(std::int16_t recNo) {
        UserAreaBytes a;
        WriteInt(a, RoomRecordLayout::nRecNum, recNo);
        WriteInt(a, TakeoffSlotLayout::nDetailNum, 1);
        return a;
    }

    // Room A (record 7) with a figure, a formula text, a fitting of three elements and a depth
    // line; room B (record 9) with a fitting numbered 7 and a depth line numbered 7; a formula
    // text carrier and unowned lines whose first bytes read 7 or nothing.
    Layout Build() {
        Layout l;
        l.nameA = AddRoom(RecA, {Rect(0, 0, 10000, 8000)}, 5000, 4000);
        l.roomA = OutlineElements(RecA);
        l.roomA.push_back(l.nameA);
        const std::int32_t figure = Poly(u"Area", 1000, 1000);
        Write(figure, Figure(RecA));
        const std::int32_t formula = Text(u"Area", 2000, 6000);
        Write(formula, Figure(RecA));
        const std::int32_t symbol = Poly(u"Fits", 9800, 2000);
        const std::int32_t mark = Text(u"Fits", 9000, 2000);
        const std::int32_t fill = Paint(u"Fits", 9800, 3000);
        // One fitting is drawn as three elements that all carry the same record, so deleting it
        // means finding each of them and not just the first.
        for (std::int32_t n : {symbol, mark, fill}) {
            Write(n, Fitting(1, RecA));
        }
        const std::int32_t depth = Poly(u"Depth", 3000, 7800);
        Write(depth, DepthRecord(1, RecA));
        l.roomA.insert(l.roomA.end(), {figure, formula, symbol, mark, fill, depth});

        AddRoom(RecB, {Rect(15000, 0, 20000, 5000)}, 17500, 2500, u"倉庫");
        l.others = OutlineElements(RecB);
        const std::int32_t symbolB = Poly(u"Fits", 19800, 2000);
        const std::int32_t markB = Text(u"Fits", 19000, 2000);
        const std::int32_t fillB = Paint(u"Fits", 19800, 3000);
        for (std::int32_t n : {symbolB, markB, fillB}) {
            Write(n, Fitting(RecA, RecB)); // its fitting number is room A's record number
        }
        const std::int32_t depthB = Poly(u"Depth", 16000, 4800);
        Write(depthB, DepthRecord(RecA, RecB));
        // A formula text whose first two bytes read 7.
        UseLayer(u"GuidGroup");
        const std::u16string key = u"0123456789ABCDEF0123456789ABCDEF";
        Doc().SetCurrentGroup(key);
        const std::int32_t carrier = Doc().GroupElementNo(key);
        Doc().SetCurrentGroup(u"");
        UserAreaBytes text;
        // Low byte first, the pair reads 7 + 0 * 256 = 7, the same as room A's record number,
        // although these bytes are text and not a record.
        text.SetBytes(0, std::vector<std::uint8_t>{7, 0});
        Write(carrier, text);
        // Nothing is written to this line, so it stands for elements without user data.
        const std::int32_t imported = Line(u"Read", 25000, 15000);
        l.others.insert(l.others.end(), {symbolB, markB, fillB, depthB, carrier, imported});
        // The drawing helpers have changed the current layer many times; the command is to start
        // from one fixed layer whatever was drawn last.
        UseLayer(u"SupportLine");
        return l;
    }

    // Checks both directions, since deleting too much is as wrong as deleting too little. EXPECT
    // lets the loops finish, so one run reports the number of every element that went wrong.
    void ExpectDeleted(const Layout& l) {
        for (std::int32_t n : l.roomA) {
            EXPECT_TRUE(Harness().IsDeleted(n)) << n;
        }
        for (std::int32_t n : l.others) {
            EXPECT_FALSE(Harness().IsDeleted(n)) << n;
        }
    }

    // Both depths count saved states not yet restored. A path through the command that ends
    // without restoring one leaves a depth above zero, so the tests call this after success,
    // cancel and refusal.
    void ExpectStatesBalanced() {
        EXPECT_EQ(AttrDepth(), 0);
        EXPECT_EQ(mdlDevelopTools::SavedSelectModeDepth(), 0u);
    }
};

TEST_F(DeleteRoomDrawing, ALineOrTheNameTextTakesTheWholeRoomInPlanAndElevation) {
    struct Case {
        const char* name;
        std::int16_t drawingMode;
        double x;
        double y;
    };
    // The points lie on the lower side of room A, on its left side, and at the position of its
    // name text, well away from the outline.
    const Case cases[] = {
        {"outline line, plan", 0, 5000, 0},
        {"outline line, elevation", 1, 0, 5000},
        {"name text alone, plan", 0, 5000, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one document, and the undo at the end of a case brings its rooms back.
        // Without this clearing, the next Build would draw a second room A over the first.
        for (std::int32_t n : Doc().DrawElements()) {
            Doc().Delete(std::vector<std::int32_t>{n});
        }
        UserAreaBytes mode;
        mode.SetInt(0, c.drawingMode);
        Doc().WriteDrawingBytes(DrawingSettingsArea::DrawingMode.Position, mode.Bytes());
        const Layout l = Build();
        const std::vector<ElementState> before = Snapshot();

        // The answer must be waiting before the click, because the click is what brings up the
        // question.
        Harness().Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(ConfirmA));
        Start();
        Harness().Click(c.x, c.y);
        EXPECT_EQ(Harness().Depth(), 0);
        ExpectDeleted(l);
        ExpectStatesBalanced();

        // One undo step brings every element back.
        Harness().Start(static_cast<std::int16_t>(CommandId::Undo));
        // Comparing the whole snapshot after a single Undo proves the deletion was one step; had
        // it been split in two, part of the room would still be missing.
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(DeleteRoomDrawing, TheConfirmationNamesTheKindAndCancelDeletesNothing) {
    struct Case {
        std::int16_t kind;
        const char16_t* name;
        const char16_t* question;
    };
    // The kind selects the word before the name in the question: 0, 1 and 2 each have their own.
    const Case cases[] = {
        {0, u"会議室", u"部屋名「会議室」を削除してもよろしいですか？"},
        {1, u"機械置場", u"雑領域名「機械置場」を削除してもよろしいですか？"},
        {2, u"駐車場", u"外部名「駐車場」を削除してもよろしいですか？"},
    };
    std::int16_t rec = 20;
    double x = 0;
    for (const Case& c : cases) {
        AddRoom(rec++, {Rect(x, 0, x + 4000, 3000)}, x + 2000, 1500, c.name, c.kind);
        const std::vector<ElementState> before = Snapshot();
        Harness().Dialogs().AnswerMsgBox(forms::vbCancel, std::u16string(c.question));
        Start();
        Harness().Click(x + 2000, 0);
        EXPECT_EQ(Harness().Depth(), 0);
        EXPECT_EQ(Snapshot(), before);
        // Cancelled rooms stay in the drawing, so each new one moves on by 6000. With a width of
        // 4000 that leaves a gap of 2000, and the click at x + 2000 meets only the newest room.
        x += 6000;
    }
    ExpectStatesBalanced();
}

TEST_F(DeleteRoomDrawing, ARoomWithoutARecordNumberIsRefused) {
    // The full layout is drawn as well, so that a search for record number 0 has other rooms and
    // elements without user data it could wrongly take.
    const Layout l = Build();
    AddRoom(0, {Rect(0, 10000, 4000, 13000)}, 2000, 11500, u"物置");
    const std::vector<ElementState> before = Snapshot();
    Harness().Dialogs().AnswerMsgBox(
        forms::vbOK, std::u16string(u"「物置」は部屋の番号がないため削除できません。"));
    Start();
    Harness().Click(2000, 10000);
    // This refusal ends the command, unlike a click that finds nothing, after which it goes on
    // waiting.
    EXPECT_EQ(Harness().Depth(), 0);
    EXPECT_EQ(Snapshot(), before);
    ExpectStatesBalanced();
}

TEST_F(DeleteRoomDrawing, NothingAtThePointKeepsTheCommandWaiting) {
    Build();
    const std::vector<ElementState> before = Snapshot();
    Harness().Dialogs().AnswerMsgBox(forms::vbOK,
                                     std::u16string(u"削除する部屋（領域）を選択してください"));
    Start();
    // The point lies between room A, which ends at x = 10000, and room B, which starts at 15000,
    // and above both.
    Harness().Click(12500, 12000);
    EXPECT_EQ(Harness().Depth(), 1);
    EXPECT_EQ(Harness().Prompt(), u"データを削除する部屋を選択して下さい。");
    Harness().Esc();
    EXPECT_EQ(Harness().Depth(), 0);
    EXPECT_EQ(Snapshot(), before);
    ExpectStatesBalanced();
}

} // namespace
