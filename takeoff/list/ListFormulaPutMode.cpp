// Formula placement from the takeoff list.
#include "list/ListFormulaPutMode.h"

#include "list/clsCmdGatherViewEx.h"
#include "list/frmCmdGatherViewEx.h"

#include "core/mdlCalc.h"
#include "core/mdlGatherCommon.h"
#include "core/mdlGatherCommonCatalog.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlCommonSettings.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonOrder.h"
#include "figures/mdlCommonRowLabels.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/runtime/Runtime.h"

#include <cmath>

namespace {

constexpr char16_t Point1Prompt[] = u"計算式を配置する点1を指定して下さい。";
constexpr char16_t Point2Prompt[] = u"計算式を配置する点2を指定して下さい。";

// Drawing settings of the placed text (positions in the drawing's settings area).
constexpr std::int32_t FormulaTextHeight = 318;
constexpr std::int32_t FormulaTextFrame = 384;
constexpr std::int32_t SumLengthFormulas = 700;

// A key arrives as a one-character text, so the length is tested first; an empty or longer text
// matches no key.
bool IsKey(const std::u16string& str, char16_t key) {
    return str.size() == 1 && str[0] == key;
}

// An empty pattern gives nothing to format with, so the number is then written by FormulaNumber
// instead.
std::u16string Fixed(double value, std::int16_t decimals) {
    const std::u16string pattern = mdlCommon::GetDecimalFormat(decimals);
    return pattern.empty() ? mdlCommon::FormulaNumber(value) : runtime::Format(value, pattern);
}

} // namespace

// A placement cut short after its first point still shows the rubber line, which is removed here.
// The body runs before the members are destroyed, so m_check does its own clean-up afterwards.
ListFormulaPutMode::~ListFormulaPutMode() {
    ResetRubber();
}

std::u16string ListFormulaPutMode::SumGroups(const std::u16string& formula) {
    return mdlCommon::SumParenthesisedGroups(formula);
}

std::u16string ListFormulaPutMode::PartName(const std::u16string& partCode) {
    return mdlGatherCommon::PartName(partCode);
}

// m_bRubber records that this mode set a rubber, so one set elsewhere is left alone. The flag is
// cleared even without a view, which makes repeated calls harmless.
void ListFormulaPutMode::ResetRubber() {
    if (m_bRubber && m_view != nullptr) {
        m_view->Velmora().ResetRubber();
    }
    m_bRubber = false;
}

// Returning true ends the placement. The first event loads the ticked rows and asks for point 1;
// each later event goes to m_check and is then handled here. One point starts a rubber line, and a
// second point, or Enter after the first, writes the text through PutFormulaText.
bool ListFormulaPutMode::Eventaction(clsCmdGatherViewEx& list, frmCADView*& Form,
                                     std::int16_t& EvtId, std::u16string& Str, double& /*Value*/,
                                     std::int16_t& /*Button*/, double& X, double& Y) {
    m_view = Form != nullptr ? Form : mdlCmdManager::State().ViewForm;
    if (EvtId == ListModeFirstEvent) {
        if (list.ListWindow() != nullptr) {
            list.ListWindow()->GetSelGatherInfo(m_nRecNum, m_nOpMode, m_cPCodeAry, m_cSCodeAry,
                                                m_nOpModeAry, m_nMasterIndexAry, m_dHeightAry,
                                                m_dFactorAry, m_nElmNoAry, m_nDetailNoAry,
                                                m_cFormula);
        }
        m_check.ShowRowsOnDrawing(list, ListModeFirstEvent, Str);
        m_nPointCount = 0;
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
        mdlGeneral::SetPromptText(Point1Prompt);
        // Nothing to place without a row: the list refuses that, this only stays safe.
        return m_nElmNoAry.empty();
    }
    // The drawing check sees the event first: a click, Enter or Esc ends the highlight; its
    // answer does not decide anything here.
    m_check.ShowRowsOnDrawing(list, EvtId, Str);
    const bool enter = EvtId == CommandEventId::Text && IsKey(Str, char16_t(13));
    // The count doubles as the index, 0 for the first point and 1 for the second. The second point
    // ends the placement at once, so two array places are enough.
    if (EvtId == CommandEventId::Point) {
        m_dPointX[m_nPointCount] = X;
        m_dPointY[m_nPointCount] = Y;
        ++m_nPointCount;
        if (m_nPointCount == 1) {
            if (m_view != nullptr) {
                // The fixed point is the end the rubber line hangs on, so it is set before the
                // rubber is switched on.
                m_view->Velmora().SetFixedPoint(1, X, Y);
                m_view->Velmora().SetRubber(1);
                m_bRubber = true;
            }
            mdlGeneral::SetPromptText(Point2Prompt);
            return false;
        }
        ResetRubber();
        PutFormulaText();
        return true;
    }
    if (enter) {
        // Enter places the text at a single point, without a leader. Before any point there is no
        // position to write at, so the key is ignored.
        if (m_nPointCount != 1) {
            return false;
        }
        ResetRubber();
        PutFormulaText();
        return true;
    }
    if (EvtId == CommandEventId::Text && IsKey(Str, char16_t(119))) {
        // F8 goes one step back: with one point given it drops that point and asks for it again,
        // with none it ends the placement without writing.
        if (m_nPointCount == 0) {
            return true;
        }
        m_nPointCount = 0;
        ResetRubber();
        mdlGeneral::SetPromptText(Point1Prompt);
        return false;
    }
    if (EvtId == CommandEventId::Cancel) {
        ResetRubber();
        return true;
    }
    return false;
}

// Writes the text of the first ticked row, index 0 of each row array; further ticked rows are
// highlighted but not written. m_nPointCount tells AddString whether one or two points count.
void ListFormulaPutMode::PutFormulaText() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || m_view == nullptr || m_nElmNoAry.empty()) {
        return;
    }
    const std::int32_t element = m_nElmNoAry[0];
    mdlCommon::FigureRecord record;
    mdlCommon::ReadFigureRecord(*doc, element, record);
    const std::u16string partName = PartName(m_cPCodeAry[0]);

    std::u16string formula;
    std::u16string layer;
    double value = 0.0;
    mdlCommon::GetDetailValue(m_nRecNum, m_nDetailNoAry[0], formula, layer, value);
    // The sums are collapsed before the total and the row formula are made from the text, so both
    // start from the same shortened formula.
    if (doc->ReadDrawingArea().GetInt(SumLengthFormulas) == 1) {
        formula = SumGroups(formula);
    }
    double height = 0.0;
    double factor = 0.0;
    for (std::size_t s = 0; s + 1 < record.Slots.size(); ++s) {
        const TakeoffSlot& slot = record.Slots[s];
        // Both codes must match, and the first matching slot wins. When none matches, height and
        // factor stay 0 and go into the total and the formula as such.
        if (slot.sFinishCode == m_cSCodeAry[0] && slot.sPartsCode == m_cPCodeAry[0]) {
            height = slot.dHeight;
            factor = slot.dFactor;
            break;
        }
    }
    const auto settings = doc->ReadDrawingArea();
    const std::int16_t lengthDecimals = ReadInt(settings, DrawingSettingsArea::LengthDecimals);
    const std::int16_t areaDecimals = ReadInt(settings, DrawingSettingsArea::AreaDecimals);
    // The row's total as the list shows it: the multiplied formula's value.
    value = mdlCommon::RowTotal(*doc, formula, element, m_nOpModeAry[0], value, height, factor);
    // This must follow RowTotal, which takes the formula before height and factor are worked in.
    // In the other order the total would be formed from the already multiplied text.
    formula = mdlCommon::RowFormula(*doc, formula, height, factor);
    std::u16string valueText;
    // The kind picks the notation: 1 uses the length decimals, 0 the area decimals, and anything
    // else is written as a count.
    if (m_nOpModeAry[0] == 1) {
        valueText = Fixed(value, lengthDecimals);
    } else if (m_nOpModeAry[0] == 0) {
        valueText = Fixed(value, areaDecimals);
    } else {
        valueText = mdlCommon::CountTotalText(value);
    }
    // The row's line as every label of the row shows it, read from the figure's slot (its
    // quantity's kind decides the decimals): a label placed now reads as the one a later
    // change of the row rewrites. The list's own reading when no figure carries the row.
    std::u16string line = mdlCommon::RowLabelLine(*doc, record.nRecNum, m_nDetailNoAry[0]);
    if (line.empty()) {
        line = formula + u"=" + valueText;
    }
    const std::u16string text = partName.empty() ? line : partName + u"\r\n" + line;

    CVelmoraCtrl& control = m_view->Velmora().Control();
    control.PushAttr();
    // The figure's attributes come first and the text settings after them, so that the settings
    // override what the figure brought along. PushAttr and PopAttr enclose the whole change.
    control.SetElmAttr(element);
    const std::int16_t color = control.GetLineColor();
    control.SetTextColor(color);
    control.SetTextFrameColor(color);
    control.SetTextArrowColor(color);
    const std::int16_t size = doc->ReadDrawingArea().GetInt(FormulaTextHeight);
    control.SetTextHeight(size);
    control.SetTextWidth(size);
    control.SetTextFont(QString::fromStdU16String(
        ReadStr(settings, DrawingSettingsArea::FormulaTextFont)));
    if (m_nPointCount == 1) {
        control.SetTextPosition(4);
    } else {
        // With two points the position depends on which lies higher in Y: from Y 500 to Y 200
        // gives 6, from 200 to 500 or at equal height gives 0.
        control.SetTextPosition(m_dPointY[0] > m_dPointY[1] ? 6 : 0);
    }
    const std::int16_t frame = doc->ReadDrawingArea().GetInt(FormulaTextFrame);
    control.SetTextFrameType(frame == 2 ? 4 : frame);
    const std::int32_t added = control.AddString(m_nPointCount, m_dPointX, m_dPointY,
                                                 QString::fromStdU16String(text));
    // The link needs the number of the new text element, so it is made only when AddString
    // returned a positive one.
    if (added > 0) {
        mdlCommon::LinkFormulaText(*doc, added, record.nRecNum, m_nDetailNoAry[0]);
    }
    control.PopAttr();
    doc->ReDraw();
}
