// The point-row value form: one list of values, or value 0 above the side lengths with their
// handrail tick boxes; the corrections, OK and Cancel.
#include "composite/frmFormulaPoint.h"

#include "document/DrawingSettingsArea.h"
#include "framework/FieldRanges.h"
#include "framework/FieldRules.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// The fewest decimals the commands write these values with (areas and area terms, lengths
// and length terms): a value above 0 must still be above 0 as each of them writes it.
int WrittenDecimals() {
    // A result of -1 means that no setting gave a usable number of decimals; DeclareRules then
    // leaves the written-value test out of the rule.
    int fewest = -1;
    for (const RecordField& field :
         {DrawingSettingsArea::AreaDecimals, DrawingSettingsArea::AreaTermDecimals,
          DrawingSettingsArea::LengthDecimals, DrawingSettingsArea::LengthTermDecimals}) {
        // Settings of 3, 2, 4 and 0 give 2: the 0 falls outside 2 to 4 and is passed over, and 2
        // is the smallest of the rest.
        const int d = mdlCommon::GetDecimals(field);
        // Other settings leave the values unrounded.
        if (d >= 2 && d <= 4 && (fewest < 0 || d < fewest)) {
            fewest = d;
        }
    }
    return fewest;
}

// Gives a grid its headings in row 0 and no data rows; setData sets the row count for each
// showing. The tick column exists only when check is true, so only spPt[2] has a column 3.
void SetUpGrid(forms::SpreadGrid& grid, bool check, double width) {
    grid.SetMaxCols(check ? 3 : 2);
    grid.SetMaxRows(0);
    grid.SetText(1, 0, u"修正前の値");
    grid.SetText(2, 0, u"修正値");
    grid.SetColWidth(1, width);
    grid.SetColWidth(2, width);
    // Only the corrected values (and the tick boxes) can be entered.
    grid.SetColLock(1, true);
    if (check) {
        grid.SetText(3, 0, u"手摺壁");
        grid.SetColWidth(3, 6);
    }
}

} // namespace

frmFormulaPoint::frmFormulaPoint(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmFormulaPoint"));
    setWindowTitle(forms::QText(u"計算式編集"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(forms::QText(u"ＭＳ Ｐゴシック"), 9));
    forms::SetTwipsSize(*this, 6960, 3270);
    setFixedSize(size());
    for (int f = 0; f < 2; ++f) {
        fraList[f] = new QGroupBox(forms::QText(u"点列"), this);
        fraList[f]->setObjectName(forms::IndexedName(QStringLiteral("fraList"), f));
        forms::SetTwipsGeometry(*fraList[f], 120, 120, 6735, f == 0 ? 2295 : 2415);
    }
    spPt[0] = new forms::SpreadGrid(fraList[0]);
    forms::SetTwipsGeometry(*spPt[0], 120, 240, 6495, 1935);
    spPt[1] = new forms::SpreadGrid(fraList[1]);
    forms::SetTwipsGeometry(*spPt[1], 120, 240, 6495, 495);
    auto* hint = new QLabel(forms::QText(u"手摺部分にチェック"), fraList[1]);
    forms::SetTwipsGeometry(*hint, 120, 800, 3000, 255);
    spPt[2] = new forms::SpreadGrid(fraList[1]);
    forms::SetTwipsGeometry(*spPt[2], 120, 1080, 6495, 1140);
    for (int g = 0; g < 3; ++g) {
        spPt[g]->setObjectName(forms::IndexedName(QStringLiteral("spPt"), g));
        SetUpGrid(*spPt[g], g == 2, g == 2 ? 18 : 20);
    }
    const char16_t* captions[2] = {u"OK", u"キャンセル"};
    const int lefts[2] = {4200, 5520};
    for (int i = 0; i < 2; ++i) {
        cmdRet[i] = new QPushButton(forms::QText(captions[i]), this);
        cmdRet[i]->setObjectName(forms::IndexedName(QStringLiteral("cmdRet"), i));
        forms::SetTwipsGeometry(*cmdRet[i], lefts[i], 2640, 1215, 495);
        // The index is captured by value, so each button keeps its own: 0 for OK, 1 for Cancel.
        connect(cmdRet[i], &QPushButton::clicked, this, [this, i] { cmdRet_Click(i); });
    }
    SetCancelButton(cmdRet[1]);
    fraList[1]->setVisible(false);
    m_rules = new FieldRules(this);
    DeclareRules();
}

void frmFormulaPoint::DeclareRules() {
    // Every value is a place's length or an area that enters a sum: nothing negative. A 0 adds
    // nothing (an outline that bounds no area is the command's to report). A value above 0 is
    // one as the formulas write it, too: 0.000001 would be written as a 0 that looks measured.
    FieldNumber::Rule rule =
        FieldNumber::Rule::ZeroOrMore().Range(0.0, FieldRanges::MaxPlanSquareMetres);
    if (const int decimals = WrittenDecimals(); decimals >= 0) {
        rule.WrittenWith(1.0, decimals);
    }
    // The rule is filed under the grid's object name and column 2, the same pair that cmdRet_Click
    // reads with. All three grids get it, since which of them are in use is decided later by
    // setData.
    for (int g = 0; g < 3; ++g) {
        m_rules->Number(forms::IndexedName(QStringLiteral("spPt"), g), rule, 2);
    }
}

// Maps a value's index to its grid and 1-based row. Value 3 is row 4 of spPt[0] in the single
// list; in the second form it is row 3 of spPt[2], because value 0 sits alone in spPt[1].
std::pair<forms::SpreadGrid*, int> frmFormulaPoint::Cell(int i) const {
    if (m_check) {
        return i == 0 ? std::pair{spPt[1], 1} : std::pair{spPt[2], i};
    }
    return {spPt[0], i + 1};
}

void frmFormulaPoint::setData(const std::vector<double>& dValue, std::int16_t nVCnt,
                              const std::u16string& strUnit, bool bCheck) {
    m_check = bCheck;
    m_ok = false;
    // The count is held between 0 and the values really given: nVCnt 5 with three values gives 3,
    // and a negative nVCnt gives 0. The copy below relies on this bound.
    m_count = std::max<int>(0, std::min<int>(nVCnt, static_cast<int>(dValue.size())));
    m_values.assign(dValue.begin(), dValue.begin() + m_count);
    fraList[0]->setVisible(!bCheck);
    fraList[1]->setVisible(bCheck);
    fraList[bCheck ? 1 : 0]->setTitle(forms::QText(strUnit));
    if (bCheck) {
        // Four values make one row above and three below. The max keeps an empty list from asking
        // for -1 rows.
        spPt[1]->SetMaxRows(m_count > 0 ? 1 : 0);
        spPt[2]->SetMaxRows(std::max(0, m_count - 1));
    } else {
        spPt[0]->SetMaxRows(m_count);
    }
    for (int i = 0; i < m_count; ++i) {
        const auto [grid, row] = Cell(i);
        // Both columns start with the same two-decimal text, so 12.3456 shows as 12.35. OK reads
        // column 2 back, so a value left untouched is returned as 12.35 too.
        const std::u16string text = runtime::Format(m_values[static_cast<std::size_t>(i)], u"0.00");
        grid->SetText(1, row, text);
        grid->SetText(2, row, text);
        if (bCheck && i > 0) {
            // Each side length starts ticked. Value 0 is skipped because its grid has no third
            // column.
            grid->SetCellType(3, row, forms::SpreadCellType::CheckBox());
            grid->SetText(3, row, u"1");
        }
    }
    const auto [first, row] = Cell(0);
    // With no values, Cell(0) names a row that does not exist, so the cursor is set only when
    // there is one.
    if (m_count > 0) {
        first->SetActiveCell(2, row);
    }
}

void frmFormulaPoint::GetData(std::vector<double>& dValue, std::int16_t /*nVCnt*/, bool& bDlgRet,
                              std::vector<std::int16_t>* bCheck) const {
    bDlgRet = m_ok;
    if (!m_ok) {
        return;
    }
    // The caller's vector is only ever lengthened; entries beyond the count keep what they held.
    if (dValue.size() < m_values.size()) {
        dValue.resize(m_values.size());
    }
    std::copy(m_values.begin(), m_values.end(), dValue.begin());
    if (m_check && bCheck != nullptr) {
        *bCheck = m_checks;
    }
}

// OK reads everything into local vectors and stores them only after the last value has passed. A
// refused value therefore leaves the members unchanged and the form open.
void frmFormulaPoint::cmdRet_Click(int index) {
    if (index == 1) {
        m_ok = false;
        EndShow(ResultCancel);
        return;
    }
    std::vector<double> values(static_cast<std::size_t>(m_count));
    // One entry more than there are values, matching the 0 to count range GetData promises: three
    // values give four entries, the last staying 0.
    std::vector<std::int16_t> checks(static_cast<std::size_t>(m_count) + 1, 0);
    DeclareRules();
    for (int i = 0; i < m_count; ++i) {
        const auto [grid, row] = Cell(i);
        const FieldNumber::Reading value =
            m_rules->ReadNumber(grid->objectName(), grid->GetText(2, row), 2);
        // The first refused value ends the check, so one message is shown per press of OK.
        if (!value.Ok()) {
            forms::MsgBox(value.Message, forms::vbOKOnly);
            return;
        }
        values[static_cast<std::size_t>(i)] = value.Value;
        if (m_check && i > 0) {
            checks[static_cast<std::size_t>(i)] = grid->IsChecked(3, row) ? -1 : 0;
        }
    }
    m_values = values;
    m_checks = checks;
    m_ok = true;
    EndShow(ResultOK);
}

void frmFormulaPoint::OnQueryUnload(bool& cancel, int unloadMode) {
    if (unloadMode == forms::vbFormControlMenu) {
        // The close box is turned into a press of Cancel: the unload is stopped and the showing
        // ends through cmdRet_Click, which sets m_ok to false.
        cancel = true;
        cmdRet_Click(1);
    }
}
