// Every field of every dialog that takes a typed number or text, tried with the same bad values:
// each dialog declares its fields' rules where it builds them (FieldRules), and every value
// its declaration refuses, and every value no field may take (1e40, NaN, characters code page
// 932 cannot hold or would give back as others, a tab, also after a number), is refused by the
// dialog with a message; the dialog stays open, and once it is cancelled nothing it stores has
// changed.
#include "../list/window/ListFixture.h"
#include "harness/CompositeDialog.h"
#include "harness/GridDriver.h"
#include "harness/ModelessDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/FieldValues.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"

#include "composite/frmCmdAddDepth.h"
#include "composite/frmFormulaPoint.h"
#include "composite/frmFormulaRect.h"
#include "composite/frmSynchroInspection.h"
#include "drafting/frmBlAddArc.h"
#include "drafting/frmBlAddParaHl.h"
#include "drafting/frmBlAddPiller.h"
#include "drafting/frmBlArrayCopy.h"
#include "drafting/frmBlEditName.h"
#include "drafting/frmBlEditNumber.h"
#include "drafting/frmBlMovePiller.h"
#include "drafting/frmBlSetNumber.h"
#include "drafting/frmBlSetSpan.h"
#include "drafting/frmCmdStringChg.h"
#include "drafting/frmString.h"
#include "figures/frmElmEdit.h"
#include "figures/frmHatchEdit.h"
#include "figures/frmLineEdit.h"
#include "files/frmCmdDxfout.h"
#include "files/frmScaleCom.h"
#include "fittings/frmCmdAddFits.h"
#include "list/ListCommands.h"
#include "list/frmCmdAperture.h"
#include "list/frmCmdApertureHeight.h"
#include "list/frmCmdGatherConfirm.h"
#include "list/frmCmdGatherView.h"
#include "list/frmCmdGatherViewEx.h"
#include "list/frmCmdKasagi.h"
#include "master/MasterList.h"
#include "master/frmCmdGatherOffset.h"
#include "master/frmCmdMasterDetail.h"
#include "master/frmFormulaEdit.h"
#include "measure/frmCmdGather_3.h"
#include "rooms/frmCmdRoomDataEdit.h"
#include "rooms/frmCmdRoomDataSetDlg.h"
#include "rooms/frmCmdRoomNoBatchEdit.h"
#include "settings/frmAutoSave.h"
#include "settings/EnvSetBindings.h"
#include "settings/frmCmdEnvSet.h"

#include "core/mdlMasterIO.h"
#include "document/RecordFieldRules.h"
#include "master/mdlMasterIOClip.h"
#include "platform/forms/qt/ClipboardText.h"
#include "document/MasterRecord.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/DrawingSettingsArea.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"
#include "framework/CommandId.h"
#include "framework/FieldRules.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/forms/qt/SpreadGridInput.h"
#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTabBar>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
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

// The boxes that take digits only, as they are typed: a character that is no digit is taken out
// of the box at once, and OK reads what is left by the box's rule.
bool StripsAsTyped(const QWidget& form, const FieldRules::Field& field) {
    static const std::set<std::string> boxes = {"frmAutoSave.txtInterval"};
    return boxes.count(form.objectName().toStdString() + "." + field.Control.toStdString()) == 1;
}

// The dialogs whose way of refusing a value is to put the box's last value back as it is typed
// ("reverted"), or to keep OK disabled until every box holds a value it takes ("OK disabled").
bool Refuses(const QWidget& form, const std::string& way) {
    static const std::set<std::string> ways = {
        "frmBlAddArc.reverted",       "frmBlAddArc.OK disabled",    "frmBlAddParaHl.reverted",
        "frmBlAddParaHl.OK disabled", "frmBlAddPiller.OK disabled", "frmBlMovePiller.OK disabled",
        "frmBlEditName.OK disabled",  "frmBlEditNumber.OK disabled", "frmBlSetNumber.OK disabled",
        "frmBlSetSpan.OK disabled"};
    return ways.count(form.objectName().toStdString() + "." + way) == 1;
}

// The writers each record field was found declared in, by the walks of the forms: the record
// field table test prints them.
std::map<std::string, std::set<std::string>>& RecordWriters() {
    static std::map<std::string, std::set<std::string>> writers;
    return writers;
}

// The values a field is tried with: the table every field is tried with and, for a field that
// fills a record field, the values the record field table gives that field's record.
std::vector<std::u16string> ValuesFor(const FieldRules::Field& field) {
    std::vector<std::u16string> values = BadValues();
    if (field.Record != nullptr) {
        const takeofftest::RecordFieldValues* record = takeofftest::RecordValuesOf(field.Record->Key);
        EXPECT_NE(record, nullptr) << field.Record->Key << " has no values in the record table";
        if (record != nullptr) {
            values.insert(values.end(), record->Bad.begin(), record->Bad.end());
        }
    }
    return values;
}

// Whether the record field table lists the value among those the field's record cannot take.
bool RecordRefuses(const FieldRules::Field& field, const std::u16string& value) {
    if (field.Record == nullptr) {
        return false;
    }
    const takeofftest::RecordFieldValues* record = takeofftest::RecordValuesOf(field.Record->Key);
    return record != nullptr &&
           std::find(record->Bad.begin(), record->Bad.end(), value) != record->Bad.end();
}

class FieldRulesTable : public ::testing::Test {
protected:
    forms::ScriptedModalSeam& Seam() { return f.Harness().Dialogs(); }

    // Tries every shown field of the open dialog with every value it must refuse, pressing
    // `ok` after each; every field gets its good text back before the next.
    void TryFields(FormDriver& d, const std::string& dialog, const std::function<void()>& ok,
                   const char* okButton = nullptr) {
        QWidget& form = d.GetForm();
        const FieldRules* rules = FieldRules::Of(form);
        ASSERT_NE(rules, nullptr) << dialog << " declares no field rules";
        EXPECT_EQ(TypedButUndeclared(form), std::vector<std::string>{})
            << dialog << " takes typing it declares no rule for";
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
            if (field.Record != nullptr) {
                RecordWriters()[field.Record->Key].insert(form.objectName().toStdString() + "." +
                                                          takeofftest::FieldName(field));
            }
            for (const std::u16string& value : ValuesFor(field)) {
                if (!NoFieldTakes(field, value) && !DeclaredRefusal(field, value) &&
                    !RecordRefuses(field, value)) {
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
                    if (StripsAsTyped(form, field) && d.Text(field.Control) != value) {
                        // Its way of refusing: what is no digit never shows in the box.
                        ++m_tries;
                        m_kinds[dialog].insert("stripped as typed");
                        continue;
                    }
                    if (Refuses(form, "reverted") && d.Text(field.Control) != value) {
                        // Its way of refusing: the box shows its last value again.
                        ++m_tries;
                        m_kinds[dialog].insert("text put back");
                        continue;
                    }
                    if (okButton != nullptr && Refuses(form, "OK disabled") &&
                        !d.Find(okButton)->isEnabled()) {
                        // Its way of refusing: OK waits for a value the rule takes.
                        ++m_tries;
                        m_kinds[dialog].insert("OK disabled");
                        continue;
                    }
                    // A box takes the whole text and its rule answers: a box that cut what is
                    // typed to its width would take a text other than the one typed, unsaid.
                    EXPECT_EQ(d.Text(field.Control), value) << "the box cut what was typed";
                }
                const std::size_t shown = Seam().Messages().size();
                Seam().AnswerMsgBox(forms::vbOK);
                ok();
                ++m_tries;
                EXPECT_EQ(Seam().Messages().size(), shown + 1) << "refused with one message";
                m_kinds[dialog].insert("message");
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

    // The boxes of the form that take typing and declare no rule, shown or not (a disabled or
    // hidden box may be enabled or shown by another mode). A box that takes typing is
    // declared or read-only: one that took typing nobody reads would drop it without a word.
    // (An editable combo box's own line edit is the combo's, a grid's cell editor the grid's,
    // whose columns declare their rules; a later box of a span array is read by the rule its
    // first box declares.)
    static bool InGrid(const QWidget& box) {
        for (const QWidget* w = box.parentWidget(); w != nullptr; w = w->parentWidget()) {
            if (dynamic_cast<const forms::SpreadGrid*>(w) != nullptr) {
                return true;
            }
        }
        return false;
    }
    static std::vector<std::string> TypedButUndeclared(QWidget& form) {
        std::vector<std::string> names;
        const FieldRules* rules = FieldRules::Of(form);
        for (QLineEdit* box : form.findChildren<QLineEdit*>()) {
            if (box->isReadOnly() || InGrid(*box)) {
                continue;
            }
            // An editable list takes typing in its own line: the list's name declares it.
            const auto* list = qobject_cast<const QComboBox*>(box->parentWidget());
            const QString name = list != nullptr ? list->objectName() : box->objectName();
            if (form.objectName() == QStringLiteral("frmCmdDxfout") &&
                name == QStringLiteral("cmbScale")) {
                continue; // the export scale, a ratio read whole and tried apart
            }
            const QString first = name.section(QLatin1Char('('), 0, 0) + QStringLiteral("(0)");
            const bool byFirst = form.objectName() == QStringLiteral("frmBlSetSpan") &&
                                 name.endsWith(QLatin1Char(')')) && rules != nullptr &&
                                 rules->Find(first) != nullptr;
            if (rules == nullptr || (rules->Find(name) == nullptr && !byFirst)) {
                names.push_back(name.toStdString());
            }
        }
        return names;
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
    std::map<std::string, std::set<std::string>> m_kinds; // how each dialog refused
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
            // 値の修正 reads a formula its rule takes as typed.
            d.SetText("txtCulFloor", u"3.00*4.00+1.00");
            d.Click("cmdEdit");
            EXPECT_FALSE(d.IsShown());
        });
        dialog.ShowModal();
        dialog.Unload();
        EXPECT_EQ(CurrentRoomValues.sFormulaArea, u"3.00*4.00+1.00");
        EXPECT_DOUBLE_EQ(CurrentRoomValues.dFloorArea, 13.0);
        CurrentRoomValues = roomValues;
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
            // 部屋表示設定, behind 領域線の変更: the room's own width, name height and font.
            Seam().AnswerForm("frmCmdRoomDataEditAttr", [&](FormDriver& a) {
                a.SetText("txtLinewidth", u"1");
                a.SetText("txtTextSize", u"250");
                a.SetText("cmbRoomNameTextFont", u"ＭＳ ゴシック");
                TryFields(a, "frmCmdRoomDataEditAttr", [&] { a.Click("cmdOK"); });
                a.Click("cmdCancel");
            });
            d.Click("cmdAttr");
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
            d.SetText("cmbScale", u"1/100");
            TryFields(d, "frmCmdDxfout", [&] { d.Click("cmdOK"); });
            d.Click("cmdCancel");
        });
        dialog.ShowModal();
        EXPECT_FALSE(dialog.IsOK());
    }

    // 縮尺補正's corrected length, within the range the command gives for the picked line.
    {
        frmScaleCom dialog;
        dialog.Load();
        dialog.SetLengthRange(1.0, 1000000.0);
        dialog.txtInput->setText(QStringLiteral("3000"));
        Seam().AnswerForm("frmScaleCom", [&](FormDriver& d) {
            TryFields(d, "frmScaleCom", [&] { d.Click("cmdOK"); });
            d.Click("cmdCancel");
        });
        dialog.ShowModal();
        EXPECT_EQ(dialog.g_nPram(), frmScaleCom::Cancelled);
        dialog.Unload();
    }

    // The opening dialogs of the list: the places count and the opening height.
    {
        frmCmdAperture dialog;
        dialog.Load();
        Seam().AnswerForm("frmCmdAperture", [&](FormDriver& d) {
            TryFields(d, "frmCmdAperture", [&] { d.Click("cmdOK"); });
            d.Click("cmdCancel");
        });
        dialog.ShowModal();
        EXPECT_EQ(dialog.m_nExitCode, frmCmdAperture::ExitCancel);
        dialog.Unload();
    }
    {
        frmCmdApertureHeight dialog;
        dialog.Load();
        dialog.txtHeight->setText(QStringLiteral("2000"));
        Seam().AnswerForm("frmCmdApertureHeight", [&](FormDriver& d) {
            TryFields(d, "frmCmdApertureHeight", [&] { d.Click("cmdOK"); });
            d.Click("cmdCancel");
        });
        dialog.ShowModal();
        EXPECT_EQ(dialog.m_nExitCode, frmCmdApertureHeight::ExitCancel);
        dialog.Unload();
    }

    // 建具情報変更's count of the fitting.
    {
        frmCmdAddFitsData dialog;
        dialog.Load();
        dialog.SetFitData(u"AW1", 2);
        Seam().AnswerForm("frmCmdAddFitsData", [&](FormDriver& d) {
            TryFields(d, "frmCmdAddFitsData", [&] { d.Click("cmdOK"); });
            d.Click("cmdCancel");
        });
        dialog.ShowModal();
        EXPECT_TRUE(dialog.gcMark.empty());
        dialog.Unload();
    }

    // 仕上拾い's wall height, on a wall finish of the plan as the takeoff command shows it.
    Seam().AnswerForm("frmCmdGatherMsr", [&](FormDriver& d) {
        d.SelectIndex("cmbPortion", 2);
        takeofftest::GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
        d.SetText("txtWallHeight", u"2400");
        TryFields(d, "frmCmdGatherMsr", [&] { d.Click("cmdOK"); });
        d.Click("cmdCancel");
    });
    f.Harness().Start(static_cast<std::int16_t>(CommandId::GatherMsr));
    f.Harness().Click(2000, 0); // the room
    f.Harness().Esc();
    EXPECT_EQ(f.Harness().Depth(), 0);

    // The measurement's confirmation: its formulas, as the takeoff command and the list's
    // measuring show them.
    {
        frmCmdGather_3 dialog;
        dialog.Load();
        dialog.txtCulFormula->setText(QStringLiteral("(3.00+4.00)*2"));
        Seam().AnswerForm("frmCmdGather_3", [&](FormDriver& d) {
            TryFields(d, "frmCmdGather_3", [&] { d.Click("cmdContinues"); });
            d.Click("cmdCancel");
        });
        dialog.ShowModal();
        EXPECT_FALSE(dialog.IsOK());
        dialog.Unload();
    }
    {
        frmCmdGatherConfirm dialog;
        dialog.Load();
        dialog.txtLengthFormula->setText(QStringLiteral("3.00+4.00"));
        dialog.txtAreaFormula->setText(QStringLiteral("3.00*4.00"));
        dialog.txtCountFormula->setText(QStringLiteral("2"));
        Seam().AnswerForm("frmCmdGatherConfirm", [&](FormDriver& d) {
            TryFields(d, "frmCmdGatherConfirm", [&] { d.Click("cmdContinues"); });
            d.Click("cmdCancel");
        });
        dialog.ShowModal();
        EXPECT_FALSE(dialog.IsOK());
        dialog.Unload();
    }

    // 計算式確認's corrected formulas, two rows shown.
    {
        frmFormulaEdit dialog;
        dialog.setData({u"10.00*2.40", u"3.00*2.40"}, {24.0, 7.2}, {u"壁", u"壁"}, 2, 0);
        Seam().AnswerForm("frmFormulaEdit", [&](FormDriver& d) {
            TryFields(d, "frmFormulaEdit", [&] { d.Click("cmdRet(0)"); });
            d.Click("cmdRet(1)");
        });
        dialog.ShowModal();
        EXPECT_FALSE(dialog.IsOK());
        dialog.Unload();
    }

    // 自動保存設定's interval, with auto-save on (off, the box is disabled).
    {
        bool autoSave = false;
        std::int32_t interval = 0;
        std::int16_t backUp = 0;
        mdlCommon::ReadAutoSaveSettings(autoSave, interval, backUp);
        frmAutoSave dialog;
        dialog.Load();
        Seam().AnswerForm("frmAutoSave", [&](FormDriver& d) {
            d.Click("optAutoSave(0)");
            d.SetText("txtInterval", u"10");
            TryFields(d, "frmAutoSave", [&] { d.Click("cmdOK"); });
            d.Click("cmdCancel");
        });
        dialog.ShowModal();
        bool autoSaveAfter = false;
        std::int32_t intervalAfter = 0;
        std::int16_t backUpAfter = 0;
        mdlCommon::ReadAutoSaveSettings(autoSaveAfter, intervalAfter, backUpAfter);
        EXPECT_EQ(autoSaveAfter, autoSave);
        EXPECT_EQ(intervalAfter, interval);
        EXPECT_EQ(backUpAfter, backUp);
    }

    // The small value dialogs of the measuring and editing commands, each shown as its
    // command shows it: OK and Cancel by their names.
    struct Small {
        forms::Form* Dialog;
        const char* Ok;
        const char* Cancel; // null: the close box cancels
        std::function<void(FormDriver&)> Prepare;
    };
    frmCmdAddDepth depth;
    frmFormulaRect rect;
    frmElmEdit element;
    frmHatchEdit hatch;
    frmLineEdit line;
    frmCmdKasagi coping;
    frmCmdGatherOffsetMode offset;
    frmBlArrayCopy copies;
    frmFormulaPoint points;
    frmBlAddArc arc;
    frmBlAddParaHl parallel;
    frmBlAddPiller column;
    frmBlMovePiller columnShift;
    frmBlEditName gridNames;
    frmBlEditNumber gridCounts;
    frmBlSetNumber newGrid;
    const Small smalls[] = {
        // Both axes in use: a count box that refuses must not leave OK to take the other axis.
        {&newGrid, "cmdOK", "cmdCancel",
         [](FormDriver& d) {
             d.SetText("txtXnumber", u"3");
             d.SetText("txtYnumber", u"4");
         }},
        {&gridNames, "cmdOK", "cmdCancel",
         [](FormDriver& d) {
             d.SetChecked("ckXline", true);
             d.SetChecked("ckYline", true);
         }},
        {&gridCounts, "cmdOK", "cmdCancel",
         [](FormDriver& d) {
             d.SetChecked("ckXline", true);
             d.SetChecked("ckYline", true);
             d.SetText("txtXcnt", u"1");
             d.SetText("txtYcnt", u"2");
         }},
        {&arc, "CmdOK", "CmdCancel", [](FormDriver& d) { d.SetText("txtArcValue", u"1000"); }},
        {&parallel, "CmdOK", "CmdCancel", [](FormDriver& d) { d.SetText("txtOffDist", u"-500"); }},
        {&column, "CmdOK", "CmdCancel",
         [](FormDriver& d) {
             d.SetText("txtSize(0)", u"600");
             d.SetText("txtSize(1)", u"600");
         }},
        {&columnShift, "cmdOK", "cmdCancel",
         [](FormDriver& d) {
             d.SetText("txtXOffset", u"-100");
             d.SetText("txtYOffset", u"0");
         }},
        {&points, "cmdRet(0)", "cmdRet(1)", {}},
        {&copies, "cmdOK", "cmdCancel", [](FormDriver& d) { d.SetText("txtCopyCnt", u"3"); }},
        {&depth, "cmdOK", "cmdCancel", [](FormDriver& d) { d.SetText("txtDepth", u"150"); }},
        {&rect, "cmdRet(0)", "cmdRet(1)", {}},
        {&element, "cmdRet(0)", "cmdRet(1)", {}},
        {&hatch, "cmdRet(0)", "cmdRet(1)", {}},
        {&line, "cmdRet(0)", "cmdRet(1)", {}},
        {&coping, "cmdOK", nullptr, {}},
        {&offset, "cmdOK", "cmdCancel",
         [](FormDriver& d) {
             d.SetChecked("optOffsetAll", true);
             d.SetText("txtOffsetAllDist", u"-50");
         }},
    };
    for (const Small& small : smalls) {
        small.Dialog->Load();
    }
    gridNames.SetName(u"X", u"Y", 1, 1);
    gridCounts.SetEditInf(frmBlEditNumber::AddMode, 3, 3);
    rect.setData(3.5, 2.25);
    element.setData(3, 1, 2, 0);
    hatch.setData(u"斜線", u"普通", 45.0, 3);
    line.setData(4.2);
    points.setData({3.5, 2.25, 4.0}, 3, u"m", false);
    for (const Small& small : smalls) {
        const std::string name = small.Dialog->objectName().toStdString();
        Seam().AnswerForm(name, [&](FormDriver& d) {
            if (small.Prepare) {
                small.Prepare(d);
            }
            TryFields(
                d, name, [&] { d.Click(small.Ok); }, small.Ok);
            if (small.Cancel != nullptr) {
                d.Click(small.Cancel);
            } else {
                d.GetForm().close();
            }
        });
        small.Dialog->ShowModal();
        EXPECT_FALSE(small.Dialog->IsOK()) << name;
        small.Dialog->Unload();
    }

    // The grid-line span editor, as the grid creation shows it: the count dialog on its first
    // activation (three lines each way), then the first span and name box of each axis, whose
    // rules every box of the axis is read by.
    {
        Seam().AnswerForm("frmBlSetSpan", [&](FormDriver& d) {
            for (const char* array : {"txtXSpan", "txtYSpan"}) {
                d.SetText(forms::IndexedName(array, 0), u"3000");
                d.SetText(forms::IndexedName(array, 1), u"3000");
            }
            EXPECT_TRUE(d.Find("cmdOK")->isEnabled()) << "the spans filled";
            TryFields(
                d, "frmBlSetSpan", [&] { d.Click("cmdOK"); }, "cmdOK");
            // A later box of the array is read by the same rule: a name of two lines is refused.
            const QString last = forms::IndexedName("txtXName", 2);
            const std::u16string name = d.Text(last);
            d.SetText(last, u"X\r\n3");
            const std::size_t shown = Seam().Messages().size();
            Seam().AnswerMsgBox(forms::vbOK);
            d.Click("cmdOK");
            EXPECT_EQ(Seam().Messages().size(), shown + 1) << "a name of two lines refused";
            EXPECT_TRUE(d.IsShown());
            d.SetText(last, name);
            d.Click("cmdCancel");
        });
        Seam().AnswerForm("frmBlSetNumber", [](FormDriver& d) {
            d.SetText("txtXnumber", u"3");
            d.SetText("txtYnumber", u"3");
            d.Click("cmdOK");
        });
        frmBlSetSpan spans;
        spans.Load();
        spans.ShowModal();
        EXPECT_FALSE(spans.IsOK());
        spans.Unload();
    }

    // 同時計測, kind by kind, each with the finishes chosen that need every box of the kind (a
    // box no chosen member needs is not read): the column, beam and opening kinds as an
    // elevation offers them, the others as a plan does. A refused W or H shows the 0 its
    // message speaks of; the next value is typed over it.
    {
        using takeofftest::CompositeFinish;
        struct KindPage {
            std::int16_t Mode;
            int Kind;
            std::map<int, CompositeFinish> Grids;
            std::vector<takeofftest::CompositeOpening> Openings;
            std::vector<std::pair<int, const char*>> Tabs; // tab, name in the table
        };
        const KindPage kinds[] = {
            {1, 0, {{0, {u"壁", 1}}}, {}, {{0, "frmSynchroInspection(柱型)"}}},
            {1, 1, {{0, {u"壁", 1}}}, {}, {{0, "frmSynchroInspection(梁型)"}}},
            {1, 2, {{7, {u"壁", 1}}}, {}, {{0, "frmSynchroInspection(開口)"}}},
            {0,
             3,
             {{0, {u"壁", 1}}, {1, {u"壁", 1}}, {2, {u"巾木", 1}}, {3, {u"壁", 1}}},
             {{u"800", u"500", u"1"}},
             {{0, "frmSynchroInspection(手摺壁)"}, {5, "frmSynchroInspection(手摺開口)"}}},
            {0, 4, {{4, {u"床", 1}}, {5, {u"天井", 1}}}, {}, {{0, "frmSynchroInspection(バルコニー)"}}},
            {0,
             5,
             {{6, {u"床", 1}}, {8, {u"壁", 1}}, {1, {u"巾木", 1}}},
             {},
             {{1, "frmSynchroInspection(屋上パラペット)"}}},
        };
        for (const KindPage& kind : kinds) {
            frmSynchroInspection dialog;
            dialog.Load();
            dialog.setData(kind.Mode);
            Seam().AnswerForm("frmSynchroInspection", [&](FormDriver& d) {
                takeofftest::FillCompositeDialog(d, kind.Kind, kind.Grids, {}, kind.Openings);
                for (const auto& [tab, name] : kind.Tabs) {
                    d.GetForm().findChild<QTabBar*>("tabSetting")->setCurrentIndex(tab);
                    TryFields(d, name, [&] { d.Click("cmdRet(0)"); });
                }
                d.Click("cmdRet(1)");
            });
            dialog.ShowModal();
            EXPECT_FALSE(dialog.pb_Ok);
            dialog.Unload();
        }
    }

    EXPECT_EQ(Drawing(), drawing);
    EXPECT_EQ(mdlGlobal::g_sDrawingName, drawingName);
    EXPECT_EQ(CurrentRoomValues.sRoomName, roomValues.sRoomName);
    EXPECT_EQ(CurrentRoomValues.sStair, roomValues.sStair);
    EXPECT_TRUE(Seam().Failures().empty());

    // Every dialog took part, each with the fields it shows.
    // clang-format off
    const std::map<std::string, int> expected = {
        {"基本情報", 3},               {"frmCmdRoomDataSetDlg", 12},  {"frmCmdRoomDataCoarse", 9},
        {"frmCmdRoomDataOut", 9},      {"frmCmdRoomDataEdit", 8},     {"frmCmdRoomDataEditAttr", 3},     {"frmCmdEnvSet(単位別)", 24},
        {"frmCmdEnvSet(部位別)", 47},  {"frmCmdStringChg", 2},        {"frmString(配置)", 3},
        {"frmString(編集)", 2},        {"frmCmdMasterDetail", 3},     {"frmCmdDxfout", 2},
        {"frmScaleCom", 1},            {"frmCmdAperture", 1},         {"frmCmdApertureHeight", 1},
        {"frmCmdAddFitsData", 1},      {"frmCmdAddDepth", 1},         {"frmFormulaRect", 2},
        {"frmElmEdit", 1},             {"frmHatchEdit", 1},           {"frmLineEdit", 1},
        {"frmCmdKasagi", 2},           {"frmCmdGatherOffsetMode", 1}, {"frmCmdGatherMsr", 1},
        {"frmCmdGather_3", 1},         {"frmCmdGatherConfirm", 3},    {"frmFormulaEdit", 2},
        {"frmBlArrayCopy", 1},         {"frmFormulaPoint", 1},        {"frmAutoSave", 1},
        {"frmBlAddArc", 1},            {"frmBlAddParaHl", 1},         {"frmBlAddPiller", 2},
        {"frmBlMovePiller", 2},        {"frmBlEditName", 4},          {"frmBlEditNumber", 2},
        {"frmBlSetNumber", 6},         {"frmBlSetSpan", 4},
        {"frmSynchroInspection(柱型)", 4}, {"frmSynchroInspection(梁型)", 4},
        {"frmSynchroInspection(開口)", 4}, {"frmSynchroInspection(手摺壁)", 4},
        {"frmSynchroInspection(手摺開口)", 3}, {"frmSynchroInspection(バルコニー)", 2},
        {"frmSynchroInspection(屋上パラペット)", 1}};
    // clang-format on
    EXPECT_EQ(m_fields, expected);

    // ---- The offset windows, the user-data viewer and the area change dialog ----
    // Each as its command shows it, with no box taking typing it declares no rule for.
    auto typedButUndeclared = [](QWidget& form) { return TypedButUndeclared(form); };
    {
        const std::size_t elements = f.Document().DrawElements().size();
        f.Harness().Velmora().PushAttr();
        f.Harness().Velmora().SetLayerNameInfo(u"SupportLine", true, true, true);
        ASSERT_GT(f.Harness().Control().AddLine(20000, 0, 21000, 0), 0);
        f.Harness().Velmora().PopAttr();
        const auto withLine = Drawing();

        // オフセット of auxiliary lines: the line picked, every refused distance tried by a
        // click on its side; nothing is made and the command waits for the side.
        f.Harness().Start(static_cast<std::int16_t>(CommandId::BlOffset));
        f.Harness().Click(20500, 0);
        {
            takeofftest::ModelessDriver window(f.Harness(), "frmBlOffset");
            ASSERT_TRUE(window.Found());
            EXPECT_EQ(typedButUndeclared(*window.Window()), std::vector<std::string>{});
            TryFields(*window.Controls(), "frmBlOffset", [&] { f.Harness().Click(20500, 500); });
        }
        f.Harness().Esc();
        EXPECT_EQ(f.Harness().Depth(), 0);
        EXPECT_TRUE(Drawing() == withLine) << "an offset made from a refused distance";
        EXPECT_EQ(f.Document().DrawElements().size(), elements + 1);

        // The user-data viewer on the room's outline: "Save" of a refused record number.
        Seam().AnswerForm("frmDebug", [](FormDriver& d) {
            d.SetText("cmbLayer", u"Room");
            d.Click("cmdLayerSetting");
        });
        f.Harness().Start(static_cast<std::int16_t>(CommandId::Debug));
        bool viewed = false;
        Seam().AnswerForm("frmDebug", [&](FormDriver& d) {
            viewed = true;
            EXPECT_EQ(typedButUndeclared(d.GetForm()), std::vector<std::string>{});
            TryFields(d, "frmDebug", [&] { d.Click("cmdSave"); });
            d.Click("cmdCancel");
        });
        f.Harness().Click(2000, 0);
        if (!viewed) {
            f.Harness().Enter(); // more than one element there: the chosen one shown
        }
        EXPECT_TRUE(viewed);
        EXPECT_EQ(f.Harness().Depth(), 0);
        EXPECT_TRUE(Drawing() == withLine) << "a refused record number written";

        // 面積増減 shows the room and reads nothing back: no box takes typing.
        Seam().AnswerForm("frmCmdPlusMinus", [&](FormDriver& d) {
            m_fields["frmCmdPlusMinus"] += 0;
            EXPECT_EQ(typedButUndeclared(d.GetForm()), std::vector<std::string>{});
            EXPECT_EQ(FieldRules::Of(d.GetForm()), nullptr);
            d.Click("cmdCansel");
        });
        f.Harness().Start(static_cast<std::int16_t>(CommandId::PlusMinus));
        f.Harness().Click(2000, 0);
        EXPECT_EQ(m_fields.count("frmCmdPlusMinus"), 1u);
        for (int i = 0; i < 3 && f.Harness().Depth() > 0; ++i) {
            f.Harness().Esc();
        }
        EXPECT_TRUE(Drawing() == withLine);
    }
    {
        // The offset takeoff's amount window, on a room of the office master: a line of the
        // room picked, every refused amount tried by a click on its side.
        RegisterListCommands();
        takeofftest::PlanBuilder::Options office;
        office.Master = u"事務室";
        f.Plan().Rectangle(30000, 0, 40000, 8000, office);
        const auto before = Drawing();
        Seam().AnswerForm("frmCmdGatherViewEx", [](FormDriver& d) {
            takeofftest::GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
            for (int r = 1; r <= g.RowCount(); ++r) {
                if (g.Cell(GatherCol::PartName, r) == u"巾木") {
                    g.Tick(r);
                    break;
                }
            }
            d.Click("cmdOffset");
        });
        Seam().AnswerForm("frmCmdGatherOffset", [](FormDriver& d) {
            d.SetChecked("optReference", true);
            d.Click("cmdOK");
        });
        f.Harness().Start(static_cast<std::int16_t>(CommandId::GatherViewEx));
        f.Harness().Click(35000, 0);
        ASSERT_EQ(f.Harness().Depth(), 1);
        f.Harness().Click(35000, 0);
        {
            takeofftest::ModelessDriver window(f.Harness(), "frmCmdOffset");
            ASSERT_TRUE(window.Found());
            EXPECT_EQ(typedButUndeclared(*window.Window()), std::vector<std::string>{});
            TryFields(*window.Controls(), "frmCmdOffset", [&] { f.Harness().Click(35000, 500); });
        }
        // Esc gives the picks up; the list comes again and is closed.
        Seam().AnswerForm("frmCmdGatherViewEx", [](FormDriver& d) { d.Click("cmdClose"); });
        for (int i = 0; i < 4 && f.Harness().Depth() > 0; ++i) {
            f.Harness().Esc();
        }
        EXPECT_EQ(f.Harness().Depth(), 0);
        EXPECT_EQ(Seam().PendingAnswers(), 0u);
        EXPECT_TRUE(Drawing() == before) << "a refused amount taken";
    }
    const std::map<std::string, int> mine = {
        {"frmBlOffset", 1}, {"frmDebug", 1}, {"frmCmdPlusMinus", 0}, {"frmCmdOffset", 1}};
    for (const auto& [dialog, count] : mine) {
        EXPECT_EQ(m_fields.count(dialog) == 1 ? m_fields.at(dialog) : -1, count) << dialog;
    }
    EXPECT_TRUE(Seam().Failures().empty());

    int fields = 0;
    for (const auto& [dialog, count] : m_fields) {
        fields += count;
    }
    for (const auto& [dialog, ways] : m_kinds) {
        std::cout << "[ refusals ] " << dialog << ":";
        for (const std::string& way : ways) {
            std::cout << " " << way << ";";
        }
        std::cout << "\n";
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
    // The area pattern is one the pattern file lists (the shipped file names 斜線).
    std::filesystem::copy_file(std::filesystem::path(VT_SOURCE_DIR) / "data" / "HATCH.INI",
                               f.ProgramFolderPath() / "HATCH.INI",
                               std::filesystem::copy_options::overwrite_existing);
    Seam().AnswerForm("frmCmdEnvSet", [&](FormDriver& d) {
        d.SetText("txtRoomNameTextHeight", u"10000");
        d.SetText("txtCalcTextHeight", u"1");
        d.SetText("cmbRoomNameTextFont", u"ＭＳ 明朝");
        d.SetText("txtFitsTextHeight", u"25");
        d.SetText("txtLocationMarkSize", u"450");
        d.SetText("txtHWidth", u"0");
        d.SetText("txtCursorSize", u"999");
        d.SetText("cmbAreaBeam", u"4");
        d.SetText("cmbHatchCoarseness", u"細かい"); // 6 bytes of 7
        d.SetText("cmbAreaHatch", u"斜線");
        d.Click("cmdOK");
        EXPECT_FALSE(d.IsShown());
    });
    frmCmdEnvSet::Open(false);
    runEdit([&](FormDriver& d) {
        d.SetText("cmbStair", storey);
        d.SetText("txtRoomName", name);
        d.SetText("txtPlaceName", place);
        d.SetText("txtPart", u"999");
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
        EXPECT_EQ(d.Text("txtFitsTextHeight"), u"25");
        EXPECT_EQ(d.Text("txtLocationMarkSize"), u"450");
        EXPECT_EQ(d.Text("txtHWidth"), u"0");
        EXPECT_EQ(d.Text("txtCursorSize"), u"999");
        EXPECT_EQ(d.Text("cmbAreaBeam"), u"4");
        EXPECT_EQ(d.Text("cmbHatchCoarseness"), u"細かい");
        EXPECT_EQ(d.Text("cmbAreaHatch"), u"斜線");
        d.Click("cmdCancel");
    });
    frmCmdEnvSet::Open(false);
    runEdit([&](FormDriver& d) {
        EXPECT_EQ(d.Text("cmbStair"), storey);
        EXPECT_EQ(d.Text("txtRoomName"), name);
        EXPECT_EQ(d.Text("txtPlaceName"), place);
        EXPECT_EQ(d.Text("txtPart"), u"999");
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
    EXPECT_EQ(line.Field(7), u"999");
    EXPECT_EQ(line.Field(10), u"100000");
    EXPECT_EQ(line.Field(11), u"0.5");
    EXPECT_TRUE(Seam().Failures().empty());
}

// 環境設定 keeps its sizes, widths, digits and aperture as whole numbers of the settings area
// and its hatch angle as a double. A fraction typed into a box whose setting is whole is refused
// with the box's own rule, in one message, and nothing is stored (a room-name height of "2.4"
// was kept as 2, labels a tenth of the size meant); the angle keeps the fraction as typed, and
// the dialog opened again shows it.
TEST_F(FieldRulesTable, TheSettingsRefuseAFractionTheyWouldKeepWholeAndKeepTheAngleAsTyped) {
    f.Plan().Rectangle(0, 0, 4000, 3000);
    const auto drawing = Drawing();
    const std::u16string fraction = u"2.4";
    std::set<std::string> refused;
    std::set<std::string> decimals;
    Seam().AnswerForm("frmCmdEnvSet", [&](FormDriver& d) {
        for (const char* scheme : {"optSummaryType(0)", "optSummaryType(1)"}) {
            d.SetChecked(scheme, true);
            for (const FieldRules::Field& field : takeofftest::ShownFields(d)) {
                const EnvSetBindings::Binding* binding =
                    EnvSetBindings::FindBinding(field.Control.toStdString());
                if (!field.Number || binding == nullptr) {
                    continue;
                }
                SCOPED_TRACE(takeofftest::FieldName(field));
                const auto stored = DrawingSettingsArea::FieldAt(binding->Position);
                ASSERT_TRUE(stored.has_value());
                if (stored->Kind != FieldKind::Int) {
                    decimals.insert(binding->Control);
                    continue;
                }
                const std::u16string good = d.Text(field.Control);
                d.SetText(field.Control, fraction);
                const std::u16string message = takeofftest::DeclaredMessage(field, fraction);
                EXPECT_FALSE(message.empty()) << "the declaration takes a fraction";
                const std::size_t shown = Seam().Messages().size();
                Seam().AnswerMsgBox(forms::vbOK, message);
                d.Click("cmdOK");
                EXPECT_EQ(Seam().Messages().size(), shown + 1) << "refused with one message";
                EXPECT_TRUE(d.IsShown()) << "the dialog stays open";
                EXPECT_EQ(Seam().PendingAnswers(), 0u) << "taken without a word";
                if (!d.IsShown()) {
                    return;
                }
                d.SetText(field.Control, good);
                refused.insert(binding->Control);
            }
        }
        EXPECT_EQ(Drawing(), drawing) << "a refused fraction changed the drawing";
        d.SetText("txtAngle", fraction);
        d.Click("cmdOK");
        EXPECT_FALSE(d.IsShown());
    });
    frmCmdEnvSet::Open(false);
    EXPECT_TRUE(Seam().Failures().empty());
    // The four sizes, the aperture, the frame width, the four digits and the widths of both
    // schemes; the angle alone keeps a fraction.
    for (const char* box : {"txtRoomNameTextHeight", "txtCalcTextHeight", "txtFitsTextHeight",
                            "txtLocationMarkSize", "txtCursorSize", "txtHWidth", "cmbAreaBeam",
                            "txtLengthLineWidth", "txtHWallLineWidth", "txtRailLineWidth"}) {
        EXPECT_TRUE(refused.contains(box)) << box << " was not tried";
    }
    EXPECT_EQ(decimals, std::set<std::string>{"txtAngle"});
    EXPECT_EQ(ReadDouble(f.Document().ReadDrawingArea(), DrawingSettingsArea::HatchAngle), 2.4);

    Seam().AnswerForm("frmCmdEnvSet", [&](FormDriver& d) {
        EXPECT_EQ(d.Text("txtAngle"), fraction);
        d.Click("cmdCancel");
    });
    frmCmdEnvSet::Open(false);
    takeofftest::ExpectAuditClean(f, "settings after refused fractions");
    EXPECT_TRUE(Seam().Failures().empty());
}

// The takeoff lists' cells edited in place, tried as a user types into them (a click, the text,
// Enter): every declared column on each row that takes input there. A value is refused as typed
// (a number cell takes no letters), or the cell's rule refuses it with one message and the cell
// shows again what the row keeps; the lists shorten a memo longer than its field, with their
// message, as their way of refusing it. Nothing reaches the drawing. The room number batch edit
// is tried by the same driver: its way is the cell's text put back.
std::u16string Digits1e40() {
    return u"1" + std::u16string(40, u'0');
}

class FieldRulesTableLists : public ::testing::Test {
protected:
    void SetUp() override { RegisterListCommands(); }

    forms::ScriptedModalSeam& Seam() { return d.Harness().Dialogs(); }

    std::vector<std::vector<std::uint8_t>> Drawing() {
        std::vector<std::vector<std::uint8_t>> bytes{d.Doc().ReadDrawingArea().Bytes()};
        for (const std::int32_t e : d.Doc().DrawElements()) {
            bytes.push_back(d.Doc().ReadElementArea(e).Bytes());
        }
        return bytes;
    }

    // Tries every declared column of the list's grid on the rows `rows` gives for it.
    void TryCells(FormDriver& form, const std::string& list,
                  const std::map<int, std::vector<int>>& rows) {
        const FieldRules* rules = FieldRules::Of(form.GetForm());
        ASSERT_NE(rules, nullptr) << list << " declares no cell rules";
        auto* grid = form.GetForm().findChild<forms::SpreadGrid*>(QStringLiteral("vaSpread"));
        ASSERT_NE(grid, nullptr);
        for (const FieldRules::Field& field : rules->Fields()) {
            ASSERT_TRUE(rows.count(field.Column) == 1)
                << list << " column " << field.Column << " is declared but not tried";
            ++m_fields[list];
            for (const int row : rows.at(field.Column)) {
                SCOPED_TRACE(list + " column " + std::to_string(field.Column) + " row " +
                             std::to_string(row));
                TryCell(*grid, field, row);
            }
        }
    }

    void TryCell(forms::SpreadGrid& grid, const FieldRules::Field& field, int row) {
        const std::u16string good = grid.GetText(field.Column, row);
        std::vector<std::u16string> values = ValuesFor(field);
        if (field.Number) {
            // A number cell takes digits only: 1e40 as its digits.
            values.push_back(Digits1e40());
        }
        if (field.Record != nullptr) {
            RecordWriters()[field.Record->Key].insert(
                grid.parentWidget() != nullptr && grid.window() != nullptr
                    ? grid.window()->objectName().toStdString() + "." + takeofftest::FieldName(field)
                    : takeofftest::FieldName(field));
        }
        for (const std::u16string& value : values) {
            if (!NoFieldTakes(field, value) && !DeclaredRefusal(field, value) &&
                !RecordRefuses(field, value)) {
                continue;
            }
            SCOPED_TRACE("value \"" + Utf8(value.substr(0, 12)) + "\"");
            EXPECT_TRUE(DeclaredRefusal(field, value)) << "the declaration takes it";
            const auto drawing = Drawing();
            const std::u16string kept = m_kept ? m_kept() : u"";
            ++m_tries;
            const std::size_t shown = Seam().Messages().size();
            const bool silent = m_silent && m_silent(field, value);
            if (!TypeCell(grid, field.Column, row, value, [&] {
                    if (!silent) {
                        Seam().AnswerMsgBox(forms::vbOK);
                    }
                })) {
                // Refused as typed: a number cell takes no letters.
                EXPECT_EQ(grid.GetText(field.Column, row), good);
                EXPECT_TRUE(Drawing() == drawing) << "the drawing changed";
                continue;
            }
            if (Seam().PendingAnswers() > 0) {
                ADD_FAILURE() << "taken without a word";
                return;
            }
            ASSERT_EQ(Seam().Messages().size(), shown + (silent ? 0 : 1))
                << (silent ? "refused by its text put back" : "refused with one message");
            if (m_kept) {
                EXPECT_EQ(m_kept(), kept) << "the dialog's rows changed";
            }
            const bool shortened =
                !silent && field.Text && field.Text->MaxBytes &&
                FieldText::Read(value, *field.Text).Failure == FieldText::Refusal::TooLong;
            if (shortened) {
                // The list's way with a long memo: the cell and the row take it shortened to
                // what the field holds, and the message shows it.
                const std::u16string cut = grid.GetText(field.Column, row);
                EXPECT_EQ(value.rfind(cut, 0), 0u) << "not the typed memo's beginning";
                EXPECT_LE(runtime::AnsiByteLength(cut), *field.Text->MaxBytes);
                EXPECT_NE(Seam().Messages().back().m_Prompt.find(u"調整されます"),
                          std::u16string::npos);
                // The row's memo typed back; what it stored in between is no refusal's doing.
                EXPECT_TRUE(TypeCell(grid, field.Column, row, good));
                continue;
            }
            EXPECT_EQ(grid.GetText(field.Column, row), good) << "the cell keeps the row's";
            EXPECT_TRUE(Drawing() == drawing) << "the drawing changed";
        }
    }

    // Types the text into the cell as a user does (a click, F2 unless the click opened the
    // cell, the text) and, when the cell's editor takes it as typed, ends the edit with Enter
    // after `beforeEnter`; else gives it up with Esc. Whether the editor took it.
    static bool TypeCell(forms::SpreadGrid& grid, int col, int row, std::u16string_view text,
                         const std::function<void()>& beforeEnter = {}) {
        const std::string clicked = forms::gridinput::Click(grid, col, row);
        EXPECT_EQ(clicked, "");
        if (!clicked.empty()) {
            return false;
        }
        if (grid.Editor() == nullptr &&
            grid.OperationMode() != forms::SpreadOperationMode::Normal) {
            // The older list's click after an edit goes back to selecting rows; the next one
            // opens the cell again.
            EXPECT_EQ(forms::gridinput::Click(grid, col, row), "");
        }
        if (grid.Editor() == nullptr) {
            Key(grid.View(), Qt::Key_F2);
        }
        auto* line = qobject_cast<QLineEdit*>(grid.Editor());
        EXPECT_NE(line, nullptr) << "the cell did not open for editing";
        if (line == nullptr) {
            return false;
        }
        const QString wanted = QString::fromStdU16String(std::u16string(text));
        line->selectAll();
        line->insert(wanted);
        if (line->text() != wanted) {
            Key(line, Qt::Key_Escape);
            return false;
        }
        if (beforeEnter) {
            beforeEnter();
        }
        Key(line, Qt::Key_Return);
        if (grid.Editor() != nullptr) {
            Key(grid.Editor(), Qt::Key_Escape);
        }
        return true;
    }
    static void Key(QWidget* target, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

    listtest::ListDrawing d;
    // A grid whose way of refusing a value is to put the cell's text back without a word
    // answers true for it; what the dialog keeps until its OK, as text.
    std::function<bool(const FieldRules::Field&, const std::u16string&)> m_silent;
    std::function<std::u16string()> m_kept;
    std::map<std::string, int> m_fields;
    int m_tries = 0;
};

TEST_F(FieldRulesTableLists, EveryCellEditedInPlaceRefusesEveryBadValueAndChangesNothing) {
    const listtest::OfficeRoom room = listtest::AddOfficeRoom(d);
    takeofftest::ExpectAuditClean(d.Program(), "the office room");
    // A measured row without a formula (a ceiling): its height is its own. The audit takes no
    // row without a formula as finished, so it audits the office room alone.
    d.Figure(u"Area", 1, {{1, 3, u"040", u"001", u"", 0.0, 0, 0.0, 0.0, u""}});
    ASSERT_GT(room.floor, 0);

    // 仕上拾い一覧: the floor row is measured, the skirting an item without takeoff.
    bool listed = false;
    Seam().AnswerForm("frmCmdGatherViewEx", [&](FormDriver& form) {
        listed = true;
        auto* grid = form.GetForm().findChild<forms::SpreadGrid*>(QStringLiteral("vaSpread"));
        ASSERT_NE(grid, nullptr);
        int unformulated = 0;
        for (int r = 1; r <= grid->MaxRows(); ++r) {
            if (grid->GetText(GatherCol::PartName, r) == u"天井" &&
                grid->GetText(GatherCol::Formula, r).empty()) {
                unformulated = r;
            }
        }
        ASSERT_GT(unformulated, 0);
        TryCells(form, "frmCmdGatherViewEx",
                 {{GatherCol::Memo, {1, 2}},
                  {GatherCol::Formula, {1}},
                  {GatherCol::Height, {2, unformulated}},
                  {GatherCol::Factor, {1, 2}}});
        form.Click(QStringLiteral("cmdClose"));
    });
    d.Harness().Start(static_cast<std::int16_t>(CommandId::GatherViewEx));
    d.Harness().Click(5000, 0);
    EXPECT_TRUE(listed);
    EXPECT_EQ(d.Harness().Depth(), 0);

    // The older list: memo and formula of the floor row.
    listed = false;
    Seam().AnswerForm("frmCmdGatherView", [&](FormDriver& form) {
        listed = true;
        TryCells(form, "frmCmdGatherView",
                 {{GatherViewCol::Memo, {1}}, {GatherViewCol::Formula, {1}}});
        form.Click(QStringLiteral("cmdClose"));
    });
    d.Harness().Start(static_cast<std::int16_t>(CommandId::GatherView));
    d.Harness().Click(5000, 0);
    EXPECT_TRUE(listed);
    EXPECT_EQ(d.Harness().Depth(), 0);

    EXPECT_TRUE(Seam().Failures().empty());
    const std::map<std::string, int> expected = {{"frmCmdGatherViewEx", 4},
                                                 {"frmCmdGatherView", 2}};
    EXPECT_EQ(m_fields, expected);
    std::cout << "[ table    ] the lists: " << m_fields.size() << " grids, 6 columns, " << m_tries
              << " tries\n";
}

// The list's height (metres) and factor cells hold what the member master holds for them: up to
// 100 m and a factor of 10000, on a measured row and on an item without takeoff. Past that (up to
// 1e40, typed as its digits) the rule's message, and the row keeps what it had; the bounds
// themselves are taken.
TEST_F(FieldRulesTableLists, TheListsHeightAndFactorAreBoundedAsTheMasters) {
    const listtest::OfficeRoom room = listtest::AddOfficeRoom(d);
    // A measured row without a formula: its height cell takes input (an empty formula saves
    // nothing, so only the refusal is seen there).
    d.Figure(u"Area", 1, {{1, 3, u"040", u"001", u"", 0.0, 0, 0.0, 0.0, u""}});
    Seam().AnswerForm("frmCmdGatherViewEx", [&](FormDriver& form) {
        auto* grid = form.GetForm().findChild<forms::SpreadGrid*>(QStringLiteral("vaSpread"));
        ASSERT_NE(grid, nullptr);
        int unformulated = 0;
        for (int r = 1; r <= grid->MaxRows(); ++r) {
            if (grid->GetText(GatherCol::PartName, r) == u"天井") {
                unformulated = r;
            }
        }
        ASSERT_GT(unformulated, 0);
        struct Case {
            int Col;
            int Row;
            const char16_t* Beyond;
            const char16_t* Bound;
        };
        const Case cases[] = {{GatherCol::Height, 2, u"100.01", u"100"},
                              {GatherCol::Height, unformulated, u"100.01", u"100"},
                              {GatherCol::Factor, 1, u"10000.01", u"10000"},
                              {GatherCol::Factor, 2, u"10000.01", u"10000"}};
        for (const Case& c : cases) {
            for (const std::u16string& beyond : {std::u16string(c.Beyond), Digits1e40()}) {
                SCOPED_TRACE(std::to_string(c.Col) + " " + std::to_string(c.Row) + " " +
                             Utf8(beyond));
                const auto drawing = Drawing();
                const std::u16string kept = grid->GetText(c.Col, c.Row);
                const std::size_t shown = Seam().Messages().size();
                ASSERT_TRUE(TypeCell(*grid, c.Col, c.Row, beyond,
                                     [&] { Seam().AnswerMsgBox(forms::vbOK); }));
                EXPECT_EQ(Seam().PendingAnswers(), 0u) << "taken without a word";
                ASSERT_EQ(Seam().Messages().size(), shown + 1);
                EXPECT_EQ(Seam().Messages().back().m_Prompt,
                          FieldNumber::RangeMessage(0, c.Col == GatherCol::Height ? 100 : 10000));
                EXPECT_EQ(grid->GetText(c.Col, c.Row), kept);
                EXPECT_TRUE(Drawing() == drawing) << "the drawing changed";
            }
            EXPECT_TRUE(TypeCell(*grid, c.Col, c.Row, c.Bound));
            EXPECT_EQ(Seam().PendingAnswers(), 0u);
        }
        form.Click(QStringLiteral("cmdClose"));
    });
    d.Harness().Start(static_cast<std::int16_t>(CommandId::GatherViewEx));
    d.Harness().Click(5000, 0);
    EXPECT_EQ(d.Harness().Depth(), 0);
    namespace T = TakeoffSlotLayout;
    EXPECT_DOUBLE_EQ(ReadDouble(d.Doc().ReadElementArea(room.floor), T::dFactor), 10000.0);
    const MasterRecord items = d.Items(1);
    EXPECT_DOUBLE_EQ(items.Item[1].dHeight, 100.0);
    EXPECT_DOUBLE_EQ(items.Item[1].dFactor, 10000.0);
    EXPECT_TRUE(Seam().Failures().empty());
}

// A formula longer than its record field (1024 bytes) typed into the list: the field keeps a key
// to the text and the text lies whole beside it, so nothing is cut; the row, a save and reopen
// and the output file all hold it as typed.
TEST_F(FieldRulesTableLists, AFormulaLongerThanItsRecordFieldIsKeptWhole) {
    const listtest::OfficeRoom room = listtest::AddOfficeRoom(d);
    std::u16string formula = u"10.00*8.00";
    for (int i = 0; i < 150; ++i) {
        formula += u"+0.01-0.01";
    }
    ASSERT_GT(runtime::AnsiByteLength(formula), 1024u);
    Seam().AnswerForm("frmCmdGatherViewEx", [&](FormDriver& form) {
        auto* grid = form.GetForm().findChild<forms::SpreadGrid*>(QStringLiteral("vaSpread"));
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(TypeCell(*grid, GatherCol::Formula, 1, formula));
        EXPECT_EQ(grid->GetText(GatherCol::Formula, 1), formula);
        form.Click(QStringLiteral("cmdClose"));
    });
    d.Harness().Start(static_cast<std::int16_t>(CommandId::GatherViewEx));
    d.Harness().Click(5000, 0);
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(d.StoredFormula(room.floor, 0), formula);
    EXPECT_NEAR(d.StoredArea(room.floor, 0), 80.0, 1e-9);
    takeofftest::ExpectAuditClean(d.Program(), "a long formula typed");

    takeofftest::TakeoffFixture& f = d.Program();
    f.Harness().Start(91);
    f.Harness().Start(88);
    ASSERT_TRUE(Seam().Failures().empty());
    Seam().AnswerFileDialog({QString::fromStdString(f.DrawingFilePath().string()).toStdU16String()});
    f.Harness().Start(93);
    ASSERT_EQ(f.Harness().Depth(), 0);
    takeofftest::ExpectAuditClean(f, "reopened");
    EXPECT_EQ(d.StoredFormula(room.floor, 0), formula);
    takeofftest::TakeoffFile out;
    std::string error;
    ASSERT_TRUE(out.Read(f.TakeoffFilePath(), &error)) << error;
    bool written = false;
    for (const takeofftest::TakeoffLine& line : out.Lines()) {
        for (std::size_t n = 1; n <= 12; ++n) {
            written = written || line.Field(n) == formula;
        }
    }
    EXPECT_TRUE(written) << "the output file holds the formula whole";
    EXPECT_TRUE(Seam().Failures().empty());
}

// 部屋No一括編集's cells: a room number, name, storey or count its rule refuses goes back to the
// cell's text without a word, as the dialog has always refused them, except a character the
// drawing cannot keep, which its message names; the rows the dialog would write stay as they were.
TEST_F(FieldRulesTableLists, TheRoomNumberBatchEditPutsBackWhatItsCellsRefuse) {
    takeofftest::PlanBuilder::Options options;
    options.RoomNo = u"3";
    options.Name = u"事務室";
    d.Program().Plan().Rectangle(0, 0, 4000, 3000, options);
    bool shown = false;
    Seam().AnswerForm("frmCmdRoomNoBatchEdit", [&](FormDriver& form) {
        shown = true;
        auto& dialog = dynamic_cast<frmCmdRoomNoBatchEdit&>(form.GetForm());
        m_silent = [](const FieldRules::Field& field, const std::u16string& value) {
            return !field.Text ||
                   FieldText::Read(value, *field.Text).Failure != FieldText::Refusal::NotHeld;
        };
        m_kept = [&dialog] {
            std::u16string rows;
            for (const RoomNoRow& row : dialog.Rows()) {
                rows += runtime::CStr(row.RoomNo) + u"|" + row.Name + u"|" + row.Storey + u"|" +
                        runtime::CStr(row.Count) + (row.Changed ? u"*\n" : u"\n");
            }
            return rows;
        };
        TryCells(form, "frmCmdRoomNoBatchEdit", {{1, {1}}, {4, {1}}, {5, {1}}, {6, {1}}});
        form.Click(QStringLiteral("cmdCancel"));
    });
    d.Harness().Start(static_cast<std::int16_t>(CommandId::RoomNoBatchEdit));
    EXPECT_TRUE(shown);
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(m_fields, (std::map<std::string, int>{{"frmCmdRoomNoBatchEdit", 4}}));
    EXPECT_TRUE(Seam().Failures().empty());
}

} // namespace fieldrulestabletest

namespace fieldrulestabletest {

// Every record and settings field an estimator fills has one rule, declared beside its record
// (RecordFieldRules), and every writer of the field reads by it: the dialog boxes and grid
// columns of the forms that fill it, the item paste of the list (項目貼付) and the import of
// the member master file. The bad and good values come from the record field table of the
// harness, written from what each record holds, not from any writer's declaration. Fails on a
// field of the table the program declares no rule for, a declared field the table does not
// know, a writer whose rule takes what the field's rule refuses (or the reverse), a box of the
// same name declared in one form for a record field and in another by a rule of its own, and a
// field no writer fills. The walks of the dialogs and lists above type the same values into the
// writers as a user does.
class RecordFieldRulesTable : public FieldRulesTable {
protected:
    // Whether the writer's rule reads every value of the table as the record field's rule does:
    // the same values taken, and as the same number.
    static std::string ReadsByAnother(const FieldRules::Field& writer, const RecordFieldRule& record,
                                      const takeofftest::RecordFieldValues& values) {
        std::vector<std::u16string> all = values.Bad;
        all.insert(all.end(), values.Good.begin(), values.Good.end());
        for (const std::u16string& value : all) {
            if (writer.Number.has_value() != record.Number.has_value()) {
                return "a number where the field keeps a text, or the reverse";
            }
            if (record.Number) {
                const FieldNumber::Reading a = FieldNumber::Read(value, *writer.Number);
                const FieldNumber::Reading b = FieldNumber::Read(value, *record.Number);
                if (a.Ok() != b.Ok() || (a.Ok() && a.Value != b.Value)) {
                    return "reads \"" + Utf8(value) + "\" otherwise";
                }
            } else if (FieldText::Read(value, *writer.Text).Ok() !=
                       FieldText::Read(value, *record.Text).Ok()) {
                return "reads \"" + Utf8(value) + "\" otherwise";
            }
        }
        return {};
    }
};

TEST_F(RecordFieldRulesTable, EveryWriterOfEveryRecordFieldReadsByItsOneRule) {
    // The table and the program's declarations name the same fields.
    std::map<std::string, const RecordFieldRule*> declared;
    for (const RecordFieldRule* field : RecordFieldRules::All()) {
        declared[field->Key] = field;
        EXPECT_TRUE(field->Number.has_value() != field->Text.has_value())
            << field->Key << " declares no rule, or two";
        EXPECT_NE(takeofftest::RecordValuesOf(field->Key), nullptr)
            << field->Key << " has a rule but no values in the record table";
    }
    std::map<std::string, std::set<std::string>> writers;
    for (const takeofftest::RecordFieldValues& values : takeofftest::RecordFieldTable()) {
        SCOPED_TRACE(values.Key);
        ASSERT_EQ(declared.count(values.Key), 1u) << "a record field without a rule";
        const RecordFieldRule& rule = *declared.at(values.Key);
        for (const std::u16string& bad : values.Bad) {
            EXPECT_FALSE(rule.Takes(bad)) << "the rule takes \"" << Utf8(bad) << "\"";
            EXPECT_FALSE(rule.Refusal(bad).empty()) << "refused without a message";
        }
        for (const std::u16string& good : values.Good) {
            EXPECT_TRUE(rule.Takes(good)) << "the rule refuses \"" << Utf8(good) << "\"";
        }
    }

    // The forms that fill record fields, as the program builds them; each field they declare
    // for a record field is a writer of it.
    f.Plan().Rectangle(0, 0, 4000, 3000);
    frmCmdRoomDataSetDlg inside;
    frmCmdRoomDataCoarse misc;
    frmCmdRoomDataOut outside;
    frmCmdRoomDataEdit edit;
    frmCmdRoomDataEditAttr attributes;
    frmCmdRoomNoBatchEdit batch(&f.Harness().View());
    frmCmdEnvSet settings;
    frmCmdGatherViewEx list;
    frmCmdGatherView olderList;
    frmCmdMasterDetail master;
    frmCmdAddFitsData fitting;
    frmCmdKasagi coping;
    const forms::Form* forms[] = {&inside, &misc,   &outside,    &edit,   &attributes,
                                  &batch,  &settings, &list,     &olderList, &master,
                                  &fitting, &coping};
    std::map<QString, std::string> recordOfBox; // a box's name -> the record field it fills
    for (const forms::Form* form : forms) {
        const FieldRules* rules = FieldRules::Of(*form);
        ASSERT_NE(rules, nullptr) << form->objectName().toStdString();
        for (const FieldRules::Field& field : rules->Fields()) {
            if (field.Record != nullptr && field.Column == 0) {
                recordOfBox[field.Control] = field.Record->Key;
            }
        }
    }
    for (const forms::Form* form : forms) {
        for (const FieldRules::Field& field : FieldRules::Of(*form)->Fields()) {
            const std::string writer =
                form->objectName().toStdString() + "." + takeofftest::FieldName(field);
            SCOPED_TRACE(writer);
            if (field.Record == nullptr) {
                EXPECT_TRUE(field.Column > 0 || recordOfBox.count(field.Control) == 0)
                    << "declared by a rule of its own where another form's box of that name "
                       "fills "
                    << recordOfBox[field.Control];
                continue;
            }
            const takeofftest::RecordFieldValues* values =
                takeofftest::RecordValuesOf(field.Record->Key);
            ASSERT_NE(values, nullptr);
            EXPECT_EQ(ReadsByAnother(field, *field.Record, *values), "")
                << "a writer of " << field.Record->Key << " reads by another rule";
            writers[field.Record->Key].insert(writer);
        }
    }

    // The item paste: every item field it fills is read by its record field's rule, a line with
    // a value the rule refuses is refused whole.
    const std::vector<std::u16string> good = {u"洋室", u"010", u"001", u"5",  u"0",  u"1",  u"なし",
                                              u"普通", u"0",   u"1",   u"1",  u"",   u"0",  u"0"};
    auto line = [&good](std::size_t column, const std::u16string& value) {
        std::vector<std::u16string> fields = good;
        fields[column] = value;
        return runtime::Join(fields, u"\t");
    };
    for (const mdlMasterIO::MasterItemColumn& column : mdlMasterIO::MasterItemColumns()) {
        const std::string key = column.Field->Key;
        SCOPED_TRACE(key);
        const takeofftest::RecordFieldValues* values = takeofftest::RecordValuesOf(key.c_str());
        ASSERT_NE(values, nullptr);
        for (const bool bad : {true, false}) {
            for (const std::u16string& value : bad ? values->Bad : values->Good) {
                if (value.find_first_of(u"\t\r\n") != std::u16string::npos) {
                    continue; // a separator of the text's fields and lines, not a value
                }
                SCOPED_TRACE("\"" + Utf8(value) + "\"");
                // 項目貼付: the line refused with the paste's message.
                forms::ClipboardSetText(line(column.Index, value));
                const std::size_t shown = Seam().Messages().size();
                if (bad) {
                    Seam().AnswerMsgBox(forms::vbOK);
                }
                mdlMasterIO::PasteClipFromClipboard();
                EXPECT_EQ(mdlMasterIO::ClipCount(), bad ? 0 : 1);
                EXPECT_EQ(Seam().Messages().size(), shown + (bad ? 1 : 0));
                EXPECT_EQ(Seam().PendingAnswers(), 0u);
            }
        }
        writers[key].insert("項目貼付 (クリップボードの" + std::to_string(column.Index + 1) + "列目)");
    }
    mdlMasterIO::ResetClip();

    // The member master file's import (RLMST.DAT, read by the master dialogs and the room
    // definitions): a file whose item holds a value the field's rule refuses is refused whole,
    // naming that field; one it takes gives the number the rule reads and writes back as it.
    for (const mdlMasterIO::MasterItemColumn& column : mdlMasterIO::MasterItemColumns()) {
        const RecordFieldRule& rule = *column.Field;
        SCOPED_TRACE(rule.Key);
        const takeofftest::RecordFieldValues* values = takeofftest::RecordValuesOf(rule.Key);
        ASSERT_NE(values, nullptr);
        for (const bool bad : {true, false}) {
            for (const std::u16string& value : bad ? values->Bad : values->Good) {
                bool holdable = true;
                cp932::FromWide(value, &holdable);
                if (value.find_first_of(u"\t\r\n") != std::u16string::npos || !holdable) {
                    continue; // a separator of the file's fields and lines, or no text of it
                }
                SCOPED_TRACE("\"" + Utf8(value) + "\"");
                std::u16string item = line(column.Index, value);
                item.replace(0, item.find(u'\t'), u"True");
                const std::string file = cp932::FromWide(u"洋室\r\n " + item + u"\r\n");
                std::vector<MasterRecord> read;
                std::vector<mdlMasterIO::MasterFileProblem> problems;
                const std::int16_t count = mdlMasterIO::ParseMasterText(file, read, &problems);
                if (bad) {
                    if (count != 0 || problems.size() != 1u) {
                        ADD_FAILURE() << "the master file's import takes what the field's rule "
                                         "refuses: it reads by a rule of its own";
                        continue;
                    }
                    EXPECT_EQ(problems[0].nField, static_cast<std::int32_t>(column.Index + 1));
                    EXPECT_EQ(problems[0].sField, rule.Label);
                    EXPECT_EQ(problems[0].sReason, rule.Refusal(value))
                        << "refused by another rule than the field's";
                    continue;
                }
                if (count != 1 || !problems.empty() || read[0].nCount != 1) {
                    ADD_FAILURE() << "the master file's import refuses what the field's rule "
                                     "takes: it reads by a rule of its own";
                    continue;
                }
                const MasterItem& got = read[0].Item[0];
                // The item's field that the line's field fills.
                const std::map<std::size_t, std::u16string> texts = {
                    {1, got.sPartsCode}, {2, got.sFinishCode}, {11, got.sMemo}};
                const std::map<std::size_t, double> numbers = {{12, got.dHeight},
                                                               {13, got.dFactor}};
                if (rule.Number) {
                    EXPECT_EQ(numbers.at(column.Index), FieldNumber::Read(value, *rule.Number).Value);
                } else {
                    EXPECT_EQ(texts.at(column.Index), value);
                }
                // What the program writes of it, it reads again as it.
                std::vector<MasterRecord> back;
                EXPECT_EQ(mdlMasterIO::ParseMasterText(mdlMasterIO::MasterFileText(1, read), back,
                                                       &problems),
                          1);
                EXPECT_TRUE(problems.empty());
                EXPECT_EQ(back[0].Item[0], got);
            }
        }
        writers[rule.Key].insert("マスター情報の読込 (RLMST.DATの仕上げの行の" +
                                 std::to_string(column.Index + 1) + "番目の項目)");
    }

    // The walks above found these too, as a user reaches them.
    for (const auto& [key, found] : RecordWriters()) {
        writers[key].insert(found.begin(), found.end());
    }
    // A formula cell writes the formula's value with its text (bounded where the cell is read;
    // the list tests type the values beyond it).
    for (const std::string& formula : writers[RecordFieldRules::Formula().Key]) {
        writers[RecordFieldRules::FormulaValue().Key].insert(formula + " (its value)");
    }
    for (const takeofftest::RecordFieldValues& values : takeofftest::RecordFieldTable()) {
        const std::set<std::string>& found = writers[values.Key];
        EXPECT_FALSE(found.empty()) << values.Key << " has no writer";
        std::cout << "[ writers  ] " << values.Key << ":";
        for (const std::string& writer : found) {
            std::cout << " " << writer << ";";
        }
        std::cout << "\n";
    }
    EXPECT_TRUE(Seam().Failures().empty());
}

} // namespace fieldrulestabletest
