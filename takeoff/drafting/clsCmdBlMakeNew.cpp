// Grid-line creation: the dialogs, the build of the grid through the control and its placing.
#include "drafting/clsCmdBlMakeNew.h"

#include "drafting/frmBlSetSpan.h"

#include "figures/mdlCommonAttributes.h"

#include "document/VelmoraDocumentControl.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/Screen.h"

#include <memory>

namespace {

// Asks for a grid layout in a dialog, draws the complete grid and lets it follow the cursor until
// a point places it or Esc removes it. MakeBaseLineFigures works from the plan of PlanGridLines
// and passes the number of each line, name and dimension to Record. The resulting m_elements is
// what is dragged, moved or deleted later, so an element missing from it would be left behind.
// m_baseX and m_baseY are the plan's base point and serve both the drag and the final move.
constexpr char16_t kBasePoint[] = u"通り芯の作成基準点を指定して下さい。";
constexpr char16_t kBaseLineLayer[] = u"BaseLine";
constexpr std::int16_t kGridColor = 8;
constexpr std::int16_t kNameFrameColor = 5;
constexpr std::int16_t kNameFrameHexagon = 5;
constexpr std::int16_t kAnchorCentre = 4;

// The flags are active, visible and selectable in that order: the layer is made active and shown,
// but closed to picks.
void SetBaseLineLayer(CVelmoraCtrl& control) {
    control.SetLayerNameInfo(QString::fromStdU16String(kBaseLineLayer), automation::True,
                             automation::True, automation::False);
}

} // namespace

bool clsCmdBlMakeNew::Execute(frmCADView*& Form) {
    forms::SetMousePointer(forms::vbArrow);
    // Forgets the grid of an earlier run, which the move or deletion in Eventaction would
    // otherwise take along.
    m_elements.clear();
    {
        frmBlSetSpan dialog(MainWindowOwner());
        dialog.Load();
        dialog.ShowModal();
        // A cancelled dialog ends the command before anything is drawn.
        if (!dialog.IsOK()) {
            dialog.Unload();
            return true;
        }
        m_layout = dialog.GetBaseInfo();
        dialog.Unload();
    }
    if (Form != nullptr) {
        // The result is not looked at: after a failure m_elements is empty, and the next point or
        // Esc ends the command.
        MakeBaseLineFigures(*Form);
    }
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    mdlGeneral::SetPromptText(kBasePoint);
    return false;
}

// A number of 0 or less stands for an element that was not created and must not reach SetDrag,
// EditMove or Delete.
void clsCmdBlMakeNew::Record(std::int32_t number) {
    if (number > 0) {
        m_elements.push_back(number);
    }
}

bool clsCmdBlMakeNew::MakeBaseLineFigures(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    mdlCommon::AttrScope attributes(form.Document());
    SetBaseLineLayer(control);
    control.SetLineColor(kGridColor);
    control.SetLineWidth(1);
    control.SetLineType(7);

    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    double k = 0.0;
    // Of the values returned only k is used, for the plan. At this point nothing has been added,
    // so leaving here needs no cleanup.
    if (control.GetDrawArea(x1, y1, x2, y2, k) == automation::False) {
        return false;
    }
    const GridLinePlan plan = PlanGridLines(m_layout, k);
    m_baseX = plan.BaseX;
    m_baseY = plan.BaseY;

    for (const GridLinePlan::Line& line : plan.Lines) {
        Record(control.AddLine(line.X1, line.Y1, line.X2, line.Y2));
        AddBaseLineName(form, line);
    }

    control.SetDimTextColor(kGridColor);
    control.SetDimTextHeight(80);
    control.SetDimTextWidth(80);
    control.SetDimTextPitch(8);
    control.SetDimArrowColor(kGridColor);
    control.SetDimArrowLnType(0);
    control.SetDimArrowType(10);
    // Has to follow SetDimTextWidth, since it reads that width back: 80 gives an arrow size of 40.
    control.SetDimArrowSize(control.GetDimTextWidth() / 2);
    control.SetDimSlineColor(kGridColor);
    control.SetDimSlineLnType(0);
    for (const GridLinePlan::Dim& dim : plan.Dims) {
        const double dspX = dim.DspX;
        const double dspY = dim.DspY;
        Record(control.AddLenDim(dim.Type, 2, dim.DefX.data(), dim.DefY.data(), 1, &dspX, &dspY,
                                 QString()));
    }

    if (!m_elements.empty()) {
        // Eventaction gives EditMove the same base point and the same values after it, so that the
        // grid lands as the drag showed it.
        control.SetDrag(static_cast<std::int32_t>(m_elements.size()), m_elements.data(), m_baseX,
                        m_baseY, 0.0, 1.0, automation::False);
    }
    return true;
}

bool clsCmdBlMakeNew::AddBaseLineName(frmCADView& form, const GridLinePlan::Line& line) {
    // A line without a name is no failure; it just gets no texts.
    if (line.Name.empty()) {
        return true;
    }
    CVelmoraCtrl& control = form.VelmoraControl();
    mdlCommon::AttrScope attributes(form.Document());
    control.SetTextFrameFixed(automation::True);
    control.SetTextPosition(kAnchorCentre);
    control.SetTextFrameType(kNameFrameHexagon);
    control.SetTextFrameSize(200);
    control.SetTextColor(kGridColor);
    control.SetTextFrameColor(kNameFrameColor);
    SetBaseLineLayer(control);
    const QString name = QString::fromStdU16String(line.Name);
    // The name is written at both ends of the line, as two separate elements that are each
    // recorded.
    for (std::size_t end = 0; end < 2; ++end) {
        const double x = line.NameX[end];
        const double y = line.NameY[end];
        Record(control.AddString(1, &x, &y, name));
    }
    return true;
}

bool clsCmdBlMakeNew::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                                  double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                  double& Y) {
    // Keys, Enter included, are ignored here, so the grid stays on the cursor until a point or Esc
    // arrives.
    if (EvtId != CommandEventId::Point && EvtId != CommandEventId::Cancel) {
        return false;
    }
    if (Form == nullptr) {
        return true;
    }
    CVelmoraCtrl& control = Form->VelmoraControl();
    // The drag ends before the same elements are moved or deleted, on either way out.
    control.ResetDrag();
    if (m_elements.empty()) {
        return true;
    }
    const auto count = static_cast<std::int32_t>(m_elements.size());
    if (EvtId == CommandEventId::Point) {
        // Moves the grid from its base point to the picked one. m_elements keeps its numbers until
        // the next Execute clears them.
        control.EditMove(count, m_elements.data(), m_baseX, m_baseY, 0.0, 1.0, automation::False, X,
                         Y);
        control.ZoomFit();
    } else {
        // Abandoned before it was placed: the grid goes again.
        control.Delete(count, m_elements.data());
        m_elements.clear();
    }
    return true;
}
