// The opening mode's posting: the quantities and terms of an opening and its targets, the
// confirmation, the rows written at 終了, the opening's own figure and the deduction term.
#include "list/ListApertureMode.h"

#include "list/frmCmdGatherConfirm.h"
#include "list/frmCmdKasagi.h"

#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonAreaFigure.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonHatchPlace.h"
#include "figures/mdlCommonLengthFigure.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonSlots.h"
#include "figures/mdlRoomPlusMinus.h"
#include "framework/frmCADView.h"
#include "framework/mdlGlobal.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include "automation/CVelmoraCtrl.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

// Read as a setting position by MakeApertureFigure, which passes the value found there to
// SetLineWidth for the outline alone.
constexpr std::int32_t HatchFrameWidthPosition = 596;

constexpr char16_t DeductionRefused[] =
    u"計算式の括弧の数が合わない仕上があるため、その仕上からは開口を差し引きませんでした。";
constexpr char16_t OpeningsOverRow[] = u"開口の合計が仕上の数量を超えています。";

// Gives 0 when there is no current document, so a caller asking for decimals then gets zero
// decimals and no error.
std::int16_t Setting(const RecordField& field) {
    DocumentControl* doc = CurrentDocument();
    return doc != nullptr ? doc->ReadDrawingArea().GetInt(field.Position) : 0;
}

bool IsPlainNumber(const std::u16string& term) {
    return runtime::IsNumeric(term);
}

// The term an opening of this formula leaves in the rows it is deducted from.
std::u16string DeductionTerm(const std::u16string& formula) {
    // The brackets keep the minus acting on the whole formula: "2.5" becomes "-2.5", while
    // "1.2+0.8" becomes "-(1.2+0.8)", since "-1.2+0.8" would take off only 0.4. The result must
    // begin with the minus sign, because PostRecords cuts exactly one character off the front.
    return IsPlainNumber(formula) ? u"-" + formula : u"-(" + formula + u")";
}

std::u16string S(const QLineEdit* box) {
    return box->text().toStdU16String();
}

// On false, value is left untouched, so Confirm can tell a box without a number from one holding
// zero.
bool NumberIn(const QLineEdit* box, double& value) {
    const std::u16string text = S(box);
    if (!runtime::IsNumeric(text)) {
        return false;
    }
    const auto v = runtime::CDbl(text);
    if (!v) {
        return false;
    }
    value = v.Value();
    return true;
}

// Rounds by formatting to text and reading that text back, so the stored number agrees with its
// formatted form. Without a pattern, or when the text cannot be read back, the value comes back
// unrounded.
double RoundTo(double value, std::int16_t decimals) {
    const std::u16string pattern = mdlCommon::GetDecimalFormat(decimals);
    if (pattern.empty()) {
        return value;
    }
    const auto back = runtime::CDbl(runtime::Format(value, pattern));
    return back ? back.Value() : value;
}

} // namespace

// Falls back to FormulaNumber when FormatDecimal gives no text, because an empty number inside a
// formula would leave an operator without its operand.
std::u16string ListApertureMode::Fmt(double value, std::int16_t decimals) {
    const std::u16string text = mdlCommon::FormatDecimal(value, decimals);
    return text.empty() ? mdlCommon::FormulaNumber(value) : text;
}

// Multiplies a term by the number of places; one place or fewer, or an empty term, changes
// nothing. With n = 3, Plain turns "2.5" into "2.5*3", and BracketedWhenCompound turns "1.2+0.8"
// into "(1.2+0.8)*3" but leaves a single number without brackets. Plain is meant for a single
// number: on a sum the factor would reach the last summand alone.
std::u16string ListApertureMode::ApplyPlaces(const std::u16string& term, std::int16_t n,
                                             Places how) {
    if (n <= 1 || term.empty()) {
        return term;
    }
    const std::u16string times = u"*" + runtime::CStr(static_cast<int>(n));
    if (how == Places::Plain || (how == Places::BracketedWhenCompound && IsPlainNumber(term))) {
        return term + times;
    }
    return u"(" + term + u")" + times;
}

// Builds the coping length from w and h in millimetres, each side counted cW or cH times. With w =
// 1850, h = 1250, cW = 1, cH = 2, n = 3 and two decimals the result is "(1.85+1.25*2)*3", that is
// 13.05. A side counted zero times drops out; with both at zero the term is empty even for several
// places, and the caller then posts nothing.
std::u16string ListApertureMode::CopingTerm(double w, double h, std::int32_t cW, std::int32_t cH,
                                            std::int16_t n, std::int16_t decimals) {
    std::u16string t;
    if (cW > 0) {
        t = Fmt(w / 1000.0, decimals);
        if (cW > 1) {
            t += u"*" + runtime::CStr(static_cast<long long>(cW));
        }
    }
    if (cH > 0) {
        if (!t.empty()) {
            t += u"+";
        }
        t += Fmt(h / 1000.0, decimals);
        if (cH > 1) {
            t += u"*" + runtime::CStr(static_cast<long long>(cH));
        }
    }
    if (n > 1 && !t.empty()) {
        t = u"(" + t + u")*" + runtime::CStr(static_cast<int>(n));
    }
    return t;
}

// Asks how many times the width and the height are to be counted. The counts are filled in even
// when the answer is false, so the caller must test the result before using them.
bool ListApertureMode::AskCoping(double w, double h, bool areaVariant, std::int32_t& cW,
                                 std::int32_t& cH) {
    const std::int16_t d30 = Setting(DrawingSettingsArea::LengthDecimals);
    frmCmdKasagi dialog;
    dialog.Load();
    dialog.txtWSize->setText(forms::QText(u"W" + Fmt(w / 1000.0, d30)));
    dialog.txtHSize->setText(forms::QText(u"H" + Fmt(h / 1000.0, d30)));
    // The area variant starts with the width counted twice; the user can still change it before
    // the counts are read.
    if (areaVariant) {
        dialog.txtWCount->setText(QStringLiteral("2"));
    }
    dialog.ShowModal();
    // The answer and both counts are taken from the dialog before Unload.
    const bool ok = dialog.IsOK();
    cW = dialog.WCount();
    cH = dialog.HCount();
    dialog.Unload();
    return ok;
}

// Draws the target's figure and reports whether it was made, judged by the growth of the
// created-element count. The part, finish and detail number travel through the shared
// CurrentRoomValues, so these must be set before the figure call. The record's nFigureKind is 0
// for an area and 1 for a length, and PostRecords picks the decimals by it.
bool ListApertureMode::BuildTargetFigure(AperturePostRecord& rec, const std::u16string& part,
                                         const std::u16string& finish, bool area) {
    CurrentRoomValues.sPartsCode = part;
    CurrentRoomValues.sFinishCode = finish;
    CurrentRoomValues.sMemo.clear();
    CurrentRoomValues.sAutoOperation.clear();
    // A number is fetched just once per record, so further openings of the same run add their
    // figures to the same detail row.
    if (rec.nDetailNo == 0) {
        mdlCommon::GetNextDetailNo(m_nRecordNo, rec.nDetailNo);
    }
    CurrentRoomValues.nDetailNum = rec.nDetailNo;
    const std::int16_t before = mdlGlobal::g_nCreatedCount;
    // The maximum guards the cast: a negative point count turned into size_t would ask for an
    // enormous vector.
    const std::vector<std::int16_t> flags(
        static_cast<std::size_t>(std::max<std::int16_t>(m_nPNum, 0)), 0);
    if (area) {
        mdlCommon::MakePolylineAreaFigure(1, m_nPNum, m_dX, m_dY, flags, m_lngRoomElm, part, finish,
                                          0);
        rec.nFigureKind = 0;
    } else {
        mdlCommon::MakeLengthFigure(m_nPNum, m_dX, m_dY, flags, m_lngRoomElm, part, finish, 0, 0);
        rec.nFigureKind = 1;
    }
    return mdlGlobal::g_nCreatedCount > before;
}

// Joins the term to the formula with "+" and evaluates the whole formula again, so dValue is the
// total of the run and not a separately kept sum. After "2.5*2", the term "1.2" gives "2.5*2+1.2"
// and 6.2. If the evaluation fails, the formula keeps the new term while dValue keeps its earlier
// number.
void ListApertureMode::AddTerm(AperturePostRecord& rec, const std::u16string& term,
                               std::int32_t context) {
    if (!rec.sFormula.empty()) {
        rec.sFormula += u"+";
    }
    rec.sFormula += term;
    double value = 0.0;
    if (mdlCalc::EvalFormula(rec.sFormula, context, value)) {
        rec.dValue = value;
    }
}

// Handles one opening: shapes the polygon, adds terms to the target records and to the opening's
// own record, then asks for confirmation. Records 1 and 2 belong to the first and second target,
// record 0 to the opening. The formulas grow from call to call, and rows are written when the
// confirmation answers PostEnd.
std::int16_t ListApertureMode::PostAperture() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || m_view == nullptr) {
        return PostCancel;
    }
    CVelmoraCtrl& control = m_view->VelmoraControl();
    const std::int16_t d26 = Setting(DrawingSettingsArea::AreaDecimals);
    const std::int16_t d30 = Setting(DrawingSettingsArea::LengthDecimals);
    const bool plan = mdlCommon::GetDrawingMode() != 1;
    const std::int16_t n = m_nPosCount;
    const bool rectangle = m_bRange && m_nInputMethod == 0;
    const bool pointList = m_bRange && !rectangle;

    // The working polygon.
    double W = 0.0;
    double H = 0.0;
    // Two opposite corners become a closed outline of five points, the last repeating the first.
    // Corners (0,0) and (1800,900) give W = 1800, H = 900 and edges of 1800, 900, 1800 and 900.
    // The members themselves are replaced, because the figure calls below draw from them; on entry
    // they must therefore hold the raw corners.
    if (rectangle && m_nPNum >= 2) {
        const double x0 = m_dX[0], y0 = m_dY[0], x1 = m_dX[1], y1 = m_dY[1];
        W = std::abs(x0 - x1);
        H = std::abs(y0 - y1);
        m_dX = {x0, x1, x1, x0, x0};
        m_dY = {y0, y0, y1, y1, y0};
        m_nPNum = 5;
    }
    std::vector<double> edges;
    double edgeSum = 0.0;
    // N points give N - 1 edges, so the closing side counts only where the last point repeats the
    // first. With no points or one, the loop does not run and the sum stays 0.
    for (std::int16_t i = 0; i + 1 < m_nPNum; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double e = control.Get2PDist(m_dX[k], m_dY[k], m_dX[k + 1], m_dY[k + 1]);
        edges.push_back(e);
        edgeSum += e;
    }
    // For a range this is the length along all edges, so the whole perimeter for a rectangle;
    // otherwise it is the length picked beforehand.
    const double L = m_bRange ? edgeSum : m_dPickedLength;
    double A = 0.0;
    // Fewer than three points enclose nothing; then, or when the control reports failure, the area
    // stays 0.
    if (m_nPNum >= 3) {
        double area = 0.0, perimeter = 0.0;
        if (control.GetAreaSizePoly(m_nPNum, m_dX.data(), m_dY.data(), area, perimeter) !=
            automation::False) {
            A = area;
        }
    }
    const double height = m_dOpeningHeight;
    // The element in whose context the target formulas are evaluated, here and again in
    // PostRecords; 0 when no row is selected.
    const std::int32_t firstRow = m_nElmNoAry.empty() ? 0 : m_nElmNoAry[0];
    // Whether a measure code calls for an area figure depends on the drawing mode: code 2 in plan,
    // code 3 otherwise.
    auto kindArea = [&](std::int16_t k) { return (plan && k == 2) || (!plan && k == 3); };

    // Second target: the vertical coping.
    if (!m_cFinishCode2.empty() && !m_cPotionCode2.empty()) {
        // The second target comes before the first because its question can give the opening up.
        // At that point this call has drawn no figure and added no term, so nothing needs taking
        // back.
        std::int32_t cW = 0, cH = 0;
        bool coping = false;
        if (m_nVariant == ByHeight) {
            coping = true;
            if (!AskCoping(L, height, false, cW, cH)) {
                // The coping's question closed without an answer: this opening is given up.
                return PostContinue;
            }
        } else if (m_nVariant == ByArea && rectangle) {
            coping = true;
            if (!AskCoping(W, H, true, cW, cH)) {
                return PostContinue;
            }
        }
        const std::int16_t k = mdlCommon::GetFinishMeasureCode(m_cPotionCode2, m_cFinishCode2);
        AperturePostRecord& rec = m_rec[2];
        if (BuildTargetFigure(rec, m_cPotionCode2, m_cFinishCode2, kindArea(k))) {
            std::u16string term;
            if (coping) {
                term = m_nVariant == ByHeight ? CopingTerm(L, height, cW, cH, n, d30)
                                              : CopingTerm(W, H, cW, cH, n, d30);
            } else if (m_nVariant == ByArea) {
                // A point list is posted edge by edge, as in "1.85+1.25+2.15", and gets brackets
                // when there are several places. A picked length is a single number and needs
                // none.
                if (pointList) {
                    for (std::size_t i = 0; i < edges.size(); ++i) {
                        term += (i == 0 ? u"" : u"+") + Fmt(edges[i] / 1000.0, d30);
                    }
                } else {
                    term = Fmt(m_dPickedLength / 1000.0, d30);
                }
                term = ApplyPlaces(term, n, Places::BracketedWhenCompound);
            } else {
                term = ApplyPlaces(Fmt(L / 1000.0, d30), n, Places::Plain);
            }
            // Both coping counts at zero give an empty term; adding it would leave the formula
            // ending in a bare "+".
            if (!term.empty()) {
                AddTerm(rec, term, firstRow);
            }
        }
    }

    // First target: the separate posting.
    if (!m_cFinishCode1.empty() && !m_cPotionCode1.empty()) {
        const std::int16_t k = mdlCommon::GetFinishMeasureCode(m_cPotionCode1, m_cFinishCode1);
        AperturePostRecord& rec = m_rec[1];
        // By area, the target always gets an area figure, whatever its measure code. A rectangle
        // keeps its sides visible as a product, while other shapes post the computed area, divided
        // by 1000000 to turn square millimetres into square metres.
        if (m_nVariant == ByArea) {
            if (BuildTargetFigure(rec, m_cPotionCode1, m_cFinishCode1, true)) {
                const std::u16string term =
                    rectangle ? ApplyPlaces(Fmt(W / 1000.0, d30) + u"*" + Fmt(H / 1000.0, d30), n,
                                            Places::Bracketed)
                              : ApplyPlaces(Fmt(A / 1000000.0, d26), n, Places::Plain);
                AddTerm(rec, term, firstRow);
            }
        } else if (m_nVariant == ByHeight) {
            // The measure code decides the term here: 1 posts the perimeter, 4 the number of
            // places, 2 and 3 length times height. Any other code draws no figure and adds no
            // term.
            if (k >= 1 && k <= 4) {
                const bool area = (k == 2 || k == 3) && kindArea(k);
                if (BuildTargetFigure(rec, m_cPotionCode1, m_cFinishCode1, area)) {
                    std::u16string term;
                    if (k == 1) {
                        // With L = 1850, height = 1250 and three places this gives
                        // "((1.85+1.25)*2)*3", that is 18.6. The outer brackets come from
                        // ApplyPlaces.
                        term = ApplyPlaces(u"(" + Fmt(L / 1000.0, d30) + u"+" +
                                               Fmt(height / 1000.0, d30) + u")*2",
                                           n, Places::Bracketed);
                    } else if (k == 4) {
                        // The term is already the number of places, so it must not go through
                        // ApplyPlaces, which would multiply it by that number again.
                        term = runtime::CStr(static_cast<int>(n));
                    } else {
                        term = ApplyPlaces(Fmt(L / 1000.0, d30) + u"*" + Fmt(height / 1000.0, d30),
                                           n, Places::Bracketed);
                    }
                    AddTerm(rec, term, firstRow);
                }
            }
        } else if (BuildTargetFigure(rec, m_cPotionCode1, m_cFinishCode1, kindArea(k))) {
            AddTerm(rec, ApplyPlaces(Fmt(L / 1000.0, d30), n, Places::Plain), firstRow);
        }
    }

    // The opening itself.
    std::u16string term;
    if (m_nVariant == ByArea) {
        term = rectangle ? ApplyPlaces(Fmt(W / 1000.0, d30) + u"*" + Fmt(H / 1000.0, d30), n,
                                       Places::BracketedWhenCompound)
                         : ApplyPlaces(Fmt(A / 1000000.0, d26), n, Places::BracketedWhenCompound);
    } else if (m_nVariant == ByHeight) {
        term = ApplyPlaces(Fmt(L / 1000.0, d26) + u"*" + Fmt(height / 1000.0, d26), n,
                           Places::BracketedWhenCompound);
    } else {
        term = ApplyPlaces(Fmt(L / 1000.0, d26), n, Places::Plain);
    }
    // The opening's formula is evaluated with context 0 and not with a selected row's element;
    // PostRecords evaluates it the same way.
    AddTerm(m_rec[0], term, 0);

    // Comes after AddTerm so that the figure carries the running formula and value, and before the
    // confirmation, so it is already drawn when the user is asked.
    MakeApertureFigure(m_nPNum, m_dX, m_dY, m_rec[0].sFormula, m_rec[0].dValue);

    const std::int16_t code = Confirm();
    if (code == PostEnd) {
        // Openings larger together than a ticked row would leave it a negative quantity:
        // nothing of the run is recorded, as when the confirmation is cancelled.
        if (!RowsKeepQuantity(m_rec[0].sFormula)) {
            forms::MsgBox(OpeningsOverRow, forms::vbOKOnly | forms::vbExclamation, u"エラー");
            return PostCancel;
        }
        PostRecords();
    }
    return code;
}

// Shows the three records for correction and returns the dialog's exit code. The edits are copied
// back whatever that code is, so they are in the formulas when a further opening adds its term.
std::int16_t ListApertureMode::Confirm() {
    frmCmdGatherConfirm dialog;
    dialog.Load();
    dialog.SetApertureMode();
    // The take-back works on the measurement history, which holds nothing of an opening.
    dialog.cmdUndo->setEnabled(false);
    struct Boxes {
        QLineEdit* value;
        QLineEdit* formula;
    };
    // The boxes are used by position, not by their names: the length frame shows the opening, the
    // area frame the first target and the count frame the second target.
    const Boxes boxes[3] = {{dialog.txtLengthValue, dialog.txtLengthFormula},
                            {dialog.txtAreaValue, dialog.txtAreaFormula},
                            {dialog.txtCountValue, dialog.txtCountFormula}};
    for (std::size_t k = 0; k < 3; ++k) {
        // A record without a positive value leaves its frame as the dialog set it up.
        if (m_rec[k].dValue > 0.0) {
            boxes[k].value->setText(forms::QText(runtime::CStr(m_rec[k].dValue)));
            boxes[k].formula->setText(forms::QText(m_rec[k].sFormula));
        }
    }
    forms::SetMousePointer(forms::vbDefault);
    dialog.ShowModal();
    for (std::size_t k = 0; k < 3; ++k) {
        // A frame keeps its own record only: an empty or "err" box leaves it as it was.
        double value = 0.0;
        if (NumberIn(boxes[k].value, value)) {
            m_rec[k].dValue = value;
            m_rec[k].sFormula = S(boxes[k].formula);
        }
    }
    const std::int16_t code = dialog.m_nExitCode;
    dialog.Unload();
    return code;
}

void ListApertureMode::PostRecords() {
    const std::int16_t d26 = Setting(DrawingSettingsArea::AreaDecimals);
    const std::int16_t d30 = Setting(DrawingSettingsArea::LengthDecimals);
    // Each row stores the value of the formula it is given, rounded once: never the number of
    // the dialog's value box beside it, which the user may have left behind a changed formula.
    const std::int32_t firstRow = m_nElmNoAry.empty() ? 0 : m_nElmNoAry[0];
    const auto valueOf = [](const std::u16string& formula, std::int32_t context,
                            std::int16_t decimals, double& value) {
        // The comma expression rounds and then yields true, so the result tells only whether the
        // formula could be evaluated; a value rounded to 0 still counts as a success.
        return mdlCalc::EvalFormula(formula, context, value) &&
               (value = RoundTo(value, decimals), true);
    };
    for (std::size_t k : {std::size_t{1}, std::size_t{2}}) {
        const AperturePostRecord& rec = m_rec[k];
        double value = 0.0;
        // Number 0 means the target never got a row, and a negative kind that it got no figure.
        // Such a record is passed over, as is one whose formula cannot be evaluated.
        if (rec.nDetailNo == 0 || rec.nFigureKind < 0 ||
            !valueOf(rec.sFormula, firstRow, rec.nFigureKind == 1 ? d30 : d26, value)) {
            continue;
        }
        mdlCommon::SetDetailValue(m_nRecordNo, rec.nDetailNo, rec.sFormula, u"", value, false);
    }
    double opening = 0.0;
    // The opening has a number of its own only when MakeApertureFigure drew it, which happens when
    // no target code is set.
    if (m_rec[0].nDetailNo != 0 && valueOf(m_rec[0].sFormula, 0, d26, opening)) {
        mdlCommon::SetDetailValue(m_nRecordNo, m_rec[0].nDetailNo, m_rec[0].sFormula, u"",
                                  opening, false);
    }
    AppendApertureDeduction(m_rec[0].sFormula);
    // An opening posted on other finishes has no row of its own: its postings carry its term,
    // so that the last of them deleted gives the term back to the rows it came off.
    if (m_rec[0].nDetailNo == 0 && !m_rec[0].sFormula.empty()) {
        // Dropping the leading minus leaves the text exactly as it stands in the reduced rows:
        // "1.85*1.25" is linked as "(1.85*1.25)", brackets included.
        const std::u16string link = DeductionTerm(m_rec[0].sFormula).substr(1);
        for (std::size_t k : {std::size_t{1}, std::size_t{2}}) {
            if (m_rec[k].nDetailNo != 0 && m_rec[k].nFigureKind >= 0) {
                mdlCommon::SetDetailOpeningLink(m_nRecordNo, m_rec[k].nDetailNo, link);
            }
        }
    }
}

// Draws the opening as a hatch and an outline with a detail row of its own, provided no target
// part or finish is given. With a target the opening keeps number 0, which PostRecords and
// AppendApertureDeduction use to tell the two cases apart.
void ListApertureMode::MakeApertureFigure(std::int16_t n, std::span<const double> xs,
                                          std::span<const double> ys, const std::u16string& formula,
                                          double value) {
    if (!m_cFinishCode1.empty() || !m_cPotionCode1.empty() || !m_cPotionCode2.empty() ||
        !m_cFinishCode2.empty()) {
        return;
    }
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || m_view == nullptr || n < 1) {
        return;
    }
    CVelmoraCtrl& control = m_view->VelmoraControl();
    mdlCommon::SetAreaLineColor();
    mdlCommon::SetAttrByPartCode(u"SYNC_OPEN");
    mdlRoomPlusMinus::PushAttrAndSetLayer(u"Area");
    const auto count = static_cast<std::size_t>(n);
    const std::int32_t hatch =
        mdlCommon::AddHatchInPolygon(*doc, 0.0, 0.0, n, xs.first(count), ys.first(count));
    mdlCommon::HideHatchIfNone(hatch);
    // This second push encloses the line width alone, so the width applies to the outline and not
    // to the hatch already added. The two pops below match the two pushes and must stay in step
    // with them.
    doc->PushAttr();
    control.SetLineWidth(doc->ReadDrawingArea().GetInt(HatchFrameWidthPosition));
    std::vector<double> px(xs.begin(), xs.begin() + n);
    std::vector<double> py(ys.begin(), ys.begin() + n);
    // Closes the outline when the ends lie more than 1.0 apart, measured as the sum of the x and y
    // differences. The five-point rectangle already ends where it starts and gets no extra point.
    if (std::abs(py.front() - py.back()) + std::abs(px.front() - px.back()) > 1.0) {
        px.push_back(px.front());
        py.push_back(py.front());
    }
    const std::int32_t outline = doc->AddPoly(px, py);
    doc->PopAttr();
    doc->PopAttr();

    // Part and finish are emptied because the opening belongs to no finish. These shared values
    // are set before the loop below, since WriteDetailRecord is handed just the element.
    CurrentRoomValues.sPartsCode.clear();
    CurrentRoomValues.sFinishCode.clear();
    CurrentRoomValues.sMemo.clear();
    CurrentRoomValues.sAutoOperation.clear();
    CurrentRoomValues.sFormulaArea = formula;
    CurrentRoomValues.dFloorArea = value;
    if (m_rec[0].nDetailNo == 0) {
        mdlCommon::GetNextDetailNo(m_nRecordNo, m_rec[0].nDetailNo);
    }
    CurrentRoomValues.nDetailNum = m_rec[0].nDetailNo;
    // Hatch and outline get the same detail number, so both stand for one row; an id of 0 or less
    // means that element was not made.
    for (const std::int32_t e : {hatch, outline}) {
        if (e > 0) {
            mdlCommon::CopyRoomRecord(e, m_lngRoomElm);
            mdlCommon::WriteDetailRecord(e, 0);
            mdlGlobal::AppendCreatedElement(e);
        }
    }
    if (outline > 0) {
        mdlCommon::g_lLastAreaOutline = {outline, 0};
    }
}

// Works out what row k would become, without writing it, so that the check and the deduction reach
// the same figures. A row "12.5" with the opening "1.2*2" becomes "12.5-(1.2*2)", that is 10.1. On
// false, rowFormula already holds the added term and must be discarded.
bool ListApertureMode::DeductedRow(std::size_t k, const std::u16string& formula,
                                   std::u16string& rowFormula, std::u16string& layer,
                                   double& value) const {
    const std::u16string term = DeductionTerm(formula);
    mdlCommon::GetDetailValue(m_nRecordNo, m_nDetailNoAry[k], rowFormula, layer, value);
    rowFormula += term;
    if (!mdlCalc::EvalFormula(rowFormula, m_nElmNoAry[k], value)) {
        return false;
    }
    // Rounded once, to the decimals of the row's own measure.
    DocumentControl* doc = CurrentDocument();
    if (doc != nullptr && k < m_cPCodeAry.size() && k < m_cSCodeAry.size()) {
        const std::int16_t mode =
            mdlCommon::GetSlotMeasureMode(*doc, m_nElmNoAry[k], m_cPCodeAry[k], m_cSCodeAry[k]);
        // Mode 0 rounds to the area decimals and mode 1 to the length decimals; a row of another
        // mode keeps the unrounded value.
        if (mode == 0 || mode == 1) {
            value = RoundTo(value, Setting(mode == 0 ? DrawingSettingsArea::AreaDecimals
                                                     : DrawingSettingsArea::LengthDecimals));
        }
    }
    return true;
}

// Tests each selected row before anything is written. A row brought down to exactly 0 passes, and
// since the value is already rounded, -0.004 at two decimals passes as well.
bool ListApertureMode::RowsKeepQuantity(const std::u16string& formula) const {
    for (std::int16_t i = 0; i < m_nSelCount; ++i) {
        std::u16string rowFormula;
        std::u16string layer;
        double value = 0.0;
        // A row whose formula cannot be read keeps its quantity: the deduction skips it.
        if (DeductedRow(static_cast<std::size_t>(i), formula, rowFormula, layer, value) &&
            value < 0.0) {
            return false;
        }
    }
    return true;
}

void ListApertureMode::AppendApertureDeduction(const std::u16string& formula) {
    // The term's source: the opening's own row, else the first finish it was posted on
    // separately, which carries its term (PostRecords).
    std::int16_t source = m_rec[0].nDetailNo;
    for (std::size_t k : {std::size_t{1}, std::size_t{2}}) {
        // The first number found wins; once source is set, the later target is ignored.
        if (source == 0 && m_rec[k].nDetailNo != 0 && m_rec[k].nFigureKind >= 0) {
            source = m_rec[k].nDetailNo;
        }
    }
    bool refused = false;
    for (std::int16_t i = 0; i < m_nSelCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        std::u16string rowFormula;
        std::u16string layer;
        double value = 0.0;
        if (!DeductedRow(k, formula, rowFormula, layer, value)) {
            // The new formula with the old quantity would disagree: the row stays as it was.
            refused = true;
            continue;
        }
        mdlCommon::SetDetailValue(m_nRecordNo, m_nDetailNoAry[k], rowFormula, layer, value, false);
        // Ties the reduced row to the detail number its deduction came from, and is reached only
        // after the new formula has been stored.
        mdlCommon::AddDetailDeductionKey(m_nRecordNo, m_nDetailNoAry[k], source);
    }
    // Reported after the loop, so several skipped rows give one message and do not stop the others
    // from being reduced.
    if (refused) {
        forms::MsgBox(DeductionRefused, forms::vbOKOnly | forms::vbExclamation, u"エラー");
    }
}
