// The fitting delete and move commands.
#include "fittings/clsCmdDelFits.h"

#include "document/FigureIndex.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonPlacement.h"

#include "fittings/FittingPlacement.h"
#include "fittings/FittingWall.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonDeduction.h"
#include "framework/frmCADView.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace {

namespace F = FittingRecordLayout;

// Closer than this (in drawing units), the place a fitting is put down is the place it was
// picked up: no estimator means a move of a millionth of a millimetre.
constexpr double kSamePlace = 0.000001;

} // namespace

clsCmdDelFits::clsCmdDelFits() {
    mdlGeneral::SetPromptText(u"削除する建具を選択して下さい");
}

bool clsCmdDelFits::Execute(frmCADView*& /*Form*/) {
    return false;
}

bool clsCmdDelFits::DeleteFitting(CVelmoraCtrl& control, DocumentControl& doc,
                                  std::int32_t picked) {
    const std::int16_t number = doc.GetUserAreaInt(picked, F::nFitsNo.Position);
    std::vector<std::int32_t> elements = {picked};
    for (const std::int32_t e : FittingElements(doc, number)) {
        if (e != picked) {
            elements.push_back(e);
        }
    }
    // The rows and the elements go together or not at all: a row refused halfway would leave
    // the walls given back only in part with the fitting still standing, or gone while some
    // walls still lack its opening.
    UndoStep step(control);
    // The removal reads the fitting's record: it runs while the elements still exist.
    if (!mdlCommon::RemoveFitsDeduction(picked) || !doc.Delete(elements)) {
        step.RollBack();
        return false;
    }
    step.Commit();
    doc.ReDraw();
    return true;
}

bool clsCmdDelFits::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                                double& /*Value*/, std::int16_t& /*Button*/, double& X, double& Y) {
    DocumentControl& doc = Form->Document();
    if (EvtId == CommandEventId::Cancel) {
        doc.ClearSelect();
        return true;
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    const std::int32_t picked = fittings::PickFitting(doc, X, Y);
    if (picked == 0) {
        forms::MsgBox(u"建具を選択して下さい", forms::vbOKOnly, u"check");
        doc.ClearSelect();
        return false;
    }
    {
        mdlDevelopTools::SelectModeGuard mode(doc);
        doc.AddSelect(picked);
    }
    if (forms::MsgBox(u"選択された建具を削除します。よろしいですか？", forms::vbYesNo, u"check") ==
            forms::vbYes &&
        !DeleteFitting(Form->VelmoraControl(), doc, picked)) {
        forms::MsgBox(RemovalFailedMessage, forms::vbOKOnly, u"check");
    }
    doc.ClearSelect();
    return true;
}

bool clsCmdAddFitsMove::MovedOnItsWall(DocumentControl& doc, double dx, double dy) {
    mdlCommon::SourcePlacement placement;
    placement.Source = mdlCommon::PlacedSource::Fitting;
    placement.Own = m_elements;
    FittingRecord record;
    for (const std::int32_t e : m_elements) {
        std::vector<double> xs, ys;
        if (placement.Xs.empty() && doc.GetPolyData(e, xs, ys) && xs.size() >= 2) {
            record = FittingRecord::Read(doc.ReadElementArea(e));
            for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
                placement.Xs.push_back(xs[i] + dx);
                placement.Ys.push_back(ys[i] + dy);
            }
        }
    }
    if (placement.Xs.empty()) {
        return true; // nothing with an outline to place
    }
    // The rows the fitting is deducted from: every row whose figures list its number. A door
    // on a wall two rooms share is deducted from a row of each room, and its record names one
    // of them only; moved where the other row's figure does not run, that row would keep
    // deducting a door no longer on its wall.
    const std::int16_t number = record.nFitsNo;
    std::map<std::pair<std::int16_t, std::int16_t>, std::vector<std::int32_t>> figures;
    std::set<std::pair<std::int16_t, std::int16_t>> deducted;
    for (const std::int32_t e : doc.DrawElements()) {
        if (mdlDevelopTools::GetTakeoffKindByLayerNo(doc.ElementLayer(e)) < 0) {
            continue;
        }
        mdlCommon::FigureRecord figure;
        if (!mdlCommon::ReadFigureRecord(doc, e, figure) || figure.nRecNum == 0) {
            continue;
        }
        for (const TakeoffSlot& slot : figure.Slots) {
            if (slot.nDetailNum == 0) {
                continue;
            }
            const std::pair<std::int16_t, std::int16_t> row{figure.nRecNum, slot.nDetailNum};
            std::vector<std::int32_t>& of = figures[row];
            if (std::find(of.begin(), of.end(), e) == of.end()) {
                of.push_back(e);
            }
            for (const std::u16string& word : runtime::Split(slot.sFitsNo, u" ")) {
                if (number > 0 && !word.empty() && runtime::IsNumeric(word)) {
                    const auto listed = runtime::CInt(word);
                    if (listed && listed.Value() == number) {
                        deducted.insert(row);
                    }
                }
            }
        }
    }
    if (deducted.empty() && record.nWallRecNum != 0) {
        // Not yet listed by any row: the row its record names.
        deducted.insert({record.nWallRecNum, record.nWallDetailNum});
    }
    // The one check, against each row's figures in turn: the first refusal is the move's.
    for (const auto& row : deducted) {
        placement.Hosts = figures[row];
        if (!mdlCommon::PlacementAllowed(doc, placement)) {
            return false;
        }
    }
    return true;
}

clsCmdAddFitsMove::clsCmdAddFitsMove() {
    mdlGeneral::SetPromptText(u"移動する建具を選択して下さい");
}

bool clsCmdAddFitsMove::Execute(frmCADView*& /*Form*/) {
    return false;
}

bool clsCmdAddFitsMove::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                                    double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                    double& Y) {
    DocumentControl& doc = Form->Document();
    CVelmoraCtrl& control = Form->VelmoraControl();
    if (EvtId == CommandEventId::Cancel) {
        m_drag.reset();
        // Elements made visible at the pick stay visible: that much of the move is kept.
        if (m_step) {
            m_step->Commit();
            m_step.reset();
        }
        doc.ClearSelect();
        return true;
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    if (m_nState == 0) {
        m_base[0] = X;
        m_base[1] = Y;
        const std::int32_t picked = fittings::PickFitting(doc, X, Y);
        if (picked == 0) {
            forms::MsgBox(u"移動する建具を選択して下さい", forms::vbOKOnly, u"check");
            doc.ClearSelect();
            return false;
        }
        m_elements = FittingElements(doc, doc.GetUserAreaInt(picked, F::nFitsNo.Position));
        // Showing a hidden element is a change of the drawing: it belongs to the move's step,
        // and an element already shown is left untouched.
        m_step.emplace(control);
        for (const std::int32_t e : m_elements) {
            if (!doc.GetElementVisible(e)) {
                doc.SetElementVisible(e, true);
            }
        }
        m_drag.emplace(control, m_elements, X, Y);
        mdlGeneral::SetPromptText(u"移動後の配置点を入力して下さい");
        m_nState = 1;
        return false;
    }
    m_drag.reset();
    // Every element of the fitting moves, or none does: one undo step takes it back.
    if (!m_step) {
        m_step.emplace(control);
    }
    if (!(std::abs(X - m_base[0]) < kSamePlace && std::abs(Y - m_base[1]) < kSamePlace) &&
        !MovedOnItsWall(doc, X - m_base[0], Y - m_base[1])) {
        // Off the wall it is deducted from, or over another source there: it stays.
        m_step->RollBack();
    } else if (std::abs(X - m_base[0]) < kSamePlace && std::abs(Y - m_base[1]) < kSamePlace) {
        // Put down where it was picked up: nothing moves, and a move of no distance would
        // write every element again as it was (only what the pick showed is kept). The
        // coordinates of a turned room carry rounding in their last digits, so the place
        // picked and the place given differ by that much where they are the same.
        m_step->Commit();
    } else if (control.EditMove(static_cast<std::int32_t>(m_elements.size()), m_elements.data(),
                         m_base[0], m_base[1], 0.0, 1.0, automation::False, X,
                         Y) == automation::False) {
        m_step->RollBack();
        forms::MsgBox(MoveFailedMessage, forms::vbOKOnly, u"check");
    } else {
        m_step->Commit();
    }
    m_step.reset();
    doc.ClearSelect();
    doc.ReDraw();
    return true;
}
