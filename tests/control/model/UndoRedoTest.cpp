// Undo and redo by edit numbers: a whole editing session step by step (commands, replacing
// edits, attribute changes, deletes, undo, redo, cleared redo, trimmed history, compression),
// the redo records across renumbering, commands that change nothing, the structures that follow
// the deleted flag, the display overrides that follow their elements, the draw order kept
// without a list until it needs one, and the change test.
#include "model/CDrawDatabase.h"
#include "model/CLineElement.h"
#include "draw/CDrawSettings.h"

#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

class GrabRecorder : public ControlFrameServices {
public:
    void FireOnStatusUpdate(std::int16_t, std::int16_t&) override {}
    void RemoveElementGrabPoints(std::int32_t number) override { m_removed.push_back(number); }

    std::vector<std::int32_t> m_removed;
};

class UndoTest : public ::testing::Test {
protected:
    void SetUp() override { m_settings.m_TargetDC = &m_dc; }

    // A line from (x, 0): its start x tells the elements apart.
    ElementNumber Add(double x) {
        m_db.AddElement(std::make_unique<CLineElement>(x, 0, x + 5, 0));
        return ElementNumber{m_db.GetCount()};
    }
    int Delete(std::vector<std::int32_t> numbers) { return m_db.Delete(numbers); }

    // Every entry in index order: start x, "c" colour and "L" layer when not the defaults,
    // "*" when deleted.
    std::string State() const {
        std::ostringstream out;
        for (std::int32_t i = 0; i < m_db.GetCount(); ++i) {
            const auto* line = static_cast<const CLineElement*>(m_db.GetElementAt(ElementIndex{i}));
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            line->GetData(x1, y1, x2, y2);
            out << (i ? " " : "") << x1;
            if (line->GetColor() != 15) {
                out << "c" << int(line->GetColor());
            }
            if (line->GetLayer() != 0) {
                out << "L" << int(line->GetLayer());
            }
            if (m_db.IsDeletedIndex(ElementIndex{i})) {
                out << "*";
            }
            EXPECT_EQ(line->GetElementNumber(), i + 1);
        }
        return out.str();
    }
    // Element numbers in draw order.
    std::vector<std::int32_t> Order() const {
        std::vector<std::int32_t> out;
        for (std::int32_t index : m_db.GetDrawOrder()) {
            out.push_back(index + 1);
        }
        return out;
    }

    CDrawSettings m_settings;
    gdi::RecordingDeviceContext m_dc;
    DrawSettingsScope m_scope{&m_settings};
    GrabRecorder m_control;
    CDrawDatabase m_db{&m_control};
};

TEST_F(UndoTest, EditingSessionStepByStep) {
    // Command 1: three lines.
    Add(0);
    Add(20);
    Add(40);
    m_db.BeginCmd();
    ASSERT_EQ(m_db.GetCurrentEditNumber().value, 2);

    // Command 2: recolour line 1 through its element object, add a line, delete line 3 and
    // change line 2's layer.
    CDrawElement* writable = m_db.MakeWritable(ElementNumber{1});
    ASSERT_NE(writable, nullptr);
    writable->SetColor(5);
    EXPECT_EQ(State(), "0c5 20 40 0*"); // the old object moved to number 4, deleted
    const ElementNumber added = Add(60);
    EXPECT_EQ(m_db.MakeWritable(added), m_db.GetElement(added)); // current command: in place
    EXPECT_EQ(Delete({3}), 1);
    EXPECT_EQ(m_db.AttrChange(0, ElementNumber{2}, -1, -1, -1, 7).value, 6);
    m_db.ZOrder(added, 0);
    EXPECT_EQ(State(), "0c5 20* 40* 0* 60 20L7");
    // The old object of line 1 is drawn right behind its copy, where line 1 was.
    EXPECT_EQ(Order(), (std::vector<std::int32_t>{5, 4, 1, 2, 3, 6}));
    m_db.BeginCmd();

    // Undo command 2: the host's number 1 now names the deleted copy and the line with its old
    // colour lives at number 4.
    ASSERT_EQ(m_db.Undo(), 1);
    EXPECT_EQ(State(), "0c5* 20 40 0 60* 20L7*");
    EXPECT_TRUE(m_db.IsCanUndo());
    EXPECT_TRUE(m_db.IsCanRedo());
    ASSERT_EQ(m_db.Redo(), 1);
    EXPECT_EQ(State(), "0c5 20* 40* 0* 60 20L7");
    EXPECT_FALSE(m_db.IsCanRedo());

    // Command 3: one more line. Undo twice takes back 3 then 2; Redo re-applies 2 first.
    Add(80);
    m_db.BeginCmd();
    ASSERT_EQ(m_db.Undo(), 1);
    ASSERT_EQ(m_db.Undo(), 1);
    EXPECT_EQ(State(), "0c5* 20 40 0 60* 20L7* 80*");
    EXPECT_EQ(m_db.GetUndoneEditNumbers(), (std::vector<std::int32_t>{3, 2}));
    ASSERT_EQ(m_db.Redo(), 1);
    EXPECT_EQ(State(), "0c5 20* 40* 0* 60 20L7 80*");

    // Cleared redo: command 3 stays undone; Redo reports that it did nothing.
    EXPECT_EQ(m_db.ClearRedo(), 1);
    EXPECT_FALSE(m_db.IsCanRedo());
    EXPECT_EQ(m_db.Redo(), 0);
    EXPECT_EQ(State(), "0c5 20* 40* 0* 60 20L7 80*");
    ASSERT_EQ(m_db.Undo(), 1); // command 2 again, not command 3
    EXPECT_EQ(State(), "0c5* 20 40 0 60* 20L7* 80*");
    ASSERT_EQ(m_db.Undo(), 1); // command 1
    EXPECT_EQ(State(), "0c5* 20* 40* 0* 60* 20L7* 80*");
    EXPECT_EQ(m_db.Undo(), 0);
    ASSERT_EQ(m_db.Redo(), 1);
    ASSERT_EQ(m_db.Redo(), 1);
    EXPECT_EQ(State(), "0c5 20* 40* 0* 60 20L7 80*");
    EXPECT_EQ(m_db.Redo(), 0); // the cleared slot of command 3

    // Command 4 with a history of two commands: the two newest commands that still hold a
    // change are kept, 4 and 2 (the cleared command 3 holds none and never comes back), and
    // command 1 is forgotten; nothing deleted in a kept command is freed.
    m_settings.m_UndoCount = 2;
    Add(100);
    m_db.BeginCmd();
    ASSERT_EQ(m_db.GetCurrentEditNumber().value, 5);
    EXPECT_EQ(State(), "0c5 20* 40* 0* 60 20L7 100");
    EXPECT_EQ(Order(), (std::vector<std::int32_t>{5, 4, 1, 2, 3, 6, 7}));
    EXPECT_TRUE(m_db.GetUndoneEditNumbers().empty());
    ASSERT_EQ(m_db.Undo(), 1); // command 4
    EXPECT_EQ(State(), "0c5 20* 40* 0* 60 20L7 100*");
    ASSERT_EQ(m_db.Undo(), 1); // command 2
    EXPECT_EQ(State(), "0c5* 20 40 0 60* 20L7* 100*");
    EXPECT_EQ(m_db.Undo(), 0); // command 1 is forgotten
    ASSERT_EQ(m_db.Redo(), 1);
    EXPECT_EQ(State(), "0c5 20* 40* 0* 60 20L7 100*");

    // Compression frees the deleted elements, numbers by draw order and forgets the history.
    m_db.DispElement(ElementNumber{6}, 9, -1, -1);
    EXPECT_EQ(m_db.Compress(), 1);
    EXPECT_EQ(State(), "60 0c5 20L7");
    EXPECT_EQ(Order(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(m_db.GetDisplayOverrides(ElementIndex{2}).m_Color, 9);
    EXPECT_EQ(m_db.GetCurrentEditNumber().value, 1);
    EXPECT_FALSE(m_db.IsCanUndo());
    EXPECT_FALSE(m_db.IsCanRedo());
    EXPECT_EQ(m_db.Redo(), 0);
}

TEST_F(UndoTest, CommandsAndTheirBoundaries) {
    Add(0);
    m_db.BeginCmd();
    m_db.BeginCmd(); // nothing changed in between
    EXPECT_EQ(m_db.GetCurrentEditNumber().value, 2);
    // Added and deleted within one command: takes no part in undo, and does not use the
    // command.
    const ElementNumber brief = Add(10);
    Delete({brief.value});
    m_db.BeginCmd();
    EXPECT_EQ(m_db.GetCurrentEditNumber().value, 2);
    ASSERT_EQ(m_db.Undo(), 1); // command 1
    EXPECT_EQ(State(), "0* 10*");
    ASSERT_EQ(m_db.Redo(), 1);
    EXPECT_EQ(State(), "0 10*");

    // Delete skips numbers out of range, deleted ones and repeats; an empty list deletes the
    // selection and fails without one.
    EXPECT_EQ(Delete({}), 0);
    EXPECT_EQ(Delete({0, 2, 7, -1}), 1);
    EXPECT_EQ(State(), "0 10*");
    m_db.AddSelect(ElementNumber{1});
    EXPECT_EQ(Delete({}), 1);
    EXPECT_EQ(State(), "0* 10*");
    EXPECT_EQ(m_db.GetSelectCount(), 0);
    EXPECT_EQ(m_db.MakeWritable(ElementNumber{1}), nullptr);
    EXPECT_EQ(m_db.MakeWritable(ElementNumber{3}), nullptr);
}

// A failed command of the host is cancelled: what it changed goes, nothing of it can be
// redone, and a command that changed nothing never takes back the command before it.
TEST_F(UndoTest, CancelTakesBackOnlyTheCurrentCommand) {
    struct Case {
        const char* name;
        std::function<void()> command; // runs after BeginCmd
        int result;
        const char* state; // after CancelCmd
    };
    const Case cases[] = {
        {"three lines added", [this] { Add(20); Add(30); Add(40); }, 1,
         "0 10 20* 30* 40*"},
        {"a line deleted", [this] { Delete({2}); }, 1, "0 10"},
        {"a line replaced by its copy",
         [this] { m_db.MakeWritable(ElementNumber{1})->SetColor(3); }, 1,
         "0c3* 10 0"},
        {"nothing changed", [] {}, 0, "0 10"},
        {"its own change undone already",
         [this] { Add(20); m_db.Undo(); }, 0, "0 10 20*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_db.Clear();
        Add(0);
        Add(10);
        m_db.BeginCmd();
        c.command();
        EXPECT_EQ(m_db.CancelCmd(), c.result);
        EXPECT_EQ(State(), c.state);
        if (c.result == 1) {
            EXPECT_FALSE(m_db.IsCanRedo());
        }
        // The two lines of the command before are still one undo step away.
        m_db.BeginCmd();
        ASSERT_EQ(m_db.Undo(), 1);
        for (std::int32_t i = 0; i < m_db.GetCount(); ++i) {
            EXPECT_TRUE(m_db.IsDeletedIndex(ElementIndex{i})) << State();
        }
    }
}

TEST_F(UndoTest, ACommandCancelledAfterAnUndoLeavesTheUndoneCommandToRedo) {
    Add(0);
    m_db.BeginCmd();
    Add(10); // the command undone
    m_db.BeginCmd();
    ASSERT_EQ(m_db.Undo(), 1);
    ASSERT_EQ(State(), "0 10*");
    // A command refused after adding a line and deleting another: cancelled whole.
    m_db.BeginCmd();
    Add(20);
    Delete({1});
    ASSERT_EQ(m_db.CancelCmd(), 1);
    ASSERT_EQ(State(), "0 10* 20*");
    EXPECT_TRUE(m_db.IsCanRedo());
    ASSERT_EQ(m_db.Redo(), 1);
    EXPECT_EQ(State(), "0 10 20*");
    // Undo then takes back the redone command, and the cancelled one never comes back.
    m_db.BeginCmd();
    ASSERT_EQ(m_db.Undo(), 1);
    EXPECT_EQ(State(), "0 10* 20*");
    ASSERT_EQ(m_db.Redo(), 1);
    EXPECT_EQ(State(), "0 10 20*");
}

TEST_F(UndoTest, ACancelledInPlaceEditOfAnUndoneCommandsElementEndsItsRedo) {
    Add(0);
    m_db.BeginCmd();
    m_db.MakeWritable(ElementNumber{1})->SetColor(3); // the old line moves to number 2
    m_db.BeginCmd();
    ASSERT_EQ(m_db.Undo(), 1);
    ASSERT_EQ(State(), "0c3* 0");
    // A command that edits the line the undo brought back, cancelled: the line is back, but
    // under number 3, and the redo record still names number 2.
    m_db.BeginCmd();
    m_db.MakeWritable(ElementNumber{2})->SetColor(5);
    ASSERT_EQ(State(), "0c3* 0c5 0*");
    ASSERT_EQ(m_db.CancelCmd(), 1);
    ASSERT_EQ(State(), "0c3* 0c5* 0");
    // Redoing would make 1 and 2 live beside 3: the line three times over.
    EXPECT_FALSE(m_db.IsCanRedo());
    EXPECT_EQ(m_db.Redo(), 0);
    EXPECT_EQ(State(), "0c3* 0c5* 0");
    // What is left to undo is the line's own adding, and it comes back by Redo.
    m_db.BeginCmd();
    ASSERT_EQ(m_db.Undo(), 1);
    EXPECT_EQ(State(), "0c3* 0c5* 0*");
    ASSERT_EQ(m_db.Redo(), 1);
    EXPECT_EQ(State(), "0c3* 0c5* 0");
}

TEST_F(UndoTest, RedoAfterTrimmingChangesTheElementsItTookBack) {
    m_settings.m_UndoCount = 1;
    Add(0);
    Add(10);
    m_db.BeginCmd();
    Delete({1});
    m_db.BeginCmd();
    Add(20); // command 3, taken back at once
    Add(30);
    ASSERT_EQ(m_db.Undo(), 1);
    // Trimming with command 3 still to redo frees the line deleted in command 2: everything
    // moves down by one.
    m_db.TrimUndoHistory();
    ASSERT_EQ(State(), "10 20* 30*");
    ASSERT_EQ(m_db.Redo(), 1);
    EXPECT_EQ(State(), "10 20 30");
    ASSERT_EQ(m_db.Undo(), 1); // command 3 again: both lines of it
    EXPECT_EQ(State(), "10 20* 30*");
}

TEST_F(UndoTest, AnUndoneNumberIsNeverUsedAgain) {
    // Work added after an undo, with or without a BeginCmd between, and after an undo of a
    // command that only deleted: it is a step of its own, and it ends the redo history.
    for (const bool begin : {false, true}) {
        SCOPED_TRACE(begin ? "BeginCmd after the undo" : "no BeginCmd after the undo");
        m_db.Clear();
        m_db.Compress();
        Add(0);
        m_db.BeginCmd();
        Delete({1});
        ASSERT_EQ(m_db.Undo(), 1);
        if (begin) {
            m_db.BeginCmd();
        }
        Add(10);
        EXPECT_FALSE(m_db.IsCanRedo());
        ASSERT_EQ(m_db.CancelCmd(), 1);
        EXPECT_EQ(State(), "0 10*");
        m_db.BeginCmd();
        Add(20);
        m_db.BeginCmd();
        ASSERT_EQ(m_db.Undo(), 1);
        EXPECT_EQ(State(), "0 10* 20*");
        ASSERT_EQ(m_db.Undo(), 1);
        EXPECT_EQ(State(), "0* 10* 20*");
    }
}

TEST_F(UndoTest, SlotGenerationChangesOnlyWhenSlotsStopNamingTheirElements) {
    // Steps that keep every slot's element (adding, deleting, replacing, undo, a compression or
    // trimming that moves nothing) keep the generation; Clear and any renumbering change it.
    Add(0);
    Add(10);
    struct Step {
        const char* what;
        std::function<void()> action;
        bool changes;
    };
    const Step steps[] = {
        {"compress, nothing deleted, in index order", [&] { m_db.Compress(); }, false},
        {"add, delete, replace, undo",
         [&] {
             m_db.BeginCmd();
             Add(20);
             Delete({1});
             m_db.MakeWritable(ElementNumber{2});
             m_db.BeginCmd();
             m_db.Undo();
         },
         false},
        {"compress freeing a deleted line", [&] { m_db.Compress(); }, true},
        {"draw order changed, compress",
         [&] {
             m_db.ZOrder(ElementNumber{1}, 1);
             m_db.Compress();
         },
         true},
        {"trimming that frees nothing",
         [&] {
             m_settings.m_UndoCount = 1;
             m_db.BeginCmd();
         },
         false},
        {"trimming that frees a line",
         [&] {
             Delete({1});
             m_db.BeginCmd();
             Add(30);
             m_db.BeginCmd();
             Add(40);
             m_db.BeginCmd();
         },
         true},
        {"clear", [&] { m_db.Clear(); }, true},
    };
    for (const Step& step : steps) {
        const auto before = m_db.GetSlotGeneration();
        step.action();
        EXPECT_EQ(m_db.GetSlotGeneration() != before, step.changes) << step.what;
    }
}

TEST_F(UndoTest, AnUndoneCommandWhoseRedoIsClearedNeverComesBackThroughTrimming) {
    // Two lines whose creation is no longer in the history (edit number 0), as after
    // compression or trimming. Command 1 deletes both, is undone and its redo cleared; command
    // 2 deletes the first again. Once trimming drops the cleared slot, neither line may look
    // like a line made by command 1: a later Undo would delete lines nobody added.
    Add(0);
    Add(10);
    m_db.Compress();
    Delete({1, 2});
    m_db.BeginCmd();
    ASSERT_EQ(m_db.Undo(), 1);
    EXPECT_EQ(m_db.ClearRedo(), 1);
    Delete({1});
    m_settings.m_UndoCount = 2;
    m_db.BeginCmd();
    ASSERT_TRUE(m_db.GetUndoneEditNumbers().empty());
    ASSERT_EQ(m_db.Undo(), 1); // command 2
    EXPECT_EQ(State(), "0 10");
    EXPECT_EQ(m_db.Undo(), 0);
    EXPECT_EQ(State(), "0 10");
}

TEST_F(UndoTest, CommandsThatChangeNothingKeepTheRedoHistory) {
    m_settings.m_UndoCount = 1;
    Add(0);
    m_db.BeginCmd();
    Add(10);
    m_db.BeginCmd();
    ASSERT_EQ(m_db.Undo(), 1);
    const std::int32_t current = m_db.GetCurrentEditNumber().value;

    EXPECT_EQ(Delete({2}), 1); // already deleted
    EXPECT_EQ(Delete({}), 0);
    EXPECT_EQ(m_db.AttrChange(0, ElementNumber{1}, -1, 32, 256, -1).value, 1);
    EXPECT_EQ(m_db.AttrChange(0, ElementNumber{1}, 15, 0, 1, 0).value, 1); // its own values
    EXPECT_EQ(m_db.SetGroup(ElementNumber{1}, "").value, 1);
    std::vector<std::int32_t> none;
    EXPECT_EQ(m_db.EditCopy(none, EditPlacement{}), 0);
    EXPECT_EQ(m_db.EditMove(std::vector<std::int32_t>{2, 9}, EditPlacement{}), 1);
    m_db.BeginCmd();

    EXPECT_EQ(m_db.GetCurrentEditNumber().value, current);
    EXPECT_EQ(State(), "0 10*");
    ASSERT_EQ(m_db.Redo(), 1);
    EXPECT_EQ(State(), "0 10");
}

TEST_F(UndoTest, DerivedStructuresFollowTheDeletedFlag) {
    for (int i = 0; i < 4; ++i) {
        Add(i * 10.0);
    }
    for (int n = 1; n <= 4; ++n) {
        m_db.AddSelect(ElementNumber{n});
    }
    m_db.BeginCmd();
    ASSERT_NE(m_db.MakeWritable(ElementNumber{2}), nullptr); // old object to number 5
    Delete({3});
    EXPECT_EQ(m_control.m_removed, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(m_db.GetSelectionList(), (std::vector<std::int32_t>{0, 3}));
    m_db.BeginCmd();

    m_control.m_removed.clear();
    ASSERT_EQ(m_db.Undo(), 1); // the copy at 2 goes, 3 and 5 come back
    EXPECT_EQ(m_control.m_removed, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(m_db.GetSelectionList(), (std::vector<std::int32_t>{0, 3}));
    m_control.m_removed.clear();
    ASSERT_EQ(m_db.Redo(), 1);
    EXPECT_EQ(m_control.m_removed, (std::vector<std::int32_t>{3, 5}));

    // Trimming renumbers 4 and the copy's old object; their handles would name other elements.
    m_control.m_removed.clear();
    m_settings.m_UndoCount = 0;
    Add(50); // number 6, index 5
    m_db.BeginCmd();
    EXPECT_EQ(State(), "0 10 30 50");
    EXPECT_EQ(m_control.m_removed, (std::vector<std::int32_t>{4, 6}));
    EXPECT_EQ(m_db.GetSelectionList(), (std::vector<std::int32_t>{0, 2}));
}

TEST_F(UndoTest, IsEditedSeesAddedDeletedAndReplacedElements) {
    Add(0);
    Add(10);
    m_db.BeginCmd();
    m_db.EditStart();
    EXPECT_FALSE(m_db.IsEdited());
    const ElementNumber fresh = Add(20);
    EXPECT_TRUE(m_db.IsEdited());

    m_db.EditStart();
    m_db.MakeWritable(fresh)->SetColor(3); // current command: changed in place, not seen
    EXPECT_FALSE(m_db.IsEdited());
    m_db.MakeWritable(ElementNumber{1})->SetColor(3); // earlier command: a new object
    EXPECT_TRUE(m_db.IsEdited());

    m_db.EditStart();
    Delete({2});
    EXPECT_TRUE(m_db.IsEdited());
    m_db.Undo();
    m_db.EditStart();
    EXPECT_FALSE(m_db.IsEdited());
    EXPECT_EQ(m_db.MarkEdited(), 1);
    EXPECT_TRUE(m_db.IsEdited());
}

TEST_F(UndoTest, IsEditedTellsElementsApartWhenTheCountsAgree) {
    // As many entries and live elements as at EditStart, but not the same ones: a line deleted
    // before comes back while another goes.
    Add(0);
    Add(10);
    Add(20);
    m_db.BeginCmd();
    Delete({1});
    m_db.BeginCmd();
    m_db.EditStart();
    ASSERT_EQ(m_db.Undo(), 1);
    EXPECT_TRUE(m_db.IsEdited());
    Delete({2});
    EXPECT_EQ(State(), "0 10* 20");
    EXPECT_TRUE(m_db.IsEdited());

    // Compression that only renumbers (by draw order) keeps the same elements: no change.
    m_db.Clear();
    Add(0);
    Add(10);
    m_db.ZOrder(ElementNumber{1}, 1);
    m_db.EditStart();
    m_db.Compress();
    EXPECT_EQ(State(), "10 0");
    EXPECT_FALSE(m_db.IsEdited());
}

TEST_F(UndoTest, DisplayOverridesStayWithTheirElements) {
    // Few elements have display overrides; whatever keeps them must follow each element to the
    // index it moves to and leave nothing behind at an index that another element takes.
    auto overrides = [this] {
        std::ostringstream out;
        for (std::int32_t i = 0; i < m_db.GetCount(); ++i) {
            const auto* line = static_cast<const CLineElement*>(m_db.GetElementAt(ElementIndex{i}));
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            line->GetData(x1, y1, x2, y2);
            const DisplayOverrides o = m_db.GetDisplayOverrides(ElementIndex{i});
            out << (i ? " " : "") << x1;
            if (o.m_Color != -1 || o.m_LineType != -1 || o.m_Width != -1) {
                out << "o" << o.m_Color << "," << o.m_LineType << "," << o.m_Width;
            }
            if (m_db.IsDeletedIndex(ElementIndex{i})) {
                out << "*";
            }
        }
        return out.str();
    };
    struct Case {
        const char* what;
        std::function<void()> steps;
        const char* expected;
    };
    const Case cases[] = {
        {"trimming frees an overridden line and moves the next one down",
         [&] {
             Add(0);
             Add(10);
             Add(20);
             m_db.DispElement(ElementNumber{2}, 7, -1, -1);
             m_db.DispElement(ElementNumber{3}, -1, 2, 5);
             m_db.BeginCmd();
             Delete({2});
             m_settings.m_UndoCount = 0;
             m_db.BeginCmd();
         },
         "0 20o-1,2,5"},
        {"compression in draw order",
         [&] {
             Add(0);
             Add(10);
             Add(20);
             m_db.DispElement(ElementNumber{1}, 5, -1, -1);
             m_db.DispElement(ElementNumber{3}, 6, -1, -1);
             m_db.ZOrder(ElementNumber{3}, 0);
             Delete({2});
             m_db.Compress();
         },
         "20o6,-1,-1 0o5,-1,-1"},
        {"a copy that replaces a line, undone and redone",
         [&] {
             Add(0);
             m_db.DispElement(ElementNumber{1}, 4, 1, -1);
             m_db.BeginCmd();
             m_db.MakeWritable(ElementNumber{1})->SetColor(3);
             m_db.BeginCmd();
             m_db.Undo();
             m_db.Redo();
         },
         "0o4,1,-1 0o4,1,-1*"},
        {"overrides set back to none, then the line replaced",
         [&] {
             Add(0);
             m_db.DispElement(ElementNumber{1}, 4, -1, -1);
             m_db.DispElement(ElementNumber{1}, -1, -1, -1);
             m_db.BeginCmd();
             m_db.MakeWritable(ElementNumber{1});
         },
         "0 0*"},
        {"a cleared drawing",
         [&] {
             Add(0);
             m_db.DispElement(ElementNumber{1}, 4, -1, -1);
             m_db.Clear();
             Add(10);
         },
         "10"},
    };
    for (const Case& c : cases) {
        m_db.Clear();
        m_settings.m_UndoCount = -1;
        c.steps();
        EXPECT_EQ(overrides(), c.expected) << c.what;
    }
}

TEST_F(UndoTest, DrawOrderIsTheSameWhetherOrNotItWasListedOnTheWay) {
    // A drawing in index order keeps its draw order without a list until it needs one. The
    // same steps on a database whose list is asked for after every step (so it always has one)
    // must leave every element at the same place in the draw order.
    auto line = [](double x) { return std::make_unique<CLineElement>(x, 0, x + 5, 0); };
    using Step = std::function<void(CDrawDatabase&)>;
    const Step steps[] = {
        [&](CDrawDatabase& db) {
            for (int i = 0; i < 4; ++i) {
                db.AddElement(line(i * 10.0));
            }
        },
        [&](CDrawDatabase& db) { db.AddElement(line(40)); },
        [&](CDrawDatabase& db) { db.ZOrder(ElementNumber{5}, 1); }, // the front, where it was
        [&](CDrawDatabase& db) { db.ZOrder(ElementNumber{2}, 1); },
        [&](CDrawDatabase& db) { db.AddElement(line(50)); },
        [&](CDrawDatabase& db) { db.SetZOrder(ElementNumber{6}, ElementNumber{1}, 0); },
        [&](CDrawDatabase& db) {
            db.BeginCmd();
            const std::int32_t three[] = {3};
            db.Delete(three);
            m_settings.m_UndoCount = 0;
            db.BeginCmd(); // frees line 3
            m_settings.m_UndoCount = -1;
        },
        [&](CDrawDatabase& db) { db.Compress(); },
        [&](CDrawDatabase& db) {
            db.BeginCmd();
            const std::int32_t one[] = {1};
            db.Delete(one);
            m_settings.m_UndoCount = 0;
            db.BeginCmd(); // frees line 1 of an order with no list
            m_settings.m_UndoCount = -1;
        },
        [&](CDrawDatabase& db) { db.ZOrder(ElementNumber{1}, 0); }, // the back, where it was
        [&](CDrawDatabase& db) {
            db.BeginCmd();
            db.MakeWritable(ElementNumber{2});
            db.AddElement(line(60));
        },
        [&](CDrawDatabase& db) { db.ZOrder(ElementNumber{3}, 0); },
        [&](CDrawDatabase& db) {
            db.BeginCmd();
            db.Undo();
        },
        [&](CDrawDatabase& db) { db.Compress(); },
        [&](CDrawDatabase& db) { db.Clear(); },
        [&](CDrawDatabase& db) { db.AddElement(line(70)); },
    };
    auto places = [](const CDrawDatabase& db) {
        std::vector<std::int32_t> out;
        for (std::int32_t n = 0; n <= db.GetCount() + 1; ++n) {
            out.push_back(db.GetZOrder(ElementNumber{n}));
        }
        return out;
    };
    CDrawDatabase listed;
    CDrawDatabase unlisted;
    for (std::size_t k = 0; k < std::size(steps); ++k) {
        steps[k](listed);
        steps[k](unlisted);
        (void)listed.GetDrawOrder();
        EXPECT_EQ(places(unlisted), places(listed)) << "step " << k;
    }
    EXPECT_EQ(unlisted.GetDrawOrder(), listed.GetDrawOrder());
}

} // namespace
