// The takeoff change command: room pick, the finish change dialog's cycle and its three
// actions (delete, drawing check, change of codes).
#include "measure/clsCmdChangeGather.h"
#include "figures/mdlCommonRoomPick.h"

#include "measure/frmCmdGather_1.h"

#include "core/mdlGatherCommonCatalog.h"
#include "document/DocumentControl.h"
#include "document/LayerTable.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonDeduction.h"
#include "figures/mdlCommonFormulaCarriers.h"
#include "figures/mdlCommonPlacement.h"
#include "figures/mdlCommonRowLabels.h"
#include "figures/mdlCommonSlots.h"
#include "framework/StateScopes.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "master/frmCmdGather_2.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"

#include <algorithm>
#include <unordered_map>

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;
namespace F = FittingRecordLayout;

constexpr char16_t kPrompt[] = u"拾いを変更する部屋を選択して下さい。";
constexpr char16_t kPickMessage[] = u"拾いを変更する部屋を選択してください";
constexpr char16_t kDialogPrompt[] =
    u"[削除]・・選択中の部位を削除。[図面確認]・・選択部位の表示。[次へ]"
    u"・・選択部位の変更選択画面へ移行。[ｷｬﾝｾﾙ]・・終了。";
constexpr char16_t kCheckPrompt[] = u"図面をｸﾘｯｸでハイライト表示終了  選択画面に戻ります";
constexpr char16_t kNoItem[] = u"部位が選択されていません";
constexpr char16_t kOtherKind[] =
    u"計測の種類(面積・長さ・個数)が異なる仕上には変更できません。\n"
    u"種類の異なる仕上への変更は、拾い一覧の[仕上げ変更]で行って下さい。";
constexpr std::int16_t kHatch = 15;
constexpr std::int16_t kModeDelete = 0;
constexpr std::int16_t kModeCheck = 1;
constexpr std::int16_t kModeChange = 2;

CVelmoraCtrl* Control() {
    frmCADView* view = mdlCmdManager::State().ViewForm;
    return view != nullptr ? &view->Velmora().Control() : nullptr;
}

void Highlight(DocumentControl& doc, const std::vector<std::int32_t>& figures) {
    for (const std::int32_t e : figures) {
        doc.DispElement(e, 13, 1, 3);
    }
}

void Restore(DocumentControl& doc, const std::vector<std::int32_t>& figures,
             const std::vector<bool>& visible) {
    for (std::size_t i = 0; i < figures.size(); ++i) {
        doc.DispElement(figures[i], -1, -1, -1);
        doc.SetElementVisibleForPick(figures[i], visible[i]);
    }
}

// The takeoff kind of each layer met, read once.
class LayerKinds {
public:
    explicit LayerKinds(DocumentControl& doc) : m_doc(doc) {}
    bool IsTakeoff(std::int16_t layer) {
        auto found = m_kinds.find(layer);
        if (found == m_kinds.end()) {
            std::u16string name;
            bool active = false;
            bool visible = false;
            bool selectable = false;
            std::int16_t kind = TakeoffKindOther;
            if (m_doc.GetLayerNoInfo(layer, name, active, visible, selectable)) {
                kind = mdlDevelopTools::GetTakeoffKindByLayerName(name);
            }
            found = m_kinds.emplace(layer, kind).first;
        }
        return found->second != TakeoffKindOther;
    }

private:
    DocumentControl& m_doc;
    std::unordered_map<std::int16_t, std::int16_t> m_kinds;
};

// The takeoff figures of the room, each with the slots holding the item.
struct ItemFigure {
    std::int32_t Element = 0;
    int ItemSlots = 0;
    int UsedSlots = 0;
};

std::vector<ItemFigure> ItemFigures(DocumentControl& doc, std::int16_t recNum,
                                    std::int16_t detailNum) {
    std::vector<ItemFigure> found;
    if (recNum == 0 || detailNum < 1) {
        return found;
    }
    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> layers;
    doc.LiveElementLayers(numbers, layers);
    LayerKinds kinds(doc);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::int32_t e = numbers[i];
        if (doc.GetUserAreaInt(e, R::nRecNum.Position) != recNum || !kinds.IsTakeoff(layers[i])) {
            continue;
        }
        const UserAreaBytes area = doc.ReadElementArea(e);
        ItemFigure figure{e, 0, 0};
        for (std::int32_t k = 0; k < T::SlotCount; ++k) {
            const std::int16_t detail = ReadInt(area, T::nDetailNum, T::SlotOffset(k));
            figure.ItemSlots += detail == detailNum ? 1 : 0;
            figure.UsedSlots += detail != 0 ? 1 : 0;
        }
        if (figure.ItemSlots > 0) {
            found.push_back(figure);
        }
    }
    return found;
}

// The fittings placed on the item: on the Fits layer, whose fitting record names the room
// and the item. A fitting's record starts with its own number, which may well equal the room's
// record number (the first fitting of the first room): the Fits layer alone says it is a
// fitting.
std::vector<std::int32_t> ItemFittings(DocumentControl& doc, std::int16_t recNum,
                                       std::int16_t detailNum) {
    std::vector<std::int32_t> found;
    const std::int16_t fits = mdlDevelopTools::LayerNoOfName(doc, u"Fits");
    if (fits < 0 || recNum == 0 || detailNum < 1) {
        return found;
    }
    for (const std::int32_t e : doc.LayerElements(fits)) {
        const UserAreaBytes area = doc.ReadElementArea(e);
        if (ReadInt(area, F::nWallRecNum) == recNum &&
            ReadInt(area, F::nWallDetailNum) == detailNum) {
            found.push_back(e);
        }
    }
    return found;
}

// Whether the item keeps its kind of measure (area, length or count) under the list code:
// read on each figure holding it, as the figure's own slot reads its quantity.
bool SameKind(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum,
              const std::u16string& listCode) {
    std::u16string partCode;
    std::u16string finishCode;
    frmCmdGather_2::SplitListCode(listCode, partCode, finishCode);
    for (const ItemFigure& figure : ItemFigures(doc, recNum, detailNum)) {
        const UserAreaBytes area = doc.ReadElementArea(figure.Element);
        for (std::int32_t k = 0; k < T::SlotCount; ++k) {
            const std::int32_t o = T::SlotOffset(k);
            if (ReadInt(area, T::nDetailNum, o) != detailNum) {
                continue;
            }
            const std::int16_t was =
                mdlCommon::GetSlotMeasureMode(doc, figure.Element, ReadStr(area, T::sPartsCode, o),
                                              ReadStr(area, T::sFinishCode, o));
            if (was != mdlCommon::GetSlotMeasureMode(doc, figure.Element, partCode, finishCode)) {
                return false;
            }
            break;
        }
    }
    return true;
}

bool WriteField(DocumentControl& doc, std::int32_t e, const RecordField& field, std::int32_t offset,
                const std::u16string& text) {
    UserAreaBytes area = doc.ReadElementArea(e);
    if (!WriteStr(area, field, text, offset)) {
        return false;
    }
    const std::int32_t at = field.Position + offset;
    const std::vector<std::uint8_t>& bytes = area.Bytes();
    if (at + field.Width > static_cast<std::int32_t>(bytes.size())) {
        return false;
    }
    return doc.WriteElementBytes(
        e, at,
        std::span<const std::uint8_t>(bytes.data() + at, static_cast<std::size_t>(field.Width)));
}

} // namespace

clsCmdChangeGather::clsCmdChangeGather() {
    mdlGeneral::SetPromptText(kPrompt);
}

clsCmdChangeGather::~clsCmdChangeGather() {
    if (m_select) {
        m_select->Unload();
    }
    if (m_dialog) {
        m_dialog->Unload();
    }
}

bool clsCmdChangeGather::Execute(frmCADView*& /*Form*/) {
    return false;
}

void clsCmdChangeGather::SplitListCode(const std::u16string& listCode, std::u16string& partCode,
                                       std::u16string& finishCode) {
    frmCmdGather_2::SplitListCode(listCode, partCode, finishCode);
}

bool clsCmdChangeGather::ReplaceFinishCode(DocumentControl& doc, std::int16_t recNum,
                                           std::int16_t detailNum, const std::u16string& listCode) {
    if (recNum == 0 || detailNum < 1) {
        return false;
    }
    std::u16string partCode;
    std::u16string finishCode;
    SplitListCode(listCode, partCode, finishCode);
    bool ok = true;
    for (const std::int32_t e : doc.DrawElements()) {
        if (doc.GetUserAreaInt(e, R::nRecNum.Position) != recNum) {
            continue;
        }
        const UserAreaBytes area = doc.ReadElementArea(e);
        for (std::int32_t k = 0; k < T::SlotCount; ++k) {
            const std::int32_t o = T::SlotOffset(k);
            if (ReadInt(area, T::nDetailNum, o) == detailNum) {
                ok = WriteField(doc, e, T::sPartsCode, o, partCode) && ok;
                ok = WriteField(doc, e, T::sFinishCode, o, finishCode) && ok;
                break;
            }
        }
    }
    // The row's labels name its part: they follow the new one, formula and quantity kept.
    mdlCommon::RewriteRowLabels(doc, recNum, detailNum, mdlGatherCommon::PartName(partCode));
    return ok;
}

bool clsCmdChangeGather::PickRoom(double x, double y) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return false;
    }
    m_lngRoomElm = mdlCommon::PickRoom(*doc, kPickMessage, x, y);
    return m_lngRoomElm != -1;
}

bool clsCmdChangeGather::Eventaction(frmCADView*& /*Form*/, std::int16_t& EvtId,
                                     std::u16string& /*Str*/, double& /*Value*/,
                                     std::int16_t& /*Button*/, double& X, double& Y) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return EvtId == CommandEventId::Cancel;
    }
    if (EvtId == CommandEventId::Cancel) {
        RestoreListed();
        if (CVelmoraCtrl* control = Control()) {
            control->ResetRubber();
        }
        Finish();
        return true;
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    if (m_nMode == 1) {
        RestoreListed();
        doc->ReDraw();
        m_nMode = 0;
        mdlGeneral::SetPromptText(kDialogPrompt);
        return DialogCycle();
    }
    if (!PickRoom(X, Y)) {
        return false;
    }
    mdlGeneral::SetPromptText(kDialogPrompt);
    m_dialog = std::make_unique<frmCmdGather_1>();
    m_dialog->Load();
    m_dialog->SetGatherData(m_lngRoomElm);
    return DialogCycle();
}

bool clsCmdChangeGather::DialogCycle() {
    DocumentControl& doc = *CurrentDocument();
    for (;;) {
        forms::SetMousePointer(forms::vbDefault);
        m_dialog->ShowModal();
        // A showing that no button ended (the close box) is ｷｬﾝｾﾙ.
        const std::int16_t mode = m_dialog->IsCancel() ? std::int16_t{3} : m_dialog->pb_nMode;
        if (mode >= kModeDelete && mode <= kModeChange && m_dialog->pb_nDetailNum < 1) {
            // No item chosen: detail 0 would take every element without takeoff data.
            forms::MsgBox(kNoItem, forms::vbOKOnly, u"Check");
            continue;
        }
        switch (mode) {
        case kModeDelete:
            if (Delete()) {
                return true;
            }
            break;
        case kModeCheck:
            DrawingCheck();
            return false;
        case kModeChange:
            if (Change()) {
                return true;
            }
            break;
        default:
            RestoreListed();
            doc.ReDraw();
            Finish();
            return true;
        }
    }
}

void clsCmdChangeGather::ListFigure(std::int32_t e) {
    DocumentControl& doc = *CurrentDocument();
    m_lngElmAry.push_back(e);
    m_bVisibleAry.push_back(doc.GetElementVisible(e));
    m_nElmCnt = static_cast<std::int16_t>(m_lngElmAry.size());
    // Shown for the question or the check only, outside the undo history: a cancelled
    // deletion or a check leaves no undo step behind.
    doc.SetElementVisibleForPick(e, true);
}

void clsCmdChangeGather::RestoreListed() {
    if (DocumentControl* doc = CurrentDocument()) {
        Restore(*doc, m_lngElmAry, m_bVisibleAry);
    }
    m_lngElmAry.clear();
    m_bVisibleAry.clear();
    m_nElmCnt = 0;
}

void clsCmdChangeGather::Finish() {
    if (m_select) {
        m_select->Unload();
        m_select.reset();
    }
    if (m_dialog) {
        m_dialog->Unload();
        m_dialog.reset();
    }
    if (DocumentControl* doc = CurrentDocument()) {
        doc->ClearSelect();
        doc->ReDraw();
    }
}

bool clsCmdChangeGather::Delete() {
    DocumentControl& doc = *CurrentDocument();
    const std::int16_t recNum = m_dialog->pb_nRecordNum;
    const std::int16_t detailNum = m_dialog->pb_nDetailNum;
    RestoreListed();
    std::vector<std::int32_t> kept;
    std::vector<bool> keptVisible;
    // The composite question is asked once per deletion: 0 unasked, 1 delete all, 2 keep.
    int whole = 0;
    for (const std::int32_t e : ItemFittings(doc, recNum, detailNum)) {
        ListFigure(e);
    }
    for (const ItemFigure& figure : ItemFigures(doc, recNum, detailNum)) {
        bool remove = figure.UsedSlots < 2;
        if (!remove) {
            if (whole == 0) {
                const int answer =
                    forms::MsgBox(u"この図形には同時計測した部材が他に存在します｡\n全削除しますか?",
                                  forms::vbYesNo);
                whole = answer == forms::vbYes ? 1 : 2;
            }
            remove = whole == 1;
        }
        if (remove) {
            ListFigure(figure.Element);
        } else {
            kept.push_back(figure.Element);
            keptVisible.push_back(doc.GetElementVisible(figure.Element));
            doc.SetElementVisibleForPick(figure.Element, true);
        }
    }
    Highlight(doc, m_lngElmAry);
    Highlight(doc, kept);
    doc.ReDraw();
    const int answer = forms::MsgBox(u"削除しますか？", forms::vbOKCancel, u"確認");
    const std::vector<std::int32_t> listed = m_lngElmAry;
    RestoreListed();
    Restore(doc, kept, keptVisible);
    doc.ReDraw();
    if (answer != forms::vbOK) {
        doc.ClearSelect();
        doc.ReDraw();
        return false;
    }
    CVelmoraCtrl* control = Control();
    if (control == nullptr) {
        return false;
    }
    {
        // The figures, fittings and slots go in one step: Undo takes the deletion back whole.
        UndoStep step(*control);
        const automation::Bool locked = control->GetDrawLock();
        control->SetDrawLock(automation::True);
        // Figures that keep other rows lose this one's slot first: what they still deduct is
        // what stays.
        for (const std::int32_t e : kept) {
            mdlCommon::ClearTakeoffSlot(doc, e, recNum, detailNum);
        }
        // A door another row still deducts (the neighbour's wall through a partition, a copy of
        // the row) stays whole for that row, as a room's delete leaves it; the row's other
        // fittings go whole, their term out of any row that still names them.
        const std::vector<std::int32_t> gone = mdlCommon::LeavingSharedFittings(doc, listed);
        bool ok = mdlCommon::RemoveDeductionsOfFittings(doc, gone);
        for (const std::int32_t e : gone) {
            if (!ok) {
                break;
            }
            if (!doc.ElementExists(e)) {
                continue;
            }
            if (doc.ElementType(e) == kHatch) {
                mdlCommon::UndoOpeningDeduction(doc, e);
            }
            const std::int32_t one[] = {e};
            ok = mdlCommon::DeleteFiguresAndFormulaTexts(doc, one) && ok;
        }
        control->SetDrawLock(locked);
        if (ok) {
            step.Commit();
        } else {
            step.RollBack();
            forms::MsgBox(u"拾いを削除できませんでした。", forms::vbOKOnly, u"Check");
        }
    }
    Finish();
    return true;
}

void clsCmdChangeGather::DrawingCheck() {
    DocumentControl& doc = *CurrentDocument();
    RestoreListed();
    for (const ItemFigure& figure :
         ItemFigures(doc, m_dialog->pb_nRecordNum, m_dialog->pb_nDetailNum)) {
        ListFigure(figure.Element);
    }
    Highlight(doc, m_lngElmAry);
    doc.ReDraw();
    mdlGeneral::SetPromptText(kCheckPrompt);
    m_nMode = 1;
}

bool clsCmdChangeGather::Change() {
    DocumentControl& doc = *CurrentDocument();
    RestoreListed();
    doc.ReDraw();
    if (!m_select) {
        m_select = std::make_unique<frmCmdGather_2>();
        m_select->Load();
        m_select->SetGatherData(m_lngRoomElm, false);
    }
    for (;;) {
        forms::SetMousePointer(forms::vbDefault);
        m_select->ShowModal();
        if (m_select->pb_nMode != 1 || SameKind(doc, m_dialog->pb_nRecordNum,
                                                m_dialog->pb_nDetailNum, m_select->pb_sRstCode)) {
            break;
        }
        // The change keeps the item's formulas and quantities as measured: a finish measured
        // otherwise (a length for an area, a count) would read a length as an area. The list's
        // 仕上げ変更 rewrites the formula with the row's height; here another finish is chosen.
        forms::MsgBox(kOtherKind, forms::vbOKOnly, u"Check");
    }
    switch (m_select->pb_nMode) {
    case 0:
        return false;
    case 1: {
        CVelmoraCtrl* control = Control();
        if (control != nullptr) {
            UndoStep step(*control);
            if (ReplaceFinishCode(doc, m_dialog->pb_nRecordNum, m_dialog->pb_nDetailNum,
                                  m_select->pb_sRstCode)) {
                step.Commit();
            }
        }
        break;
    }
    default:
        break;
    }
    Finish();
    return true;
}
