// The room-definition engine of the inside-room, outside-area and miscellaneous-area commands.
#include "rooms/clsCmdRoomDataSet.h"

#include "core/mdlMasterIO.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/FigureIndex.h"
#include "document/LayerTable.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/frmLineEdit.h"
#include "figures/mdlCommonAreaFigure.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonFormulaCarriers.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonOrder.h"
#include "figures/mdlRoomPlusMinus.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"
#include "rooms/RoomAreaChangeState.h"
#include "rooms/RoomMasterChoice.h"
#include "rooms/RoomPointRow.h"
#include "rooms/RoomTakeoffState.h"
#include "rooms/clsCmdDeleteRoom.h"
#include "figures/mdlCommonPlacement.h"
#include "rooms/frmCmdRoomDataSet.h"
#include "rooms/frmCmdRoomDataSetDlg.h"
#include "rooms/mdlCommonInputMarks.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Turns points clicked by the user into a room: outline lines and arcs, a name text and the room
// record on each of them. Eventaction hands every event to the handler for m_nMode, and a handler
// moves on by changing the mode or ends the command by returning true. The outline comes from two
// corners or a closed row of points, then a modal dialog's result leads to name placement,
// takeoff, area change, side correction or deletion. The steps share m_nElmNo for the outline,
// m_nNameElm for the name text and CurrentRoomValues for the data. Outline and name must exist
// before WriteRoom, and the record number is read only after it.
constexpr char16_t kStartPrompt[] = u"矩形・点列を選択して、部屋の領域を選択して下さい。";
constexpr char16_t kSecondCornerPrompt[] = u"矩形の第二点を入力して下さい。";
constexpr char16_t kPointRowPrompt[] =
    u"点列選択終了時はEnterを押してください。開始点と結び、図形を閉じます。 F8:パラメータバック";
constexpr char16_t kPointBackPrompt[] = u"点列終了時はEnterを押してください。";
constexpr char16_t kPointBackPromptArea[] = u"点列選択終了時はEnterを押してください。";
constexpr char16_t kRoomDataPrompt[] = u"必要な部屋情報を入力して下さい。";
constexpr char16_t kCorrectionPrompt[] =
    u"値の修正を行う部屋の線分を選択して下さい。 Enter・・・終了";
constexpr char16_t kCorrectionPromptWide[] =
    u"値の修正を行う部屋の線分を選択して下さい。　Enter・・・終了";
constexpr char16_t kPlacementPrompt[] = u"部屋名の配置位置を指定して下さい。 Enter・・・移動無し";
constexpr char16_t kCollinearArc[] =
    u"円弧の3点が一直線上にあるため円弧を作成できません。別の点を指定して下さい。";

constexpr std::int16_t kRubberRectangle = 7;
constexpr std::int16_t kTextPosition = 4;
constexpr std::int16_t kLine = 2;
constexpr std::int16_t kArc = 4;

bool IsEnter(const std::u16string& s) {
    return s == EnterText;
}

// F8 arrives as a text event of w or W, so the key and the typed letter have the same effect.
bool IsF8(const std::u16string& s) {
    return s == u"w" || s == u"W";
}

bool IsF11(const std::u16string& s) {
    return s == u"z" || s == u"Z";
}

// Dereferences the current document untested. Eventaction returns early when there is none, so the
// handlers behind it may call this.
DocumentControl& Doc() {
    return *CurrentDocument();
}

// Gives 0 when no document is open.
std::int16_t SettingInt(const RecordField& field) {
    DocumentControl* doc = CurrentDocument();
    return doc != nullptr ? doc->ReadDrawingArea().GetInt(field.Position) : 0;
}

// A value with the decimals' pattern, or in the general number form without one.
std::u16string Written(double value, std::int16_t decimals) {
    const std::u16string text = mdlCommon::FormatDecimal(value, decimals);
    return text.empty() ? runtime::CStr(value) : text;
}

// Rounds by way of the written text, so the number is the one a formula shows. Without a pattern,
// or when the text cannot be read back, the value is returned unchanged.
double Rounded(double value, std::int16_t decimals) {
    const std::u16string text = mdlCommon::FormatDecimal(value, decimals);
    return text.empty() ? value : runtime::Val(text).ValueOr(value);
}

void InputModeTo(std::int16_t mode) {
    mdlCmdManager::State().InputMode = mode;
}

} // namespace

// The area kind runs through the whole class: 0 is an inside room, 1 a miscellaneous area and
// anything else an outside area, as WriteRoom marks them. The input window is only loaded here;
// Execute shows it.
RoomDefinitionCommand::RoomDefinitionCommand(std::int16_t areaKind) : m_kind(areaKind) {
    mdlGlobal::g_nInputElmNext = 1;
    mdlGeneral::SetPromptText(kStartPrompt);
    frmCmdRoomDataSet::Instance().Load();
    ClearMeasureResult();
}

RoomDefinitionCommand::~RoomDefinitionCommand() {
    // Takeoff is ended first, while the members of this command still exist.
    RoomTakeoffState::End(this);
    ClearMeasureResult();
    // The input-method window only hides: it keeps its choices for the next command.
    frmCmdRoomDataSet::Instance().Unload();
    // The room data dialog is kept between showings, since side correction comes back to it, and
    // is unloaded only here.
    if (m_dialog) {
        m_dialog->Unload();
    }
}

void RoomDefinitionCommand::ClearMeasureResult() {
    m_dMeasureValue = 0.0;
    m_sMeasureFormula.clear();
}

void RoomDefinitionCommand::ResetBackData() {
    m_BackData = BackData{-1, -1, false, 0.0};
}

bool RoomDefinitionCommand::Execute(frmCADView*& Form) {
    if (m_kind != 2) {
        ResetBackData();
    }
    const RoomMasterChoice choice = ChooseRoomMaster();
    // Cancelling the choice of master ends the command before the input window is shown or the
    // input mode changed.
    if (choice.Cancelled) {
        return true;
    }
    m_sMasterName = choice.MasterName;
    m_Master = choice.Master;
    // A new outline may be a rectangle again, whatever an area change left the window with.
    frmCmdRoomDataSet::Instance().EnableRectangle(true);
    frmCmdRoomDataSet::Instance().ShowModeless();
    // Showing the window can take the keyboard focus; it goes back to the drawing, where Enter and
    // F8 are expected.
    if (Form != nullptr) {
        Form->FocusControl();
    }
    m_bArcClosed = false;
    // The first point has no earlier point to be measured from, so input starts as absolute.
    InputModeTo(mdlCmdManager::InputModes::AbsolutePoint);
    return false;
}

bool RoomDefinitionCommand::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                        double& Value, std::int16_t& Button, double& X, double& Y) {
    if (Form == nullptr || CurrentDocument() == nullptr) {
        return false;
    }
    frmCADView& form = *Form;
    // Set again on each event, because a name text made in a handler is anchored by the control's
    // current text position and AddNameText counts on the centre.
    form.VelmoraControl().SetTextPosition(kTextPosition);
    // F11 brings back the input-method window the user closed, while the outline is input.
    if (EvtId == CommandEventId::Text && IsF11(Str) &&
        (m_nMode == 0 || m_nMode == 1 || m_nMode == 3)) {
        frmCmdRoomDataSet::ShowAgain();
        return false;
    }
    bool finished = false;
    switch (m_nMode) {
    case 0:
        finished = OnOutlineInput(form, EvtId, Str, X, Y);
        break;
    case 1:
        finished = OnSecondCorner(form, EvtId, Str, X, Y);
        break;
    case 2:
        // In takeoff the events are passed on whole, and only the outcome matters here: place the
        // name, finish, or stay in this mode.
        switch (RoomTakeoffState::Event(this, Form, EvtId, Str, Value, Button, X, Y)) {
        case RoomTakeoffState::Outcome::PlaceName:
            StartNamePlacement(form);
            break;
        case RoomTakeoffState::Outcome::Finished:
            finished = true;
            break;
        default:
            break;
        }
        break;
    case 3:
        finished = RoomAreaChangeState::Event(*this, form, EvtId, Str, X, Y);
        break;
    case 5:
        finished = OnSideCorrection(form, EvtId, Str, X, Y);
        break;
    case 6:
        finished = OnNamePlacement(form, EvtId, Str, X, Y);
        break;
    default:
        finished = true;
        break;
    }
    // The one place where feedback is cleared for every way of ending, so a handler may return
    // true with a rubber band or drag still active.
    if (finished) {
        ClearFeedback(form);
        InputModeTo(mdlCmdManager::InputModes::None);
    }
    return finished;
}

void RoomDefinitionCommand::ClearFeedback(frmCADView& form) {
    CVelmoraCtrl& c = form.VelmoraControl();
    // The flags record what this command itself switched on, so a rubber band or drag is reset
    // once and only if it was started. Marks are cleared in any case.
    if (m_rubberActive) {
        c.ResetRubber();
        m_rubberActive = false;
    }
    if (m_dragActive) {
        c.ResetDrag();
        m_dragActive = false;
    }
    c.MarkClear();
}

// ---- States 0 and 1: the outline ----

bool RoomDefinitionCommand::OnOutlineInput(frmCADView& form, std::int16_t evtId,
                                           const std::u16string& str, double x, double y) {
    frmCmdRoomDataSet& window = frmCmdRoomDataSet::Instance();
    switch (evtId) {
    case CommandEventId::Point:
        // Input method 0 is the rectangle, whose first corner leads to state 1. Method 1 collects
        // a row of points and stays in state 0. With another value the click is ignored.
        if (window.pb_nOptCode == 0) {
            m_dStartX = x;
            m_dStartY = y;
            CVelmoraCtrl& c = form.VelmoraControl();
            if (m_rubberActive) {
                c.ResetRubber();
            }
            c.SetFixedPoint(1, x, y);
            c.SetRubber(kRubberRectangle);
            m_rubberActive = true;
            mdlGeneral::SetPromptText(kSecondCornerPrompt);
            m_nMode = 1;
        } else if (window.pb_nOptCode == 1) {
            AddPoint(form, x, y);
        }
        return false;
    case CommandEventId::Text:
        if (IsEnter(str)) {
            // Fewer than three points enclose no area, so Enter is ignored until the third one is
            // in.
            return m_nPointCnt >= 3 ? ClosePointRow(form) : false;
        }
        if (IsF8(str) && window.pb_nOptCode == 1) {
            DropLastPoint(form);
        }
        return false;
    // No element has been created at this stage, so ending needs no deletion.
    case CommandEventId::Cancel:
        return true;
    default:
        return false;
    }
}

// The coordinate and flag arrays are always one longer than the point count: slot n is a zeroed
// spare that takes the next point. DropLastPoint and the reset in OnSecondCorner keep to the same
// rule.
void RoomDefinitionCommand::AddPoint(frmCADView& form, double x, double y) {
    const std::size_t n = static_cast<std::size_t>(m_nPointCnt);
    // A point on top of the last one is dropped, measured as the sum of the x and y distances.
    // Offsets of 0.04 and 0.05 make 0.09 and are ignored; 0.06 and 0.06 make 0.12 and count.
    if (n >= 1 && std::abs(x - m_dPointX[n - 1]) + std::abs(y - m_dPointY[n - 1]) < 0.1) {
        return;
    }
    // The count is a 16-bit number; at its maximum a further point is ignored rather than letting
    // it overflow.
    if (m_nPointCnt == std::numeric_limits<std::int16_t>::max()) {
        return;
    }
    frmCmdRoomDataSet& window = frmCmdRoomDataSet::Instance();
    const std::int16_t flag = window.GetArcState();
    if (flag != 0 && n >= 2) {
        // This point would end an arc: three points on one line make none.
        const roompointrow::Walk walk = roompointrow::WalkPoints(n, m_nArcFlag);
        // Tested before anything is stored, so a refused point leaves the row as it was and the
        // user can click another.
        if (walk.ArcOpen && roompointrow::Collinear(m_dPointX[n - 2], m_dPointY[n - 2],
                                                    m_dPointX[n - 1], m_dPointY[n - 1], x, y)) {
            forms::MsgBox(kCollinearArc, forms::vbOKOnly, u"check");
            return;
        }
    }
    ++m_nPointCnt;
    m_dPointX[n] = x;
    m_dPointY[n] = y;
    m_nArcFlag[n] = flag;
    // Adds the new spare slot behind the point just stored.
    m_dPointX.push_back(0.0);
    m_dPointY.push_back(0.0);
    m_nArcFlag.push_back(0);
    mdlCommon::RedrawInputMarks(form, m_nPointCnt, m_dPointX, m_dPointY, m_nArcFlag, m_bArcClosed,
                                m_rubberActive);
    // Looked at after the redraw, which is handed m_bArcClosed. Once two arc points in a row have
    // closed an arc, arc input is switched off and the next point starts a straight side.
    if (m_nPointCnt > 2 && m_nArcFlag[n] == 1 && m_nArcFlag[n - 1] == 1 && m_bArcClosed) {
        window.SetArcState(0);
    }
    mdlGeneral::SetPromptText(kPointRowPrompt);
    // From the first point on, there is a last point that the next one can be relative to.
    InputModeTo(mdlCmdManager::InputModes::RelativePoint);
    if (m_kind != 1) {
        form.FocusControl();
    }
}

void RoomDefinitionCommand::DropLastPoint(frmCADView& form) {
    CVelmoraCtrl& c = form.VelmoraControl();
    // With nothing left to take back, the user hears a beep and the next point is absolute again.
    if (m_nPointCnt == 0) {
        forms::Beep();
        InputModeTo(mdlCmdManager::InputModes::AbsolutePoint);
    } else {
        if (m_rubberActive) {
            c.ResetRubber();
            m_rubberActive = false;
        }
        --m_nPointCnt;
        const std::size_t n = static_cast<std::size_t>(m_nPointCnt);
        // Keeps the spare slot: three points use arrays of four, and dropping one leaves two
        // points and arrays of three, with slot 2 set back to zero below.
        m_dPointX.resize(n + 1);
        m_dPointY.resize(n + 1);
        m_nArcFlag.resize(n + 1);
        m_dPointX[n] = 0.0;
        m_dPointY[n] = 0.0;
        m_nArcFlag[n] = 0;
        if (n > 0) {
            mdlCommon::RedrawInputMarks(form, m_nPointCnt, m_dPointX, m_dPointY, m_nArcFlag,
                                        m_bArcClosed, m_rubberActive);
            // The window goes back to the arc setting of the point that is now last, as it was
            // when that point was put in.
            frmCmdRoomDataSet::Instance().SetArcState(m_nArcFlag[n - 1]);
            // Relative input counts from the stored last point. Without this it would still start
            // from the point just removed.
            mdlCmdManager::State().LastPointX = m_dPointX[n - 1];
            mdlCmdManager::State().LastPointY = m_dPointY[n - 1];
            InputModeTo(mdlCmdManager::InputModes::RelativePoint);
        } else {
            c.MarkClear();
            InputModeTo(mdlCmdManager::InputModes::AbsolutePoint);
        }
    }
    mdlGeneral::SetPromptText(m_kind == 0 ? kPointBackPrompt : kPointBackPromptArea);
}

bool RoomDefinitionCommand::OnSecondCorner(frmCADView& form, std::int16_t evtId,
                                           const std::u16string& str, double x, double y) {
    switch (evtId) {
    case CommandEventId::Point:
        return CompleteRectangle(form, x, y);
    case CommandEventId::Text:
        // F8 gives up the first corner and returns to state 0 with an empty row, the arrays cut
        // back to their single spare slot.
        if (IsF8(str)) {
            if (m_rubberActive) {
                form.VelmoraControl().ResetRubber();
                m_rubberActive = false;
            }
            m_nMode = 0;
            m_nPlusMinusState = 0;
            mdlGlobal::g_nInputElmNext = 1;
            ClearMeasureResult();
            m_nPointCnt = 0;
            m_dPointX.assign(1, 0.0);
            m_dPointY.assign(1, 0.0);
            m_nArcFlag.assign(1, 0);
            form.VelmoraControl().MarkClear();
            mdlGeneral::SetPromptText(kStartPrompt);
        }
        return false;
    case CommandEventId::Cancel:
        return true;
    default:
        return false;
    }
}

// ---- Room creation ----

bool RoomDefinitionCommand::ClosePointRow(frmCADView& form) {
    // Builds the outline from the point row, measures it and opens the dialog. The way of closing
    // is worked out first, because a closing arc can still be refused while the row is untouched.
    const std::size_t n = static_cast<std::size_t>(m_nPointCnt);
    const roompointrow::Walk walk = roompointrow::WalkPoints(n, m_nArcFlag);
    const roompointrow::Closing closing = roompointrow::ClosingOf(n, m_dPointX, m_dPointY, walk);
    // The closing arc runs through the last two points to the first. When those three lie on one
    // line, false is returned and input goes on with the same row.
    if (closing == roompointrow::Closing::Arc &&
        roompointrow::Collinear(m_dPointX[n - 2], m_dPointY[n - 2], m_dPointX[n - 1],
                                m_dPointY[n - 1], m_dPointX[0], m_dPointY[0])) {
        forms::MsgBox(kCollinearArc, forms::vbOKOnly, u"check");
        return false;
    }
    ClearFeedback(form);
    InputModeTo(mdlCmdManager::InputModes::None);
    mdlGeneral::SetPromptText(kRoomDataPrompt);

    DocumentControl& doc = Doc();
    std::vector<std::int16_t> kinds;
    m_nElmNo.clear();
    {
        // The block limits the changed layers and line attributes to drawing the outline; they
        // must not last into the dialog.
        mdlCommon::AttrScope attributes(doc);
        mdlDevelopTools::ResetLayerStates();
        doc.SetLayerNameInfo(u"Room", true, true, true);
        mdlCommon::SetRoomLineAttributes();
        // Only elements that were really made are kept. Both lists grow together, so kinds[i]
        // always describes m_nElmNo[i] in the perimeter loop.
        const auto add = [&](std::int32_t e, std::int16_t kind) {
            if (e > 0) {
                m_nElmNo.push_back(e);
                kinds.push_back(kind);
            }
        };
        const std::vector<double>& px = m_dPointX;
        const std::vector<double>& py = m_dPointY;
        for (const roompointrow::Segment& s : walk.Segments) {
            if (s.Arc) {
                add(doc.AddArc(px[s.From], py[s.From], px[s.Middle], py[s.Middle], px[s.To],
                               py[s.To]),
                    kArc);
            } else {
                add(doc.AddLine(px[s.From], py[s.From], px[s.To], py[s.To]), kLine);
            }
        }
        // With four points a closing line joins point 3 to point 0, while a closing arc runs from
        // point 2 through 3 to 0. Any other closing value adds nothing.
        if (closing == roompointrow::Closing::Arc) {
            add(doc.AddArc(px[n - 2], py[n - 2], px[n - 1], py[n - 1], px[0], py[0]), kArc);
        } else if (closing == roompointrow::Closing::Line) {
            add(doc.AddLine(px[n - 1], py[n - 1], px[0], py[0]), kLine);
        }
    }
    m_nElmCnt = static_cast<std::int16_t>(m_nElmNo.size());
    frmCmdRoomDataSet::Instance().SetArcState(0);

    double area = 0.0;
    double length = 0.0;
    // Area and length come in square millimetres and millimetres and are divided by 1000000 and
    // 1000 for the dialog.
    doc.GetAreaSizeElm(m_nElmNo, area, length);
    const std::int16_t lengthDecimals = SettingInt(DrawingSettingsArea::LengthDecimals);
    std::u16string perimeterFormula;
    // Each side becomes one term, in the order it was drawn. With 2 decimals, sides of 3250, 4120
    // and 5480 mm give 3.25+4.12+5.48.
    for (std::size_t i = 0; i < m_nElmNo.size(); ++i) {
        const double side = kinds[i] == kLine ? mdlDevelopTools::GetLineLength(m_nElmNo[i])
                                              : mdlDevelopTools::GetArcLength(m_nElmNo[i]);
        if (!perimeterFormula.empty()) {
            perimeterFormula += u"+";
        }
        perimeterFormula += Written(side / 1000.0, lengthDecimals);
    }
    m_dialog = m_kind == 0   ? std::unique_ptr<RoomDataDialog>(new frmCmdRoomDataSetDlg())
               : m_kind == 1 ? std::unique_ptr<RoomDataDialog>(new frmCmdRoomDataCoarse())
                             : std::unique_ptr<RoomDataDialog>(new frmCmdRoomDataOut());
    m_dialog->Load();
    // Only an inside room starts with an area formula; the other kinds pass an empty one.
    const std::u16string areaFormula =
        m_kind == 0 ? Written(area / 1000000.0, SettingInt(DrawingSettingsArea::AreaTermDecimals))
                    : std::u16string();
    m_dialog->setData(area / 1000000.0, areaFormula, length / 1000.0, perimeterFormula);
    // Below 1 means no name text yet, which makes the dialog step take the centre from the input
    // points.
    m_nNameElm = -1;
    return PointRowDialogStep(form);
}

void RoomDefinitionCommand::AddNameText(frmCADView& form, double x, double y) {
    double px = x;
    double py = y;
    m_nNameElm = form.VelmoraControl().AddString(
        1, &px, &py, QString::fromStdU16String(CurrentRoomValues.sRoomName));
    // Remembered as the base point from which the name is later dragged and moved.
    m_dNamePos = {x, y};
    // If the text could not be made there is nothing to carry the master, so it is skipped.
    if (m_nNameElm <= 0) {
        return;
    }
    if (m_Master) {
        // The master the user chose, not the first one of its name in the file.
        mdlMasterIO::WriteItemSet(m_nNameElm, *m_Master);
    } else if (!m_sMasterName.empty()) {
        bool matched = false;
        mdlMasterIO::CopyMasterToElement(m_nNameElm, m_sMasterName, &matched);
        // A master that is not found only brings a message; the name text stays and the room is
        // defined without a finish.
        if (!matched) {
            forms::MsgBox(u"選択したマスタが見つかりません。仕上げのない部屋として定義します。",
                          forms::vbOKOnly, u"エラー");
        }
    }
}

// Writes the current room values, then the mark of the area kind, to the outline and the name
// text. The caller must have created both and taken the dialog's result first. A name number of 0
// or -1 is passed over.
void RoomDefinitionCommand::WriteRoom() {
    const auto write = [this](std::int32_t e) {
        mdlCommon::WriteRoomRecord(e);
        switch (m_kind) {
        case 0:
            mdlCommon::MarkInsideRoom(e);
            break;
        case 1:
            mdlCommon::MarkMiscArea(e);
            break;
        default:
            mdlCommon::MarkOutsideArea(e);
            break;
        }
    };
    for (std::int16_t i = 0; i < m_nElmCnt; ++i) {
        const std::int32_t e = m_nElmNo[static_cast<std::size_t>(i)];
        // A hole's lines keep their short record.
        if (!mdlCommon::IsRoomHoleLine(e)) {
            write(e);
        }
    }
    if (m_nNameElm > 0) {
        write(m_nNameElm);
    }
}

bool RoomDefinitionCommand::DeleteRoom(frmCADView& form) {
    DocumentControl& doc = Doc();
    CVelmoraCtrl& control = form.VelmoraControl();
    // Read before the step is cancelled, because afterwards the name text, and the record number
    // on it, may be gone.
    const std::int16_t recNo = m_nNameElm > 0 && doc.ElementExists(m_nNameElm)
                                   ? mdlCommon::GetRoomRecordNoSafe(m_nNameElm)
                                   : 0;
    // Cancel takes the room definition back whole: the outline, the name text and whatever
    // was measured on the room while it was being defined, with their formula texts and
    // labels. A figure left behind would name a room that no longer exists, and no list or
    // output file could reach it. The command's own undo step holds all of it, so taking the
    // step back leaves the drawing as it was, with no half room for an Undo to bring back.
    control.CancelCmd();
    // A command begun inside this one (a view command) closes the step early; what an earlier
    // part of the step made is then deleted, the room as a whole.
    std::vector<std::int32_t> elements =
        recNo != 0 ? clsCmdDeleteRoom::RoomElements(doc, recNo) : std::vector<std::int32_t>{};
    // Takes in only elements that still exist and are not yet listed, since the sources below
    // overlap and the cancelled step may already have removed them.
    auto add = [&](std::int32_t e) {
        if (e > 0 && doc.ElementExists(e) &&
            std::find(elements.begin(), elements.end(), e) == elements.end()) {
            elements.push_back(e);
        }
    };
    for (const std::int32_t e : m_nElmNo) {
        add(e);
    }
    if (m_nNameElm > 0 && doc.ElementExists(m_nNameElm)) {
        for (const std::int32_t e : RoomAreaChangeState::OutlineOf(doc, m_nNameElm)) {
            add(e);
        }
        add(m_nNameElm);
    }
    elements = mdlCommon::LeavingSharedFittings(doc, elements);
    // An empty list is the plain case in which cancelling the step removed everything; then there
    // is nothing to delete and no message.
    if (!elements.empty() && !mdlCommon::DeleteFiguresAndFormulaTexts(doc, elements)) {
        forms::MsgBox(u"部屋を削除できませんでした。", forms::vbOKOnly, u"Check");
    }
    // The members are emptied so that no later step works with numbers of deleted elements. The
    // result is always true, which ends the command.
    m_nElmNo.clear();
    m_nElmCnt = 0;
    m_nNameElm = 0;
    control.ReDraw();
    return true;
}

bool RoomDefinitionCommand::PointRowDialogStep(frmCADView& form) {
    // Shows the dialog, makes a new name text and then acts on the result. The name is made even
    // on Cancel, and DeleteRoom removes it with the rest. The old number tells a first showing
    // from a return after side correction.
    const std::int32_t oldName = m_nNameElm;
    m_dialog->ShowModal();
    DocumentControl& doc = Doc();
    {
        mdlCommon::AttrScope attributes(doc);
        mdlDevelopTools::ResetLayerStates();
        doc.SetLayerNameInfo(u"RoomName", true, true, true);
        mdlCommon::SetRoomNameTextAttributes();
        double cx = 0.0;
        double cy = 0.0;
        if (oldName < 1) {
            cx = mdlDevelopTools::GetRangeMidpoint(m_nPointCnt, m_dPointX);
            cy = mdlDevelopTools::GetRangeMidpoint(m_nPointCnt, m_dPointY);
        } else {
            bool any = false;
            double minX = 0.0;
            double minY = 0.0;
            double maxX = 0.0;
            double maxY = 0.0;
            for (std::int16_t i = 0; i < m_nElmCnt; ++i) {
                const std::int32_t e = m_nElmNo[static_cast<std::size_t>(i)];
                double x1 = 0.0;
                double y1 = 0.0;
                double x2 = 0.0;
                double y2 = 0.0;
                // On a return only the straight sides count towards the centre; arcs and elements
                // without a readable extent are left out.
                if (doc.ElementType(e) != kLine || !doc.GetArea(e, x1, y1, x2, y2)) {
                    continue;
                }
                // The first line sets the limits instead of being compared with zero. For sides
                // between x 5000 and 8000 the centre is 6500; starting from 0 it would come out as
                // 4000.
                minX = any ? std::min(minX, x1) : x1;
                minY = any ? std::min(minY, y1) : y1;
                maxX = any ? std::max(maxX, x2) : x2;
                maxY = any ? std::max(maxY, y2) : y2;
                any = true;
            }
            cx = (minX + maxX) / 2.0;
            cy = (minY + maxY) / 2.0;
        }
        // The name is anchored at its centre (text position 4): its place is the room's centre.
        AddNameText(form, cx, cy);
        if (oldName > 0) {
            // The new name text gets formula texts of its own: the old one's go with it.
            const std::int32_t old[] = {oldName};
            mdlCommon::DeleteFiguresAndFormulaTexts(doc, old);
        }
        // The flicker setting is put back to what it was after this one redraw.
        const bool flicker = doc.GetFlickerFree();
        doc.SetFlickerFree(true);
        doc.ReDraw();
        doc.SetFlickerFree(flicker);
    }
    mdlDevelopTools::UpdateMaxRoomRecordNo();

    switch (m_dialog->pb_bOk()) {
    // The record goes in before the name is placed; the name text already exists at this point and
    // gets its record here too.
    case RoomDataDialog::ResultOK:
        WriteRoom();
        doc.ReDraw();
        StartNamePlacement(form);
        return false;
    case RoomDataDialog::ResultTakeoff:
        WriteRoom();
        // The number is read from the name text, which holds it only since WriteRoom.
        m_nRecordNo = mdlCommon::GetRoomRecordNoSafe(m_nNameElm);
        return StartTakeoff(form);
    case RoomDataDialog::ResultPlusMinus:
        // Leftovers of an earlier area change are cleared before the new one starts.
        mdlGlobal::ResetPlusMinusInput();
        m_nPlusMinusState = 0;
        WriteRoom();
        m_nRecordNo = mdlCommon::GetRoomRecordNoSafe(m_nNameElm);
        // No area change was chosen, so the command ends here and the room stays as written.
        if (m_dialog->pb_nAreaPlusMinus == 0) {
            return true;
        }
        // The flag tells the area change what outline it starts from: false for a point row, true
        // in the rectangle step.
        RoomAreaChangeState::Enter(*this, false);
        return false;
    case RoomDataDialog::ResultValueEdit:
        WriteRoom();
        doc.ReDraw();
        StartSideCorrection(form, false);
        return false;
    // A result that is none of the above counts as Cancel.
    default:
        return DeleteRoom(form);
    }
}

bool RoomDefinitionCommand::CompleteRectangle(frmCADView& form, double x, double y) {
    if (m_rubberActive) {
        form.VelmoraControl().ResetRubber();
        m_rubberActive = false;
    }
    DocumentControl& doc = Doc();
    doc.ReDraw();
    mdlGeneral::SetPromptText(kRoomDataPrompt);
    m_dialog = m_kind == 0   ? std::unique_ptr<RoomDataDialog>(new frmCmdRoomDataSetDlg())
               : m_kind == 1 ? std::unique_ptr<RoomDataDialog>(new frmCmdRoomDataCoarse())
                             : std::unique_ptr<RoomDataDialog>(new frmCmdRoomDataOut());
    m_dialog->Load();
    const double x1 = m_dStartX;
    const double y1 = m_dStartY;
    // Kept because CreateRectangleName works out the name's place from the start and end corners,
    // possibly after a later showing of the dialog.
    m_dEndX = x;
    m_dEndY = y;
    m_dialog->setData(mdlCommon::GetRectArea(x1, y1, x, y),
                      mdlCommon::GetRectAreaFormula(x1, y1, x, y),
                      mdlCommon::GetRectPerimeter(x1, y1, x, y),
                      mdlCommon::GetRectPerimeterFormula(x1, y1, x, y));
    m_nElmNo.clear();
    {
        mdlCommon::AttrScope attributes(doc);
        mdlDevelopTools::ResetLayerStates();
        doc.SetLayerNameInfo(u"Room", true, true, true);
        mdlCommon::SetRoomLineAttributes();
        // The order is not a walk round the outline: along the first corner's y, along the second
        // corner's x, along the first corner's x, along the second corner's y. NumberRectRoomSides
        // gets the sides in this order, so changing it would change the numbering.
        m_nElmNo = {doc.AddLine(x1, y1, x, y1), doc.AddLine(x, y1, x, y),
                    doc.AddLine(x1, y1, x1, y), doc.AddLine(x1, y, x, y)};
    }
    m_nElmCnt = 4;
    m_nNameElm = -1;
    return RectangleDialogStep(form);
}

// Puts the name midway between the two corners: (1000, 500) and (5000, 3500) give (3000, 2000).
// The member m_nNameElm then holds the new text, so the caller must have saved the old number if
// it wants to delete that text.
void RoomDefinitionCommand::CreateRectangleName(frmCADView& form) {
    DocumentControl& doc = Doc();
    mdlCommon::AttrScope attributes(doc);
    mdlDevelopTools::ResetLayerStates();
    doc.SetLayerNameInfo(u"RoomName", true, true, true);
    mdlCommon::SetRoomLineAttributes();
    mdlCommon::SetRoomNameTextAttributes();
    // Anchored at its centre, like the name of a point-row room.
    AddNameText(form, (m_dStartX + m_dEndX) / 2.0, (m_dStartY + m_dEndY) / 2.0);
}

// Unlike the point-row step, this looks at Cancel before making a name, and on a return it remakes
// the text only when the name has changed.
bool RoomDefinitionCommand::RectangleDialogStep(frmCADView& form) {
    std::u16string oldName;
    const std::int32_t oldText = m_nNameElm;
    // Saved before the dialog opens, because the values in CurrentRoomValues may be different once
    // it closes.
    if (m_nNameElm != -1) {
        oldName = CurrentRoomValues.sRoomName;
    }
    m_dialog->ShowModal();
    mdlDevelopTools::UpdateMaxRoomRecordNo();
    const int result = m_dialog->pb_bOk();
    if (result == RoomDataDialog::ResultCancel) {
        return DeleteRoom(form);
    }
    // The name text: made the first time, made anew when the name changed.
    if (m_nNameElm < 1) {
        CreateRectangleName(form);
    } else if (CurrentRoomValues.sRoomName != oldName) {
        CreateRectangleName(form);
        if (oldText > 0) {
            // The new text is in place before the old one goes, together with the old one's
            // formula texts.
            const std::int32_t old[] = {oldText};
            mdlCommon::DeleteFiguresAndFormulaTexts(Doc(), old);
        }
    }
    // A view of the four sides inside m_nElmNo, valid only as long as that list is not changed.
    const std::span<const std::int32_t> sides(m_nElmNo.data(), 4);
    switch (result) {
    case RoomDataDialog::ResultOK:
        WriteRoom();
        // Done after WriteRoom in each branch that keeps the room. OnSideCorrection later reads
        // the side number to tell a rectangle from a point row.
        mdlRoomPlusMinus::NumberRectRoomSides(sides);
        StartNamePlacement(form);
        return false;
    case RoomDataDialog::ResultTakeoff:
        WriteRoom();
        m_nRecordNo = mdlCommon::GetRoomRecordNoSafe(m_nNameElm);
        mdlRoomPlusMinus::NumberRectRoomSides(sides);
        return StartTakeoff(form);
    case RoomDataDialog::ResultPlusMinus:
        mdlGlobal::ResetPlusMinusInput();
        m_nPlusMinusState = 0;
        WriteRoom();
        m_nRecordNo = mdlCommon::GetRoomRecordNoSafe(m_nNameElm);
        mdlRoomPlusMinus::NumberRectRoomSides(sides);
        if (m_dialog->pb_nAreaPlusMinus == 0) {
            return true;
        }
        RoomAreaChangeState::Enter(*this, true);
        return false;
    case RoomDataDialog::ResultValueEdit:
        WriteRoom();
        mdlRoomPlusMinus::NumberRectRoomSides(sides);
        Doc().ReDraw();
        StartSideCorrection(form, m_kind == 1);
        return false;
    default:
        return DeleteRoom(form);
    }
}

void RoomDefinitionCommand::StartNamePlacement(frmCADView& form) {
    m_nMode = 6;
    InputModeTo(mdlCmdManager::InputModes::AbsolutePoint);
    mdlGeneral::SetPromptText(kPlacementPrompt);
    std::int32_t name = m_nNameElm;
    // The drag hangs on the point where the name was made. If it cannot start, the flag stays
    // false and a click still moves the text.
    if (form.VelmoraControl().SetDrag(1, &name, m_dNamePos[0], m_dNamePos[1], 0.0, 1.0,
                                      automation::False) != automation::False) {
        m_dragActive = true;
    }
}

bool RoomDefinitionCommand::StartTakeoff(frmCADView& form) {
    // The mode is set before takeoff starts, so an outcome that asks for more input finds the next
    // events routed to it. PlaceName changes the mode again.
    m_nMode = 2;
    switch (RoomTakeoffState::Start(this, m_nNameElm)) {
    case RoomTakeoffState::Outcome::PlaceName:
        StartNamePlacement(form);
        return false;
    case RoomTakeoffState::Outcome::Finished:
        return true;
    default:
        return false;
    }
}

// ---- State 5: side correction ----

void RoomDefinitionCommand::StartSideCorrection(frmCADView& /*form*/, bool fullWidthSpace) {
    // Clicks are matched against this number, so it is taken afresh from the name text that the
    // last dialog step left.
    m_nRecordNo = mdlCommon::GetRoomRecordNoSafe(m_nNameElm);
    mdlGeneral::SetPromptText(fullWidthSpace ? kCorrectionPromptWide : kCorrectionPrompt);
    m_nMode = 5;
}

bool RoomDefinitionCommand::OnSideCorrection(frmCADView& form, std::int16_t evtId,
                                             const std::u16string& str, double x, double y) {
    DocumentControl& doc = Doc();
    if (evtId == CommandEventId::Point) {
        std::int32_t picked = 0;
        std::int32_t count = 0;
        {
            // Only the room layer is set up for the pick, and the scope ends before the hits are
            // looked through.
            mdlCommon::AttrScope attributes(doc);
            mdlDevelopTools::ResetLayerStates();
            doc.SetLayerNameInfo(u"Room", true, true, true);
            count = mdlCommon::PickNearestFirst(doc, x, y, 0);
        }
        if (count == 0) {
            forms::Beep();
            doc.ClearSelect();
            form.FocusControl();
            return false;
        }
        // The pick puts the nearest first, so the first line of this room wins. Arcs and lines of
        // other rooms under the cursor are passed over.
        for (const std::int32_t e : doc.SelectElements()) {
            if (doc.ElementType(e) == kLine && mdlCommon::GetRoomRecordNoSafe(e) == m_nRecordNo) {
                picked = e;
                break;
            }
        }
        doc.ClearSelect();
        if (picked == 0) {
            return false;
        }
        double length = 0.0;
        if (!mdlCommon::GetSegmentLength(doc, picked, length)) {
            form.FocusControl();
            return false;
        }
        // Rounded as in the perimeter formula, so the value can be found there as text: 3254.6 mm
        // with 2 decimals is looked for as 3.25.
        const double measured =
            Rounded(length / 1000.0, SettingInt(DrawingSettingsArea::LengthDecimals));
        frmLineEdit editor;
        editor.Load();
        editor.setData(std::array<double, 2>{measured, measured});
        editor.ShowModal();
        double corrected = measured;
        if (editor.GetData(corrected)) {
            // The formulas are changed from the old value to the new one, then the side's length
            // is stored in millimetres: 3.3 becomes 3300.
            mdlCommon::ReplaceValueInRoomFormulas(doc, picked, measured, corrected, m_kind);
            mdlCommon::SetSegmentLength(doc, picked, corrected * 1000.0);
        }
        editor.Unload();
        form.FocusControl();
        return false;
    }
    // Only Esc and Enter end the correction; other events leave it running.
    if (!(evtId == CommandEventId::Cancel || (evtId == CommandEventId::Text && IsEnter(str)))) {
        return false;
    }
    // The correction ends: the dialog comes back with the corrected values.
    std::int16_t layer = 0;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    std::int32_t first = 0;
    // Any outline element of the room will do as the source of the record, so the search stops at
    // the first one with the right number.
    if (doc.GetLayerNameInfo(u"Room", layer, active, visible, selectable)) {
        for (const std::int32_t e : doc.LayerElements(layer)) {
            if (mdlCommon::GetRoomRecordNoSafe(e) == m_nRecordNo) {
                first = e;
                break;
            }
        }
    }
    mdlCommon::FigureRecord record;
    // Without a readable record the dialog keeps the values it had.
    if (first > 0 && mdlCommon::ReadFigureRecord(doc, first, record)) {
        m_dialog->setData(record.dFloorArea, record.Slots[0].sFormulaArea, record.dFloorLength,
                          record.Slots[0].sFormulaLength);
    }
    // Only the sides of a rectangle carry a side number of 1 or more, so a lower number, or no
    // element at all, leads to the point-row step.
    const bool pointRow =
        first == 0 || doc.GetUserAreaInt(first, RoomRecordLayout::nSideNo.Position) < 1;
    return pointRow ? PointRowDialogStep(form) : RectangleDialogStep(form);
}

// ---- State 6: name placement ----

bool RoomDefinitionCommand::OnNamePlacement(frmCADView& form, std::int16_t evtId,
                                            const std::u16string& /*str*/, double x, double y) {
    CVelmoraCtrl& c = form.VelmoraControl();
    switch (evtId) {
    case CommandEventId::Point: {
        if (m_dragActive) {
            c.ResetDrag();
            m_dragActive = false;
        }
        // The text is moved from its base point to the click and turned against the drawing's
        // rotation angle.
        const double rotation =
            Doc().ReadDrawingArea().GetDouble(DrawingSettingsArea::RotationAngle.Position);
        const std::int32_t name[] = {m_nNameElm};
        c.EditMove(1, name, m_dNamePos[0], m_dNamePos[1], -rotation, 1.0, automation::False, x, y);
        return true;
    }
    case CommandEventId::Text:
        // Enter leaves the text where it was made; any other text ends the placement too.
        return true;
    case CommandEventId::Cancel:
        // The drag holds the name text, so it is released before DeleteRoom removes that text.
        if (m_dragActive) {
            c.ResetDrag();
            m_dragActive = false;
        }
        return DeleteRoom(form);
    default:
        return false;
    }
}
