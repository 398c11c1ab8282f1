// The older takeoff list command: the room pick, the list loop, the highlight, the deletion
// and the hand-over of the attribute change.
#include "list/clsCmdGatherView.h"

#include "list/ListRoomPick.h"

#include "list/ListRowDeductions.h"
#include "list/frmCmdGatherView.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonDeduction.h"
#include "figures/mdlCommonFormulaCarriers.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonPlacement.h"
#include "figures/mdlCommonRowLabels.h"
#include "framework/StateScopes.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"

#include <optional>

namespace {

namespace T = TakeoffSlotLayout;

constexpr char16_t RoomPrompt[] = u"拾いを一覧表示する部屋を選択して下さい。";
constexpr char16_t ListPrompt[] =
    u"「図面確認」で行選択された部位をハイライト表示します。　「閉じる」・・・終了";
constexpr char16_t CheckPrompt[] = u"図面をｸﾘｯｸでハイライト表示終了  選択画面に戻ります";
constexpr std::int32_t CheckColor = 676;
constexpr std::int16_t HatchType = 15;
constexpr std::int16_t LineType = 2;
constexpr int vbArrow = 1;

// Fitting records: the room and the wall row a fitting is deducted from.
constexpr std::int32_t FitsRoom = 32;
constexpr std::int32_t FitsDetail = 34;


bool SlotHolds(DocumentControl& doc, std::int32_t e, int k, std::int16_t detail) {
    return doc.GetUserAreaInt(e, T::nDetailNum.Position + T::SlotOffset(k)) == detail;
}

} // namespace

clsCmdGatherView::clsCmdGatherView() {
    mdlGeneral::SetPromptText(RoomPrompt);
}

clsCmdGatherView::~clsCmdGatherView() {
    // Cut short (all commands cancelled): the figures get their look back, the rubber band goes.
    ResetRubber();
    if (DocumentControl* doc = CurrentDocument(); doc != nullptr && m_nState == 1) {
        RestoreHighlight(*doc);
    }
    if (m_frmGatherView) {
        m_frmGatherView->Unload();
    }
}

bool clsCmdGatherView::Execute(frmCADView*& Form) {
    m_pView = Form;
    m_nState = 0;
    if (DocumentControl* doc = CurrentDocument()) {
        m_nCheckColor = doc->ReadDrawingArea().GetInt(CheckColor);
    }
    return false;
}

bool clsCmdGatherView::Finish() {
    ResetRubber();
    if (m_frmGatherView) {
        m_frmGatherView->Unload();
        m_frmGatherView.reset();
    }
    if (DocumentControl* doc = CurrentDocument()) {
        doc->ClearSelect();
        doc->ReDraw();
    }
    return true;
}

bool clsCmdGatherView::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                   double& Value, std::int16_t& Button, double& X, double& Y) {
    if (Form != nullptr) {
        m_pView = Form;
    }
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return false;
    }
    switch (m_nState) {
    case 2:
        if (FormulaPutEventaction(Form, EvtId, Str, Value, Button, X, Y) == 0) {
            return false;
        }
        m_nState = 0;
        if (mdlCmdManager::State().ForcedCancel) {
            // All commands are being cancelled: no list in between.
            return Finish();
        }
        return ListLoop(Form) ? Finish() : false;
    case 1:
        if (EvtId == CommandEventId::Point) {
            m_nState = 0;
            RestoreHighlight(*doc);
            doc->ReDraw();
            mdlGeneral::SetPromptText(ListPrompt);
            return ListLoop(Form) ? Finish() : false;
        }
        if (EvtId == CommandEventId::Cancel) {
            m_nState = 0;
            RestoreHighlight(*doc);
            return Finish();
        }
        return false;
    default:
        if (EvtId == CommandEventId::Point) {
            return PickRoom(Form, X, Y);
        }
        if (EvtId == CommandEventId::Cancel) {
            return Finish();
        }
        return false;
    }
}

bool clsCmdGatherView::PickRoom(frmCADView*& Form, double X, double Y) {
    DocumentControl& doc = *CurrentDocument();
    const std::int32_t room = listpick::PickListRoom(doc, X, Y);
    if (room <= 0) {
        return false;
    }
    m_lngRoomElm = mdlCommon::RoomRecordElement(room);
    mdlGeneral::SetPromptText(ListPrompt);
    m_frmGatherView = std::make_unique<frmCmdGatherView>();
    m_frmGatherView->Load();
    m_frmGatherView->setWindowState(Qt::WindowMaximized);
    if (!m_frmGatherView->SetGatherData(m_lngRoomElm)) {
        return Finish();
    }
    return ListLoop(Form) ? Finish() : false;
}

bool clsCmdGatherView::ListLoop(frmCADView*& Form) {
    DocumentControl& doc = *CurrentDocument();
    frmCmdGatherView& list = *m_frmGatherView;
    for (;;) {
        forms::SetMousePointer(0);
        list.ShowModal();
        forms::SetMousePointer(vbArrow);
        switch (list.pb_Ok) {
        case GatherViewExit::DrawCheck:
            Highlight(doc);
            return false;
        case GatherViewExit::Delete:
            if (DeleteRow(doc)) {
                return true;
            }
            continue;
        case GatherViewExit::FormulaPut:
            ChooseLabelFigure(doc);
            if (Form != nullptr && PrepareFormulaPut(*Form) == 0) {
                m_nState = 2;
                return false;
            }
            continue;
        case GatherViewExit::Hatch:
            ChangeAttributes(doc);
            continue;
        default:
            return true;
        }
    }
}

// ---- Highlight ----

void clsCmdGatherView::Highlight(DocumentControl& doc) {
    const frmCmdGatherView& list = *m_frmGatherView;
    m_nState = 1;
    doc.ClearSelect();
    m_lngRefElmAry.clear();
    m_bVisibleAry.clear();
    for (std::int32_t e : doc.DrawElements()) {
        if (doc.GetUserAreaInt(e, 0) != list.pb_nRecordNum) {
            continue;
        }
        for (int k = 0; k < T::SlotCount; ++k) {
            const std::int32_t o = T::SlotOffset(k);
            if (!SlotHolds(doc, e, k, list.pb_nDetailNum) ||
                doc.ReadElementStr(e, T::sPartsCode.Position + o) != list.pb_sPotionSelect ||
                doc.ReadElementStr(e, T::sFinishCode.Position + o) != list.pb_sFinishCode) {
                continue;
            }
            m_lngRefElmAry.push_back(e);
            m_bVisibleAry.push_back(doc.GetElementVisible(e));
            // Shown for the look only: outside the undo history, so viewing records nothing.
            doc.SetElementVisibleForPick(e, true);
            mdlGeneral::SetPromptText(CheckPrompt);
        }
    }
    for (std::int32_t e : m_lngRefElmAry) {
        doc.DispElement(e, m_nCheckColor, 1, 3);
    }
}

void clsCmdGatherView::RestoreHighlight(DocumentControl& doc) {
    for (std::size_t i = 0; i < m_lngRefElmAry.size(); ++i) {
        doc.DispElement(m_lngRefElmAry[i], -1, -1, -1);
        doc.SetElementVisibleForPick(m_lngRefElmAry[i], m_bVisibleAry[i]);
    }
    m_lngRefElmAry.clear();
    m_bVisibleAry.clear();
}

// ---- Delete ----

bool clsCmdGatherView::DeleteRow(DocumentControl& doc) {
    const frmCmdGatherView& list = *m_frmGatherView;
    const std::int16_t recNum = list.pb_nRecordNum;
    const std::int16_t detail = list.pb_nDetailNum;
    if (detail <= 0) {
        // Detail 0 is every empty slot: never a row to delete.
        return false;
    }
    struct Listed {
        std::int32_t element;
        bool visible;
    };
    std::vector<Listed> doomed;
    std::vector<Listed> cleared;
    std::int16_t fitsLayer = -1;
    bool active = false, visible = false, selectable = false;
    if (!doc.GetLayerNameInfo(u"Fits", fitsLayer, active, visible, selectable)) {
        fitsLayer = -1;
    }
    int answer = 0; // the first Yes/No holds for the whole deletion
    for (std::int32_t e : doc.DrawElements()) {
        const bool wasVisible = doc.GetElementVisible(e);
        bool listed = false;
        // Fittings first: their record starts with their own number, which may well equal the
        // room's record number.
        if (fitsLayer >= 0 && doc.ElementLayer(e) == fitsLayer) {
            if (doc.GetUserAreaInt(e, FitsRoom) == recNum &&
                doc.GetUserAreaInt(e, FitsDetail) == detail) {
                doomed.push_back({e, wasVisible});
                listed = true;
            }
        } else if (doc.GetUserAreaInt(e, 0) == recNum) {
            for (int k = 0; k < T::SlotCount && !listed; ++k) {
                if (!SlotHolds(doc, e, k, detail)) {
                    continue;
                }
                int used = 0;
                for (int j = 0; j < T::SlotCount; ++j) {
                    if (doc.GetUserAreaInt(e, T::nDetailNum.Position + T::SlotOffset(j)) != 0) {
                        ++used;
                    }
                }
                if (used > 1 && answer == 0) {
                    answer = forms::MsgBox(u"この図形には同時計測した部材が他に存在します。\r\n"
                                           u"全削除しますか？",
                                           forms::vbYesNo | forms::vbQuestion);
                }
                if (used <= 1 || answer == forms::vbYes) {
                    doomed.push_back({e, wasVisible});
                } else {
                    cleared.push_back({e, wasVisible});
                }
                listed = true;
            }
        }
        if (listed) {
            // Shown while the question is asked: a deletion cancelled there records nothing.
            doc.SetElementVisibleForPick(e, true);
        }
    }
    for (const auto* group : {&doomed, &cleared}) {
        for (const Listed& l : *group) {
            doc.DispElement(l.element, m_nCheckColor, 1, 3);
        }
    }
    doc.ReDraw();
    const int ok = forms::MsgBox(u"削除しますか？", forms::vbOKCancel | forms::vbQuestion, u"確認");
    for (const auto* group : {&doomed, &cleared}) {
        for (const Listed& l : *group) {
            doc.DispElement(l.element, -1, -1, -1);
            doc.SetElementVisibleForPick(l.element, l.visible);
        }
    }
    doc.ReDraw();
    if (ok != forms::vbOK) {
        mdlGeneral::SetPromptText(ListPrompt);
        return false;
    }
    // The deletion is one step: undone whole, and never left half done.
    ActionStep step(m_pView);
    // What the row deducted comes back first, from every row of the room that holds its term
    // (a wall measured by its reference lines as well as one by a range), as the takeoff
    // list's delete gives it back.
    GiveBackRowDeductions(doc, m_pView != nullptr ? &m_pView->VelmoraControl() : nullptr, recNum,
                          detail);
    // Figures that keep other rows lose this one's slot first: what they still deduct is what
    // stays.
    for (const Listed& l : cleared) {
        mdlCommon::ClearTakeoffSlot(doc, l.element, recNum, detail);
    }
    std::vector<std::int32_t> doomedElements;
    for (const Listed& l : doomed) {
        doomedElements.push_back(l.element);
    }
    // A door another row still deducts (the neighbour's wall through a partition, a copy of
    // the row) stays whole for that row, as a room's delete leaves it; the row's other
    // fittings go whole, their term out of any row that still names them.
    const std::vector<std::int32_t> gone = mdlCommon::LeavingSharedFittings(doc, doomedElements);
    if (!mdlCommon::RemoveDeductionsOfFittings(doc, gone)) {
        forms::MsgBox(u"拾いを削除できませんでした。", forms::vbOKOnly, u"Check");
        return false;
    }
    for (const std::int32_t e : gone) {
        const std::int32_t one[] = {e};
        mdlCommon::DeleteFiguresAndFormulaTexts(doc, one);
    }
    mdlCommon::DeleteRowLabels(doc, recNum, detail);
    step.Commit();
    return true;
}

// ---- Attribute change ----

void clsCmdGatherView::ChangeAttributes(DocumentControl& doc) {
    const frmCmdGatherView& list = *m_frmGatherView;
    if (list.pb_nDetailNum <= 0) {
        return;
    }
    std::vector<std::int32_t> elements;
    std::vector<bool> visible;
    bool hatch = false;
    for (std::int32_t e : doc.DrawElements()) {
        if (doc.GetUserAreaInt(e, 0) != list.pb_nRecordNum) {
            continue;
        }
        for (int k = 0; k < T::SlotCount; ++k) {
            if (SlotHolds(doc, e, k, list.pb_nDetailNum)) {
                elements.push_back(e);
                visible.push_back(doc.GetElementVisible(e));
                doc.SetElementVisible(e, true);
                hatch = hatch || doc.ElementType(e) == HatchType;
                break;
            }
        }
    }
    if (elements.empty()) {
        return;
    }
    for (std::int32_t e : elements) {
        doc.DispElement(e, m_nCheckColor, 1, 3);
    }
    doc.ReDraw();
    const std::vector<std::int32_t> before = elements;
    auto count = static_cast<std::int16_t>(elements.size());
    ActionStep step(m_pView);
    if (hatch) {
        EditFigureHatch(count, elements, visible);
    } else {
        EditFigureLineAttr(count, elements, visible);
    }
    if (elements != before) {
        step.Commit();
    }
    m_frmGatherView->ElmUpdate(count, before, elements);
    doc.ReDraw();
}
