// The room data edit: what the dialog refuses, and what its OK writes into the room's elements
// (within the record's fields, on every takeoff set, the count only on the outline and name),
// the name text made anew with its whole user data, and the takeoff output that follows.
#include "EditFixture.h"

#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"

#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonFigureRecord.h"
#include "framework/CommandId.h"
#include "framework/FieldNumber.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "rooms/frmCmdRoomDataEdit.h"
#include "rooms/mdlCommonRoomValues.h"

#include "platform/runtime/Runtime.h"

#include "automation/CVelmoraCtrl.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace edittest {
namespace {

namespace R = RoomRecordLayout;
constexpr std::int16_t kRoomDataEdit = static_cast<std::int16_t>(CommandId::RoomDataEdit);
constexpr std::int16_t kAutoTakeoff = 91;

class RoomDataEdit : public EditFixture {
protected:
    // A 6 m x 4 m office and a second room beside it.
    void SetUp() override {
        EditFixture::SetUp();
        m_room = F().Plan().Rectangle(0, 0, 6000, 4000);
        takeofftest::PlanBuilder::Options other;
        other.Name = u"倉庫";
        m_other = F().Plan().Rectangle(8000, 0, 12000, 4000, other);
        ASSERT_GT(m_room.RecordNo, 0);
        ASSERT_GT(m_other.RecordNo, 0);
        ASSERT_NE(m_room.RecordNo, m_other.RecordNo);
    }

    // Every live element on "Room", "RoomName" and the figures' layers carrying the record.
    std::vector<std::int32_t> RoomElements(std::int16_t recNo,
                                           const std::vector<std::u16string>& layers) {
        std::vector<std::int32_t> found;
        for (const std::u16string& layer : layers) {
            for (const std::int32_t e : Layer(layer)) {
                if (IntAt(e, R::nRecNum.Position) == recNo) {
                    found.push_back(e);
                }
            }
        }
        return found;
    }

    takeofftest::PlanBuilder::Room m_room;
    takeofftest::PlanBuilder::Room m_other;
};

TEST_F(RoomDataEdit, OkWritesEveryElementOfTheRoomWithinTheRecordFields) {
    // Figures of takeoff sets 1, 2 and 30, and a byte of the name text's finish item set.
    const std::int32_t set1 = AddFigure(u"Area", m_room.NameElement);
    const std::int32_t set2 = AddFigure(u"Area2", m_room.NameElement);
    const std::int32_t set30 = AddFigure(u"Part30", m_room.NameElement);
    Doc().WriteElementBytes(m_room.NameElement, R::RoomItemSetPosition, std::vector<std::uint8_t>{0x5A});
    const std::int16_t figureCount = IntAt(set2, R::nPart.Position);
    const auto otherBefore = Doc().ReadElementArea(m_other.NameElement).Bytes();

    H().Dialogs().AnswerForm("frmCmdRoomDataEdit", [this](forms::FormDriver& d) {
        // A storey longer than its field (4 bytes) is refused, never cut: "地下1階" and
        // "地下2階" would both be kept as "地下".
        d.SetText("cmbStair", u"地下1階");
        d.SetText("txtRoomNo", u"102");
        d.SetText("txtRoomName", u"会議室");
        d.SetText("txtPart", u"3");
        d.SetText("txtCeilingHeight", u"2700");
        d.SetText("txtWoodHeight", u"60");
        // A place name longer than its field (24 bytes) is refused, never cut.
        H().Dialogs().AnswerMsgBox(forms::vbOK, u"階が既定の文字数を超えています");
        H().Dialogs().AnswerMsgBox(forms::vbOK, u"場所名称が既定の文字数を超えています");
        d.SetText("txtPlaceName", std::u16string(13, u'東'));
        d.Click("cmdOK");
        EXPECT_TRUE(d.IsShown());
        d.SetText("cmbStair", u"B1階");
        d.SetText("txtPlaceName", std::u16string(12, u'東'));
        d.Click("cmdOK");
    });
    H().Start(kRoomDataEdit);
    H().Click(3000, 0);
    EXPECT_EQ(H().Depth(), 1) << "the command waits for the next room";
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);

    ASSERT_TRUE(H().IsDeleted(m_room.NameElement)) << "the name text is made anew";
    const std::vector<std::int32_t> names = RoomElements(m_room.RecordNo, {u"RoomName"});
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(TextOf(names[0]), u"会議室");
    EXPECT_EQ(Doc().ReadElementArea(names[0]).Bytes().at(R::RoomItemSetPosition), 0x5A)
        << "the new text keeps the old one's item set";

    std::vector<std::int32_t> written = RoomElements(m_room.RecordNo, {u"Room", u"RoomName"});
    EXPECT_EQ(written.size(), m_room.Outline.size() + 1);
    for (const std::int32_t e : written) {
        EXPECT_EQ(IntAt(e, R::nPart.Position), 3) << e;
    }
    for (const std::int32_t figure : {set1, set2, set30}) {
        written.push_back(figure);
        EXPECT_EQ(IntAt(figure, R::nPart.Position), figureCount) << "figures keep their count";
    }
    for (const std::int32_t e : written) {
        SCOPED_TRACE(e);
        EXPECT_EQ(StrAt(e, R::sStair.Position), u"B1階");
        EXPECT_EQ(IntAt(e, R::nRoomNo.Position), 102);
        EXPECT_EQ(StrAt(e, R::sRoomName.Position), u"会議室");
        EXPECT_EQ(StrAt(e, R::sPlaceName.Position), std::u16string(12, u'東'));
        EXPECT_EQ(IntAt(e, R::nRoomType.Position), 0);
        EXPECT_DOUBLE_EQ(DoubleAt(e, R::dCeilingHeight.Position), 2700.0);
        EXPECT_DOUBLE_EQ(DoubleAt(e, R::dWoodHeight.Position), 60.0);
    }
    EXPECT_EQ(Doc().ReadElementArea(m_other.NameElement).Bytes(), otherBefore);

    H().Start(kAutoTakeoff);
    takeofftest::TakeoffFile out;
    std::string error;
    ASSERT_TRUE(out.Read(F().TakeoffFilePath(), &error)) << error;
    const auto rooms = out.Rooms();
    const bool found = std::any_of(rooms.begin(), rooms.end(), [](const auto& room) {
        const auto& f = room.Header.Fields;
        return std::find(f.begin(), f.end(), u"102") != f.end() &&
               std::find(f.begin(), f.end(), u"会議室") != f.end();
    });
    EXPECT_TRUE(found) << "the output file's room line carries the new number and name";
}

// A hole's lines keep their short record (the room's number, -1 as area) through the edit: a
// name written there was one the batch edit never renamed, and the room was named twice.
TEST_F(RoomDataEdit, AHolesLinesKeepTheirShortRecord) {
    takeofftest::PlanBuilder::Options holed;
    holed.Holes = {{{16000, 1000}, {17000, 1000}, {17000, 2000}, {16000, 2000}}};
    const takeofftest::PlanBuilder::Room room = F().Plan().Rectangle(14000, 0, 20000, 4000, holed);
    ASSERT_GT(room.RecordNo, 0);

    H().Dialogs().AnswerForm("frmCmdRoomDataEdit", [](forms::FormDriver& d) {
        d.SetText("txtRoomNo", u"102");
        d.SetText("txtRoomName", u"会議室");
        d.SetText("txtCeilingHeight", u"2700");
        d.Click("cmdOK");
    });
    H().Start(kRoomDataEdit);
    H().Click(17000, 0);
    H().Esc();
    ASSERT_EQ(H().Depth(), 0);

    int holes = 0;
    for (const std::int32_t e : RoomElements(room.RecordNo, {u"Room"})) {
        SCOPED_TRACE(e);
        EXPECT_EQ(IntAt(e, R::nRoomNo.Position), 102);
        if (DoubleAt(e, R::dFloorArea.Position) != -1.0) {
            EXPECT_EQ(StrAt(e, R::sRoomName.Position), u"会議室");
            continue;
        }
        ++holes;
        EXPECT_EQ(StrAt(e, R::sRoomName.Position), u"");
        EXPECT_EQ(DoubleAt(e, R::dCeilingHeight.Position), 0.0);
    }
    EXPECT_EQ(holes, 4);
    takeofftest::ExpectAuditClean(F(), "a holed room edited");
}

TEST_F(RoomDataEdit, StoreyChoosesTheAreaKindAndTakeoffKeepsTheHeights) {
    const struct {
        const char* name;
        std::u16string storey;
        bool takeoff;
        std::int16_t kind;
        std::u16string stored;
        double ceiling;
    } cases[] = {
        {"outside", u"外部", false, 2, u"GG", 0.0},
        {"miscellaneous", u"雑領域", false, 1, u"ZZ", 0.0},
        {"inside with takeoff", u"2F", true, 0, u"2F", -1.0},
    };
    // One inside room per case, so each starts from an inside room without takeoff.
    double x = 14000.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto room = F().Plan().Rectangle(x, 0, x + 4000, 4000);
        ASSERT_GT(room.NameElement, 0);
        const std::int32_t figure = AddFigure(u"Area", room.NameElement, c.takeoff ? 1 : 0);
        const double ceilingBefore = DoubleAt(figure, R::dCeilingHeight.Position);
        H().Dialogs().AnswerForm("frmCmdRoomDataEdit", [&c](forms::FormDriver& d) {
            EXPECT_EQ(d.Find("txtCeilingHeight")->isEnabled(), !c.takeoff);
            d.SetText("cmbStair", c.storey);
            if (!c.takeoff) {
                d.SetText("txtCeilingHeight", u"2500");
            }
            d.Click("cmdOK");
        });
        H().Start(kRoomDataEdit);
        H().Click(x, 2000);
        H().Esc();
        for (const std::int32_t e : {room.Outline.front(), figure}) {
            EXPECT_EQ(IntAt(e, R::nRoomType.Position), c.kind);
            EXPECT_EQ(StrAt(e, R::sStair.Position), c.stored);
            EXPECT_DOUBLE_EQ(DoubleAt(e, R::dCeilingHeight.Position),
                             c.ceiling < 0 ? ceilingBefore : c.ceiling);
        }
        x += 6000.0;
    }
}

TEST_F(RoomDataEdit, CancelEndsTheCommandAndMissesChangeNothing) {
    const auto before = Snapshot();
    H().Start(kRoomDataEdit);
    H().Click(7000, 2000); // between the rooms, on nothing
    EXPECT_EQ(H().Depth(), 1);
    H().Dialogs().AnswerForm("frmCmdRoomDataEdit", [](forms::FormDriver& d) {
        d.SetText("txtRoomNo", u"555");
        d.Click("cmdCancel");
    });
    H().Click(6000, 2000);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(H().Velmora().SelectElements().empty());
}

// A room deleted, the data edit of another room cancelled, the deletion undone: the data edit
// loaded the other room's record as the current room's and, on its way out, raised it only as
// far as the rooms then in the drawing, so the room the Undo brings back has the highest record.
// A room entered next takes the number after that one, not the restored room's.
TEST_F(RoomDataEdit, ARoomEnteredAfterADeletionIsUndoneTakesAFreeRecordNumber) {
    ASSERT_GT(m_other.RecordNo, m_room.RecordNo);
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"部屋名「倉庫」を削除してもよろしいですか？");
    H().Start(static_cast<std::int16_t>(CommandId::DeleteRoom));
    H().Click(12000, 2000);
    ASSERT_EQ(H().Depth(), 0);
    ASSERT_TRUE(RoomElements(m_other.RecordNo, {u"RoomName"}).empty());

    H().Dialogs().AnswerForm("frmCmdRoomDataEdit", [](forms::FormDriver& d) { d.Click("cmdCancel"); });
    H().Start(kRoomDataEdit);
    H().Click(6000, 2000);
    ASSERT_EQ(H().Depth(), 0);
    ASSERT_EQ(H().Dialogs().PendingAnswers(), 0u);

    H().Start(static_cast<std::int16_t>(CommandId::Undo));
    ASSERT_EQ(RoomElements(m_other.RecordNo, {u"RoomName"}).size(), 1u);

    // (The number the dialog proposes is the restored room's too; the dialog refuses it.)
    takeofftest::PlanBuilder::Options next;
    next.RoomNo = u"3";
    const takeofftest::PlanBuilder::Room added = F().Plan().Rectangle(0, 6000, 4000, 9000, next);
    EXPECT_GT(added.RecordNo, m_other.RecordNo);
    EXPECT_EQ(RoomElements(m_other.RecordNo, {u"RoomName"}).size(), 1u);
    takeofftest::ExpectAuditClean(F(), "a room entered after the undone deletion");
}

TEST_F(RoomDataEdit, DialogChecks) {
    mdlCommon::FigureRecord record;
    mdlCommon::ReadFigureRecord(Doc(), m_room.NameElement, record);
    const struct {
        const char* name;
        std::int16_t kind;
        bool gather;
        bool afterCopy;
        std::u16string roomNo;
        std::u16string ceiling;
        std::vector<std::u16string> messages;
    } cases[] = {
        {"empty number", 0, true, false, u"", u"",
         {u"部屋番号が入力されていません", u"部屋番号には数値を入力して下さい"}},
        {"another room's number", 0, true, false, u"OTHER", u"", {u"部屋番号が重複しています"}},
        {"own number", 0, true, false, u"OWN", u"", {}},
        {"no ceiling", 0, false, false, u"OWN", u"",
         {u"天井高が入力されていません", u"天井高には数値を入力して下さい"}},
        {"no ceiling after a copy", 0, false, true, u"OWN", u"", {}},
        {"no ceiling of an outside area", 2, false, false, u"OWN", u"", {}},
        // The room number by the record's one rule, as the room dialog and 部屋No一括編集 read
        // it (-5, 10000 and 32767 were taken here).
        {"number below 0", 0, true, false, u"-5", u"", {u"部屋番号の設定値の範囲は0～9999です。"}},
        {"number 10000", 0, true, false, u"10000", u"", {u"部屋番号の設定値の範囲は0～9999です。"}},
        {"number 32767", 0, true, false, u"32767", u"", {u"部屋番号の設定値の範囲は0～9999です。"}},
        // The heights the room dialog refuses: never written to the records and the output.
        {"negative ceiling", 0, false, false, u"OWN", u"-2700", {u"0以上の数値を入力して下さい。"}},
        {"huge ceiling", 0, false, false, u"OWN", u"1e300", {u"設定値の範囲は0～100000です。"}},
    };
    const std::u16string own = runtime::CStr(IntAt(m_room.NameElement, R::nRoomNo.Position));
    const std::u16string other = runtime::CStr(IntAt(m_other.NameElement, R::nRoomNo.Position));
    ASSERT_NE(own, other);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mdlCommon::SetCurrentRoomFromRecord(record);
        frmCmdRoomDataEdit d;
        d.Load();
        d.setData(&H().View(), record.dFloorArea, u"", 20.0, u"", c.gather, c.kind, 2400.0,
                  c.afterCopy);
        d.txtRoomNo->setText(QString::fromStdU16String(c.roomNo == u"OWN"     ? own
                                                       : c.roomNo == u"OTHER" ? other
                                                                              : c.roomNo));
        if (!c.gather && c.kind == 0) {
            d.txtCeilingHeight->setText(QString::fromStdU16String(c.ceiling));
        }
        for (const std::u16string& m : c.messages) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, m);
        }
        EXPECT_EQ(d.CheckInput(), c.messages.empty());
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    }
}

TEST_F(RoomDataEdit, NewDisplayAttributesRestyleOutlineAndName) {
    H().Dialogs().AnswerForm("frmCmdRoomDataEdit", [this](forms::FormDriver& d) {
        H().Dialogs().AnswerForm("frmCmdRoomDataEditAttr", [](forms::FormDriver& a) {
            a.SelectIndex("imcmbColor", 4);
            a.SetText("txtLinewidth", u"2");
            a.SetText("txtTextSize", u"600");
            a.Click("cmdOK");
        });
        d.Click("cmdAttr");
        d.Click("cmdOK");
    });
    double h0 = 0.0;
    double w0 = 0.0;
    {
        CVelmoraCtrl& c = H().Control();
        c.PushAttr();
        c.SetElmAttr(m_room.NameElement);
        h0 = c.GetTextHeight();
        w0 = c.GetTextWidth();
        c.PopAttr();
    }
    ASSERT_GT(h0, 0.0);
    H().Start(kRoomDataEdit);
    H().Click(3000, 0);
    H().Esc();
    for (const std::int32_t line : RoomElements(m_room.RecordNo, {u"Room"})) {
        std::int16_t color = 0;
        std::int16_t type = 0;
        std::int16_t width = 0;
        std::int16_t layer = 0;
        Doc().GetElementAttr(line, color, type, width, layer);
        EXPECT_EQ(color, 4);
        EXPECT_EQ(width, 2);
    }
    const std::vector<std::int32_t> names = RoomElements(m_room.RecordNo, {u"RoomName"});
    ASSERT_EQ(names.size(), 1u);
    CVelmoraCtrl& c = H().Control();
    c.PushAttr();
    c.SetElmAttr(names[0]);
    EXPECT_EQ(c.GetTextHeight(), 600);
    EXPECT_NEAR(c.GetTextWidth(), 600.0 * w0 / h0, 1.0) << "the width keeps its ratio";
    EXPECT_EQ(c.GetTextColor(), 4);
    c.PopAttr();
}

// 部屋表示設定 reads its boxes by the rules of the settings they stand in for, as 環境設定 does:
// a font code page 932 cannot hold or gives back as another (the yen sign), an empty font, a
// name size with a fraction or beyond 10000 and a width below 0 or beyond 32767 are each refused
// with a message, the dialog stays open, and nothing of the room changes (the font was saved as
// "ゴシック?", 2.5 became 2, 30000 was taken, the widths dropped without a word).
TEST_F(RoomDataEdit, TheDisplayAttributesAreReadByTheSettingsRules) {
    const auto drawing = [this] {
        std::vector<std::vector<std::uint8_t>> bytes;
        for (const std::int32_t e : Doc().DrawElements()) {
            bytes.push_back(Doc().ReadElementArea(e).Bytes());
        }
        return bytes;
    };
    const auto before = drawing();
    struct Case {
        const char* box;
        std::u16string typed;
        std::u16string message;
    };
    const Case cases[] = {
        {"cmbRoomNameTextFont", u"ゴシック\U0001F600", {}},
        {"cmbRoomNameTextFont", u"¥ゴシック", {}},
        {"cmbRoomNameTextFont", u"", u"フォント名が入力されていません"},
        {"txtTextSize", u"2.5", u"文字サイズには1～10000の整数を入力して下さい"},
        {"txtTextSize", u"30000", u"文字サイズには1～10000の整数を入力して下さい"},
        {"txtLinewidth", u"-5", FieldNumber::RangeMessage(0, 32767)},
        {"txtLinewidth", u"40000", FieldNumber::RangeMessage(0, 32767)},
        {"txtLinewidth", u"1.5", u"線太さには整数を入力して下さい"},
    };
    H().Dialogs().AnswerForm("frmCmdRoomDataEdit", [&](forms::FormDriver& d) {
        H().Dialogs().AnswerForm("frmCmdRoomDataEditAttr", [&](forms::FormDriver& a) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.box) + " " +
                             QString::fromStdU16String(c.typed).toStdString());
                const std::u16string good = a.Text(c.box);
                a.SetText(c.box, c.typed);
                const std::size_t shown = H().Dialogs().Messages().size();
                H().Dialogs().AnswerMsgBox(forms::vbOK);
                a.Click("cmdOK");
                EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u) << "taken without a word";
                ASSERT_EQ(H().Dialogs().Messages().size(), shown + 1);
                if (!c.message.empty()) {
                    EXPECT_EQ(H().Dialogs().Messages().back().m_Prompt, c.message);
                }
                EXPECT_TRUE(a.IsShown());
                a.SetText(c.box, good);
            }
            a.Click("cmdCancel");
        });
        d.Click("cmdAttr");
        d.Click("cmdCancel");
    });
    H().Start(kRoomDataEdit);
    H().Click(3000, 0);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_TRUE(drawing() == before) << "a refused attribute changed the room";
    EXPECT_TRUE(H().Dialogs().Failures().empty());
}

// A name text size of 0 or less is refused in the display attributes dialog, which stays open
// for a size that can be seen; a name text whose height is 0 (a drawing whose name size was
// set to 0) takes the width of its new height. The restyle is one undo step.
TEST_F(RoomDataEdit, ANameTextSizeOfZeroOrLessIsRefused) {
    const std::u16string refused = u"文字サイズには1～10000の整数を入力して下さい";
    // A room made while the drawing's name size was 0: its name text has no height.
    UserAreaBytes settings = Doc().ReadDrawingArea();
    const std::int16_t size = ReadInt(settings, DrawingSettingsArea::RoomNameTextHeight);
    WriteInt(settings, DrawingSettingsArea::RoomNameTextHeight, 0);
    Doc().WriteDrawingArea(settings);
    takeofftest::PlanBuilder::Options flat;
    flat.Name = u"会議室";
    const takeofftest::PlanBuilder::Room unseen = F().Plan().Rectangle(0, 6000, 4000, 9000, flat);
    WriteInt(settings, DrawingSettingsArea::RoomNameTextHeight, size);
    Doc().WriteDrawingArea(settings);
    ASSERT_GT(unseen.RecordNo, 0);
    // Clean but for the one thing the test made on purpose, which the audit reports as a text
    // of no size (rule 9): the name of no height, which no dialog gives any more.
    const auto expectCleanButTheSizelessName = [this, &unseen](const std::string& step) {
        std::vector<takeofftest::AuditFinding> findings = takeofftest::TakeoffAudit(F());
        const std::vector<std::int32_t> names = RoomElements(unseen.RecordNo, {u"RoomName"});
        std::erase_if(findings, [&names](const takeofftest::AuditFinding& x) {
            return x.Rule == 9 && std::find(names.begin(), names.end(), x.Element) != names.end();
        });
        EXPECT_TRUE(findings.empty()) << "after " << step << ":\n"
                                      << takeofftest::DescribeFindings(findings);
    };
    expectCleanButTheSizelessName("rooms made");

    const auto heightAndWidth = [this](std::int16_t recNo) {
        const std::vector<std::int32_t> names = RoomElements(recNo, {u"RoomName"});
        EXPECT_EQ(names.size(), 1u);
        CVelmoraCtrl& c = H().Control();
        c.PushAttr();
        c.SetElmAttr(names.empty() ? 0 : names[0]);
        const std::pair<double, double> hw{c.GetTextHeight(), c.GetTextWidth()};
        c.PopAttr();
        return hw;
    };
    ASSERT_EQ(heightAndWidth(unseen.RecordNo).first, 0.0);
    const auto before = heightAndWidth(m_room.RecordNo);
    ASSERT_GT(before.first, 0.0);

    // Each size typed is refused with the message and the dialog stays; 500 is taken.
    const auto restyle = [this, &refused](double x, double y) {
        H().Dialogs().AnswerForm("frmCmdRoomDataEdit", [this, &refused](forms::FormDriver& d) {
            H().Dialogs().AnswerForm(
                "frmCmdRoomDataEditAttr", [this, &refused](forms::FormDriver& a) {
                    for (const std::u16string typed : {u"0", u"-300", u"0.4", u"０"}) {
                        SCOPED_TRACE(QString::fromStdU16String(typed).toStdString());
                        H().Dialogs().AnswerMsgBox(forms::vbOK, refused);
                        a.SetText("txtTextSize", typed);
                        a.Click("cmdOK");
                        EXPECT_TRUE(a.IsShown());
                        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
                    }
                    a.SetText("txtTextSize", u"500");
                    a.Click("cmdOK");
                });
            d.Click("cmdAttr");
            d.Click("cmdOK");
        });
        H().Start(kRoomDataEdit);
        H().Click(x, y);
        H().Esc();
        EXPECT_EQ(H().Depth(), 0);
    };
    restyle(3000, 0);
    expectCleanButTheSizelessName("size 500 on a seen name");
    const auto seen = heightAndWidth(m_room.RecordNo);
    EXPECT_EQ(seen.first, 500.0);
    EXPECT_NEAR(seen.second, 500.0 * before.second / before.first, 1.0);

    restyle(2000, 6000);
    takeofftest::ExpectAuditClean(F(), "size 500 on a name of no height");
    EXPECT_EQ(heightAndWidth(unseen.RecordNo), (std::pair<double, double>{500.0, 500.0}))
        << "a text of no height takes the width of its new height";

    H().Start(static_cast<std::int16_t>(CommandId::Undo));
    expectCleanButTheSizelessName("undo");
    EXPECT_EQ(heightAndWidth(unseen.RecordNo), (std::pair<double, double>{0.0, 0.0}));
    EXPECT_EQ(heightAndWidth(m_room.RecordNo), seen) << "the other room's edit stays";
    H().Start(static_cast<std::int16_t>(CommandId::Redo));
    takeofftest::ExpectAuditClean(F(), "redo");
    EXPECT_EQ(heightAndWidth(unseen.RecordNo), (std::pair<double, double>{500.0, 500.0}));
}

} // namespace
} // namespace edittest
