// Figure attribute editing from the takeoff list (a double-click in a row's hatch column):
// hatch rows measured by the setting mode, location marks of count rows, through the command
// harness.
#include "HatchPatterns.h"

#include "../window/ListFixture.h"

#include "list/ListCommands.h"
#include "list/frmCmdGatherViewEx.h"

#include "document/DocumentControl.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonHatchPlace.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "harness/GridDriver.h"
#include "harness/TakeoffAudit.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/Screen.h"

#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace listtest {
namespace {

using takeofftest::GridDriver;
namespace T = TakeoffSlotLayout;

constexpr std::int16_t ListCommand = static_cast<std::int16_t>(CommandId::GatherViewEx);
enum Row { Floor = 1, Skirting = 2, Fixtures = 3 };

void OnList(ListDrawing& d, std::function<void(forms::FormDriver&, GridDriver&)> script) {
    d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& f) {
        GridDriver grid(f.GetForm(), QStringLiteral("vaSpread"));
        script(f, grid);
    });
}

frmCmdRoomDataSet* InputWindow() {
    for (forms::Form* form : forms::LoadedForms()) {
        if (form->objectName() == QStringLiteral("frmCmdRoomDataSet")) {
            return static_cast<frmCmdRoomDataSet*>(form);
        }
    }
    return nullptr;
}

struct Look {
    std::int16_t color = 0, type = 0, width = 0, layer = 0;
    bool operator==(const Look&) const = default;
};

// A room with three items (floor, skirting, fixtures) and the hatch patterns.
struct Drawing {
    Drawing() {
        RegisterListCommands();
        WritePatterns(d);
        d.AddRoom(1, u"事務室");
        d.SetItems(1, {ListDrawing::Item(u"010", u"001"), ListDrawing::Item(u"020", u"001"),
                       ListDrawing::Item(u"060", u"001")});
    }
    // The floor row measured by the rectangle (0,0)-(3000,2000) and posted with 終了.
    void MeasureFloor() { MeasureRectangle(Floor); }
    // A row measured by the rectangle (0,0)-(3000,2000) and posted with 終了: the floor gets a
    // hatch and its four lines, the skirting its four lines.
    void MeasureRectangle(int row) {
        OnList(d, [row](forms::FormDriver& f, GridDriver& g) {
            g.Tick(row);
            f.SetChecked(QStringLiteral("optRange"), true);
            f.Click(QStringLiteral("cmdGather"));
        });
        d.Harness().Dialogs().AnswerForm(
            "frmCmdGatherConfirm", [](forms::FormDriver& f) { f.Click(QStringLiteral("cmdEnd")); });
        OnList(d, [](forms::FormDriver& f, GridDriver&) { f.Click(QStringLiteral("cmdClose")); });
        d.Harness().Start(ListCommand);
        d.Harness().Click(5000, 0);
        ASSERT_NE(InputWindow(), nullptr);
        InputWindow()->optKukei->click();
        d.Harness().Click(0, 0);
        d.Harness().Click(3000, 2000);
        ASSERT_EQ(d.Harness().Depth(), 0);
    }
    // The fixtures row counted and posted: four clicks give three marks, as the counting mode
    // takes them.
    void CountFixtures() {
        CVelmoraCtrl& control = d.Harness().Control();
        const std::int32_t line = control.AddLine(-10, 0, 10, 0);
        const double base[] = {0.0};
        ASSERT_NE(control.DefPart(1, &line, 1, base, base, QStringLiteral("CHECK")), 0);
        const std::int32_t gone[] = {line};
        d.Doc().Delete(gone);
        OnList(d, [](forms::FormDriver& f, GridDriver& g) {
            g.Tick(Fixtures);
            f.SetChecked(QStringLiteral("optReference"), true);
            f.Click(QStringLiteral("cmdGather"));
        });
        d.Harness().Start(ListCommand);
        d.Harness().Click(5000, 0);
        for (double x : {1000.0, 2000.0, 3000.0, 4000.0}) {
            d.Harness().Click(x, 1000);
        }
        d.Harness().FunctionKey(8);
        d.Harness().Dialogs().AnswerForm(
            "frmCmdGatherConfirm", [](forms::FormDriver& f) { f.Click(QStringLiteral("cmdEnd")); });
        OnList(d, [](forms::FormDriver& f, GridDriver&) { f.Click(QStringLiteral("cmdClose")); });
        d.Harness().Enter();
        ASSERT_EQ(d.Harness().Depth(), 0);
    }
    // Runs the list with a double-click in the hatch column of the row; `answer` queues the
    // dialogs the edit opens.
    void EditRow(int row, const std::function<void()>& answer) {
        OnList(d,
               [row](forms::FormDriver&, GridDriver& g) { g.DoubleClick(GatherCol::Hatch, row); });
        answer();
        OnList(d, [](forms::FormDriver& f, GridDriver&) { f.Click(QStringLiteral("cmdClose")); });
        d.Harness().Start(ListCommand);
        d.Harness().Click(5000, 0);
        EXPECT_EQ(d.Harness().Depth(), 0);
        EXPECT_EQ(d.Harness().StateLeaks(), "");
    }
    // The live elements carrying detail number `detail` of room 1 in some slot, with their look.
    std::map<std::int32_t, Look> RowFigures(std::int16_t detail) {
        std::map<std::int32_t, Look> found;
        for (std::int32_t n : d.Doc().DrawElements()) {
            if (d.Doc().GetUserAreaInt(n, 0) != 1) {
                continue;
            }
            for (int k = 0; k < T::SlotCount; ++k) {
                if (d.Doc().GetUserAreaInt(n, T::nDetailNum.Position + T::SlotOffset(k)) ==
                    detail) {
                    Look l;
                    d.Doc().GetElementAttr(n, l.color, l.type, l.width, l.layer);
                    found[n] = l;
                    break;
                }
            }
        }
        return found;
    }
    std::int32_t Hatch(const std::map<std::int32_t, Look>& figures) {
        for (const auto& [n, look] : figures) {
            if (d.Doc().ElementType(n) == 15) {
                return n;
            }
        }
        return 0;
    }

    ListDrawing d;
};

// A floor row measured by a rectangle has a hatch (hidden for the item's "なし") and its four
// lines: the hatch dialog opens, not the line dialog. OK rebuilds the hatch with the chosen
// pattern and colour, writes them to the row's item and gives the lines the colour; Cancel
// changes no colour, no element number and no item.
TEST(FigureEdit, TheHatchDialogChangesTheRowOnlyOnOK) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Drawing t;
        ListDrawing& d = t.d;
        t.MeasureFloor();
        const std::map<std::int32_t, Look> before = t.RowFigures(1);
        const std::int32_t hatch = t.Hatch(before);
        ASSERT_NE(hatch, 0);
        ASSERT_EQ(before.size(), 5u);
        t.EditRow(Floor, [&] {
            d.Harness().Dialogs().AnswerForm("frmHatchEdit", [ok](forms::FormDriver& f) {
                EXPECT_EQ(f.Text(QStringLiteral("cmbType")), u"なし");
                if (ok) {
                    f.SetText(QStringLiteral("cmbType"), u"斜線");
                    f.SelectIndex(QStringLiteral("imcColor"), 5);
                }
                f.Click(ok ? QStringLiteral("cmdRet(0)") : QStringLiteral("cmdRet(1)"));
            });
        });
        const std::map<std::int32_t, Look> after = t.RowFigures(1);
        const MasterItem item = d.Items(1).Item[0];
        if (!ok) {
            EXPECT_EQ(after, before);
            EXPECT_EQ(item.nColor, 3);
            EXPECT_EQ(item.sHatchName, u"なし");
            continue;
        }
        const std::int32_t made = t.Hatch(after);
        ASSERT_NE(made, 0);
        EXPECT_NE(made, hatch);
        EXPECT_TRUE(d.Harness().IsDeleted(hatch));
        EXPECT_EQ(after.size(), 5u);
        for (const auto& [n, look] : after) {
            EXPECT_EQ(look.color, 5) << "element " << n;
        }
        std::u16string pattern, density;
        double angle = 0.0;
        ASSERT_TRUE(mdlCommon::GetHatchRecord(made, pattern, density, angle));
        EXPECT_EQ(pattern, u"斜線");
        EXPECT_EQ(item.nColor, 5);
        EXPECT_EQ(item.sHatchName, u"斜線");
        // The rebuilt hatch still carries the row: its area and formula.
        EXPECT_EQ(d.StoredFormula(made, 0), u"3.00*2.00");
        // One Undo takes the edit back whole (the control may number the figures anew).
        d.Harness().Velmora().Undo();
        const std::map<std::int32_t, Look> undone = t.RowFigures(1);
        ASSERT_EQ(undone.size(), before.size());
        for (auto u = undone.begin(), b = before.begin(); u != undone.end(); ++u, ++b) {
            EXPECT_EQ(u->second, b->second);
        }
        ASSERT_TRUE(mdlCommon::GetHatchRecord(t.Hatch(undone), pattern, density, angle));
        EXPECT_EQ(pattern, u"なし");
        EXPECT_EQ(d.Items(1).Item[0].sHatchName, u"なし");
    }
}

// Every figure dialog of the list, closed with キャンセル or confirmed with OK as it opened,
// leaves the drawing as it was: no figure made anew or rewritten, no item written, and no
// undo step, so that the next Undo takes back the measuring.
TEST(FigureEdit, CancelOrAnUnchangedOKLeavesNoUndoStep) {
    struct Case {
        const char* dialog;
        int row;
        std::int16_t detail;
    };
    const Case cases[] = {
        {"frmHatchEdit", Floor, 1},
        {"frmElmEdit", Skirting, 1},
        {"frmPartEdit", Fixtures, 1},
    };
    for (const Case& c : cases) {
        for (const bool ok : {true, false}) {
            SCOPED_TRACE(std::string(c.dialog) + (ok ? ": OK" : ": Cancel"));
            Drawing t;
            ListDrawing& d = t.d;
            if (c.row == Fixtures) {
                t.CountFixtures();
                // Marks as a count of another part category leaves them: the dialog offers no
                // line type or width, and a mark is drawn without them.
                for (const auto& [n, look] : t.RowFigures(c.detail)) {
                    d.Doc().SetElementAttr(n, look.color, 2, 1, look.layer);
                }
            } else {
                t.MeasureRectangle(c.row);
            }
            const std::map<std::int32_t, Look> before = t.RowFigures(c.detail);
            ASSERT_FALSE(before.empty());
            const MasterItem item = d.Items(1).Item[static_cast<std::size_t>(c.row - 1)];
            const std::int32_t step = d.Harness().UndoTarget();
            t.EditRow(c.row, [&] {
                d.Harness().Dialogs().AnswerForm(c.dialog, [ok](forms::FormDriver& f) {
                    f.Click(ok ? QStringLiteral("cmdRet(0)") : QStringLiteral("cmdRet(1)"));
                });
            });
            const std::vector<std::string>& shown = d.Harness().Dialogs().Forms();
            EXPECT_EQ(std::count(shown.begin(), shown.end(), c.dialog), 1);
            EXPECT_EQ(t.RowFigures(c.detail), before);
            const MasterItem now = d.Items(1).Item[static_cast<std::size_t>(c.row - 1)];
            EXPECT_EQ(now.nColor, item.nColor);
            EXPECT_EQ(now.nLineType, item.nLineType);
            EXPECT_EQ(now.nLineWidth, item.nLineWidth);
            EXPECT_EQ(now.nMarkType, item.nMarkType);
            EXPECT_EQ(now.sHatchName, item.sHatchName);
            EXPECT_EQ(now.sHatchCoar, item.sHatchCoar);
            EXPECT_EQ(now.dHatchAngle, item.dHatchAngle);
            EXPECT_EQ(d.Harness().UndoTarget(), step);
            takeofftest::ExpectAuditClean(d.Program(), c.dialog);
        }
    }
}

struct Mark {
    std::u16string name;
    double x = 0.0;
    Look look;
    std::int16_t detail = 0;
};

std::map<std::int32_t, Mark> Marks(Drawing& t, std::int16_t detail) {
    std::map<std::int32_t, Mark> marks;
    for (const auto& [n, look] : t.RowFigures(detail)) {
        if (t.d.Doc().ElementType(n) != 12) {
            continue;
        }
        Mark m;
        std::int16_t pos = 0, count = 0;
        std::vector<double> xs, ys;
        double scale = 0.0, angle = 0.0;
        bool mirrored = false;
        t.d.Doc().GetPartData(n, m.name, pos, count, xs, ys, scale, angle, mirrored);
        m.x = xs.empty() ? -1.0 : xs[0];
        m.look = look;
        m.detail = t.d.Doc().GetUserAreaInt(n, T::nDetailNum.Position);
        marks[n] = m;
    }
    return marks;
}

// The location marks of a count row through the mark dialog: a new colour recolours every mark
// in place (line type and width 0); a new shape replaces each mark where it stood, carrying
// its record, and needs the shape's part file; Cancel changes nothing, and a missing part file
// is named and refuses the change, the item included.
TEST(FigureEdit, TheMarkDialogRecoloursOrReshapesTheRowsMarks) {
    struct Case {
        const char* name;
        bool ok;
        std::int16_t code;  // chosen in the dialog
        std::int16_t color; // chosen in the dialog
        bool partFile;      // CIRCLE.PRT in the program folder
        bool replaced;
        bool refused = false;
    };
    const Case cases[] = {
        {"colour only", true, 9, 6, false, false},
        {"circle", true, 1, 3, true, true},
        {"circle without its part file", true, 1, 3, false, false, true},
        {"Cancel", false, 1, 6, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing t;
        t.CountFixtures();
        if (c.partFile) {
            std::filesystem::copy_file(std::filesystem::path(VT_SOURCE_DIR) / "data" / "CIRCLE.PRT",
                                       t.d.Program().ProgramFolderPath() / "CIRCLE.PRT");
        }
        const std::map<std::int32_t, Mark> before = Marks(t, 1);
        ASSERT_EQ(before.size(), 3u);
        takeofftest::ExpectAuditClean(t.d.Program(), std::string(c.name) + ": counted");
        t.EditRow(Fixtures, [&] {
            t.d.Harness().Dialogs().AnswerForm("frmPartEdit", [c](forms::FormDriver& f) {
                EXPECT_EQ(f.Text(QStringLiteral("cmbLocationMark")), u"レ");
                f.SelectIndex(QStringLiteral("cmbLocationMark"), c.code - 1);
                f.SelectIndex(QStringLiteral("imcColor"), c.color);
                f.Click(c.ok ? QStringLiteral("cmdRet(0)") : QStringLiteral("cmdRet(1)"));
            });
            if (c.refused) {
                t.d.Harness().Dialogs().AnswerMsgBox(
                    forms::vbOK, u"個所マークのファイル「CIRCLE.PRT」が見つからないため、"
                                 u"この項目には個所を記録できません。");
            }
        });
        // The marks made in place of the old ones carry the row's formula on: no formula
        // text is left behind owned by nothing.
        takeofftest::ExpectAuditClean(t.d.Program(), std::string(c.name) + ": marks edited");
        const std::map<std::int32_t, Mark> after = Marks(t, 1);
        ASSERT_EQ(after.size(), 3u);
        const MasterItem item = t.d.Items(1).Item[2];
        if (!c.ok || c.refused) {
            EXPECT_EQ(item.nColor, 3);
            EXPECT_EQ(item.nMarkType, 0);
        } else {
            EXPECT_EQ(item.nColor, c.color);
            EXPECT_EQ(item.nMarkType, c.code);
        }
        auto b = before.begin();
        for (auto a = after.begin(); a != after.end(); ++a, ++b) {
            EXPECT_EQ(a->first != b->first, c.replaced);
            EXPECT_EQ(a->second.name, c.replaced ? u"CIRCLE" : u"CHECK");
            EXPECT_EQ(a->second.x, b->second.x);
            EXPECT_EQ(a->second.detail, b->second.detail);
            EXPECT_EQ(a->second.look.layer, b->second.look.layer);
            if (c.ok && !c.refused && (c.replaced || c.code == 9)) {
                EXPECT_EQ(a->second.look.color, c.color);
            } else {
                EXPECT_EQ(a->second.look, b->second.look);
            }
        }
    }
}

} // namespace
} // namespace listtest

namespace listtest {
namespace {

// A round floor (a hatch bounded by a circle) is rebuilt as a round floor: the circle is
// copied as a circle, so the new pattern takes and the row keeps its record.
TEST(FigureEdit, ARoundHatchIsRebuiltOverItsCircle) {
    Drawing t;
    ListDrawing& d = t.d;
    CVelmoraCtrl& control = d.Harness().Control();
    d.Doc().SetHatchInfo(WidePath(d.Program().ProgramFolderPath() / "HATCH.INI"), u"横線", 0.0,
                         100.0);
    const std::int32_t circle = control.AddCircle(2000, 2000, 1000);
    const std::int32_t boundary[] = {circle};
    const std::int32_t hatch = mdlCommon::AddHatchInOutline(d.Doc(), 0.0, 0.0, 1, boundary);
    ASSERT_GT(hatch, 0);
    d.Doc().Delete(boundary);
    control.AttrDirectChange(hatch, 3, -1, -1, mdlDevelopTools::LayerNoOfName(d.Doc(), u"Area"));
    mdlCommon::FigureRecord record;
    record.nRecNum = 1;
    record.sRoomName = u"事務室";
    TakeoffSlot& s = record.Slots[0];
    s.nDetailNum = 1;
    s.sPartsCode = u"010";
    s.sFinishCode = u"001";
    s.sFormulaArea = u"3.14";
    s.dArea = 3.14;
    s.nMasterIndex = 1;
    ASSERT_TRUE(mdlCommon::WriteFigureRecord(d.Doc(), hatch, record));

    t.EditRow(Floor, [&] {
        d.Harness().Dialogs().AnswerForm("frmHatchEdit", [](forms::FormDriver& f) {
            f.SetText(QStringLiteral("cmbType"), u"斜線");
            f.Click(QStringLiteral("cmdRet(0)"));
        });
    });
    const std::int32_t made = t.Hatch(t.RowFigures(1));
    ASSERT_NE(made, 0);
    EXPECT_NE(made, hatch);
    EXPECT_TRUE(d.Harness().IsDeleted(hatch));
    std::u16string pattern, density;
    double angle = 0.0;
    ASSERT_TRUE(mdlCommon::GetHatchRecord(made, pattern, density, angle));
    EXPECT_EQ(pattern, u"斜線");
    EXPECT_EQ(d.StoredFormula(made, 0), u"3.14");
    // The old hatch's formula text passes to the new one, not left behind owned by nothing.
    takeofftest::ExpectRuleClean(d.Program(), 5, "hatch rebuilt");
    // The audit reads the circle the new hatch is bounded by.
    takeofftest::ExpectRuleClean(d.Program(), 6, "hatch rebuilt", {false, false});
    std::vector<std::int16_t> pieces;
    for (const auto& c : d.Doc().CompElements(made)) {
        if (c.color == 255) {
            pieces.push_back(c.type);
        }
    }
    EXPECT_EQ(pieces, std::vector<std::int16_t>{3});
    // Nothing of the rebuild is left behind.
    for (std::int32_t n : d.Doc().DrawElements()) {
        EXPECT_NE(d.Doc().ElementType(n), 3) << "a stray circle " << n;
    }
}

} // namespace
} // namespace listtest
