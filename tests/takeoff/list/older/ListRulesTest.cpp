// Two rules of the takeoff list: the layer-set column moves a row's figures and formula labels
// to the chosen set, and the formula placement shows the ticked rows as the drawing check does,
// ending the highlight on the first click, Enter or Esc.
#include "../window/ListFixture.h"

#include "list/ListCommands.h"
#include "list/frmCmdGatherViewEx.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"
#include "document/DocumentControl.h"
#include "figures/mdlCommonOrder.h"
#include "framework/CommandId.h"
#include "harness/GridDriver.h"
#include "model/CDrawDatabase.h"
#include "platform/forms/qt/SpreadGrid.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace listtest {
namespace {

using takeofftest::GridDriver;

// The lookup goes from element to layer number to layer name; the three flags are filled by the
// same call and dropped here.
std::u16string LayerName(ListDrawing& d, std::int32_t element) {
    std::u16string name;
    bool active = false, visible = false, selectable = false;
    d.Doc().GetLayerNoInfo(d.Doc().ElementLayer(element), name, active, visible, selectable);
    return name;
}

// A formula label of the detail showing `text` ("formula=value", as the row holds them).
std::int32_t Label(ListDrawing& d, std::int16_t recNo, std::int16_t detail,
                   const QString& text = QStringLiteral("1=1")) {
    const double xs[] = {500.0};
    const double ys[] = {500.0};
    // The count of 1 matches the one-element coordinate arrays. The text has to exist before it
    // can be linked, because the link is made through the number AddString returns.
    const std::int32_t n = d.Harness().Control().AddString(1, xs, ys, text);
    mdlCommon::LinkFormulaText(d.Doc(), n, recNo, detail);
    return n;
}

// The labels of the detail that lie on the layer.
int LabelsOn(ListDrawing& d, std::int16_t detail, const std::u16string& layer) {
    int count = 0;
    for (std::int32_t n : d.Doc().DrawElements()) {
        // The type test keeps the row's figure out of the count: after the move it lies on the
        // same layer as the label, and its own user data could hold the same number at offset 2.
        if (d.Doc().ElementType(n) == 11 && d.Doc().GetUserAreaInt(n, 2) == detail &&
            LayerName(d, n) == layer) {
            ++count;
        }
    }
    return count;
}

// Each case builds its own drawing with one figure and two labels, lets a scripted user choose a
// layer set in row 1 and close the list, then reads the layers back. Only the figure and row 1's
// label may move; the label of detail 2 stays behind even where the figure carries no such detail.
TEST(ListLayerSetColumn, AChoiceMovesTheRowsFiguresAndLabelsAndTheFiguresOtherRowsFollow) {
    struct Case {
        const char* name;
        const char16_t* layer;
        const char16_t* part; // of row 1; an area figure also carries the ceiling as row 2
        const char16_t* choice;
        const char16_t* target;
    };
    // The target is the layer name with the chosen number appended, so Area with 12 gives Area12.
    const Case cases[] = {
        {"area", u"Area", u"010", u"5", u"Area5"},
        {"a set beyond five", u"Area", u"010", u"12", u"Area12"},
        {"length", u"Length", u"020", u"5", u"Length5"},
        {"count", u"Part", u"060", u"5", u"Part5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListDrawing d;
        const std::int32_t outline = d.AddRoom(1, u"事務室");
        const bool area = std::u16string(c.layer) == u"Area";
        std::vector<SlotSpec> specs = {{0, 1, c.part, u"001", u"2", 2, 1}};
        if (area) {
            // The one figure now carries detail 1 in slot 0 and detail 2 in slot 1. It can lie on
            // one layer only, so moving it for row 1 moves it for row 2 as well.
            specs.push_back({1, 2, u"040", u"001", u"3", 3, 2});
            d.SetItems(1, {ListDrawing::Item(c.part, u"001"), ListDrawing::Item(u"040", u"001")});
        } else {
            d.SetItems(1, {ListDrawing::Item(c.part, u"001")});
        }
        const std::int32_t figure = d.Figure(c.layer, 1, specs);
        Label(d, 1, 1, QStringLiteral("2=2"));
        Label(d, 1, 2, QStringLiteral("3=3"));
        frmCmdGatherViewEx w;
        w.Load();
        ASSERT_TRUE(w.SetGatherData(outline, false));
        // The script is queued before ShowModal, which runs it while the list is open. Capturing
        // the case by reference works because the script runs within the same pass of the loop.
        d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [&c](forms::FormDriver& f) {
            GridDriver g(f.GetForm(), QStringLiteral("vaSpread"));
            g.Choose(GatherCol::LayerSet, 1, c.choice);
            f.Click(QStringLiteral("cmdClose"));
        });
        w.ShowModal();
        EXPECT_EQ(LayerName(d, figure), c.target);
        EXPECT_EQ(LabelsOn(d, 1, c.target), 1);
        EXPECT_EQ(LabelsOn(d, 2, c.target), 0); // another row's label stays
        const MasterRecord items = d.Items(1);
        // The choice is text in the grid but a number in the item, so "12" must be stored as 12.
        EXPECT_EQ(items.Item[0].nLayerSet, std::stoi(QString::fromStdU16String(c.choice).toStdString()));
        if (area) {
            // Row 2 shows the new set because its figure moved, while its stored item keeps 1. The
            // grid can still be read here because the form object outlives its modal run.
            EXPECT_EQ(w.vaSpread->GetText(GatherCol::LayerSet, 2), c.choice);
            EXPECT_EQ(items.Item[1].nLayerSet, 1); // only the chosen row's item remembers it
        }
    }
}

class FormulaPutHighlight : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes before any Start by command id. The value stored under 676 is the
        // colour that Highlighted expects to find on the ticked rows' figures.
        RegisterListCommands();
        d.SetDrawingInt(676, CheckColour);
    }
    // Reads the temporary display overrides kept in the control's database, not the element's
    // stored attributes. The database works with indexes, so the public element number is
    // converted first.
    DisplayOverrides Look(std::int32_t element) {
        return Internals(d.Harness().Control())
            .Database()
            .GetDisplayOverrides(ToIndex(ElementNumber{element}));
    }
    bool Highlighted(std::int32_t element) {
        const DisplayOverrides look = Look(element);
        return look.m_Color == CheckColour && look.m_LineType == 1 && look.m_Width == 3;
    }
    // An element counts as not highlighted only when all three overrides are back at -1; one left
    // over fails the check.
    bool OwnLook(std::int32_t element) {
        const DisplayOverrides look = Look(element);
        return look.m_Color == -1 && look.m_LineType == -1 && look.m_Width == -1;
    }
    // Queues the answer for one showing of the list. The script is captured by value because it
    // runs after this function has returned, and the grid driver is built inside because it needs
    // the open form.
    void OnList(std::function<void(forms::FormDriver&, GridDriver&)> script) {
        d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& f) {
            GridDriver grid(f.GetForm(), QStringLiteral("vaSpread"));
            script(f, grid);
        });
    }

    static constexpr std::int16_t CheckColour = 5;
    ListDrawing d;
};

// The three cases run one after another on the same drawing, so each must end with the looks, the
// visibility and the command depth it began with.
TEST_F(FormulaPutHighlight, TheTickedRowsStandOutUntilTheFirstClickEnterOrEsc) {
    struct Case {
        const char* name;
        std::function<void(takeofftest::CommandHarness&)> event;
        bool placing; // the placement still waits after the event
    };
    const Case cases[] = {
        {"click", [](takeofftest::CommandHarness& h) { h.Click(2000, 3000); }, true},
        {"Enter", [](takeofftest::CommandHarness& h) { h.Enter(); }, true},
        {"Esc", [](takeofftest::CommandHarness& h) { h.Esc(); }, false},
    };
    const OfficeRoom room = AddOfficeRoom(d);
    // The row's detail sits in slot 2 here, so a highlight that looked only at the first slot
    // would miss this figure.
    const std::int32_t hidden =
        d.Figure(u"Area", 1, {{2, 1, u"010", u"001", u"10.00*8.00", 80.0, 1}});
    d.Doc().SetElementVisible(hidden, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnList([](forms::FormDriver& f, GridDriver& g) {
            g.Tick(1);
            f.Click(QStringLiteral("cmdFormula"));
        });
        d.Harness().Start(static_cast<std::int16_t>(CommandId::GatherViewEx));
        d.Harness().Click(5000, 0);
        // The list has closed but the command is still running, waiting for the first point of the
        // label.
        ASSERT_EQ(d.Harness().Depth(), 1);
        EXPECT_TRUE(Highlighted(room.floor));
        EXPECT_TRUE(Highlighted(hidden));
        EXPECT_TRUE(d.Doc().GetElementVisible(hidden));
        EXPECT_TRUE(OwnLook(room.wall));
        EXPECT_EQ(d.Harness().Prompt(), u"計算式を配置する点1を指定して下さい。");
        // Other events leave the highlight on.
        d.Harness().MoveCursor(200, 200);
        d.Harness().FunctionKey(9);
        EXPECT_TRUE(Highlighted(room.floor));

        // The closing answer is in place before the event, so the list can be answered whenever it
        // comes back, whether through the event itself or through the later Esc.
        OnList([](forms::FormDriver& f, GridDriver&) { f.Click(QStringLiteral("cmdClose")); });
        c.event(d.Harness());
        // Checked before the placement is ended below, which shows that the event itself removes
        // the highlight. The figure that was made visible for it is hidden again at the same time.
        EXPECT_TRUE(OwnLook(room.floor));
        EXPECT_TRUE(OwnLook(hidden));
        EXPECT_FALSE(d.Doc().GetElementVisible(hidden));
        // After a click or Enter the placement is still waiting, so an extra Esc is needed to
        // bring the depth to 0.
        if (c.placing) {
            d.Harness().Esc();
        }
        EXPECT_EQ(d.Harness().Depth(), 0);
        EXPECT_EQ(d.Harness().StateLeaks(), "");
    }
}

} // namespace
} // namespace listtest
