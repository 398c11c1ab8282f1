// The drafting aids on a takeoff drawing as an estimator uses them: grid lines, comments, a
// note, the legend, formula labels hidden and shown, auxiliary lines and the delete tools, each
// step undone and redone, the drawing saved and reopened. After every step the takeoff audit is
// clean and every text reads back as it was typed. Beside it, what the scenario rests on: a
// hidden label stays hidden through コメント編集, and a legend placed right after a room is
// reached by the comment delete.
#include "DraftingFixture.h"

#include "harness/TakeoffAudit.h"

#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"

#include "framework/VelmoraAccess.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

namespace {

using draftingscenario::DraftingOnTakeoff;
using draftingscenario::Text;
using forms::FormDriver;

// What a step shows: every string (layer, text, shown) and the number of elements of each
// drafting layer.
struct Facts {
    std::vector<std::tuple<std::u16string, std::u16string, bool>> Strings;
    std::map<std::u16string, std::size_t> Counts;
    bool operator==(const Facts&) const = default;
};

std::string Describe(const Facts& facts) {
    std::string out;
    for (const auto& [layer, text, shown] : facts.Strings) {
        out += QString::fromStdU16String(layer + u":" + text).toStdString() +
               (shown ? "" : " (hidden)") + "\n";
    }
    for (const auto& [layer, count] : facts.Counts) {
        out += QString::fromStdU16String(layer).toStdString() + " " + std::to_string(count) + "\n";
    }
    return out;
}

class DraftingScenario : public DraftingOnTakeoff {
protected:
    Facts Read() {
        Facts facts;
        for (const Text& t : Texts()) {
            facts.Strings.emplace_back(t.Layer, t.Value, t.Visible);
        }
        std::sort(facts.Strings.begin(), facts.Strings.end());
        for (const char16_t* layer : {u"String", u"BaseLine", u"SupportLine", u"RoomName"}) {
            facts.Counts[layer] = CountOn(layer);
        }
        return facts;
    }
    void ExpectFacts(const Facts& got, const Facts& want, const std::string& step) {
        EXPECT_TRUE(got == want) << step << "\ngot:\n"
                                 << Describe(got) << "want:\n"
                                 << Describe(want);
    }
    // The step, its undo and its redo, each followed by the audit; the facts after the step.
    // A step that shows no change (a text edited into itself) says so: it records no undo step.
    Facts Step(const std::string& name, const std::function<void()>& act, bool changes = true) {
        const Facts before = Read();
        const std::int32_t undoBefore = H().UndoTarget();
        act();
        EXPECT_EQ(H().Depth(), 0) << name;
        ExpectDialogsUsed();
        const Facts after = Read();
        EXPECT_EQ(after == before, !changes) << name;
        takeofftest::ExpectAuditClean(f, name);
        if (!changes) {
            EXPECT_EQ(H().UndoTarget(), undoBefore) << name << " records no undo step";
            return after;
        }
        Run(CommandId::Undo);
        ExpectFacts(Read(), before, "undo of " + name);
        takeofftest::ExpectAuditClean(f, "undo of " + name);
        Run(CommandId::Redo);
        ExpectFacts(Read(), after, "redo of " + name);
        takeofftest::ExpectAuditClean(f, "redo of " + name);
        return after;
    }
    // The string of that text on that layer.
    Text Find(const std::u16string& layer, const std::u16string& value) {
        for (const Text& t : Texts(layer)) {
            if (t.Value == value) {
                return t;
            }
        }
        ADD_FAILURE() << "no string " << QString::fromStdU16String(value).toStdString();
        return {};
    }
    // A formula label alone at its place (no other label's extent covers its middle).
    Text LoneLabel() {
        const std::vector<Text> labels = Labels();
        for (const Text& t : labels) {
            double x = 0, y = 0;
            Middle(t.Number, x, y);
            bool alone = true;
            for (const Text& other : labels) {
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                if (other.Number != t.Number && Doc().GetArea(other.Number, x1, y1, x2, y2) &&
                    x >= x1 - 100 && x <= x2 + 100 && y >= y1 - 100 && y <= y2 + 100) {
                    alone = false;
                }
            }
            if (alone) {
                return t;
            }
        }
        ADD_FAILURE() << "no formula label stands alone";
        return {};
    }
    void EditComment(const Text& t, const std::u16string& text) {
        H().Dialogs().AnswerForm("frmString", [=](FormDriver& d) {
            d.SetText("txtStr", text);
            d.SetChecked("optMove(1)", true);
            d.Click("cmdRet(0)");
        });
        double x = 0, y = 0;
        Middle(t.Number, x, y);
        Run(CommandId::StringEdit);
        H().Click(x, y);
    }
    void Hide(const Text& t) {
        double x = 0, y = 0;
        Middle(t.Number, x, y);
        Run(CommandId::FormulaHide);
        H().Click(x, y);
        H().Enter();
    }
    bool IsShown(const std::u16string& layer, const std::u16string& value) {
        return Find(layer, value).Visible;
    }
};

TEST_F(DraftingScenario, AHiddenFormulaLabelStaysHiddenThroughACommentEdit) {
    MakeRoom();
    const Text label = LoneLabel();
    Hide(label);
    ASSERT_FALSE(IsShown(label.Layer, label.Value));
    EditComment(label, label.Value);
    EXPECT_EQ(H().Depth(), 0);
    const std::vector<Text> labels = Labels();
    EXPECT_EQ(std::count_if(labels.begin(), labels.end(),
                            [&](const Text& t) { return t.Value == label.Value; }),
              1);
    EXPECT_FALSE(IsShown(label.Layer, label.Value));
    ExpectDialogsUsed();
    takeofftest::ExpectAuditClean(f, "hidden label edited");
}

TEST_F(DraftingScenario, ALegendPlacedRightAfterARoomIsReachedByTheCommentDelete) {
    MakeRoom();
    const std::size_t comments = CountOn(u"String");
    const std::size_t base = CountOn(u"Read");
    Run(CommandId::ExpNotes);
    H().Click(20000, 10000);
    H().Click(25000, 14000);
    EXPECT_EQ(CountOn(u"String"), comments + 11) << "frame, five labels and five swatches";
    EXPECT_EQ(CountOn(u"Read"), base) << "nothing on the base drawing";
    // A window of コメント削除 over the legend takes it whole, and the room's lines stay.
    const std::size_t outline = CountOn(u"Room");
    Run(CommandId::StringDel);
    H().Click(19000, 9000);
    H().Click(26000, 15000);
    H().Click(-1000, -1000);
    H().Click(11000, 9000);
    H().Esc();
    EXPECT_EQ(CountOn(u"String"), comments);
    EXPECT_EQ(CountOn(u"Room"), outline);
    takeofftest::ExpectAuditClean(f, "legend placed and deleted");
}

TEST_F(DraftingScenario, EveryDraftingAidStepUndoneRedoneSavedAndReopened) {
    const takeofftest::PlanBuilder::Room room = MakeRoom();
    ASSERT_GT(room.RecordNo, 0);
    takeofftest::ExpectAuditClean(f, "room");

    Step("grid lines", [this] {
        H().Dialogs().AnswerForm("frmBlSetSpan", [](FormDriver& d) {
            d.SetText(forms::IndexedName("txtXSpan", 0), u"3000");
            d.SetText(forms::IndexedName("txtXSpan", 1), u"3000");
            d.SetText(forms::IndexedName("txtYSpan", 0), u"4000");
            d.SetText(forms::IndexedName("txtYName", 1), u"Ｙ２′");
            d.Click("cmdOK");
        });
        H().Dialogs().AnswerForm("frmBlSetNumber", [](FormDriver& d) {
            d.SetText("txtXnumber", u"3");
            d.SetText("txtYnumber", u"2");
            d.SetText("txtXname", u"通");
            d.Click("cmdOK");
        });
        Run(CommandId::BlMakeNew);
        H().Click(30000, 0);
    });
    EXPECT_EQ(Find(u"BaseLine", u"通3").Value, u"通3");
    EXPECT_EQ(Find(u"BaseLine", u"Ｙ２′").Value, u"Ｙ２′");

    const std::u16string comment = u"北側壁　要確認①";
    Step("comment", [&] {
        H().Dialogs().AnswerForm("frmString", [&](FormDriver& d) {
            d.SetText("txtStr", comment);
            d.Click("cmdRet(0)");
        });
        H().Dialogs().AnswerForm("frmString", [](FormDriver& d) { d.Click("cmdRet(1)"); });
        Run(CommandId::StringPut);
        H().Click(2000, 12000);
    });
    EXPECT_EQ(Ini(u"StrPut", u"Str"), comment);

    const std::u16string edited = u"南側壁～Ⅱ";
    Step("comment edited", [&] { EditComment(Find(u"String", comment), edited); });

    const std::u16string renamed = u"会議室（大）";
    Step("room renamed on its label", [&] {
        H().Dialogs().AnswerForm("frmCmdStringChg", [&](FormDriver& d) {
            d.SetText("txtString", renamed);
            d.SetChecked("optNot", true);
            d.Click("cmdOk");
        });
        double x = 0, y = 0;
        Middle(room.NameElement, x, y);
        Run(CommandId::StringChg);
        H().Click(x, y);
    });
    for (const std::u16string& name : RecordNames()) {
        EXPECT_EQ(name, renamed);
    }

    Step("legend", [this] {
        Run(CommandId::ExpNotes);
        H().Click(20000, 10000);
        H().Click(25000, 14000);
    });

    const Text label = LoneLabel();
    Step("label hidden", [&] { Hide(label); });
    EXPECT_FALSE(IsShown(label.Layer, label.Value));
    // OK without a change: a new string in the old one's place, hidden as it was.
    Step(
        "hidden label edited", [&] { EditComment(Find(label.Layer, label.Value), label.Value); },
        false);
    EXPECT_FALSE(IsShown(label.Layer, label.Value));
    Step("labels shown", [this] { Run(CommandId::FormulaShow); });
    EXPECT_TRUE(IsShown(label.Layer, label.Value));

    Step("auxiliary lines", [this] {
        Run(CommandId::BlMake2pLine);
        H().Click(0, -3000);
        H().Click(10000, -3000);
        H().Click(10000, -5000);
        H().Esc();
    });
    EXPECT_EQ(CountOn(u"SupportLine"), 2u);
    Step("auxiliary line deleted", [this] {
        Run(CommandId::BlDelete);
        H().Click(5000, -3000);
        H().Enter();
    });
    EXPECT_EQ(CountOn(u"SupportLine"), 1u);

    Step("comment deleted", [&] {
        double x = 0, y = 0;
        Middle(Find(u"String", edited).Number, x, y);
        Run(CommandId::StringDel);
        H().Click(x, y);
        H().Esc();
    });
    const Facts last = Step("legend deleted", [this] {
        Run(CommandId::StringDel);
        H().Click(19000, 9000);
        H().Click(26000, 15000);
        H().Esc();
    });
    EXPECT_EQ(CountOn(u"String"), 0u);

    // Saved, then opened again: every text as it was typed.
    Run(CommandId::FileSave);
    ASSERT_EQ(H().Depth(), 0);
    ResetCurrentRoomValues();
    H().Dialogs().AnswerFileDialog({f.DrawingFilePath().u16string()});
    Run(CommandId::FileOpenQDX);
    ASSERT_EQ(H().Depth(), 0);
    ExpectFacts(Read(), last, "reopened");
    EXPECT_EQ(Find(u"BaseLine", u"Ｙ２′").Value, u"Ｙ２′");
    for (const std::u16string& name : RecordNames()) {
        EXPECT_EQ(name, renamed);
    }
    ExpectDialogsUsed();
    takeofftest::ExpectAuditClean(f, "reopened");
}

} // namespace

namespace {

// 削除 by a window over a takeoff drawing takes the comments (a hidden one too), the legend and
// the auxiliary lines in it, and never the room, its name or its takeoff figures and labels:
// whatever layers the commands before left selectable, the window reaches the same elements,
// and the layer states are as they were afterwards.
TEST_F(DraftingScenario, TheWindowDeleteTakesTheDraftingAidsWhateverLayersWereSelectable) {
    MakeRoom();
    const std::size_t outline = CountOn(u"Room");
    const std::size_t names = CountOn(u"RoomName");
    const std::vector<Text> labels = Labels();
    ASSERT_FALSE(labels.empty());
    for (const bool selectable : {false, true}) {
        SCOPED_TRACE(selectable ? "every layer selectable" : "no layer selectable");
        H().Dialogs().AnswerForm("frmString", [](FormDriver& d) {
            d.SetText("txtStr", u"隠す注記");
            d.Click("cmdRet(0)");
        });
        H().Dialogs().AnswerForm("frmString", [](FormDriver& d) { d.Click("cmdRet(1)"); });
        Run(CommandId::StringPut);
        H().Click(2000, 2000);
        Hide(Find(u"String", u"隠す注記"));
        ASSERT_FALSE(IsShown(u"String", u"隠す注記"));
        Run(CommandId::ExpNotes);
        H().Click(20000, 10000);
        H().Click(25000, 14000);
        Run(CommandId::BlMake2pLine);
        H().Click(-500, 1000);
        H().Click(11000, 1000);
        H().Enter();
        H().Enter();
        ASSERT_EQ(H().Depth(), 0);
        ASSERT_GT(CountOn(u"String"), 0u);
        ASSERT_EQ(CountOn(u"SupportLine"), 1u);
        // The layer states the commands before left behind.
        std::vector<std::tuple<std::u16string, bool, bool, bool>> states;
        for (std::int16_t n = 0; n < 256; ++n) {
            std::u16string name;
            bool a = false, v = false, s = false;
            Doc().GetLayerNoInfo(n, name, a, v, s);
            Doc().SetLayerNoInfo(n, name, a, v, selectable);
            states.emplace_back(name, a, v, selectable);
        }

        Run(CommandId::Delete);
        H().Click(-1000, -1000);
        H().Click(30000, 20000);
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_EQ(CountOn(u"String"), 0u);
        EXPECT_EQ(CountOn(u"SupportLine"), 0u);
        EXPECT_EQ(CountOn(u"Room"), outline);
        EXPECT_EQ(CountOn(u"RoomName"), names);
        EXPECT_EQ(Labels().size(), labels.size());
        for (std::int16_t n = 0; n < 256; ++n) {
            std::u16string name;
            bool a = false, v = false, s = false;
            Doc().GetLayerNoInfo(n, name, a, v, s);
            EXPECT_EQ(std::make_tuple(name, a, v, s), states[static_cast<std::size_t>(n)]) << n;
        }
        takeofftest::ExpectAuditClean(f, "削除 by a window");
        Run(CommandId::Undo);
        EXPECT_EQ(CountOn(u"SupportLine"), 1u);
        EXPECT_FALSE(IsShown(u"String", u"隠す注記"));
        Run(CommandId::Redo);
        EXPECT_EQ(CountOn(u"String"), 0u);
        takeofftest::ExpectAuditClean(f, "削除 undone and redone");
    }
    ExpectDialogsUsed();
}

} // namespace
