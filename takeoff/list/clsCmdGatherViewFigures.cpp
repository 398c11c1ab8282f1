// The older takeoff list command: the display attributes of a detail's figures (line
// attributes, or the hatching when a hatch is among them) and the formula label of a detail.
#include "list/clsCmdGatherView.h"

#include "list/ListFormulaPutMode.h"
#include "list/frmCmdGatherView.h"

#include "core/mdlGatherCommon.h"
#include "core/mdlGatherCommonCatalog.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/frmElmEdit.h"
#include "figures/frmHatchEdit.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonHatchPlace.h"
#include "figures/mdlCommonOrder.h"
#include "figures/mdlCommonRowLabels.h"
#include "figures/mdlCommonSlots.h"
#include "framework/StateScopes.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/runtime/Runtime.h"

#include <cmath>

namespace {

namespace T = TakeoffSlotLayout;

// Changes the display attributes of the selected takeoff figures and places the formula label of a
// detail. Both edit methods take their starting values from the first figure, show a modal dialog,
// put the figures' display back and then apply the answer to the whole list. A change can give an
// element a new number, so the caller's list is updated as they go. For a label, ChooseLabelFigure
// finds the figure and slot, PrepareFormulaPut builds the text and resets the point input,
// FormulaPutEventaction collects the points and PutFormulaString adds the text. These must run in
// that order, because they pass their results on through members.
constexpr std::int16_t HatchElementType = 15;
// This and the next constant are positions in the drawing's settings area, handed to GetInt; they
// are not a height or a frame type themselves.
constexpr std::int32_t FormulaTextHeight = 318;
constexpr std::int32_t FormulaTextFrame = 384;
// Distance below which two outline points count as the same one, in the drawing's coordinates.
constexpr double ClosingGap = 0.1;
constexpr char16_t Point1Prompt[] = u"計算式を配置するポイント1を指定して下さい";
constexpr char16_t Point2Prompt[] =
    u"計算式を配置するポイント2を指定して下さい　Enter・・・引出し線なし";

// Works through the shorter of the two lists, so an element without a recorded visibility is left
// alone. Visibility is set after the redisplay, so the recorded state is the one that stands at
// the end.
void RestoreAll(DocumentControl& doc, const std::vector<std::int32_t>& elements,
                const std::vector<bool>& visible) {
    for (std::size_t i = 0; i < elements.size() && i < visible.size(); ++i) {
        doc.DispElement(elements[i], -1, -1, -1);
        doc.SetElementVisible(elements[i], visible[i]);
    }
}

// Changes only the letters a to z, so Japanese text and full-width letters compare exactly as
// written.
std::u16string Upper(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return text;
}

// The element's attributes changed as the control's undoable change does it: the number it
// has afterwards, or the old one when the change was refused.
std::int32_t ChangeAttr(frmCADView* view, DocumentControl& doc, std::int32_t e, std::int16_t color,
                        std::int16_t lineType, std::int16_t width, std::int16_t layer) {
    // With a view the change goes through the control, which may renumber the element. Without one
    // it is written straight into the document and the number stays the same.
    if (view != nullptr) {
        const std::int32_t n = view->VelmoraControl().AttrChange(e, color, lineType, width, layer);
        return n > 0 ? n : e;
    }
    doc.SetElementAttr(e, color, lineType, width, layer);
    return e;
}

// The visibility kept while the element is shown for a moment.
class ShownForAMoment {
public:
    // The old visibility is read in the initialiser list, before the body shows the element; read
    // any later, it would come out as true.
    ShownForAMoment(DocumentControl& doc, std::int32_t e)
        : m_doc(doc), m_e(e), m_was(doc.GetElementVisible(e)) {
        doc.SetElementVisible(e, true);
    }
    // Runs however the scope is left, so an early return or an exception cannot leave the element
    // shown. The document must outlive this object.
    ~ShownForAMoment() { m_doc.SetElementVisible(m_e, m_was); }

private:
    DocumentControl& m_doc;
    std::int32_t m_e;
    bool m_was;
};

} // namespace

// ---- Line attributes ----

std::int16_t clsCmdGatherView::EditFigureLineAttr(std::int16_t& nCount,
                                                  std::vector<std::int32_t>& lngElmAry,
                                                  std::vector<bool>& bVisibleAry) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || nCount < 1 || lngElmAry.empty()) {
        return -1;
    }
    mdlCommon::FigureRecord record;
    // Only the first figure is read for the dialog's starting values, whatever the others in the
    // list look like.
    mdlCommon::ReadFigureRecord(*doc, lngElmAry[0], record);
    std::size_t slot = 0;
    // There is no break, so the last slot with a detail number wins: with slots 0 and 2 filled,
    // slot is 2. The final entry of Slots is not looked at, and slot 0 stands when none is filled.
    for (std::size_t k = 0; k + 1 < record.Slots.size(); ++k) {
        if (record.Slots[k].nDetailNum > 0) {
            slot = k;
        }
    }
    std::int16_t color = 0, lineType = 0, width = 0;
    {
        // The defaults are those of the part; the current attributes stay as they were.
        mdlCommon::AttrScope attrs(*doc);
        mdlCommon::SetAttrByPartCode(record.Slots[slot].sPartsCode);
        // Without a view the dialog starts from zeros.
        if (m_pView != nullptr) {
            CVelmoraCtrl& control = m_pView->VelmoraControl();
            color = control.GetLineColor();
            lineType = control.GetLineType();
            width = control.GetLineWidth();
        }
    }
    // Decided once from the first figure and then applied to the whole list, both in the dialog
    // and in the loop below.
    const bool partLayer = mdlGatherCommon::IsOnPartLayer(*doc, lngElmAry[0]);
    frmElmEdit dialog;
    dialog.Load();
    dialog.setData(color, lineType, width, partLayer ? 1 : 0);
    mdlGeneral::SetPromptText(u"選択した拾い図形の属性を変更します。");
    dialog.ShowModal();
    // Done before the answer is looked at, so a cancelled dialog also gives the figures back their
    // display.
    RestoreAll(*doc, lngElmAry, bVisibleAry);
    if (dialog.GetData(color, lineType, width)) {
        for (std::int16_t i = 0; i < nCount && static_cast<std::size_t>(i) < lngElmAry.size();
             ++i) {
            // A reference into the caller's list, so that a renumbered element is still reachable
            // there after the change.
            std::int32_t& e = lngElmAry[static_cast<std::size_t>(i)];
            std::int16_t c = 0, t = 0, w = 0, layer = 0;
            // An element whose attributes cannot be read is skipped and keeps its number. The
            // layer read here is passed back unchanged, so the edit does not move a figure to
            // another layer.
            if (!doc->GetElementAttr(e, c, t, w, layer)) {
                continue;
            }
            // Count marks keep their own line type and width: only their colour changes.
            e = ChangeAttr(m_pView, *doc, e, color, partLayer ? t : lineType,
                           partLayer ? w : width, layer);
        }
    }
    dialog.Unload();
    // The result is -1 on every path, so it does not tell a caller whether anything was changed.
    return -1;
}

// ---- Hatching ----

void clsCmdGatherView::HatchOutline(DocumentControl& doc, std::int32_t hatchNo,
                                    std::vector<double>& xs, std::vector<double>& ys) {
    xs.clear();
    ys.clear();
    bool closed = false;
    for (const DocumentControl::CompElement& child : doc.CompElements(hatchNo)) {
        // Only the child lines on layer 0 are used to build the outline.
        if (child.layer != 0) {
            continue;
        }
        // The first line gives two points and each later one adds a single point. Four sides of a
        // square therefore collect 2 + 1 + 1 + 1 = 5 points, the fifth repeating the first.
        if (xs.empty()) {
            xs = {child.x1, child.x2};
            ys = {child.y1, child.y2};
            continue;
        }
        // Child lines may run in either direction. If the line's start is away from the last
        // point, the start is the new point; otherwise its end is. After (0,0)-(10,0), a child
        // (10,5)-(10,0) starts 5 away, so (10,5) is added.
        const bool farFromLast =
            std::abs(doc.Get2PDist(child.x1, child.y1, xs.back(), ys.back())) >= ClosingGap;
        xs.push_back(farFromLast ? child.x1 : child.x2);
        ys.push_back(farFromLast ? child.y1 : child.y2);
        // Here the gap is the sum of the x and y differences, not the straight distance. The walk
        // ends at the first closure, so later lines on layer 0 do not add to the outline.
        if (std::abs(xs.back() - xs.front()) + std::abs(ys.back() - ys.front()) < ClosingGap) {
            closed = true;
            break;
        }
    }
    (void)closed;
    // The last point repeats the first (or is where an open chain stopped).
    if (!xs.empty()) {
        xs.pop_back();
        ys.pop_back();
    }
}

void clsCmdGatherView::EditFigureHatch(std::int16_t& nCount, std::vector<std::int32_t>& lngElmAry,
                                       std::vector<bool>& bVisibleAry) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || nCount < 1 || lngElmAry.empty()) {
        return;
    }
    mdlCommon::FigureRecord record;
    mdlCommon::ReadFigureRecord(*doc, lngElmAry[0], record);
    std::size_t slot = 0;
    // Unlike the line attribute edit, this stops at the first slot with a detail number: with
    // slots 0 and 2 filled it takes slot 0.
    for (std::size_t k = 0; k + 1 < record.Slots.size(); ++k) {
        if (record.Slots[k].nDetailNum > 0) {
            slot = k;
            break;
        }
    }
    const TakeoffSlot& s = record.Slots[slot];
    std::u16string file, pattern, density;
    double angle = 0.0;
    double scale = 0.0;
    std::int16_t color = 0;
    {
        mdlCommon::AttrScope attrs(*doc);
        mdlCommon::SetAreaLineColor();
        // The fallback code applies only when the slot has neither a part nor a finish code. With
        // just a finish code, the empty part code is passed on.
        mdlCommon::SetAttrByPartCode(!s.sPartsCode.empty() || !s.sFinishCode.empty()
                                         ? s.sPartsCode
                                         : std::u16string(u"SYNC_OPEN"));
        // Must be read while the part's attributes are current, before the scope ends and the
        // earlier ones return.
        doc->GetHatchInfo(file, pattern, angle, scale);
        // A scale with no matching density word gives an empty word, which is replaced by a
        // default after the dialog.
        density = mdlGatherCommon::GetHatchDensityWord(scale).value_or(std::u16string());
        if (m_pView != nullptr) {
            color = m_pView->VelmoraControl().GetLineColor();
        }
    }
    frmHatchEdit dialog;
    dialog.Load();
    dialog.setData(pattern, density, angle, color);
    mdlGeneral::SetPromptText(u"選択した拾い図形のハッチング属性を変更します。");
    dialog.ShowModal();
    bool ok = false;
    dialog.GetData(pattern, density, angle, color, ok);
    dialog.Unload();
    // Comes before the test of ok, so cancelling restores the display too.
    RestoreAll(*doc, lngElmAry, bVisibleAry);
    if (!ok) {
        return;
    }
    if (density.empty()) {
        density = u"普通";
    }
    // The density factor is multiplied by the drawing's scale: a factor of 2 at scale 50 gives
    // 100, and the "なし" pattern below would reduce that to 10.
    double hatchScale = mdlCommon::GetHatchDensityFactor(density) *
                        ReadDouble(doc->ReadDrawingArea(), DrawingSettingsArea::Scale);
    if (Upper(pattern) == Upper(u"なし")) {
        hatchScale /= 10.0;
    }
    const std::u16string hatchFile = WidePath(ProgramFile(u"HATCH.INI"));

    const auto n = std::min(static_cast<std::size_t>(nCount), lngElmAry.size());
    // The first pass rebuilds the hatches with the new pattern; the second only recolours the
    // other figures of the selection.
    for (std::size_t i = 0; i < n; ++i) {
        std::int32_t& e = lngElmAry[i];
        if (doc->ElementType(e) != HatchElementType) {
            continue;
        }
        std::vector<double> xs, ys;
        HatchOutline(*doc, e, xs, ys);
        // The new hatch takes the old one's whole user data: its takeoff, and the pieces and
        // hatch fields that a figure record does not carry.
        const UserAreaBytes data = doc->ReadElementArea(e);
        std::int32_t made = 0;
        {
            mdlCommon::AttrScope attrs(*doc);
            // The old hatch's attributes are taken first and the dialog's colour and pattern set
            // over them. In the opposite order the old values would replace the chosen ones.
            doc->SetElmAttr(e);
            doc->SetLineColor(color);
            doc->SetHatchInfo(hatchFile, pattern, angle, hatchScale);
            made = mdlCommon::AddHatchInPolygon(*doc, 0.0, 0.0, static_cast<std::int16_t>(xs.size()),
                                                xs, ys);
            mdlCommon::HideHatchIfNone(made);
        }
        // The old hatch is deleted only once a new one exists and holds its data. If none could be
        // made, the old hatch and its entry in the list stay as they are.
        if (made > 0) {
            doc->WriteElementArea(made, data);
            const std::int32_t old[] = {e};
            doc->Delete(old);
            e = made;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        std::int32_t& e = lngElmAry[i];
        if (doc->ElementType(e) == HatchElementType) {
            continue;
        }
        std::int16_t c = 0, t = 0, w = 0, layer = 0;
        // These figures keep their line type, width and layer; only the colour comes from the
        // dialog.
        if (doc->GetElementAttr(e, c, t, w, layer)) {
            e = ChangeAttr(m_pView, *doc, e, color, t, w, layer);
        }
    }
}

// ---- Formula label ----

void clsCmdGatherView::ChooseLabelFigure(DocumentControl& doc) {
    const frmCmdGatherView& list = *m_frmGatherView;
    // Chosen afresh each time: a figure of an earlier label must not take this row's label.
    m_lngFigureElm = 0;
    m_nSlot = 0;
    // Without a detail number no figure is chosen, and PrepareFormulaPut then returns -1.
    if (list.pb_nDetailNum <= 0) {
        return;
    }
    // The search goes on after a match, so when several figures carry the row, the last one in
    // drawing order gets the label.
    for (std::int32_t e : doc.DrawElements()) {
        if (doc.GetUserAreaInt(e, 0) != list.pb_nRecordNum) {
            continue;
        }
        // Each slot repeats the same fields, shifted by its offset. Part code and detail number
        // must match in the same slot; the break ends only the search of this figure's slots.
        for (int k = 0; k < T::SlotCount; ++k) {
            const std::int32_t o = T::SlotOffset(k);
            if (doc.ReadElementStr(e, T::sPartsCode.Position + o) == list.pb_sPotionSelect &&
                doc.GetUserAreaInt(e, T::nDetailNum.Position + o) == list.pb_nDetailNum) {
                m_lngFigureElm = e;
                m_nSlot = static_cast<std::int16_t>(k);
                break;
            }
        }
    }
}

std::int16_t clsCmdGatherView::PrepareFormulaPut(frmCADView& view) {
    DocumentControl* doc = CurrentDocument();
    // The figure may have been deleted since it was chosen, so its existence is checked again. The
    // step, points and input mode are not touched in that case.
    if (m_lngFigureElm <= 0 || doc == nullptr || !doc->ElementExists(m_lngFigureElm)) {
        return -1;
    }
    m_nStep = 1;
    m_nPointCount = 0;
    for (int i = 0; i < 3; ++i) {
        m_dX[i] = 0.0;
        m_dY[i] = 0.0;
    }
    {
        // The colour is read as the figure stands: a hidden figure (a ceiling's hatch) shown
        // and hidden again here, outside any step, left an undo step that changes nothing.
        std::int16_t t = 0, w = 0, layer = 0;
        doc->GetElementAttr(m_lngFigureElm, m_nColor, t, w, layer);
    }
    doc->ClearSelect();
    doc->ReDraw();
    mdlCommon::FigureRecord record;
    mdlCommon::ReadFigureRecord(*doc, m_lngFigureElm, record);
    const TakeoffSlot& slot = record.Slots[static_cast<std::size_t>(m_nSlot)];
    // The record and detail numbers are kept for PutFormulaString, which links the new text to the
    // row by them.
    m_nLabelRecNum = record.nRecNum;
    m_nLabelDetail = slot.nDetailNum;
    const std::u16string name = ListFormulaPutMode::PartName(slot.sPartsCode);
    double quantity = 0.0;
    std::u16string formula;
    std::int16_t count = 0;
    const std::int16_t kind = mdlCommon::GetSlotQuantity(
        *doc, m_lngFigureElm, m_nSlot, slot.sPartsCode, slot.sFinishCode, quantity, formula, count);
    // The row's line as every label of the row shows it (times the height and factor its slot
    // holds, in the row's decimals), so that this label states the row's quantity and reads
    // the same as the one a later change of the row rewrites; the figure's own formula and
    // quantity only when no figure carries the row.
    std::u16string line = mdlCommon::RowLabelLine(*doc, m_nLabelRecNum, m_nLabelDetail);
    if (line.empty()) {
        // Kinds 0 and 1 show the quantity, the others the count: formula "2*3" with kind 2 and
        // count 4 gives "2*3=4".
        line = formula + u"=" +
               (kind == 0 || kind == 1 ? runtime::CStr(quantity)
                                       : runtime::CStr(static_cast<int>(count)));
    }
    // Without a part name the label is a single line, with no empty line above it.
    m_sLabel = name.empty() ? line : name + u"\r\n" + line;
    (void)view;
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    mdlGeneral::SetPromptText(Point1Prompt);
    return 0;
}

// The control is called only while a rubber line is up, so this can be called at any step. The
// flag is cleared even without a view.
void clsCmdGatherView::ResetRubber() {
    if (m_bRubber && m_pView != nullptr) {
        m_pView->VelmoraControl().ResetRubber();
    }
    m_bRubber = false;
}

// Step 1 waits for the first point and step 2 for the second point or Enter. It returns 0 while
// more input is awaited and -1 when the command ends or a label has been attempted.
std::int16_t clsCmdGatherView::FormulaPutEventaction(frmCADView*& Form, std::int16_t& EvtId,
                                                     std::u16string& Str, double& /*Value*/,
                                                     std::int16_t& /*Button*/, double& X,
                                                     double& Y) {
    frmCADView* view = Form != nullptr ? Form : m_pView;
    const bool enter = EvtId == CommandEventId::Text && Str == EnterText;
    if (m_nStep == 1) {
        if (EvtId == CommandEventId::Point && view != nullptr) {
            m_dX[0] = X;
            m_dY[0] = Y;
            CVelmoraCtrl& control = view->VelmoraControl();
            // The first point becomes the fixed end of the rubber line, which stays up until
            // ResetRubber.
            control.SetFixedPoint(1, X, Y);
            control.SetRubber(1);
            m_bRubber = true;
            mdlGeneral::SetPromptText(Point2Prompt);
            m_nStep = 2;
            m_nPointCount = 1;
            return 0;
        }
        // Before the first point there is nothing to place, so Enter ends the command just as
        // Cancel does.
        if (enter || EvtId == CommandEventId::Cancel) {
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
            return -1;
        }
        return 0;
    }
    if (EvtId == CommandEventId::Point || enter) {
        // The rubber line is taken down before the label is added.
        ResetRubber();
        if (EvtId == CommandEventId::Point) {
            m_dX[1] = X;
            m_dY[1] = Y;
            m_nPointCount = 2;
        } else {
            // Enter keeps just the first point, which gives a label without a leader line.
            m_nPointCount = 1;
        }
        // The label must be placed before PrepareFormulaPut runs, since that clears the points and
        // their count and returns to step 1. The result is kept aside because the preparation's
        // own return value is not used.
        const std::int16_t result = view != nullptr ? PutFormulaString(*view) : -1;
        if (view != nullptr) {
            PrepareFormulaPut(*view);
        }
        return result;
    }
    // Cancel at the second point drops the first one too; no label is added.
    if (EvtId == CommandEventId::Cancel) {
        ResetRubber();
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
        return -1;
    }
    return 0;
}

std::int16_t clsCmdGatherView::PutFormulaString(frmCADView& view) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || !doc->ElementExists(m_lngFigureElm)) {
        return -1;
    }
    CVelmoraCtrl& control = view.VelmoraControl();
    const UserAreaBytes settings = doc->ReadDrawingArea();
    // Opened before the first change, so that showing the figure, adding the text and linking it
    // fall into one undo step, closed by Commit. The early return above comes before it and opens
    // no step.
    UndoStep step(control);
    mdlCommon::AttrScope attrs(*doc);
    {
        // The figure is visible only while its attributes are taken, and goes back to its former
        // state at the end of this block.
        ShownForAMoment shown(*doc, m_lngFigureElm);
        doc->SetElmAttr(m_lngFigureElm);
    }
    control.SetTextColor(m_nColor);
    control.SetTextFrameColor(m_nColor);
    control.SetTextArrowColor(m_nColor);
    // One setting serves as both height and width of the characters.
    const std::int16_t size = settings.GetInt(FormulaTextHeight);
    control.SetTextHeight(size);
    control.SetTextWidth(size);
    control.SetTextFont(
        QString::fromStdU16String(ReadStr(settings, DrawingSettingsArea::FormulaTextFont)));
    // With two points the position depends on their y values: 100 then 50 gives 6, while 50 then
    // 100, or equal values, give 0. A single point uses 4.
    if (m_nPointCount == 1) {
        control.SetTextPosition(4);
    } else {
        control.SetTextPosition(m_dY[0] > m_dY[1] ? 6 : 0);
    }
    const std::int16_t frame = settings.GetInt(FormulaTextFrame);
    // A stored frame setting of 2 is passed to the control as 4; other values go through
    // unchanged.
    control.SetTextFrameType(frame == 2 ? 4 : frame);
    const std::int32_t added =
        control.AddString(m_nPointCount, m_dX, m_dY, QString::fromStdU16String(m_sLabel));
    // Only a text that was really added is shown and linked. The link lets a later change of the
    // row find this label and rewrite it.
    if (added > 0) {
        doc->SetElementVisible(added, true);
        mdlCommon::LinkFormulaText(*doc, added, m_nLabelRecNum, m_nLabelDetail);
    }
    step.Commit();
    return -1;
}
