// The span editor's behaviour: the first activation with the count dialog, the check of spans
// and names, Enter in the preview boxes, rename, add, delete, start over, OK and the plan.
#include "drafting/frmBlSetSpan.h"

#include "drafting/BlInput.h"
#include "drafting/frmBlEditName.h"
#include "drafting/frmBlEditNumber.h"
#include "drafting/frmBlSetNumber.h"

#include "framework/FieldRules.h"

#include "platform/forms/qt/ModalSeam.h"

#include <QLabel>
#include <QMetaObject>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {

// A dialog of the editor, owned by it while it is shown, unloaded and destroyed afterwards.
template <class Dialog> struct OwnedDialog {
    // Load runs while the wrapper is being built, so what a caller sets on the dialog before
    // ShowModal is set on a loaded dialog.
    explicit OwnedDialog(QWidget* owner) : m_dialog(std::make_unique<Dialog>(owner)) {
        m_dialog->Load();
    }
    // The destructor body runs before m_dialog is released, so Unload still has a live dialog.
    // Answers have to be copied out while the wrapper is in scope, as AskCounts does with its
    // setup.
    ~OwnedDialog() { m_dialog->Unload(); }
    Dialog* operator->() { return m_dialog.get(); }
    Dialog& operator*() { return *m_dialog; }
    std::unique_ptr<Dialog> m_dialog;
};

} // namespace

// The axis is handed out as pointers to the members, so code looping over both axes writes
// straight into the counts and arrays of the editor. The pointers lead to the vectors and not to
// their elements, so they outlast a growing array. Elsewhere an axis is recognised as X by
// comparing Names with &txtXName.
frmBlSetSpan::Axis frmBlSetSpan::XAxis() {
    return {&m_nXCnt, &m_xPrefix, &m_xStart,  &txtXName, &txtXSpan,
            &XLine,   "txtXName", "txtXSpan", "XLine"};
}

frmBlSetSpan::Axis frmBlSetSpan::YAxis() {
    return {&m_nYCnt, &m_yPrefix, &m_yStart,  &txtYName, &txtYSpan,
            &YLine,   "txtYName", "txtYSpan", "YLine"};
}

frmBlSetSpan::~frmBlSetSpan() = default;

// Acts once per load: OnLoad sets the flag again, so an editor that is loaded anew asks for the
// counts anew.
void frmBlSetSpan::OnActivate() {
    if (!m_firstActivation) {
        return;
    }
    // Cleared before the call is queued, since the editor may be activated again when the count
    // dialog closes and must not queue a second one.
    m_firstActivation = false;
    // The count dialog opens once the editor is on the screen, as its owner.
    QMetaObject::invokeMethod(
        this, [this]() { FirstActivation(); }, Qt::QueuedConnection);
}

// Cancelling the counts abandons the whole editor, as there is no earlier plan to fall back on.
// TakeSetup has to come first, because the two calls after it read the counts it stores.
void frmBlSetSpan::FirstActivation() {
    GridLineSetup setup;
    if (!AskCounts(setup)) {
        Abandon();
        return;
    }
    TakeSetup(setup);
    ShowTemplates();
    ResetDisplay();
}

// On cancel `setup` is left untouched and the caller must not use it.
bool frmBlSetSpan::AskCounts(GridLineSetup& setup) {
    OwnedDialog<frmBlSetNumber> dialog(this);
    dialog->ShowModal();
    if (!dialog->IsOK()) {
        return false;
    }
    setup = dialog->GetBlInfo();
    return true;
}

// Replaces counts, prefixes, start numbers and the stored plan, but touches no control;
// ShowTemplates and ResetDisplay bring the window into line afterwards.
void frmBlSetSpan::TakeSetup(const GridLineSetup& setup) {
    // The count dialog lets no count outside 0 to 99 through; kept to that range all the same.
    m_nXCnt = std::clamp<std::int16_t>(setup.nXCnt, 0, MaxGridLines);
    m_nYCnt = std::clamp<std::int16_t>(setup.nYCnt, 0, MaxGridLines);
    m_xPrefix = setup.cXName;
    m_yPrefix = setup.cYName;
    m_xStart = setup.nXKey;
    m_yStart = setup.nYKey;
    m_xNames.clear();
    m_yNames.clear();
    for (int i = 0; i < m_nXCnt; ++i) {
        m_xNames.push_back(GridLineName(m_xPrefix, m_xStart, i));
    }
    for (int j = 0; j < m_nYCnt; ++j) {
        m_yNames.push_back(GridLineName(m_yPrefix, m_yStart, j));
    }
    // One element per line, not per gap: the last one has no span box and stays 0. cmdOK_Click
    // fills the others.
    m_xSpans.assign(static_cast<std::size_t>(m_nXCnt), 0.0);
    m_ySpans.assign(static_cast<std::size_t>(m_nYCnt), 0.0);
}

// Element 0 of an array is never deleted, so it is hidden on an axis that is not in use.
// LoadInputBoxes starts at element 1 and would not correct its visibility.
void frmBlSetSpan::ShowTemplates() {
    for (Axis axis : {XAxis(), YAxis()}) {
        const bool shown = *axis.Count >= 2;
        (*axis.Names)[0]->setVisible(shown);
        (*axis.Spans)[0]->setVisible(shown);
    }
}

// The boxes are made first: LoadGridLines raises them above the new lines, and SetTabOrder indexes
// the arrays without checking their size.
void frmBlSetSpan::ResetDisplay() {
    lblNum[0]->setText(QString::fromStdU16String(BlInput::Decimal(m_nXCnt)));
    lblNum[1]->setText(QString::fromStdU16String(BlInput::Decimal(m_nYCnt)));
    // Prefix "X" with start number 1 reads "X1～".
    lblName[0]->setText(QString::fromStdU16String(m_xPrefix + BlInput::Decimal(m_xStart) + u"～"));
    lblName[1]->setText(QString::fromStdU16String(m_yPrefix + BlInput::Decimal(m_yStart) + u"～"));
    LoadInputBoxes();
    LoadGridLines();
    SetLineNames();
    SetScrollVisible();
    SetTabOrder();
    CheckInputValue();
}

// Rewrites the name of every line from prefix and start number, so names typed by hand are lost.
// Checking is suspended, because each setText would otherwise run a pass over all boxes; one pass
// follows at the end.
void frmBlSetSpan::SetLineNames() {
    m_checking = true;
    for (Axis axis : {XAxis(), YAxis()}) {
        for (int i = 0; i < *axis.Count; ++i) {
            Box(axis, false, i)
                ->setText(QString::fromStdU16String(GridLineName(*axis.Prefix, *axis.Start, i)));
        }
    }
    m_checking = false;
    CheckInputValue();
}

// Runs from the text signals of every box. TakeWhole32 may rewrite a span box, which raises the
// signal again, and the guard ends that nested call at once. The loops don't stop at the first bad
// box, so every span is still normalised.
void frmBlSetSpan::CheckInputValue() {
    if (m_checking) {
        return;
    }
    m_checking = true;
    bool valid = true;
    for (Axis axis : {XAxis(), YAxis()}) {
        for (int i = 0; i < *axis.Count; ++i) {
            if (BlInput::SpaceAllTrim(TextOf(*(*axis.Names)[static_cast<std::size_t>(i)]))
                    .empty()) {
                valid = false;
            }
        }
    }
    for (Axis axis : {XAxis(), YAxis()}) {
        // An axis of 5 lines has 4 spans, elements 0 to 3; an axis of 0 lines is passed over.
        for (int i = 0; i + 1 < *axis.Count; ++i) {
            BlTextBox& box = *(*axis.Spans)[static_cast<std::size_t>(i)];
            // The rule reads the text as typed, before it is rewritten as a whole number.
            const bool taken = FieldRules::Of(*this)
                                   ->ReadNumber((*axis.Spans)[0]->objectName(), TextOf(box))
                                   .Ok();
            const std::optional<std::int32_t> span = TakeWhole32(box);
            if (!taken || !span || *span <= 0) {
                valid = false;
            }
        }
    }
    cmdOK->setEnabled(valid);
    m_checking = false;
}

// `last` is the highest box in use: with 5 lines it is span box 3 or name box 4. Enter there goes
// from X to the first Y box of the same kind, if Y has one, and does nothing on Y.
void frmBlSetSpan::BoxEnter(const Axis& axis, bool span, int index) {
    const std::vector<BlTextBox*>& boxes = span ? *axis.Spans : *axis.Names;
    const int last = span ? *axis.Count - 2 : *axis.Count - 1;
    const bool isX = axis.Names == &txtXName;
    if (index >= last) {
        if (isX && index == last) {
            const std::vector<BlTextBox*>& next = span ? txtYSpan : txtYName;
            const int nextCount = span ? m_nYCnt - 1 : m_nYCnt;
            if (nextCount > 0) {
                next[0]->setFocus(Qt::TabFocusReason);
            }
        }
        return;
    }
    BlTextBox* next = boxes[static_cast<std::size_t>(index + 1)];
    // Enter carries a value along equal spans: with 3000 in box 0 and box 1 empty, box 1 receives
    // 3000 and the focus. A next box that already holds text is left alone, and the focus stays
    // where it is.
    if (next->text().isEmpty()) {
        next->setText(boxes[static_cast<std::size_t>(index)]->text());
        next->setFocus(Qt::TabFocusReason);
    }
}

void frmBlSetSpan::CmdNameChange_Click() {
    OwnedDialog<frmBlEditName> dialog(this);
    dialog->SetName(m_xPrefix, m_yPrefix, m_xStart, m_yStart);
    dialog->ShowModal();
    if (!dialog->IsOK()) {
        return;
    }
    std::u16string xPrefix;
    std::u16string yPrefix;
    std::int16_t xStart = m_xStart;
    std::int16_t yStart = m_yStart;
    dialog->GetName(xPrefix, yPrefix, xStart, yStart);
    // Prefix and start number are taken together: an axis whose prefix comes back empty keeps both
    // of its old values.
    if (!xPrefix.empty()) {
        m_xPrefix = xPrefix;
        m_xStart = xStart;
    }
    if (!yPrefix.empty()) {
        m_yPrefix = yPrefix;
        m_yStart = yStart;
    }
    SetLineNames();
}

void frmBlSetSpan::cmdAdd_Click() {
    // An axis of fewer than two lines has no span boxes to append to: nothing can be added
    // there (start over gives it lines).
    const auto room = [](std::int16_t count) {
        // 10 lines leave room for 89.
        return static_cast<std::int16_t>(count >= 2 ? MaxGridLines - count : 0);
    };
    OwnedDialog<frmBlEditNumber> dialog(this);
    dialog->SetEditInf(frmBlEditNumber::AddMode, room(m_nXCnt), room(m_nYCnt));
    dialog->ShowModal();
    if (!dialog->IsOK()) {
        return;
    }
    std::int16_t addX = 0;
    std::int16_t addY = 0;
    dialog->GetCount(addX, addY);
    AddGridLines(addX, addY);
}

// Both axes are checked before anything changes, so a refusal leaves the editor as it was.
bool frmBlSetSpan::AddGridLines(std::int16_t addX, std::int16_t addY) {
    if (addX < 0 || addY < 0 || m_nXCnt + addX > MaxGridLines || m_nYCnt + addY > MaxGridLines ||
        (addX > 0 && m_nXCnt < 2) || (addY > 0 && m_nYCnt < 2)) {
        return false;
    }
    RemoveLines();
    // The new boxes raise text signals while the count is still the old one; the check waits until
    // both axes are complete.
    m_checking = true;
    for (auto [axis, add] : {std::pair{XAxis(), addX}, std::pair{YAxis(), addY}}) {
        const int count = *axis.Count;
        for (int j = 0; j < add; ++j) {
            // With 5 lines and 2 to add, the new span boxes are 4 and 5 and the new name boxes 5
            // and 6.
            BlTextBox* box = Box(axis, true, count - 1 + j);
            box->clear();
            box->show();
        }
        for (int j = 0; j < add; ++j) {
            BlTextBox* box = Box(axis, false, count + j);
            box->setText(
                QString::fromStdU16String(GridLineName(*axis.Prefix, *axis.Start, count + j)));
            box->show();
        }
        *axis.Count = static_cast<std::int16_t>(count + add);
    }
    m_checking = false;
    LoadGridLines();
    SetScrollVisible();
    SetTabOrder();
    CheckInputValue();
    return true;
}

void frmBlSetSpan::cmdDel_Click() {
    OwnedDialog<frmBlEditNumber> dialog(this);
    dialog->SetEditInf(frmBlEditNumber::DeleteMode, static_cast<std::int16_t>(m_nXCnt - 2),
                       static_cast<std::int16_t>(m_nYCnt - 2));
    dialog->ShowModal();
    if (!dialog->IsOK()) {
        return;
    }
    std::int16_t delX = 0;
    std::int16_t delY = 0;
    dialog->GetCount(delX, delY);
    DelGridLines(delX, delY);
}

// Like AddGridLines, it takes both axes or neither.
bool frmBlSetSpan::DelGridLines(std::int16_t delX, std::int16_t delY) {
    if (delX < 0 || delY < 0 || m_nXCnt - delX < 2 || m_nYCnt - delY < 2) {
        return false;
    }
    RemoveLines();
    for (auto [axis, del] : {std::pair{XAxis(), delX}, std::pair{YAxis(), delY}}) {
        // Deleting 2 of 5 lines leaves count 3: span boxes 0 and 1 and name boxes 0 to 2 stay.
        const int count = *axis.Count - del;
        RemoveBoxes(axis, true, count - 1);
        RemoveBoxes(axis, false, count);
        *axis.Count = static_cast<std::int16_t>(count);
    }
    LoadGridLines();
    SetScrollVisible();
    SetTabOrder();
    CheckInputValue();
    return true;
}

void frmBlSetSpan::cmdResetNum_Click() {
    GridLineSetup setup;
    if (!AskCounts(setup)) {
        return;
    }
    // LoadInputBoxes only adds boxes. Without this step, going from 10 lines to 4 would leave the
    // surplus boxes in the preview.
    UnloadInputBoxes();
    TakeSetup(setup);
    ShowTemplates();
    ResetDisplay();
}

void frmBlSetSpan::cmdOK_Click() {
    for (Axis axis : {XAxis(), YAxis()}) {
        for (int i = 0; i < *axis.Count; ++i) {
            BlTextBox* box = (*axis.Names)[static_cast<std::size_t>(i)];
            const FieldText::Reading name =
                FieldRules::Of(*this)->ReadText((*axis.Names)[0]->objectName(), TextOf(*box));
            if (!name.Ok()) {
                // The focus change reaches eventFilter, which scrolls the refused box into view.
                // Nothing of the plan has been stored yet.
                box->setFocus(Qt::OtherFocusReason);
                forms::MsgBox(name.Message);
                return;
            }
        }
    }
    for (Axis axis : {XAxis(), YAxis()}) {
        std::vector<double>& spans = axis.Names == &txtXName ? m_xSpans : m_ySpans;
        std::vector<std::u16string>& names = axis.Names == &txtXName ? m_xNames : m_yNames;
        const std::size_t count = static_cast<std::size_t>(*axis.Count);
        spans.assign(count, 0.0);
        names.assign(count, std::u16string());
        for (std::size_t i = 0; i < count; ++i) {
            if (i + 1 < count) {
                // Span i is the distance from line i to line i + 1. Three lines with 3000 and 4000
                // store 3000, 4000, 0.
                spans[i] = Whole32In(*(*axis.Spans)[i]).value_or(0);
            }
            names[i] = TextOf(*(*axis.Names)[i]);
        }
    }
    // Comes last, so the plan is complete when the dialog is confirmed.
    Confirm();
}

// The stored plan is emptied here, so GetBaseInfo has to be read after OK and before the editor is
// unloaded.
void frmBlSetSpan::OnUnload(bool& /*cancel*/) {
    m_xSpans.clear();
    m_ySpans.clear();
    m_xNames.clear();
    m_yNames.clear();
    UnloadInputBoxes();
}

// The result is true in every case and doesn't tell whether the user confirmed. SetLayoutAxis
// fills the caller's vectors from the stored spans and names.
bool frmBlSetSpan::GetBaseInfo(std::int16_t& nXCnt, std::int16_t& nYCnt,
                               std::vector<double>& dXSpan, std::vector<double>& dYSpan,
                               std::vector<std::u16string>& cXText,
                               std::vector<std::u16string>& cYText) const {
    nXCnt = m_nXCnt;
    nYCnt = m_nYCnt;
    SetLayoutAxis(dXSpan, cXText, m_xSpans, m_xNames);
    SetLayoutAxis(dYSpan, cYText, m_ySpans, m_yNames);
    return true;
}

GridLineLayout frmBlSetSpan::GetBaseInfo() const {
    GridLineLayout layout;
    GetBaseInfo(layout.nXCnt, layout.nYCnt, layout.dXSpan, layout.dYSpan, layout.cXText,
                layout.cYText);
    return layout;
}
