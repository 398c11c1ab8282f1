// The view and edit commands.
#include "shell/ViewCommands.h"

#include "document/DocumentControl.h"
#include "document/LayerTable.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"

#include "framework/UndoFollowers.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlGeneral.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr std::int16_t RubberRectangle = 7;
} // namespace

// ---- Zoom in to a window of two clicks ----

clsCmdZoomIn::clsCmdZoomIn() {
    mdlGeneral::SetPromptText(u"拡大したい場所を囲んでください。");
}

bool clsCmdZoomIn::Execute(frmCADView*& Form) {
    m_bAngleMode = Form->Velmora().GetAngleMode();
    Form->Velmora().SetAngleMode(false);
    return false;
}

bool clsCmdZoomIn::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                               double& /*Value*/, std::int16_t& /*Button*/, double& X, double& Y) {
    VelmoraAccess& vm = Form->Velmora();
    bool finished = false;
    if (EvtId == CommandEventId::Point) {
        if (m_nState == 0) {
            m_dX1 = X;
            m_dY1 = Y;
            vm.SetFixedPoint(1, X, Y);
            vm.SetRubber(RubberRectangle);
            m_nState = 1;
        } else {
            vm.ResetRubber();
            vm.SetViewArea(m_dX1, m_dY1, X, Y);
            finished = true;
        }
    } else if (EvtId == CommandEventId::Cancel) {
        if (m_nState == 1) {
            vm.ResetRubber();
        }
        finished = true;
    }
    if (finished) {
        vm.SetAngleMode(m_bAngleMode);
    }
    return finished;
}

// ---- Zoom out about a click ----

clsCmdZoomOut::clsCmdZoomOut() {
    mdlGeneral::SetPromptText(u"縮小したい場所を選択してください。");
}

bool clsCmdZoomOut::Execute(frmCADView*& Form) {
    m_bAngleMode = Form->Velmora().GetAngleMode();
    Form->Velmora().SetAngleMode(false);
    return false;
}

bool clsCmdZoomOut::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                                double& /*Value*/, std::int16_t& /*Button*/, double& X, double& Y) {
    VelmoraAccess& vm = Form->Velmora();
    bool finished = false;
    if (EvtId == CommandEventId::Point) {
        double x1 = 0.0;
        double y1 = 0.0;
        double x2 = 0.0;
        double y2 = 0.0;
        vm.GetViewArea(x1, y1, x2, y2);
        const double w = std::abs(x2 - x1);
        const double h = std::abs(y2 - y1);
        vm.SetViewArea(X - w, Y - h, X + w, Y + h);
        finished = true;
    } else if (EvtId == CommandEventId::Cancel) {
        vm.ResetRubber();
        finished = true;
    }
    if (finished) {
        vm.SetAngleMode(m_bAngleMode);
    }
    return finished;
}

// ---- Fit, undo, redo, redraw: finished in Execute ----

bool clsCmdZoomFit::Execute(frmCADView*& Form) {
    Form->Velmora().ZoomFit();
    return true;
}

bool clsCmdZoomFit::Eventaction(frmCADView*&, std::int16_t&, std::u16string&, double&,
                                std::int16_t&, double&, double&) {
    return true;
}

bool clsCmdUndo::Execute(frmCADView*& Form) {
    mdlUndoFollowers::Undo(*Form);
    Form->Velmora().ReDraw();
    return true;
}

bool clsCmdUndo::Eventaction(frmCADView*&, std::int16_t&, std::u16string&, double&, std::int16_t&,
                             double&, double&) {
    return false;
}

bool clsCmdRedo::Execute(frmCADView*& Form) {
    mdlUndoFollowers::Redo(*Form);
    Form->Velmora().ReDraw();
    return true;
}

bool clsCmdRedo::Eventaction(frmCADView*&, std::int16_t&, std::u16string&, double&, std::int16_t&,
                             double&, double&) {
    return false;
}

bool clsCmdRedraw::Execute(frmCADView*& Form) {
    Form->Velmora().ReDraw();
    return true;
}

bool clsCmdRedraw::Eventaction(frmCADView*&, std::int16_t&, std::u16string&, double&, std::int16_t&,
                               double&, double&) {
    return true;
}

// ---- Delete the figures inside a window ----

clsCmdDelete::clsCmdDelete() {
    mdlGeneral::SetPromptText(u"削除する図形を選択してください。");
}

bool clsCmdDelete::Execute(frmCADView*& /*Form*/) {
    return false;
}

bool clsCmdDelete::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                               double& /*Value*/, std::int16_t& /*Button*/, double& X, double& Y) {
    VelmoraAccess& vm = Form->Velmora();
    if (EvtId == CommandEventId::Cancel) {
        if (m_nState == 1) {
            vm.ResetRubber();
        }
        return true;
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    if (m_nState == 0) {
        m_dX1 = X;
        m_dY1 = Y;
        vm.SetFixedPoint(1, X, Y);
        vm.SetRubber(RubberRectangle);
        m_nState = 1;
        return false;
    }
    vm.ResetRubber();
    vm.PushAttr();
    // What the window takes does not hang on the layers the last command left selectable: every
    // layer is set here (PopAttr gives the states back), and hidden elements are taken too. The
    // layers are first shown as the main window's switches say, so that lines the user has
    // switched off (補助線, オフセット線) are not deleted unseen.
    mdlDevelopTools::ResetLayerStates();
    SetDeleteLayers(Form->Document());
    if (mdlCommon::SelectWithHidden(Form->Document(), false, m_dX1, m_dY1, X, Y, 0) > 0) {
        const std::vector<std::int32_t> numbers = vm.SelectElements();
        for (std::int32_t number : numbers) {
            vm.Delete(1, &number);
        }
    }
    vm.PopAttr();
    return true;
}

void clsCmdDelete::SetDeleteLayers(DocumentControl& doc) {
    // Never taken: the base drawing and the grid lines, and the layers whose elements carry
    // takeoff records (rooms, their names, fittings, depth lines, takeoff figures and their
    // labels), which only their own commands remove with the records kept whole. Every other
    // layer (comments, legends, auxiliary and offset lines, the user's own) is taken while it
    // is shown; a hidden layer never.
    std::set<std::u16string> kept{u"Read", u"BaseLine", u"Room", u"RoomName", u"Fits", u"Depth",
                                  u"GuidGroup"};
    std::vector<std::u16string> takeoff;
    mdlDevelopTools::GetTakeoffLayerNames(takeoff);
    kept.insert(takeoff.begin(), takeoff.end());
    for (std::int16_t layer = 0; layer < LayerTable::LayerCount; ++layer) {
        std::u16string name;
        bool active = false, visible = false, selectable = false;
        if (!doc.GetLayerNoInfo(layer, name, active, visible, selectable)) {
            continue;
        }
        const bool recordLayer = !name.empty() && (kept.contains(name) || name.starts_with(u"DrawVer_"));
        const bool taken = !recordLayer && visible;
        if (selectable != taken) {
            doc.SetLayerNoInfo(layer, name, active, visible, taken);
        }
    }
}
