// The label, comment and note edits (コメント編集, 注記編集) rebuild the string they edit. One
// that comes out as the string it replaces (its text kept, a scale that rounds back to its size
// in the control's tenths, a move onto its own place) changes nothing and records no undo step;
// a real change records exactly one, which Undo takes back whole. The audit runs after each.
#include "DraftingFixture.h"

#include "harness/TakeoffAudit.h"

#include "drafting/StringLook.h"

#include "document/VelmoraDocumentControl.h"

#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QString>

#include <algorithm>
#include <tuple>

namespace {

using draftingscenario::DraftingOnTakeoff;
using draftingscenario::Text;
using forms::FormDriver;

enum class Target { RoomLabel, FormulaLabel, Comment };
enum class Move { None, OwnPlace, Elsewhere };

struct Case {
    const char* name;
    CommandId command;
    Target target;
    std::u16string text; // empty: the text is kept
    const char16_t* scale; // nullptr: a scale that rounds back to the string's size
    Move move;
    bool changes;
};

class EditChangesNothing : public DraftingOnTakeoff {
protected:
    void SetUp() override {
        ASSERT_GT(MakeRoom().RecordNo, 0);
        H().Dialogs().AnswerForm("frmString", [](FormDriver& d) {
            d.SetText("txtStr", u"要確認");
            d.Click("cmdRet(0)");
        });
        H().Dialogs().AnswerForm("frmString", [](FormDriver& d) { d.Click("cmdRet(1)"); });
        Run(CommandId::StringPut);
        H().Click(2000, 12000);
        ASSERT_EQ(Texts(u"String").size(), 1u);
        ASSERT_FALSE(Labels().empty());
        ExpectDialogsUsed();
    }

    Text Of(Target target) {
        switch (target) {
        case Target::RoomLabel: return Texts(u"RoomName").at(0);
        case Target::FormulaLabel: return Labels().at(0);
        case Target::Comment: return Texts(u"String").at(0);
        }
        return {};
    }
    // The string's points.
    void Points(std::int32_t e, std::vector<double>& xs, std::vector<double>& ys) {
        const auto element = H().Control().GetDrawElement(e);
        ASSERT_TRUE(element);
        std::int16_t count = 0;
        QString text;
        element->GetTextStringData(count, 0, nullptr, nullptr, text);
        ASSERT_GT(count, 0);
        xs.assign(static_cast<std::size_t>(count), 0.0);
        ys.assign(xs.size(), 0.0);
        element->GetTextStringData(count, count, xs.data(), ys.data(), text);
    }
    // A scale other than 1 that leaves the string's height and width, in tenths, as they are.
    std::u16string RoundingBackScale(std::int32_t e) {
        CVelmoraCtrl& c = H().Control();
        c.PushAttr();
        c.SetElmAttr(e);
        const std::int32_t size = std::max(c.GetTextHeight(), c.GetTextWidth());
        c.PopAttr();
        return QString::number(1.0 + 0.25 / size, 'g', 17).toStdU16String();
    }

    // Every string as the user sees it, with its element number when asked (an edit that
    // changes nothing leaves the very elements; an undone one brings back their likeness).
    using Facts = std::vector<std::tuple<std::int32_t, std::u16string, std::u16string, bool>>;
    Facts Read(bool numbers) {
        Facts facts;
        for (const Text& t : Texts()) {
            facts.emplace_back(numbers ? t.Number : 0, t.Layer, t.Value, t.Visible);
        }
        std::sort(facts.begin(), facts.end());
        return facts;
    }

    void Edit(const Case& c) {
        const Text t = Of(c.target);
        double x = 0, y = 0;
        Middle(t.Number, x, y);
        std::vector<double> xs, ys;
        Points(t.Number, xs, ys);
        const std::u16string text = c.text.empty() ? t.Value : c.text;
        const std::u16string scale = c.scale != nullptr ? c.scale : RoundingBackScale(t.Number);
        const bool moves = c.move != Move::None;
        if (c.command == CommandId::StringEdit) {
            H().Dialogs().AnswerForm("frmString", [=](FormDriver& d) {
                d.SetText("txtStr", text);
                d.SetText("txtScale", scale);
                d.SetChecked(moves ? "optMove(0)" : "optMove(1)", true);
                d.Click("cmdRet(0)");
            });
        } else {
            H().Dialogs().AnswerForm("frmCmdStringChg", [=](FormDriver& d) {
                d.SetText("txtString", text);
                d.SetText("txtScale", scale);
                d.SetChecked(moves ? "optYes" : "optNot", true);
                d.Click("cmdOk");
            });
        }
        Run(c.command);
        H().Click(x, y);
        if (c.move == Move::OwnPlace) {
            // コメント編集 moves a string's last point, 注記編集 its anchor (its first).
            if (c.command == CommandId::StringEdit) {
                H().Click(xs.back(), ys.back());
            } else {
                H().Click(xs.front(), ys.front());
            }
        } else if (c.move == Move::Elsewhere) {
            H().Click(x + 700, y - 500);
        }
    }
};

// The note edit makes a room label anew in the drawing's room-name style: its first edit may
// change the label's own colour, so the cases that change nothing follow a rename.
TEST_F(EditChangesNothing, AnEditThatChangesNothingRecordsNoStepAndARealChangeRecordsOne) {
    const Case cases[] = {
        {"comment edit of the room label, OK", CommandId::StringEdit, Target::RoomLabel, {},
         u"1", Move::None, false},
        {"comment edit of the room label, a scale rounding back", CommandId::StringEdit,
         Target::RoomLabel, {}, nullptr, Move::None, false},
        {"comment edit of a formula label, a scale rounding back", CommandId::StringEdit,
         Target::FormulaLabel, {}, nullptr, Move::None, false},
        {"comment edit of a comment, moved onto its own place", CommandId::StringEdit,
         Target::Comment, {}, u"1", Move::OwnPlace, false},
        {"comment edit of a comment, a scale rounding back, moved onto its own place",
         CommandId::StringEdit, Target::Comment, {}, nullptr, Move::OwnPlace, false},
        {"comment edit of the room label, renamed", CommandId::StringEdit, Target::RoomLabel,
         u"会議室", u"1", Move::None, true},
        {"comment edit of a formula label, scale 2", CommandId::StringEdit,
         Target::FormulaLabel, {}, u"2", Move::None, true},
        {"comment edit of a comment, moved", CommandId::StringEdit, Target::Comment, {}, u"1",
         Move::Elsewhere, true},
        {"note edit of the room label, renamed", CommandId::StringChg, Target::RoomLabel,
         u"応接室", u"1", Move::None, true},
        {"note edit of the room label, OK", CommandId::StringChg, Target::RoomLabel, {}, u"1",
         Move::None, false},
        {"note edit of the room label, a scale rounding back", CommandId::StringChg,
         Target::RoomLabel, {}, nullptr, Move::None, false},
        {"note edit of the room label, moved onto its anchor", CommandId::StringChg,
         Target::RoomLabel, {}, u"1", Move::OwnPlace, false},
        {"note edit of the room label, scale 2", CommandId::StringChg, Target::RoomLabel, {},
         u"2", Move::None, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Facts before = Read(true);
        const Facts seen = Read(false);
        const std::vector<std::u16string> names = RecordNames();
        const std::int32_t undoBefore = H().UndoTarget();
        Edit(c);
        EXPECT_EQ(H().Depth(), 0);
        ExpectDialogsUsed();
        takeofftest::ExpectAuditClean(f, c.name);
        if (!c.changes) {
            EXPECT_EQ(H().UndoTarget(), undoBefore) << "no undo step";
            EXPECT_EQ(Read(true), before) << "the very strings stay";
            EXPECT_EQ(RecordNames(), names);
            continue;
        }
        EXPECT_NE(H().UndoTarget(), undoBefore) << "one undo step";
        const Facts after = Read(false);
        const std::vector<std::u16string> renamed = RecordNames();
        // One Undo takes the whole edit back (the room's name in its records too), one Redo
        // gives it again.
        Run(CommandId::Undo);
        EXPECT_EQ(Read(false), seen);
        EXPECT_EQ(RecordNames(), names);
        takeofftest::ExpectAuditClean(f, std::string("undo of ") + c.name);
        Run(CommandId::Redo);
        EXPECT_EQ(Read(false), after);
        EXPECT_EQ(RecordNames(), renamed);
        takeofftest::ExpectAuditClean(f, std::string("redo of ") + c.name);
    }
}

// A string made anew by scaling about its own point comes back some units in the last place off
// the old one (4050.0000000000036 for 4050, a room label scaled 2400 times): the edits must take
// it for the same string, or they record a step that changes nothing. A shift the drawing can
// show is a change.
TEST_F(EditChangesNothing, StringsApartByTheRoundingOfARebuildAreTheSameString) {
    CVelmoraCtrl& c = H().Control();
    const double x = 4050.0, y = 4600.0;
    const std::int32_t original = c.AddString(1, &x, &y, QStringLiteral("事務室"));
    ASSERT_GT(original, 0);
    for (const auto& [shift, same] : {std::pair{3.6e-12, true}, std::pair{-1e-9, true},
                                      std::pair{0.001, false}, std::pair{1.0, false}}) {
        SCOPED_TRACE(shift);
        const double shifted = x + shift;
        const std::int32_t rebuilt = c.AddString(1, &shifted, &y, QStringLiteral("事務室"));
        ASSERT_GT(rebuilt, 0);
        EXPECT_EQ(StringLook::Same(c, Doc(), rebuilt, original), same);
        EXPECT_EQ(StringLook::Same(c, Doc(), original, rebuilt), same);
    }
}

} // namespace
