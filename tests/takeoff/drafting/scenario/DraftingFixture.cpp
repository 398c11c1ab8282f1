// The takeoff drawing of the drafting tests and its texts read back through the control.
#include "DraftingFixture.h"

#include "harness/GridDriver.h"

#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"

#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"

#include "framework/VelmoraAccess.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <algorithm>
#include <filesystem>

namespace draftingscenario {

// The tool window's hooks, the input step state and the measure history are reached through static
// calls, not through f, so they outlive one test. They are set to a known start here and again in
// the destructor; otherwise a test could begin with what the one before it left behind.
DraftingOnTakeoff::DraftingOnTakeoff() {
    // Of the three hooks only the last is filled: it answers Rectangle, so the floor in MakeRoom
    // is measured from two opposite corners with no tool window to choose in.
    TakeoffToolWindow::Install({{}, {}, [] { return mdlCommon::AreaInputMethod::Rectangle; }});
    mdlCommon::ResetInputStepState();
    MeasureHistory::Clear();
}

// The body runs before the member f is destroyed, so the hook is taken out while the fixture still
// exists.
DraftingOnTakeoff::~DraftingOnTakeoff() {
    TakeoffToolWindow::Install({});
    mdlCommon::ResetInputStepState();
    MeasureHistory::Clear();
}

takeofftest::PlanBuilder::Room DraftingOnTakeoff::MakeRoom() {
    // The program's own hatch patterns, なし current for the area figures as at 1:100.
    const std::filesystem::path pattern = f.ProgramFolderPath() / "HATCH.INI";
    // Without overwrite_existing the copy throws when the folder already holds a HATCH.INI.
    std::filesystem::copy_file(std::filesystem::path(VT_SOURCE_DIR) / "data" / "HATCH.INI", pattern,
                               std::filesystem::copy_options::overwrite_existing);
    Doc().SetHatchInfo(pattern.u16string(), u"なし", 0.0, 10.0);
    const takeofftest::PlanBuilder::Room room = f.Plan().Rectangle(0, 0, 10000, 8000);
    // Labels wanted, 300 high.
    UserAreaBytes settings = Doc().ReadDrawingArea();
    // The area is read whole, changed at two positions and written back, so its other settings
    // keep their values.
    settings.SetInt(316, 1);
    settings.SetInt(318, 300);
    Doc().WriteDrawingArea(settings);
    // Both forms get their answers before the command starts, because they open while it or one of
    // its clicks is being handled.
    H().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
        d.SelectIndex("cmbPortion", 0);
        takeofftest::GridDriver(d.GetForm(), QStringLiteral("vaSpread")).Click(2, 1);
        d.SetChecked("optRange", true);
        d.Click("cmdOK");
    });
    H().Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
    Run(CommandId::GatherMsr);
    // The first click lies on the room's lower edge, the next two are opposite corners of its
    // 10000 by 8000 outline, and the last is the label's place.
    H().Click(5000, 0);
    H().Click(0, 0);
    H().Click(10000, 8000);
    H().Click(3000, 5000);
    H().Click(4000, 6000);
    // EXPECT, because ASSERT returns without a value and cannot stand in a function that returns a
    // Room.
    EXPECT_EQ(H().Depth(), 0);
    return room;
}

std::vector<Text> DraftingOnTakeoff::Texts(const std::u16string& layer) {
    CVelmoraCtrl& control = H().Control();
    std::vector<Text> found;
    for (const std::int32_t number : H().Velmora().LiveElementNumbers()) {
        const auto object = control.GetDrawElement(number);
        // Only elements of type 11 are read as strings; hidden ones stay in the result, with
        // Visible false.
        if (!object || object->GetType() != 11) {
            continue;
        }
        Text t;
        t.Number = number;
        std::u16string name;
        bool active = false, visible = false, selectable = false;
        Doc().GetLayerNoInfo(Doc().ElementLayer(number), name, active, visible, selectable);
        t.Layer = name;
        if (!layer.empty() && t.Layer != layer) {
            continue;
        }
        std::int16_t count = 0;
        // Room for 50 points, the limit passed to the read below; only the first point is kept.
        double xs[50] = {};
        double ys[50] = {};
        QString text;
        object->GetTextStringData(count, 50, xs, ys, text);
        t.Value = text.toStdU16String();
        t.X = xs[0];
        t.Y = ys[0];
        t.Visible = object->GetVisible() != automation::False;
        found.push_back(t);
    }
    return found;
}

std::vector<Text> DraftingOnTakeoff::Labels() {
    std::vector<std::u16string> takeoff;
    mdlDevelopTools::GetTakeoffLayerNames(takeoff);
    std::vector<Text> labels;
    for (const Text& t : Texts()) {
        // Labels are told by their layer alone, so a string of any other kind on a takeoff layer
        // would count too.
        if (std::find(takeoff.begin(), takeoff.end(), t.Layer) != takeoff.end()) {
            labels.push_back(t);
        }
    }
    return labels;
}

// A failed ASSERT leaves only this function, with x and y as the caller set them. An extent from
// (1000, 2000) to (3000, 2600) gives (2000, 2300).
void DraftingOnTakeoff::Middle(std::int32_t element, double& x, double& y) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(Doc().GetArea(element, x1, y1, x2, y2));
    x = (x1 + x2) / 2;
    y = (y1 + y2) / 2;
}

std::vector<std::u16string> DraftingOnTakeoff::RecordNames() {
    std::vector<std::u16string> names;
    // One entry per element, outlines first, so a name repeats and a rename that missed one record
    // shows up.
    for (const char16_t* layer : {u"Room", u"RoomName"}) {
        for (const std::int32_t e :
             Doc().LayerElements(mdlDevelopTools::LayerNoOfName(Doc(), layer))) {
            names.push_back(ReadStr(Doc().ReadElementArea(e), RoomRecordLayout::sRoomName));
        }
    }
    return names;
}

std::size_t DraftingOnTakeoff::CountOn(const std::u16string& layer) {
    return Doc().LayerElements(mdlDevelopTools::LayerNoOfName(Doc(), layer)).size();
}

std::u16string DraftingOnTakeoff::Ini(const std::u16string& section, const std::u16string& key) {
    return mdlGeneral::GetIniString((f.ProgramFolderPath() / "system.ini").u16string(), section,
                                    key);
}

void DraftingOnTakeoff::ExpectDialogsUsed() {
    // An answer still pending means that an expected form never opened.
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    EXPECT_TRUE(H().Dialogs().Failures().empty())
        << (H().Dialogs().Failures().empty() ? "" : H().Dialogs().Failures().front());
}

} // namespace draftingscenario
