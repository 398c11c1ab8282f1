// The point-row value form: the values in one grid (or value 0 above the others), their
// corrections, the handrail tick boxes, OK and Cancel.
#include "composite/frmFormulaPoint.h"

#include "framework/FieldNumber.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include <QFont>
#include <QGroupBox>
#include <QPushButton>

namespace {

QString Q(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

void SetUpGrid(forms::SpreadGrid& grid, bool check) {
    grid.SetMaxCols(check ? 3 : 2);
    grid.SetMaxRows(0);
    grid.SetText(1, 0, u"修正前の値");
    grid.SetText(2, 0, u"修正値");
    grid.SetColWidth(1, 12);
    grid.SetColWidth(2, 12);
    grid.SetColLock(1, true);
    if (check) {
        grid.SetText(3, 0, u"手摺壁");
        grid.SetColWidth(3, 7);
        grid.SetColType(3, forms::SpreadCellType::CheckBox());
    }
}

} // namespace

frmFormulaPoint::frmFormulaPoint(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmFormulaPoint"));
    setWindowTitle(Q(u"計算式編集"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(Q(u"ＭＳ Ｐゴシック"), 9));
    forms::SetTwipsSize(*this, 5400, 5400);
    setFixedSize(size());
    fraUnit = new QGroupBox(this);
    fraUnit->setObjectName(QStringLiteral("fraUnit"));
    forms::SetTwipsGeometry(*fraUnit, 120, 60, 5160, 4560);
    vaUpper = new forms::SpreadGrid(fraUnit);
    vaUpper->setObjectName(QStringLiteral("vaUpper"));
    forms::SetTwipsGeometry(*vaUpper, 120, 300, 4920, 660);
    vaValues = new forms::SpreadGrid(fraUnit);
    vaValues->setObjectName(QStringLiteral("vaValues"));
    forms::SetTwipsGeometry(*vaValues, 120, 300, 4920, 4140);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    forms::SetTwipsGeometry(*cmdOK, 2640, 4800, 1215, 435);
    cmdCancel = new QPushButton(Q(u"キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    forms::SetTwipsGeometry(*cmdCancel, 3960, 4800, 1215, 435);
    SetCancelButton(cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

std::pair<forms::SpreadGrid*, int> frmFormulaPoint::Cell(int i) const {
    if (m_check) {
        return i == 0 ? std::pair{vaUpper, 1} : std::pair{vaValues, i};
    }
    return {vaValues, i + 1};
}

void frmFormulaPoint::setData(const std::vector<double>& dValue, std::int16_t nVCnt,
                              const std::u16string& strUnit, bool bCheck) {
    m_check = bCheck;
    m_ok = false;
    const int count = std::max<int>(0, std::min<int>(nVCnt, static_cast<int>(dValue.size())));
    m_values.assign(dValue.begin(), dValue.begin() + count);
    fraUnit->setTitle(Q(strUnit));
    SetUpGrid(*vaUpper, false);
    SetUpGrid(*vaValues, bCheck);
    vaUpper->setVisible(bCheck);
    if (bCheck) {
        forms::SetTwipsGeometry(*vaValues, 120, 1080, 4920, 3360);
        vaUpper->SetMaxRows(count > 0 ? 1 : 0);
        vaValues->SetMaxRows(std::max(0, count - 1));
    } else {
        forms::SetTwipsGeometry(*vaValues, 120, 300, 4920, 4140);
        vaValues->SetMaxRows(count);
    }
    for (int i = 0; i < count; ++i) {
        const auto [grid, row] = Cell(i);
        const std::u16string text = runtime::Format(m_values[static_cast<std::size_t>(i)], u"0.00");
        grid->SetText(1, row, text);
        grid->SetText(2, row, text);
        if (bCheck && i > 0) {
            grid->SetText(3, row, u"1");
        }
    }
}

void frmFormulaPoint::GetData(std::vector<double>& dValue, std::int16_t nVCnt, bool& bDlgRet,
                              std::vector<std::int16_t>* bCheck) const {
    bDlgRet = m_ok;
    if (!m_ok) {
        return;
    }
    for (std::size_t i = 0; i < m_values.size() && i < static_cast<std::size_t>(nVCnt); ++i) {
        if (i < dValue.size()) {
            dValue[i] = m_values[i];
        }
    }
    if (m_check && bCheck != nullptr) {
        *bCheck = m_checks;
    }
}

void frmFormulaPoint::cmdOK_Click() {
    std::vector<double> values(m_values.size());
    std::vector<std::int16_t> checks(m_values.size(), 0);
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const auto [grid, row] = Cell(static_cast<int>(i));
        const FieldNumber::Reading v = FieldNumber::Read(grid->GetText(2, row));
        if (!v.Ok()) {
            forms::MsgBox(u"数値を入力して下さい", forms::vbOKOnly);
            return;
        }
        values[i] = v.Value;
        if (m_check && i > 0) {
            checks[i] = grid->IsChecked(3, row) ? -1 : 0;
        }
    }
    m_values = values;
    m_checks = checks;
    m_ok = true;
    EndShow(ResultOK);
}

void frmFormulaPoint::cmdCancel_Click() {
    m_ok = false;
    EndShow(ResultCancel);
}

void frmFormulaPoint::OnQueryUnload(bool& cancel, int unloadMode) {
    if (unloadMode == forms::vbFormControlMenu) {
        cancel = true;
        cmdCancel_Click();
    }
}
