// The measurement confirmation dialog.
#include "list/frmCmdGatherConfirm.h"

#include "list/ListMeasureHistory.h"

#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "figures/mdlCommonFormulaCarriers.h"
#include "framework/FieldRules.h"
#include "framework/mdlGlobal.h"
#include "framework/FieldRanges.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Shows a measurement's formulas with their values and lets the user correct them before choosing
// how to go on. Each change of a formula box is evaluated at once by FormulaChanged, which writes
// the value or "err" into the partner box; the continue and end buttons check those boxes through
// FormulasEvaluate. Undo removes the newest history entry with its figures and shows the entry
// before it. The history is the one in m_history if set, otherwise the program's shared one.
// Values are shown with the drawing's decimals, or with 2 when no document is open.
std::int16_t Decimals(const RecordField& field) {
    DocumentControl* doc = CurrentDocument();
    return doc != nullptr ? ReadInt(doc->ReadDrawingArea(), field) : 2;
}

// A value as the dialog shows it: lengths with the length decimals, areas and counts with
// the area decimals; the plain number text for a setting without a pattern.
QString ValueText(double v, bool length) {
    const std::u16string pattern = mdlCommon::GetDecimalFormat(
        Decimals(length ? DrawingSettingsArea::LengthDecimals : DrawingSettingsArea::AreaDecimals));
    return forms::QText(pattern.empty() ? runtime::CStr(v) : runtime::Format(v, pattern));
}

} // namespace

frmCmdGatherConfirm::frmCmdGatherConfirm(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdGatherConfirm"));
    setWindowTitle(QStringLiteral("計測結果確認"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 6600, 4680);
    setFixedSize(size());

    // One row per group box. It holds the addresses of the member pointers, so that one loop can
    // build all three frames and still leave each control in its own member.
    struct Frame {
        QGroupBox** frame;
        const char* frameName;
        const char16_t* caption;
        QLineEdit** formula;
        const char* formulaName;
        QLineEdit** value;
        const char* valueName;
    };
    const Frame frames[3] = {
        {&frmCalc1, "frmCalc1", u"長さ計測結果", &txtLengthFormula, "txtLengthFormula",
         &txtLengthValue, "txtLengthValue"},
        {&frmCalc2, "frmCalc2", u"面積計測結果", &txtAreaFormula, "txtAreaFormula", &txtAreaValue,
         "txtAreaValue"},
        {&frmCalc3, "frmCalc3", u"個所結果", &txtCountFormula, "txtCountFormula", &txtCountValue,
         "txtCountValue"},
    };
    int top = 120;
    // Frames are 1080 twips high and start 1170 apart, at 120, 1290 and 2460; top is then 3630,
    // where the hint goes, above the buttons at 4140.
    for (const Frame& f : frames) {
        auto* box = new QGroupBox(forms::QText(f.caption), this);
        box->setObjectName(QString::fromLatin1(f.frameName));
        forms::SetTwipsGeometry(*box, 120, top, 6360, 1080);
        auto* formulaLabel = new QLabel(QStringLiteral("計算式"), box);
        forms::SetTwipsGeometry(*formulaLabel, 120, 300, 900, 270);
        auto* formula = new QLineEdit(box);
        formula->setObjectName(QString::fromLatin1(f.formulaName));
        forms::SetTwipsGeometry(*formula, 1080, 270, 5160, 315);
        auto* valueLabel = new QLabel(QStringLiteral("計測結果"), box);
        forms::SetTwipsGeometry(*valueLabel, 120, 690, 900, 270);
        auto* value = new QLineEdit(box);
        value->setObjectName(QString::fromLatin1(f.valueName));
        // The user cannot type here, so the "err" that FormulasEvaluate looks for can only have
        // been set by code.
        value->setEnabled(false);
        value->setReadOnly(true); // the formula's value, shown
        value->setAlignment(Qt::AlignRight);
        forms::SetTwipsGeometry(*value, 1080, 660, 1800, 315);
        *f.frame = box;
        *f.formula = formula;
        *f.value = value;
        top += 1170;
    }
    lblHint = new QLabel(
        QStringLiteral("個数、階数、係数を追加する場合はカッコを使って入力してください。"), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    forms::SetTwipsGeometry(*lblHint, 120, top, 6360, 270);

    auto button = [this](QPushButton*& b, const char* name, const char16_t* caption, int left,
                         int width) {
        b = new QPushButton(forms::QText(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // In a Qt dialog an auto-default button can answer the Enter key. With it off, Enter in a
        // formula box does not end or undo a measurement.
        b->setAutoDefault(false);
        forms::SetTwipsGeometry(*b, left, 4140, width, 375);
    };
    button(cmdUndo, "cmdUndo", u"直前の計測を取消", 120, 1920);
    button(cmdContinues, "cmdContinues", u"連続拾い", 2160, 1380);
    button(cmdEnd, "cmdEnd", u"終了", 3660, 1380);
    button(cmdCancel, "cmdCancel", u"ｷｬﾝｾﾙ", 5160, 1320);
    cmdContinues->setToolTip(QStringLiteral("同じ仕上を続けて計測"));
    SetCancelButton(cmdCancel);

    // textChanged also fires when code sets a different text, not only on typing. Filling a
    // formula box therefore evaluates it and overwrites its value box, and code that wants its own
    // value shown must set that value afterwards.
    connect(txtLengthFormula, &QLineEdit::textChanged, this,
            [this] { FormulaChanged(txtLengthFormula, txtLengthValue, true); });
    connect(txtAreaFormula, &QLineEdit::textChanged, this,
            [this] { FormulaChanged(txtAreaFormula, txtAreaValue, false); });
    connect(txtCountFormula, &QLineEdit::textChanged, this,
            [this] { FormulaChanged(txtCountFormula, txtCountValue, false); });
    connect(cmdContinues, &QPushButton::clicked, this, [this] { cmdContinues_Click(); });
    connect(cmdEnd, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdUndo, &QPushButton::clicked, this, [this] { cmdUndo_Click(); });
    // A formula is one line that the rows, the labels and the output file keep as typed.
    auto* rules = new FieldRules(this);
    for (const QLineEdit* formula : {txtLengthFormula, txtAreaFormula, txtCountFormula}) {
        // The rule is kept under the box's object name, the same key that FormulasEvaluate passes
        // to ReadText; renaming a box without this would separate it from its rule.
        rules->Text(formula->objectName(), FieldRanges::Formula());
    }
}

void frmCmdGatherConfirm::OnLoad() {
    forms::SetMousePointer(0);
}

void frmCmdGatherConfirm::OnQueryUnload(bool& cancel, int unloadMode) {
    if (unloadMode == forms::vbFormControlMenu) {
        // Closing the window is cancelling: no earlier showing's answer is read by mistake.
        cancel = true;
        cmdCancel_Click();
    }
}

void frmCmdGatherConfirm::SetApertureMode() {
    frmCalc1->setTitle(QStringLiteral("開口計測結果"));
    frmCalc2->setTitle(QStringLiteral("別計上計測結果"));
    frmCalc3->setTitle(QStringLiteral("笠木計測結果"));
}

void frmCmdGatherConfirm::FormulaChanged(QLineEdit* formula, QLineEdit* value, bool length) {
    double v = 0.0;
    const std::u16string text = formula->text().toStdU16String();
    DocumentControl* doc = CurrentDocument();
    // With a document the evaluator is given it along with the text; without one the text alone is
    // evaluated, so the boxes work in both cases.
    const bool ok =
        doc != nullptr ? mdlCalc::EvalFormula(*doc, text, 0, v) : mdlCalc::EvalFormula(text, 0, v);
    if (!ok) {
        // This text is a marker as well as a message: FormulasEvaluate compares the value boxes
        // with it, so both places must use the same word.
        value->setText(QStringLiteral("err"));
        return;
    }
    value->setText(ValueText(v, length));
}

// Checks the text rules of all three formulas first and the evaluation results second, so a
// formula that fails both gets the rule's message. It stops at the first failure, which gives one
// message per button press.
bool frmCmdGatherConfirm::FormulasEvaluate() {
    // Finds the rules the constructor attached to this form; they have to exist before a button
    // can be pressed.
    const FieldRules& rules = *FieldRules::Of(*this);
    for (const QLineEdit* formula : {txtLengthFormula, txtAreaFormula, txtCountFormula}) {
        const FieldText::Reading held =
            rules.ReadText(formula->objectName(), formula->text().toStdU16String());
        if (!held.Ok()) {
            forms::MsgBox(held.Message, forms::vbOKOnly, u"Check");
            return false;
        }
    }
    for (const QLineEdit* value : {txtLengthValue, txtAreaValue, txtCountValue}) {
        if (value->text() == QStringLiteral("err")) {
            forms::MsgBox(u"計算式が正しくありません。計算式を修正して下さい。", forms::vbOKOnly,
                          u"Check");
            return false;
        }
    }
    return true;
}

void frmCmdGatherConfirm::cmdContinues_Click() {
    if (!FormulasEvaluate()) {
        return;
    }
    // Unlike ending and cancelling, continuing leaves the history as it is, so that cmdUndo can
    // still step back through it at the next showing.
    m_nExitCode = ExitContinue;
    EndShow(ResultOK);
}

void frmCmdGatherConfirm::cmdEnd_Click() {
    if (!FormulasEvaluate()) {
        return;
    }
    (m_history != nullptr ? *m_history : g_ListMeasureHistory()).Clear();
    m_nExitCode = ExitEnd;
    EndShow(ResultOK);
}

// Runs no formula check, so a dialog showing "err" can still be left this way. It empties the
// history but deletes no figures itself; the caller learns of the cancel from m_nExitCode.
void frmCmdGatherConfirm::cmdCancel_Click() {
    (m_history != nullptr ? *m_history : g_ListMeasureHistory()).Clear();
    m_nExitCode = ExitCancel;
    EndShow(ResultCancel);
}

// Takes back the newest measurement: its figures are deleted, the history is shortened, the
// created-element list loses the same figures, and the boxes show the entry before. The dialog
// stays open and m_nExitCode does not change.
void frmCmdGatherConfirm::cmdUndo_Click() {
    ListMeasureHistory& h = m_history != nullptr ? *m_history : g_ListMeasureHistory();
    std::int32_t n = h.nCount;
    if (n < 1) {
        return;
    }
    DocumentControl* doc = CurrentDocument();
    // A copy, so that its element list does not depend on the slot, which is blanked below after
    // the arrays are resized.
    const ListMeasureHistoryEntry taken = h.Entries[static_cast<std::size_t>(n - 1)];
    if (taken.nCount > 0 && doc != nullptr) {
        // The formula texts only these figures held go with them.
        mdlCommon::DeleteFiguresAndFormulaTexts(*doc, taken.Elements);
    }
    n -= 1;
    h.nCount = n;
    // One slot more than the count is kept. Going from 3 entries to 2 leaves 3 slots: 0 and 1 in
    // use, and 2 blank. The seven arrays share one index, so they must be resized together.
    const auto size = static_cast<std::size_t>(n) + 1;
    h.Entries.resize(size);
    h.LengthFormula.resize(size);
    h.LengthValue.resize(size);
    h.AreaFormula.resize(size);
    h.AreaValue.resize(size);
    h.CountFormula.resize(size);
    h.CountValue.resize(size);

    // The remaining elements are gathered before the reset and then appended again in their old
    // order. With 5, 6 and 7 created and 6 and 7 taken back, only 5 is appended.
    std::vector<std::int32_t> kept;
    for (std::int16_t i = 0; i < mdlGlobal::g_nCreatedCount &&
                             i < static_cast<std::int16_t>(mdlGlobal::g_lCreatedElms.size());
         ++i) {
        const std::int32_t e = mdlGlobal::g_lCreatedElms[static_cast<std::size_t>(i)];
        if (std::find(taken.Elements.begin(), taken.Elements.end(), e) == taken.Elements.end()) {
            kept.push_back(e);
        }
    }
    mdlGlobal::ResetCreatedElementList();
    for (std::int32_t e : kept) {
        mdlGlobal::AppendCreatedElement(e);
    }

    const auto k = static_cast<std::size_t>(n);
    // This slot held the measurement just taken back; it is blanked in all seven arrays so that
    // nothing of it stays behind the count.
    h.Entries[k] = ListMeasureHistoryEntry{};
    h.LengthFormula[k].clear();
    h.LengthValue[k] = 0.0;
    h.AreaFormula[k].clear();
    h.AreaValue[k] = 0.0;
    h.CountFormula[k].clear();
    h.CountValue[k] = 0.0;

    if (n >= 1) {
        const auto p = static_cast<std::size_t>(n - 1);
        // Each value as a change of its formula shows it: the boxes never hold a value with
        // more decimals than the drawing keeps.
        txtLengthFormula->setText(forms::QText(h.LengthFormula[p]));
        // Setting the formula just above can run FormulaChanged, which fills this box with a fresh
        // result. The stored value is written after it so that it is the one that stays; the same
        // order holds for the other two pairs.
        txtLengthValue->setText(ValueText(h.LengthValue[p], true));
        txtAreaFormula->setText(forms::QText(h.AreaFormula[p]));
        txtAreaValue->setText(ValueText(h.AreaValue[p], false));
        txtCountFormula->setText(forms::QText(h.CountFormula[p]));
        txtCountValue->setText(ValueText(h.CountValue[p], false));
    } else {
        // Each formula box stands before its value box. Clearing a formula that held text runs
        // FormulaChanged, which would fill an already cleared value box again with the result for
        // an empty formula.
        for (QLineEdit* box : {txtLengthFormula, txtLengthValue, txtAreaFormula, txtAreaValue,
                               txtCountFormula, txtCountValue}) {
            box->clear();
        }
    }
    if (doc != nullptr) {
        // Redrawn last, so that the drawing is shown without the deleted figures.
        doc->ReDraw();
    }
}
