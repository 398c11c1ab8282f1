// The formula check dialog: nine rows of frames, the live totals and the OK check.
#include "master/frmFormulaEdit.h"

#include "core/mdlCalc.h"
#include "framework/FieldRules.h"
#include "framework/FieldRanges.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Row pitch in twips: frames are 975 high, so 105 stays free between them. setData shrinks the
// window by this same pitch for each hidden row.
constexpr int RowStep = 1080;

// The label belongs to the parent widget, which deletes it, so callers may ignore the returned
// pointer.
QLabel* AddLabel(QWidget& parent, const QString& name, const char16_t* text, int left, int top,
                 int width) {
    auto* label = new QLabel(forms::QText(text), &parent);
    label->setObjectName(name);
    forms::SetTwipsGeometry(*label, left, top, width, 270);
    return label;
}

} // namespace

// Builds all nine rows once at full size; setData later hides the rows it doesn't need and moves
// the buttons up.
frmFormulaEdit::frmFormulaEdit(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmFormulaEdit"));
    setWindowTitle(forms::QText(u"計算式確認"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 8445, 10230);

    for (int i = 0; i < MaxRows; ++i) {
        // Rows 0 and 6 to 8 start with the wall caption, rows 1 to 5 with a plain one. setData
        // replaces the caption of each row it fills.
        const bool wall = i == 0 || i >= 6;
        auto* frame = new QGroupBox(wall ? forms::QText(u"減算元の壁") : QStringLiteral("Frame1"), this);
        frame->setObjectName(forms::IndexedName(QStringLiteral("fraFormula"), i));
        forms::SetTwipsGeometry(*frame, 120, i * RowStep, 6735, 975);
        fraFormula[static_cast<std::size_t>(i)] = frame;
        AddLabel(*frame, forms::IndexedName(QStringLiteral("Label1"), i), u"修正前の計算式", 120,
                 240, 1300);
        AddLabel(*frame, forms::IndexedName(QStringLiteral("Label3"), i), u"修正後の計算式", 120,
                 600, 1300);
        AddLabel(*frame, forms::IndexedName(QStringLiteral("Label2"), 2 * i), u"行計", 5400, 240,
                 360);
        AddLabel(*frame, forms::IndexedName(QStringLiteral("Label2"), 2 * i + 1), u"行計", 5400,
                 600, 360);
        for (int k = 0; k < 2; ++k) {
            // Box numbering used throughout: row i has its original formula at 2 * i and the
            // corrected one at 2 * i + 1. Row 3 owns boxes 6 and 7, in txtResult as well.
            const int index = 2 * i + k;
            const int top = k == 0 ? 240 : 600;
            auto* formula = new QLineEdit(frame);
            formula->setObjectName(forms::IndexedName(QStringLiteral("txtFormula"), index));
            forms::SetTwipsGeometry(*formula, 1440, top, 3855, 270);
            formula->setEnabled(k == 1);
            formula->setReadOnly(k == 0); // the formula before the correction, shown
            auto* result = new QLineEdit(frame);
            result->setObjectName(forms::IndexedName(QStringLiteral("txtResult"), index));
            forms::SetTwipsGeometry(*result, 5760, top, 855, 270);
            result->setEnabled(false);
            result->setReadOnly(true); // the row's value, computed from its formula
            txtFormula[static_cast<std::size_t>(index)] = formula;
            txtResult[static_cast<std::size_t>(index)] = result;
            // textChanged also fires when code sets the text, so filling a box evaluates it too.
            // The index is captured by value because it differs for each box.
            connect(formula, &QLineEdit::textChanged, this,
                    [this, index] { txtFormula_Change(index); });
        }
    }
    const std::array<const char16_t*, 2> captions = {u"OK", u"キャンセル"};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(forms::QText(captions[static_cast<std::size_t>(i)]), this);
        button->setObjectName(forms::IndexedName(QStringLiteral("cmdRet"), i));
        // An auto-default button in a Qt dialog can be clicked by Enter pressed in a line edit,
        // which would end the dialog while a formula is being typed.
        button->setAutoDefault(false);
        forms::SetTwipsGeometry(*button, 6960, i == 0 ? 8760 : 9240, 1335, 375);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdRet_Click(i); });
        cmdRet[static_cast<std::size_t>(i)] = button;
    }
    SetCancelButton(cmdRet[1]);
    // A corrected formula is one line that the row and the output file keep as typed.
    auto* rules = new FieldRules(this);
    // Only the corrected boxes get the rule. It is tied to the object name, which must match the
    // one set above, since cmdRet_Click looks the rule up by that name.
    for (int i = 0; i < MaxRows; ++i) {
        rules->Text(forms::IndexedName(QStringLiteral("txtFormula"), 2 * i + 1),
                    FieldRanges::Formula());
    }
}

void frmFormulaEdit::OnLoad() {
    // The element is reset here, so setData assigns it only after calling Load().
    m_element = 0;
}

void frmFormulaEdit::OnQueryUnload(bool& cancel, int unloadMode) {
    (void)cancel;
    (void)unloadMode;
}

bool frmFormulaEdit::setData(const std::vector<std::u16string>& sFormula,
                             const std::vector<double>& dValue,
                             const std::vector<std::u16string>& cGather, std::int16_t nDataCnt,
                             std::int32_t nElm) {
    Load();
    // Must be set before any formula text, because setting the text evaluates the formula under
    // this element.
    m_element = nElm;
    // Rows the caller did not hand in are not shown.
    const std::size_t given = std::min({sFormula.size(), dValue.size(), cGather.size()});
    // The count is cut to the shortest list and then held within 1 to 9: nDataCnt 12 with lists of
    // 10, 11 and 10 gives 9. Zero data still shows one row, and the loop's second condition then
    // keeps it from reading the empty lists.
    m_rows = static_cast<std::int16_t>(
        std::clamp<int>(std::min<int>(nDataCnt, static_cast<int>(given)), 1, MaxRows));
    for (int i = 0; i < m_rows && static_cast<std::size_t>(i) < given; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Formulas go in before the totals: these calls run txtFormula_Change, which would
        // otherwise overwrite the caller's totals with evaluated ones.
        txtFormula[2 * at]->setText(forms::QText(sFormula[at]));
        txtFormula[2 * at + 1]->setText(forms::QText(sFormula[at]));
        // The caller's total stands until the corrected formula is edited.
        txtResult[2 * at]->setText(forms::QText(runtime::CStr(dValue[at])));
        txtResult[2 * at + 1]->setText(forms::QText(runtime::CStr(dValue[at])));
        fraFormula[at]->setTitle(forms::QText(cGather[at]));
    }
    // With 3 rows the shift is 6 * 1080 = 6480, giving a height of 3750 and the buttons at 2280
    // and 2760.
    const int shift = (MaxRows - m_rows) * RowStep;
    forms::SetTwipsSize(*this, 8445, 10230 - shift);
    setFixedSize(size());
    forms::SetTwipsGeometry(*cmdRet[0], 6960, 8760 - shift, 1335, 375);
    forms::SetTwipsGeometry(*cmdRet[1], 6960, 9240 - shift, 1335, 375);
    for (int i = 0; i < MaxRows; ++i) {
        fraFormula[static_cast<std::size_t>(i)]->setVisible(i < m_rows);
    }
    return true;
}

bool frmFormulaEdit::GetData(std::vector<std::u16string>& sFormula,
                             std::vector<double>& dValue) const {
    if (!IsOK()) {
        return false;
    }
    // The lists only grow. Entries the caller already has beyond the shown rows keep their values.
    sFormula.resize(std::max<std::size_t>(sFormula.size(), static_cast<std::size_t>(m_rows)));
    dValue.resize(std::max<std::size_t>(dValue.size(), static_cast<std::size_t>(m_rows)));
    for (int i = 0; i < m_rows; ++i) {
        const auto at = static_cast<std::size_t>(i);
        sFormula[at] = txtFormula[2 * at + 1]->text().toStdU16String();
        // The total is read back from the displayed text, so an unedited row returns the caller's
        // total as CStr wrote it. Text that is no number would give 0.
        dValue[at] = runtime::CDbl(txtResult[2 * at + 1]->text().toStdU16String()).ValueOr(0.0);
    }
    return true;
}

void frmFormulaEdit::txtFormula_Change(int index) {
    double value = 0.0;
    const bool ok = mdlCalc::EvalFormula(
        txtFormula[static_cast<std::size_t>(index)]->text().toStdU16String(), m_element, value);
    // "Err" is more than a display: cmdRet_Click recognises a failed formula by this text, so both
    // places must change together.
    txtResult[static_cast<std::size_t>(index)]->setText(ok ? forms::QText(runtime::CStr(value))
                                                           : QStringLiteral("Err"));
}

void frmFormulaEdit::cmdRet_Click(int index) {
    // Every index but 0 cancels, without checking the formulas.
    if (index != 0) {
        EndShow(ResultCancel);
        return;
    }
    // The field rules come first, since they have a message to show. The first row that breaks one
    // stops the click and leaves the dialog open.
    for (int i = 0; i < m_rows; ++i) {
        const QLineEdit& box = *txtFormula[static_cast<std::size_t>(2 * i + 1)];
        const FieldText::Reading held =
            FieldRules::Of(*this)->ReadText(box.objectName(), box.text().toStdU16String());
        if (!held.Ok()) {
            forms::MsgBox(held.Message);
            return;
        }
    }
    bool valid = true;
    for (int i = 0; i < m_rows; ++i) {
        const auto at = static_cast<std::size_t>(2 * i + 1);
        // A blank formula is refused whatever its total shows. Bad rows are collected first, so
        // several of them give a single beep.
        if (runtime::Trim(txtFormula[at]->text().toStdU16String()).empty() ||
            txtResult[at]->text().compare(QStringLiteral("Err"), Qt::CaseInsensitive) == 0) {
            valid = false;
        }
    }
    if (!valid) {
        QApplication::beep();
        return;
    }
    EndShow(ResultOK);
}

void frmFormulaEdit::showEvent(QShowEvent* event) {
    forms::Form::showEvent(event);
    // Box 0 is disabled and can't take the focus, so typing starts in the first corrected formula,
    // with the cursor at its end and nothing selected.
    txtFormula[1]->setFocus(Qt::OtherFocusReason);
    txtFormula[1]->end(false);
}
