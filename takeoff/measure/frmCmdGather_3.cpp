// The measurement confirmation dialog: layout, the formula rule, the buttons, the undo and the
// formula label with its leader.
#include "measure/frmCmdGather_3.h"

#include "measure/MeasureHistory.h"

#include "core/CatalogFields.h"
#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RoomRecord.h"
#include "document/UserAreaBytes.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonAttributes.h"
#include "framework/FieldRules.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/FieldRanges.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Shows the value of a measurement with its formula, lets the user correct the formula and reports
// how the takeoff goes on. Typing runs txtCulFormula_Change, which evaluates the formula into the
// value box; the buttons that accept the result ask ValueIsSound first. Continue and cancel answer
// at once with pb_nEventID 1, while next and end close the showing and call StartFormulaLabel,
// which either answers at once or routes view events to Eventaction until the label is placed or
// given up. EndLeaderMode removes that routing and must run before the form goes, because the
// routed function holds a pointer to it.
std::u16string U(const QString& text) {
    return text.toStdU16String();
}

std::u16string FieldOf(std::u16string_view row, std::size_t n) {
    // A field the row does not have becomes an empty text, so the grid cell stays blank.
    const auto field = catalogfields::Field(row, n);
    return field ? std::u16string(*field) : std::u16string();
}

QLabel* AddLabel(QWidget& parent, const char* name, const char16_t* text, int left, int top,
                 int width) {
    auto* label = new QLabel(forms::QText(text), &parent);
    label->setObjectName(QString::fromLatin1(name));
    forms::SetTwipsGeometry(*label, left, top, width, 255);
    return label;
}

QLineEdit* AddBox(QWidget& parent, const char* name, int left, int top, int width) {
    auto* box = new QLineEdit(&parent);
    box->setObjectName(QString::fromLatin1(name));
    forms::SetTwipsGeometry(*box, left, top, width, 300);
    return box;
}

QPushButton* AddButton(QWidget& parent, const char* name, const char16_t* text, int left, int top,
                       int width) {
    auto* button = new QPushButton(forms::QText(text), &parent);
    button->setObjectName(QString::fromLatin1(name));
    // Keeps Enter in the formula box from pressing a button in the dialog and accepting a formula
    // that is still being typed.
    button->setAutoDefault(false);
    forms::SetTwipsGeometry(*button, left, top, width, 375);
    return button;
}

std::int16_t SettingInt(std::int32_t position) {
    DocumentControl* doc = CurrentDocument();
    // Without a drawing each setting reads as 0, which for the label setting means that no leader
    // is asked for.
    return doc != nullptr ? doc->ReadDrawingArea().GetInt(position) : 0;
}

VelmoraAccess* ViewControl() {
    frmCADView* view = mdlCmdManager::State().ViewForm;
    // Null while no CAD view is open; the callers test for it before drawing or asking for points.
    return view != nullptr ? &view->Velmora() : nullptr;
}

} // namespace

frmCmdGather_3::frmCmdGather_3(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdGather_3"));
    setWindowTitle(forms::QText(u"計測結果確認"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 9600, 5100);
    setFixedSize(size());

    auto* room = new QWidget(this);
    room->setObjectName(QStringLiteral("fraRoom"));
    forms::SetTwipsGeometry(*room, 120, 60, 9360, 420);
    lblStair = AddLabel(*room, "lblStair", u"階", 0, 75, 300);
    txtStair = AddBox(*room, "txtStair", 360, 60, 615);
    lblNo = AddLabel(*room, "lblNo", u"部屋NO", 1200, 75, 800);
    txtRoomNo = AddBox(*room, "txtRoomNo", 2040, 60, 700);
    txtRoomNo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblName = AddLabel(*room, "lblName", u"部屋名称", 2960, 75, 1000);
    txtRoomName = AddBox(*room, "txtRoomName", 3960, 60, 3000);
    for (QLineEdit* box : {txtStair, txtRoomNo, txtRoomName}) {
        // The room measured in, shown: nothing reads these boxes back.
        box->setEnabled(false);
        box->setReadOnly(true);
    }

    lblPotion = AddLabel(*this, "lblPotion", u"仕上", 120, 600, 9360);
    lblPotion->setStyleSheet(QStringLiteral("QLabel { color: white; background: green; }"));
    vaSpread = new forms::SpreadGrid(this);
    vaSpread->setObjectName(QStringLiteral("vaSpread"));
    forms::SetTwipsGeometry(*vaSpread, 120, 900, 9360, 1800);

    AddLabel(*this, "Label4", u"計測結果", 120, 2880, 1000);
    txtCulValue = AddBox(*this, "txtCulValue", 1200, 2850, 2000);
    txtCulValue->setEnabled(false);
    txtCulValue->setReadOnly(true); // the formula's value, shown
    txtCulValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AddLabel(*this, "Label5", u"計算式", 120, 3300, 1000);
    txtCulFormula = AddBox(*this, "txtCulFormula", 1200, 3270, 8280);
    AddLabel(*this, "Label1", u"個数、階数、係数を追加する場合はカッコを使って入力してください。",
             1200, 3660, 8280);

    cmdEnvSetting = AddButton(*this, "cmdEnvSetting", u"環境設定", 120, 4560, 1100);
    cmdEnvSetting->hide();
    cmdUndo = AddButton(*this, "cmdUndo", u"直前の計測を取消", 120, 4080, 2000);
    cmdContinues = AddButton(*this, "cmdContinues", u"連続拾い", 3600, 4560, 1350);
    cmdContinues->setToolTip(forms::QText(u"同じ仕上を続けて計測"));
    cmdNext = AddButton(*this, "cmdNext", u"次の仕上", 5040, 4560, 1350);
    cmdNext->setToolTip(forms::QText(u"別の部位や異なる仕上を計測"));
    cmdEnd = AddButton(*this, "cmdEnd", u"終了", 6480, 4560, 1350);
    cmdCancel = AddButton(*this, "cmdCancel", u"ｷｬﾝｾﾙ", 7920, 4560, 1350);
    SetCancelButton(cmdCancel);

    // textChanged also fires for a text set by code, not only for typing. The places that clear
    // the box therefore block its signals.
    connect(txtCulFormula, &QLineEdit::textChanged, this, [this] { txtCulFormula_Change(); });
    // A formula is one line that the row, its label and the output file keep as typed.
    (new FieldRules(this))
        ->Text(QStringLiteral("txtCulFormula"), FieldRanges::Formula());
    connect(cmdContinues, &QPushButton::clicked, this, [this] { cmdContinues_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdEnd, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdUndo, &QPushButton::clicked, this, [this] { cmdUndo_Click(); });
}

frmCmdGather_3::~frmCmdGather_3() {
    // The function stored in the command manager's state captures this form; left in place, it
    // would be called on a destroyed object.
    EndLeaderMode();
}

void frmCmdGather_3::OnLoad() {
    // The results of an earlier showing are reset here, so a caller that reads them before a
    // button is pressed finds 0.
    pb_nTmpNo = 0;
    pb_nEventID = 0;
    pb_nCommandKind = 0;
    m_leaderX.clear();
    m_leaderY.clear();
    txtCulValue->clear();
    // Clearing would otherwise run the change handler, which would evaluate an empty formula and
    // write its outcome into the value box just emptied.
    txtCulFormula->blockSignals(true);
    txtCulFormula->clear();
    txtCulFormula->blockSignals(false);
    cmdContinues->setEnabled(true);
    cmdUndo->setEnabled(true);
}

void frmCmdGather_3::OnQueryUnload(bool& cancel, int unloadMode) {
    if (unloadMode == forms::vbFormControlMenu) {
        // The close box is "ｷｬﾝｾﾙ": the caller gets a defined answer and never waits.
        cancel = true;
        cmdCancel_Click();
        return;
    }
    // For any other kind of unload the form really goes, so a leader input still waiting for
    // points is dropped.
    EndLeaderMode();
}

// pb_sPotionCode and pb_sFnishCode must be set before this call, since they choose the catalogue
// rows. It fills the grid and adapts the captions to the area kind, but does not write the storey,
// number and name boxes.
void frmCmdGather_3::setData(std::int32_t nRoomElm) {
    vaSpread->ClearRange(1, 1, 6, 100, true);
    vaSpread->SetMaxCols(6);
    vaSpread->SetColWidth(0, 0);
    const std::vector<std::u16string> headers = {u"ﾘｽﾄｺｰﾄﾞ", u"場所", u"材料", u"規格", u"単位"};
    const std::vector<double> widths = {8.0, 5.125, 24.25, 23.0, 4.0};
    for (int col = 1; col <= 5; ++col) {
        vaSpread->SetText(col, 0, headers[static_cast<std::size_t>(col - 1)]);
        vaSpread->SetColWidth(col, widths[static_cast<std::size_t>(col - 1)]);
    }
    vaSpread->SetColHidden(6, true);
    for (int col = 1; col <= 6; ++col) {
        vaSpread->SetColLock(col, true);
    }
    vaSpread->ClearSelection();

    std::vector<std::u16string_view> rows;
    catalogfields::ForEachRow([&](std::u16string_view row) {
        // The part code is compared after trimming the catalogue's field, the finish code exactly
        // as it stands there.
        if (row.front() == u'B' && runtime::Trim(FieldOf(row, 1)) == pb_sPotionCode &&
            FieldOf(row, 2) == pb_sFnishCode) {
            // The vector keeps views, not copies, so the catalogue text must stay unchanged until
            // the grid is filled. Collecting first gives the number of rows before any cell is
            // written.
            rows.push_back(row);
        }
        return true;
    });
    vaSpread->SetMaxRows(static_cast<int>(rows.size()));
    std::u16string previous;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const std::u16string code = runtime::Trim(FieldOf(rows[i], 1)) + FieldOf(rows[i], 2);
        // Only the first of several rows with the same list code shows it, so the rows read as one
        // group.
        vaSpread->SetText(1, row, code != previous ? code : std::u16string());
        previous = code;
        for (int col = 2; col <= 5; ++col) {
            // Shifted by one: column 2 takes field 3 and column 5 takes field 6, since fields 1
            // and 2 form the list code.
            vaSpread->SetText(col, row, FieldOf(rows[i], static_cast<std::size_t>(col + 1)));
        }
        vaSpread->SetText(6, row, FieldOf(rows[i], 2));
    }

    // The kind decides the captions, and only an inside room, kind 0, shows a storey. An unknown
    // kind leaves the captions as they were.
    switch (mdlCommon::GetAreaKind(nRoomElm)) {
    case 0:
        lblName->setText(forms::QText(u"部屋名称"));
        lblNo->setText(forms::QText(u"部屋NO"));
        lblStair->show();
        txtStair->show();
        break;
    case 1:
        lblName->setText(forms::QText(u"雑領域名称"));
        lblNo->setText(forms::QText(u"NO"));
        lblStair->hide();
        txtStair->hide();
        break;
    case 2:
        lblName->setText(forms::QText(u"外部名称"));
        lblNo->setText(forms::QText(u"NO"));
        lblStair->hide();
        txtStair->hide();
        break;
    default:
        break;
    }
}

void frmCmdGather_3::txtCulFormula_Change() {
    double value = 0.0;
    DocumentControl* doc = CurrentDocument();
    const std::u16string formula = U(txtCulFormula->text());
    // pv_nLastElmNo goes into the evaluation, so the caller has to set it before the formula is
    // filled in. Without a drawing the form of the call that needs none is used.
    const bool ok = doc != nullptr ? mdlCalc::EvalFormula(*doc, formula, pv_nLastElmNo, value)
                                   : mdlCalc::EvalFormula(formula, pv_nLastElmNo, value);
    if (!ok) {
        // This text is not a number, and ValueIsSound relies on that to refuse the result.
        txtCulValue->setText(QStringLiteral("err"));
        return;
    }
    // Each kind shows its own decimals, and the row stores what is shown; a count has none.
    std::u16string pattern;
    if (pv_nMeasureMode == 0) {
        pattern =
            mdlCommon::GetDecimalFormat(SettingInt(DrawingSettingsArea::AreaDecimals.Position));
    } else if (pv_nMeasureMode == 1) {
        pattern =
            mdlCommon::GetDecimalFormat(SettingInt(DrawingSettingsArea::LengthDecimals.Position));
    }
    // With a two-decimal pattern, 12.3456 is shown as 12.35. An empty pattern, as for a count,
    // shows the value unformatted.
    txtCulValue->setText(
        forms::QText(pattern.empty() ? runtime::CStr(value) : runtime::Format(value, pattern)));
}

// Puts the item's codes into the shared CurrentRoomValues and empties the memo, automatic
// operation and area formula there, so that nothing from an earlier item is carried into the next
// row.
void frmCmdGather_3::SetRowValues() {
    CurrentRoomValues.sPartsCode = pb_sPotionCode;
    CurrentRoomValues.sFinishCode = pb_sFnishCode;
    CurrentRoomValues.sMemo.clear();
    CurrentRoomValues.sAutoOperation.clear();
    CurrentRoomValues.sFormulaArea.clear();
}

bool frmCmdGather_3::ValueIsSound() {
    const FieldText::Reading held =
        FieldRules::Of(*this)->ReadText(QStringLiteral("txtCulFormula"), U(txtCulFormula->text()));
    // The text rule of the formula box is checked first, because its message names the actual
    // problem; the value is judged only once the formula text is acceptable.
    if (!held.Ok()) {
        forms::MsgBox(held.Message, forms::vbOKOnly, u"Check");
        return false;
    }
    // Tests the value as displayed, so "err" from a formula that could not be evaluated fails here
    // and the dialog stays open for correction.
    if (runtime::IsNumeric(U(txtCulValue->text()))) {
        return true;
    }
    forms::MsgBox(u"計算式が正しくありません。計算式を修正して下さい。", forms::vbOKOnly, u"Check");
    return false;
}

void frmCmdGather_3::cmdContinues_Click() {
    if (!ValueIsSound()) {
        return;
    }
    SetRowValues();
    pb_nCommandKind = KindContinue;
    // No label is drawn on this path, so the answer is complete at once.
    pb_nEventID = 1;
    EndShow(ResultOK);
}

void frmCmdGather_3::cmdCancel_Click() {
    // Cancelling skips ValueIsSound: a broken formula must not keep the user from leaving the
    // dialog.
    SetRowValues();
    pb_nCommandKind = KindCancel;
    pb_nEventID = 1;
    EndShow(ResultCancel);
}

void frmCmdGather_3::cmdEnd_Click() {
    if (!ValueIsSound()) {
        return;
    }
    SetRowValues();
    pb_nCommandKind = KindEnd;
    // The modal showing has to end before the user can click leader points in the view. The 0 that
    // follows marks the answer as pending; StartFormulaLabel or Eventaction replaces it.
    EndShow(ResultOK);
    pb_nEventID = 0;
    StartFormulaLabel();
}

void frmCmdGather_3::cmdNext_Click() {
    if (!ValueIsSound()) {
        return;
    }
    pb_nCommandKind = KindNext;
    EndShow(ResultOK);
    pb_nEventID = 0;
    // Takes the same path as the end button. The dialog must stay loaded, because the label text
    // and the leader points live in it.
    StartFormulaLabel();
}

void frmCmdGather_3::cmdUndo_Click() {
    // With no measurement left in the history, the button does nothing and the boxes keep their
    // contents.
    if (MeasureHistory::nCount <= 0) {
        return;
    }
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    MeasureHistory::RemoveLast(*doc);
    // The count is read after the removal, so n - 1 is the measurement that is now last. If 3 were
    // held and 2 remain, index 1 is shown.
    const std::int32_t n = MeasureHistory::nCount;
    if (n > 0) {
        // The formula goes in before the value: a changed text runs the change handler, which
        // writes the value box, and the stored value set next must have the last word.
        txtCulFormula->setText(forms::QText(MeasureHistory::sFormulas[static_cast<std::size_t>(n - 1)]));
        txtCulValue->setText(
            forms::QText(runtime::CStr(MeasureHistory::dValues[static_cast<std::size_t>(n - 1)])));
    } else {
        // Signals are blocked so that the empty formula is not evaluated and the value box really
        // ends up empty.
        txtCulFormula->blockSignals(true);
        txtCulFormula->clear();
        txtCulFormula->blockSignals(false);
        txtCulValue->clear();
    }
    if (VelmoraAccess* control = ViewControl()) {
        // Brings the view up to date with the drawing after the removal.
        control->ReDraw();
    }
}

void frmCmdGather_3::StartFormulaLabel() {
    m_leaderX.clear();
    m_leaderY.clear();
    // Taken now, so later changes to the boxes do not alter the label. "3*4" with the value
    // "12.00" gives "3*4=12.00".
    m_labelText = U(txtCulFormula->text()) + u"=" + U(txtCulValue->text());
    // Points are asked for only if the drawing's setting is not 0 and there is a view to click in;
    // otherwise the answer is completed below without a label.
    if (SettingInt(316) != 0 && ViewControl() != nullptr) {
        mdlGeneral::SetPromptText(u"引き出し線の作成位置を指定して下さい。");
        mdlCmdManager::ModuleState& state = mdlCmdManager::State();
        state.GatherLeaderMode = true;
        // While this target is set, the command manager's state leads view events to this form,
        // whose Eventaction collects the points.
        state.GatherLeaderTarget = [this](frmCADView*& form, std::int16_t& evtId,
                                          std::u16string& str, double& value, std::int16_t& button,
                                          double& x, double& y) {
            Eventaction(form, evtId, str, value, button, x, y);
        };
        m_leaderActive = true;
        return;
    }
    // No leader is needed, so the caller can go on right away.
    pb_nEventID = 1;
}

bool frmCmdGather_3::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                 double& Value, std::int16_t& Button, double& X, double& Y) {
    (void)Form;
    (void)Str;
    (void)Value;
    (void)Button;
    // Stays 0 for each event that does not finish the input, so the caller can tell a pending
    // leader from a settled one.
    pb_nEventID = 0;
    VelmoraAccess* control = ViewControl();
    if (EvtId == 1 && control != nullptr) {
        m_leaderX.push_back(X);
        m_leaderY.push_back(Y);
        mdlGeneral::SetPromptText(u"引き出し線の作成位置を指定して下さい。 ENTERで確定します。");
        control->ResetRubber();
        // The first point only fixes the start of the rubber line and waits for the next one. Done
        // must not run yet.
        if (m_leaderX.size() == 1) {
            control->SetFixedPoint(1, X, Y);
            control->SetRubber(8);
            return false;
        }
        // Reached with the second point, so PlaceLabel has the two points it compares. The routing
        // ends before the result is reported.
        PlaceLabel();
        EndLeaderMode();
        pb_nEventID = 1;
    } else if (EvtId == 5) {
        // Event 5 gives up the leader: the rubber line goes, no label is drawn, and the caller
        // receives 5 instead of 1.
        if (control != nullptr) {
            control->ResetRubber();
        }
        EndLeaderMode();
        pb_nEventID = 5;
    } else {
        // Other events, or a point without a view, leave the leader mode on and do not call Done.
        return false;
    }
    // Called last, when the routing is off and pb_nEventID holds the result, so the handler may
    // act on both.
    if (Done) {
        Done();
    }
    return false;
}

void frmCmdGather_3::PlaceLabel() {
    DocumentControl* doc = CurrentDocument();
    VelmoraAccess* access = ViewControl();
    if (doc == nullptr || access == nullptr) {
        return;
    }
    CVelmoraCtrl& control = access->Control();
    mdlCommon::AttrScope attributes(*doc);
    mdlDevelopTools::ResetLayerStates();
    // Labels are sorted by measurement kind onto the layers for area, length and, for anything
    // else, parts.
    const char16_t* layer = pv_nMeasureMode == 0   ? u"Area"
                            : pv_nMeasureMode == 1 ? u"Length"
                                                   : u"Part";
    access->SetLayerNameInfo(layer, true, true, true);
    mdlCommon::SetAttrByPartCode(pb_sPotionCode);
    // Read only after the part code has set the attributes, so text, frame and arrow take the line
    // colour of that part.
    const std::int16_t color = control.GetLineColor();
    control.SetTextColor(color);
    control.SetTextFrameColor(color);
    control.SetTextArrowColor(color);
    const UserAreaBytes settings = doc->ReadDrawingArea();
    // Height and width use the same setting, which gives the characters equal proportions in both
    // directions.
    control.SetTextHeight(settings.GetInt(318));
    control.SetTextWidth(settings.GetInt(318));
    control.SetTextFont(forms::QText(settings.GetStr(DrawingSettingsArea::FormulaTextFont.Position)));
    const std::size_t n = m_leaderX.size();
    // Needs at least two points. The side follows the last leader segment: from x 100 to x 250
    // gives 3, while a segment going left or straight up gives 5.
    control.SetTextPosition(m_leaderX[n - 1] > m_leaderX[n - 2] ? 3 : 5);
    const std::int16_t frame = settings.GetInt(384);
    // The stored 2 is passed to the control as 4; every other value goes through unchanged.
    control.SetTextFrameType(frame == 2 ? 4 : frame);
    // The result of adding the label is kept in pb_nTmpNo, where the caller can read it; it stays
    // 0 from OnLoad if no label is drawn.
    pb_nTmpNo = control.AddString(static_cast<std::int32_t>(n), m_leaderX.data(), m_leaderY.data(),
                                  forms::QText(m_labelText));
}

void frmCmdGather_3::EndLeaderMode() {
    // Makes repeated calls harmless and protects the shared state: a form that did not start the
    // leader mode must not clear a target it never set.
    if (!m_leaderActive) {
        return;
    }
    m_leaderActive = false;
    mdlCmdManager::ModuleState& state = mdlCmdManager::State();
    state.GatherLeaderMode = false;
    state.GatherLeaderTarget = nullptr;
}
