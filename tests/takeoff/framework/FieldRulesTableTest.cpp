// Every field of every dialog that takes a typed number or text, tried with the same bad values:
// each dialog declares its fields' rules where it builds them (FieldRules), and every value
// its declaration refuses, and every value no field may take (1e40, NaN, characters code page
// 932 cannot hold or would give back as others, a tab), is refused by the dialog with a
// message; the dialog stays open, and once it is cancelled nothing it stores has changed.
#include "harness/FieldValues.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"

#include "drafting/frmCmdStringChg.h"
#include "drafting/frmString.h"
#include "files/frmCmdDxfout.h"
#include "master/MasterList.h"
#include "master/frmCmdMasterDetail.h"
#include "rooms/frmCmdRoomDataEdit.h"
#include "rooms/frmCmdRoomDataSetDlg.h"
#include "settings/frmCmdEnvSet.h"

#include "core/mdlMasterIO.h"
#include "document/MasterRecord.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "framework/CommandId.h"
#include "framework/FieldRules.h"
#include "framework/frmCADView.h"
#include "framework/mdlGlobal.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/forms/qt/SpreadGridInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fieldrulestabletest {

using forms::FormDriver;
using takeofftest::TakeoffFixture;

std::string Utf8(std::u16string_view text) {
    return QString::fromStdU16String(std::u16string(text)).toStdString();
}

// The values every field is tried with, and what no field takes: one table, which the random
// sessions type into the same dialogs through their commands.
const std::vector<std::u16string>& BadValues() { return takeofftest::BadFieldValues(); }
using takeofftest::DeclaredRefusal;
using takeofftest::NoFieldTakes;

class FieldRulesTable : public ::testing::Test {
protected:
    forms::ScriptedModalSeam& Seam() { return f.Harness().Dialogs(); }

    // Tries every shown field of the open dialog with every value it must refuse, pressing
    // `ok` after each; every field gets its good text back before the next.
    void TryFields(FormDriver& d, const std::string& dialog, const std::function<void()>& ok) {
        QWidget& form = d.GetForm();
        const FieldRules* rules = FieldRules::Of(form);
        ASSERT_NE(rules, nullptr) << dialog << " declares no field rules";
        for (const FieldRules::Field& field : rules->Fields()) {
            const std::string name = field.Control.toStdString();
            SCOPED_TRACE(dialog + " " + name + (field.Column > 0 ? "(" + std::to_string(field.Column) + ")" : ""));
            QWidget* box = form.findChild<QWidget*>(field.Control);
            ASSERT_NE(box, nullptr) << "a declared field without its box";
            if (!box->isVisibleTo(&form) || !box->isEnabled()) {
                continue; // the other mode's field, or one the dialog only shows
            }
            auto* grid = dynamic_cast<forms::SpreadGrid*>(box);
            const std::u16string good =
                grid != nullptr ? grid->GetText(field.Column, 1) : d.Text(field.Control);
            ++m_fields[dialog];
            m_distinct.insert(form.objectName().toStdString() + "." + name + "." +
                              std::to_string(field.Column));
            for (const std::u16string& value : BadValues()) {
                if (!NoFieldTakes(field, value) && !DeclaredRefusal(field, value)) {
                    continue;
                }
                SCOPED_TRACE("value \"" + Utf8(value.substr(0, 12)) + "\"");
                EXPECT_TRUE(DeclaredRefusal(field, value)) << "the declaration takes it";
                if (grid != nullptr) {
                    // A number cell does not take what is no number: refused as typed.
                    if (!forms::gridinput::TypeText(*grid, field.Column, 1, value).empty()) {
                        continue;
                    }
                } else {
                    d.SetText(field.Control, value);
                    // A box of a few characters does not take the whole text: refused as typed.
                    if (d.Text(field.Control) != value) {
                        d.SetText(field.Control, good);
                        continue;
                    }
                }
                const std::size_t shown = Seam().Messages().size();
                Seam().AnswerMsgBox(forms::vbOK);
                ok();
                ++m_tries;
                EXPECT_EQ(Seam().Messages().size(), shown + 1) << "refused with one message";
                EXPECT_TRUE(d.IsShown()) << "the dialog stays open";
                if (Seam().PendingAnswers() > 0) {
                    ADD_FAILURE() << "taken without a word";
                    return;
                }
            }
            if (grid != nullptr) {
                EXPECT_EQ(forms::gridinput::TypeText(*grid, field.Column, 1, good), "");
            } else {
                d.SetText(field.Control, good);
            }
        }
    }

    // The settings area and every element's user data: what a dialog's OK would change.
    std::vector<std::vector<std::uint8_t>> Drawing() {
        std::vector<std::vector<std::uint8_t>> bytes{f.Document().ReadDrawingArea().Bytes()};
        for (const std::int32_t e : f.Document().DrawElements()) {
            bytes.push_back(f.Document().ReadElementArea(e).Bytes());
        }
        return bytes;
    }

    TakeoffFixture f;
    std::map<std::string, int> m_fields;
    std::set<std::string> m_distinct; // form, field and column, each once
    int m_tries = 0;
};

TEST_F(FieldRulesTable, EveryDialogFieldRefusesEveryBadValueAndChangesNothing) {
    f.Plan().Rectangle(0, 0, 4000, 3000);
    const auto drawing = Drawing();
    const CurrentRoomValuesType roomValues = CurrentRoomValues;
    const std::u16string drawingName = mdlGlobal::g_sDrawingName;

    // 基本情報.
    Seam().AnswerForm("frmCmdBaseDataSet", [&](FormDriver& d) {
        d.SetText("txtDrawName", u"図面1");
        d.SetText("txtHeight", u"2400");
        TryFields(d, "基本情報", [&] { d.Click("cmdOK"); });
        d.Click("cmdCancel");
    });
    f.Harness().Start(83);

    // The room dialogs of the three kinds, as the room commands show them.
    for (const std::int16_t kind : {0, 1, 2}) {
        RoomDataDialog dialog(kind);
        dialog.Load();
        dialog.setData(12.0, u"3.00*4.00", 14.0, u"(3.00+4.00)*2");
        Seam().AnswerForm(dialog.objectName().toStdString(), [&](FormDriver& d) {
            d.SetText("txtRoomName", u"倉庫");
            if (kind == 0) {
                d.SetText("cmbStair", u"1F");
                d.SetText("txtCeilingHeight", u"2400");
                d.SetText("txtWoodHeight", u"60");
            }
            TryFields(d, dialog.objectName().toStdString(), [&] { d.Click("cmdOK"); });
            d.Click("cmdCancel");
        });
        dialog.ShowModal();
        dialog.Unload();
    }

    // 部屋データ修正.
    {
        frmCmdRoomDataEdit dialog;
        dialog.Load();
        dialog.setData(&f.Harness().View(), 12.0, u"3.00*4.00", 14.0, u"(3.00+4.00)*2", false, 0,
                       2400.0, false);
        Seam().AnswerForm("frmCmdRoomDataEdit", [&](FormDriver& d) {
            d.SetText("txtRoomNo", u"7");
            d.SetText("txtRoomName", u"倉庫");
            d.SetText("cmbStair", u"1F");
            d.SetText("txtPart", u"1");
            d.SetText("txtCeilingHeight", u"2400");
            d.SetText("txtWoodHeight", u"60");
            TryFields(d, "frmCmdRoomDataEdit", [&] { d.Click("cmdOK"); });
            d.Click("cmdCancel");
        });
        dialog.ShowModal();
        dialog.Unload();
    }

    // 環境設定 on the drawing, under either summary scheme (each enables its own width boxes).
    Seam().AnswerForm("frmCmdEnvSet", [&](FormDriver& d) {
        d.SetChecked("optSummaryType(0)", true);
        TryFields(d, "frmCmdEnvSet(単位別)", [&] { d.Click("cmdOK"); });
        d.SetChecked("optSummaryType(1)", true);
        TryFields(d, "frmCmdEnvSet(部位別)", [&] { d.Click("cmdOK"); });
        d.Click("cmdCancel");
    });
    frmCmdEnvSet::Open(false);

    // 注記編集.
    {
        frmCmdStringChg dialog;
        dialog.Load();
        dialog.txtString->setText(QStringLiteral("事務室"));
        dialog.SetEditSize(300, 300);
        Seam().AnswerForm("frmCmdStringChg", [&](FormDriver& d) {
            TryFields(d, "frmCmdStringChg", [&] { d.Click("cmdOk"); });
            d.Click("cmdCancel");
        });
        dialog.ShowModal();
        EXPECT_FALSE(dialog.pb_bOk());
        dialog.Unload();
    }

    // コメント配置 and コメント編集.
    for (const bool placing : {true, false}) {
        frmString dialog;
        dialog.Load();
        dialog.setData(placing, u"北側壁");
        dialog.SetEditSize(100, 100);
        Seam().AnswerForm("frmString", [&](FormDriver& d) {
            TryFields(d, placing ? "frmString(配置)" : "frmString(編集)",
                      [&] { d.Click("cmdRet(0)"); });
            d.Click("cmdRet(1)");
        });
        dialog.ShowModal();
        EXPECT_FALSE(dialog.IsOK());
        dialog.Unload();
    }

    // The member master's items.
    {
        mdlMasterIO::ReadMasterFile(g_MasterList());
        ASSERT_FALSE(g_MasterList().empty());
        const MasterRecord before = g_MasterList()[0];
        frmCmdMasterDetail dialog;
        dialog.Load();
        dialog.SetEditIndex(0);
        Seam().AnswerForm("frmCmdMasterDetail", [&](FormDriver& d) {
            TryFields(d, "frmCmdMasterDetail", [&] { d.Click("cmdOK"); });
            d.Click("cmdCancel");
        });
        dialog.ShowModal();
        dialog.Unload();
        ASSERT_FALSE(g_MasterList().empty());
        for (int k = 0; k < before.nCount; ++k) {
            EXPECT_EQ(g_MasterList()[0].Item[static_cast<std::size_t>(k)],
                      before.Item[static_cast<std::size_t>(k)]);
        }
    }

    // 外部出力's scale: a ratio of two numbers above 0.
    {
        frmCmdDxfout& dialog = frmCmdDxfout::Instance();
        dialog.Load();
        Seam().AnswerForm("frmCmdDxfout", [&](FormDriver& d) {
            d.SetText("txtFileName", u"/tmp/out");
            for (const char16_t* scale : {u"1/0", u"0/100", u"-1/100", u"1/1e40", u"NaN/100",
                                          u"１/\U0001F600", u"1/100\t", u"¥1/100"}) {
                SCOPED_TRACE(Utf8(scale));
                d.SetText("cmbScale", scale);
                Seam().AnswerMsgBox(forms::vbOK, u"縮尺の指定が不正です。");
                d.Click("cmdOK");
                EXPECT_TRUE(d.IsShown());
            }
            ++m_fields["frmCmdDxfout"];
            d.Click("cmdCancel");
        });
        dialog.ShowModal();
        EXPECT_FALSE(dialog.IsOK());
    }

    EXPECT_EQ(Drawing(), drawing);
    EXPECT_EQ(mdlGlobal::g_sDrawingName, drawingName);
    EXPECT_EQ(CurrentRoomValues.sRoomName, roomValues.sRoomName);
    EXPECT_EQ(CurrentRoomValues.sStair, roomValues.sStair);
    EXPECT_TRUE(Seam().Failures().empty());

    // Every dialog took part, each with the fields it shows.
    const std::map<std::string, int> expected = {
        {"基本情報", 3},          {"frmCmdRoomDataSetDlg", 9}, {"frmCmdRoomDataCoarse", 6},
        {"frmCmdRoomDataOut", 6}, {"frmCmdRoomDataEdit", 7},   {"frmCmdEnvSet(単位別)", 10}, {"frmCmdEnvSet(部位別)", 18},
        {"frmCmdStringChg", 2},   {"frmString(配置)", 3},      {"frmString(編集)", 2},
        {"frmCmdMasterDetail", 3}, {"frmCmdDxfout", 1}};
    EXPECT_EQ(m_fields, expected);
    int fields = 0;
    for (const auto& [dialog, count] : m_fields) {
        fields += count;
    }
    std::cout << "[ table    ] " << m_fields.size() << " dialog showings, " << fields
              << " fields tried, " << m_distinct.size() + 1 << " distinct fields (the export "
              << "scale counted apart), " << m_tries << " refusals\n";
}

// Good values, each at the edge of what its field takes, typed into the dialogs that store
// into the drawing: after a save and a reopen the dialogs show them as typed, the records hold
// them and the output file writes them.
TEST_F(FieldRulesTable, GoodValuesReadBackAfterSaveAndReopenAndInTheOutputFile) {
    const takeofftest::PlanBuilder::Room room = f.Plan().Rectangle(0, 0, 6000, 4000);
    ASSERT_GT(room.RecordNo, 0);
    const std::u16string memo = u"一行目①～\r\n二行目㎡";
    const std::u16string name = u"会議室Ａ－１（北）";      // 18 bytes of 24
    const std::u16string place = u"北側ｴﾝﾄﾗﾝｽ C:\\";      // a backslash typed as such
    const std::u16string storey = u"B1階";                  // 4 bytes of 4
    auto runEdit = [&](const std::function<void(FormDriver&)>& script) {
        Seam().AnswerForm("frmCmdRoomDataEdit", script);
        f.Harness().Start(static_cast<std::int16_t>(CommandId::RoomDataEdit));
        f.Harness().Click(3000, 0);
        f.Harness().Esc();
    };

    Seam().AnswerForm("frmCmdBaseDataSet", [&](FormDriver& d) {
        d.SetText("txtHeight", u"2750.5");
        d.SetText("txtMemo", memo);
        d.Click("cmdOK");
    });
    f.Harness().Start(83);
    Seam().AnswerForm("frmCmdEnvSet", [&](FormDriver& d) {
        d.SetText("txtRoomNameTextHeight", u"10000");
        d.SetText("txtCalcTextHeight", u"1");
        d.SetText("cmbRoomNameTextFont", u"ＭＳ 明朝");
        d.Click("cmdOK");
        EXPECT_FALSE(d.IsShown());
    });
    frmCmdEnvSet::Open(false);
    runEdit([&](FormDriver& d) {
        d.SetText("cmbStair", storey);
        d.SetText("txtRoomName", name);
        d.SetText("txtPlaceName", place);
        d.SetText("txtPart", u"32767");
        d.SetText("txtCeilingHeight", u"100000");
        d.SetText("txtWoodHeight", u"0.5");
        d.Click("cmdOK");
        EXPECT_FALSE(d.IsShown());
    });
    takeofftest::ExpectAuditClean(f, "good values typed");
    f.Harness().Start(91);
    f.Harness().Start(88);
    ASSERT_TRUE(Seam().Failures().empty());

    // Reopened from its file.
    Seam().AnswerFileDialog({QString::fromStdString(f.DrawingFilePath().string()).toStdU16String()});
    f.Harness().Start(93);
    ASSERT_EQ(f.Harness().Depth(), 0);
    takeofftest::ExpectAuditClean(f, "reopened");
    Seam().AnswerForm("frmCmdBaseDataSet", [&](FormDriver& d) {
        EXPECT_EQ(d.Text("txtHeight"), u"2750.5");
        EXPECT_EQ(d.Text("txtMemo"), u"一行目①～\n二行目㎡");
        d.Click("cmdCancel");
    });
    f.Harness().Start(83);
    Seam().AnswerForm("frmCmdEnvSet", [&](FormDriver& d) {
        EXPECT_EQ(d.Text("txtRoomNameTextHeight"), u"10000");
        EXPECT_EQ(d.Text("txtCalcTextHeight"), u"1");
        EXPECT_EQ(d.Text("cmbRoomNameTextFont"), u"ＭＳ 明朝");
        d.Click("cmdCancel");
    });
    frmCmdEnvSet::Open(false);
    runEdit([&](FormDriver& d) {
        EXPECT_EQ(d.Text("cmbStair"), storey);
        EXPECT_EQ(d.Text("txtRoomName"), name);
        EXPECT_EQ(d.Text("txtPlaceName"), place);
        EXPECT_EQ(d.Text("txtPart"), u"32767");
        EXPECT_EQ(d.Text("txtCeilingHeight"), u"100000");
        EXPECT_EQ(d.Text("txtWoodHeight"), u"0.5");
        d.Click("cmdCancel");
    });

    // The output file the save wrote.
    takeofftest::TakeoffFile out;
    std::string error;
    ASSERT_TRUE(out.Read(f.TakeoffFilePath(), &error)) << error;
    const std::vector<takeofftest::TakeoffRoom> rooms = out.Rooms();
    ASSERT_EQ(rooms.size(), 1u);
    const takeofftest::TakeoffLine& line = rooms[0].Header;
    EXPECT_EQ(line.Field(3), storey);
    EXPECT_EQ(line.Field(5), name);
    EXPECT_EQ(line.Field(6), place);
    EXPECT_EQ(line.Field(7), u"32767");
    EXPECT_EQ(line.Field(10), u"100000");
    EXPECT_EQ(line.Field(11), u"0.5");
    EXPECT_TRUE(Seam().Failures().empty());
}

} // namespace fieldrulestabletest
