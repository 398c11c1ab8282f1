// Rooms entered through the room-definition commands.
#include "harness/PlanBuilder.h"

#include "harness/CommandHarness.h"
#include "harness/GridDriver.h"
#include "harness/ModelessDriver.h"

#include "document/DocumentControl.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace takeofftest {

namespace {

// Drives the room-definition commands through their windows and clicks, then finds out what they
// drew by comparing layers. Answers to dialogs are queued ahead of the step that opens them, so
// queueing order is part of each method. Make is the common path of Rectangle and PointRow: it
// notes the elements on the two room layers, starts the command, lets the caller's function click
// the outline, cuts the holes, and returns the elements that are new. LayerElements gives an empty
// list when there is no document or no such layer, so a layer first created by the command counts
// as wholly new.
std::vector<std::int32_t> LayerElements(const std::u16string& layerName) {
    DocumentControl* doc = CurrentDocument();
    std::int16_t layer = 0;
    bool a = false;
    bool v = false;
    bool s = false;
    if (doc == nullptr || !doc->GetLayerNameInfo(layerName, layer, a, v, s)) {
        return {};
    }
    return doc->LayerElements(layer);
}

} // namespace

PlanBuilder::PlanBuilder(CommandHarness& harness) : m_harness(harness) {}

PlanBuilder::~PlanBuilder() = default;

void PlanBuilder::AnswerMaster(CommandHarness& harness, const std::u16string& master) {
    // The name is captured by value because the answer runs later, when the command opens the
    // list.
    harness.Dialogs().AnswerForm("frmCmdMaster", [master](forms::FormDriver& d) {
        if (master.empty()) {
            d.Click("cmdClose");
            return;
        }
        GridDriver grid(d.GetForm(), "vaNameList");
        for (int row = 1; row <= grid.RowCount(); ++row) {
            if (grid.Cell(1, row) == master) {
                grid.Click(1, row);
                d.Click("CmdOK");
                return;
            }
        }
        // The list is still cancelled after the failure, so that the command gets an answer and
        // the test can go on to its end.
        ADD_FAILURE() << "no master of that name in the list";
        d.Click("cmdCancel");
    });
}

void PlanBuilder::CancelMaster(CommandHarness& harness) {
    harness.Dialogs().AnswerForm("frmCmdMaster",
                                 [](forms::FormDriver& d) { d.Click("cmdCancel"); });
}

void PlanBuilder::AnswerFirstFinishByRange(CommandHarness& harness, int portion) {
    harness.Dialogs().AnswerForm("frmCmdGatherMsr", [portion](forms::FormDriver& d) {
        if (portion >= 0) {
            d.SelectIndex("cmbPortion", portion);
        }
        GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
        d.SetChecked("optRange", true);
        d.Click("cmdOK");
    });
    harness.Dialogs().AnswerForm("frmCmdGather_3",
                                 [](forms::FormDriver& d) { d.Click("cmdEnd"); });
}

void PlanBuilder::StartRectangle(CommandHarness& harness, std::int16_t kind,
                                 const std::u16string& name,
                                 std::function<void(forms::FormDriver&)> answer) {
    // Queued before Start because the command opens the master list as it begins. The room data
    // answer can wait until the method is set, since that dialog comes only after the outline;
    // `answer` has to press the button that leaves it.
    AnswerMaster(harness, u"");
    harness.Start(CommandOf(kind));
    ModelessDriver window(harness, "frmCmdRoomDataSet");
    window.SetChecked("optKukei", true);
    window.SetChecked("chkArc", false);
    harness.Dialogs().AnswerForm(DialogName(kind), [answer, name](forms::FormDriver& d) {
        d.SetText("txtRoomName", name);
        answer(d);
    });
}

std::string PlanBuilder::DialogName(std::int16_t kind) {
    switch (kind) {
    case 1:
        return "frmCmdRoomDataCoarse";
    case 2:
        return "frmCmdRoomDataOut";
    // Any kind other than 1 and 2 is taken as an inside room, here and in CommandOf alike.
    default:
        return "frmCmdRoomDataSetDlg";
    }
}

std::int16_t PlanBuilder::CommandOf(std::int16_t kind) {
    return kind == 1 ? 86 : kind == 2 ? 85 : 82;
}

template <class Enter>
PlanBuilder::Room PlanBuilder::Make(const Options& options, bool rectangle, Enter&& enter) {
    // Both layers are read before the command starts; what they hold now is subtracted at the end
    // to find the new room's elements.
    const std::vector<std::int32_t> namesBefore = LayerElements(u"RoomName");
    const std::vector<std::int32_t> outlineBefore = LayerElements(u"Room");
    AnswerMaster(m_harness, options.Master);
    m_harness.Start(CommandOf(options.Kind));
    ModelessDriver window(m_harness, "frmCmdRoomDataSet");
    window.SetChecked(rectangle ? "optKukei" : "optTenRetsu", true);
    window.SetChecked("chkArc", false);
    const Options o = options;
    // Holes win over a takeoff: when both are given, neither takeoff function is called.
    const bool takeoff = o.Takeoff && o.Holes.empty();
    // The dialog's way on: OK (or 仕上定義 for the room's own takeoff), or 加算・減算 with 減算
    // while holes are still to be cut.
    auto answer = [takeoff](forms::FormDriver& d, bool subtract) {
        if (!subtract) {
            d.Click(takeoff ? "cmdFinishDef" : "cmdOK");
            return;
        }
        d.SetChecked("chkPlusMinus", true);
        d.SetChecked("optMinus", true);
        d.Click("cmdPlusMinus");
    };
    m_harness.Dialogs().AnswerForm(DialogName(options.Kind), [o, answer](forms::FormDriver& d) {
        if (!o.RoomNo.empty()) {
            d.SetText("txtRoomNo", o.RoomNo);
        }
        d.SetText("txtRoomName", o.Name);
        answer(d, !o.Holes.empty());
    });
    if (takeoff && o.TakeoffAnswers) {
        o.TakeoffAnswers();
    }
    enter(window);
    if (takeoff) {
        o.Takeoff();
    }
    // Each pass answers the dialog that follows its own hole. With two holes the first dialog,
    // queued above, subtracts, the one after hole 0 subtracts again (1 < 2), and the one after
    // hole 1 presses OK (2 < 2 is false).
    for (std::size_t h = 0; h < options.Holes.size(); ++h) {
        const bool more = h + 1 < options.Holes.size();
        // Set again for each hole because holes are point rows even when the room itself was
        // entered as a rectangle.
        window.SetChecked("optTenRetsu", true);
        m_harness.Dialogs().AnswerForm(DialogName(options.Kind),
                                       [answer, more](forms::FormDriver& d) { answer(d, more); });
        for (const Point& p : options.Holes[h]) {
            m_harness.Click(p.X, p.Y);
        }
        m_harness.Press(13);
    }
    if (options.Holes.empty()) {
        // The name text stays where the command made it.
        m_harness.Press(13);
    }
    EXPECT_EQ(m_harness.Depth(), 0) << "the room-definition command did not finish";

    Room room;
    const std::set<std::int32_t> oldNames(namesBefore.begin(), namesBefore.end());
    for (const std::int32_t e : LayerElements(u"RoomName")) {
        if (!oldNames.contains(e)) {
            // Should the command add several texts, the last one in the layer's order is kept.
            room.NameElement = e;
        }
    }
    const std::set<std::int32_t> oldOutline(outlineBefore.begin(), outlineBefore.end());
    for (const std::int32_t e : LayerElements(u"Room")) {
        if (!oldOutline.contains(e)) {
            room.Outline.push_back(e);
        }
    }
    // Without a new name text there is no record to look up, and RecordNo stays 0.
    if (room.NameElement > 0) {
        room.RecordNo = mdlCommon::GetRoomRecordNo(room.NameElement);
    }
    return room;
}

PlanBuilder::Room PlanBuilder::Rectangle(double x1, double y1, double x2, double y2,
                                         const Options& options) {
    return Make(options, true, [&](ModelessDriver&) {
        m_harness.Click(x1, y1);
        m_harness.Click(x2, y2);
    });
}

PlanBuilder::Room PlanBuilder::PointRow(const std::vector<Point>& points, const Options& options) {
    return Make(options, false, [&](ModelessDriver& window) {
        for (const Point& p : points) {
            // The switch is set before each click, for it decides how that point is taken;
            // SetChecked clicks it only where the mark differs from the point before.
            window.SetChecked("chkArc", p.Arc);
            m_harness.Click(p.X, p.Y);
        }
        m_harness.Press(13);
    });
}

} // namespace takeofftest
