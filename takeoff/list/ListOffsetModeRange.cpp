// The offset takeoff's range source: the base line is input as a rectangle or as a row of
// points with straight and three-point-arc segments, then drawn on "OffsetTmpBaseLine" for the
// method to offset.
#include "list/ListOffsetMode.h"

#include "core/mdlGatherCommon.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"

#include "automation/CVelmoraCtrl.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

constexpr char16_t F11Hint[] = u"F11で入力方法指定ダイアログが表示されます。";
constexpr char16_t RangeInput[] = u"範囲を指定する線を入力して下さい。Enterで終了します。";
constexpr char16_t ArcStart[] = u"円弧の始点を指定してください。";
constexpr char16_t ArcMiddle[] = u"円弧の中間点を指定してください。";
constexpr char16_t ArcEnd[] = u"円弧の終点を指定してください。";
constexpr char16_t AfterArc[] = u"参照する線を入力して下さい。Enterで終了します。";
constexpr char16_t ArcCollinear[] =
    u"円弧の3点が一直線上にあるため円弧を作成できません。\r\n別の終点を指定してください。";

// Points closer than this (sum of the axis distances) are one point.
constexpr double DuplicateTolerance = 0.01;
// Tested on each axis separately, unlike DuplicateTolerance, which is mostly tested against the
// sum of both axes.
constexpr double ClosedTolerance = 0.0001;
constexpr double NearlyClosedDistance = 200.0;

constexpr std::int16_t RubberLine = 1;
constexpr std::int16_t RubberArc = 5;
constexpr std::int16_t RubberRectangle = 7;

bool IsKey(const std::u16string& str, char16_t key) {
    return str.size() == 1 && str[0] == key;
}

// LastPointX and LastPointY change only when last is true; otherwise the point stored earlier
// stays, and x and y are ignored.
void SetInputMode(std::int16_t mode, double x = 0.0, double y = 0.0, bool last = false) {
    mdlCmdManager::State().InputMode = mode;
    if (last) {
        mdlCmdManager::State().LastPointX = x;
        mdlCmdManager::State().LastPointY = y;
    }
}

} // namespace

void ListOffsetMode::RangePrompt(const std::u16string& text) {
    mdlGeneral::SetPromptText(text + F11Hint);
}

// The flag makes repeated calls harmless: the control is asked to drop a rubber band only if
// RubberFrom has set one since the last reset.
void ListOffsetMode::ResetRubber() {
    if (m_bRubber) {
        if (VelmoraAccess* vm = Velmora()) {
            vm->ResetRubber();
        }
        m_bRubber = false;
    }
}

// Replaces whatever band is showing. The fixed points the band hangs on are not set here, so
// callers pass them to SetFixedPoint beforehand.
void ListOffsetMode::RubberFrom(std::int16_t type) {
    ResetRubber();
    if (VelmoraAccess* vm = Velmora()) {
        vm->SetRubber(type);
        m_bRubber = true;
    }
}

// Rebuilds the preview from the stored points instead of patching it, so it is right after a point
// is added as well as after one is taken back. It goes by m_nPNum, which must be up to date before
// the call.
void ListOffsetMode::RedrawRangeMarks() {
    VelmoraAccess* vm = Velmora();
    if (vm == nullptr) {
        return;
    }
    for (std::int32_t mark : m_marks) {
        if (mark > 0) {
            vm->MarkRemove(mark);
        }
    }
    m_marks.clear();
    DocumentControl* doc = Doc();
    const std::int16_t color =
        doc != nullptr ? ReadInt(doc->ReadDrawingArea(), DrawingSettingsArea::RubberColor) : 0;
    // n points give n - 1 marks; with no point or one the loop does not run.
    for (std::int16_t i = 0; i + 1 < m_nPNum; ++i) {
        const auto a = static_cast<std::size_t>(i);
        const auto b = a + 1;
        double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
        // Arc data is kept under the index of the arc's end point, so entry b describes the
        // segment from a to b. If no arc can be computed from the three points, the segment is
        // drawn straight.
        if (b < m_bArcEnd.size() && m_bArcEnd[b] &&
            mdlGatherCommon::ArcFrom3Points(m_dX[a], m_dY[a], m_dArcMidX[b], m_dArcMidY[b], m_dX[b],
                                            m_dY[b], cx, cy, r, sa, ea)) {
            m_marks.push_back(vm->AddMarkArc(color, 0, 1, cx, cy, r, sa, ea));
        } else {
            m_marks.push_back(vm->AddMarkLine(color, 0, 1, m_dX[a], m_dY[a], m_dX[b], m_dY[b]));
        }
    }
}

bool ListOffsetMode::RangeEntry() {
    m_frmInputMethod = new frmCmdRoomDataSet();
    m_frmInputMethod->Load();
    m_frmInputMethod->chkArc->setVisible(true);
    // The method buttons stand just left of the arc switch.
    m_frmInputMethod->optTenRetsu->move(m_frmInputMethod->chkArc->x() -
                                            m_frmInputMethod->optTenRetsu->width(),
                                        m_frmInputMethod->optTenRetsu->y());
    m_frmInputMethod->ShowModeless();
    RangePrompt(RangeInput);
    // Only the count is reset. Coordinates and arc data of an earlier run may still be in the
    // vectors, but each entry is written again before the count reaches it.
    m_nPNum = 0;
    m_nArcState = 0;
    FocusDrawing();
    return false;
}

void ListOffsetMode::EndRangeStep() {
    ResetRubber();
    if (VelmoraAccess* vm = Velmora()) {
        vm->Control().MarkClear();
    }
    // MarkClear has removed the marks as a whole, so their numbers are dropped without a
    // MarkRemove for each.
    m_marks.clear();
    if (m_frmInputMethod != nullptr) {
        m_frmInputMethod->chkArc->setVisible(false);
        m_frmInputMethod->Hide();
        delete m_frmInputMethod;
        m_frmInputMethod = nullptr;
    }
    SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
}

// Returns true when the step is over, by a finished base line as well as by a cancel; false keeps
// the input going.
bool ListOffsetMode::RangeEvent(std::int16_t EvtId, const std::u16string& Str, double X,
                                double Y) {
    bool done = false;
    if (EvtId == CommandEventId::Point) {
        done = RangePoint(X, Y);
    } else if (EvtId == CommandEventId::Cancel) {
        done = true;
    } else if (EvtId == CommandEventId::Text) {
        if (IsKey(Str, char16_t(13))) {
            // Enter is ignored until there are two points, which RangeEnter relies on when it
            // reads the first and the last one.
            done = m_nPNum >= 2 && RangeEnter();
        } else if (IsKey(Str, char16_t(119))) {
            done = RangeF8();
        } else if (IsKey(Str, char16_t(122))) {
            if (m_frmInputMethod != nullptr) {
                m_frmInputMethod->ShowModeless();
            }
            FocusDrawing();
        } else if (Str == u"_arc_ck_") {
            RangeTextArc();
        }
    }
    // The clean-up must come after the handlers: RangeEnter still reads the point-row button of
    // the dialog that EndRangeStep deletes.
    if (done) {
        EndRangeStep();
    }
    return done;
}

// Takes one click. It returns true only for the second corner of a rectangle; a point row goes on
// until Enter. A rejected click returns false and changes nothing.
bool ListOffsetMode::RangePoint(double X, double Y) {
    // The row may come back to its first point (to close on itself), to no other.
    const std::int16_t from = m_nPNum >= 2 ? 1 : 0;
    // With points (0,0) and (100,0), a click at (100.004,0.004) is 0.008 away from the second and
    // is dropped, while (0,0) is accepted. With a single point the loop starts at 0, so a double
    // click does not add it twice.
    for (std::int16_t i = from; i < m_nPNum; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (std::abs(X - m_dX[k]) + std::abs(Y - m_dY[k]) < DuplicateTolerance) {
            return false;
        }
    }
    frmCmdRoomDataSet* w = m_frmInputMethod;
    // A second corner level with the first on either axis would give a rectangle without area:
    // after (0,0), a click at (500,0.005) is dropped.
    if (m_nInputMethod == 0 && m_nPNum == 1 &&
        (std::abs(X - m_dX[0]) < DuplicateTolerance || std::abs(Y - m_dY[0]) < DuplicateTolerance)) {
        return false;
    }
    if (m_nPNum == 0) {
        // The first point fixes the method for the whole input, and the buttons are locked so that
        // it cannot change halfway. Without the dialog the input is a point row.
        m_nInputMethod = w != nullptr ? w->pb_nOptCode : 1;
        if (w != nullptr) {
            w->optKukei->setEnabled(false);
            w->optTenRetsu->setEnabled(false);
            if (m_nInputMethod == 0) {
                const QSignalBlocker block(w->chkArc);
                w->chkArc->setEnabled(false);
                w->chkArc->setChecked(false);
            }
        }
    }
    VelmoraAccess* vm = Velmora();
    const auto n = static_cast<std::size_t>(m_nPNum);
    if (m_nInputMethod == 0) {
        m_dX.resize(n + 1);
        m_dY.resize(n + 1);
        m_dX[n] = X;
        m_dY[n] = Y;
        ++m_nPNum;
        if (m_nPNum == 1) {
            if (vm != nullptr) {
                vm->SetFixedPoint(1, X, Y);
            }
            RubberFrom(RubberRectangle);
            SetInputMode(mdlCmdManager::InputModes::RelativePoint, X, Y, true);
            return false;
        }
        ResetRubber();
        const double x1 = m_dX[0], y1 = m_dY[0];
        OffsetRow row;
        row.nPNum = 5;
        // The two corners become a closed row of five points: (0,0) and (300,200) give (0,0),
        // (300,0), (300,200), (0,200), (0,0).
        row.dX = {x1, X, X, x1, x1};
        row.dY = {y1, y1, Y, Y, y1};
        row.bArc.assign(5, false);
        if (DocumentControl* doc = Doc(); doc != nullptr && vm != nullptr) {
            OffsetLine::MakeOffsetBaseLine(*doc, *vm, row, m_nBaseElms);
        }
        return true;
    }
    m_bArcEnd.resize(std::max(m_bArcEnd.size(), n + 1));
    m_dArcMidX.resize(std::max(m_dArcMidX.size(), n + 1));
    m_dArcMidY.resize(std::max(m_dArcMidY.size(), n + 1));
    // F8 lowers the count but leaves the arc flags, so a flag from a point taken back may still
    // stand here. Without this line a new straight segment could turn into the old arc.
    m_bArcEnd[n] = false;
    // An arc takes three clicks, counted by m_nArcState. The start is stored as an ordinary point;
    // the middle is kept apart under the index of the end point to come and does not raise the
    // count; the end is then stored as that point. With the start at index 0, middle and end both
    // use index 1.
    if (w != nullptr && w->GetArcState() != 0) {
        if (m_nArcState == 0) {
            RangePrompt(ArcMiddle);
            m_nArcState = 1;
        } else if (m_nArcState == 1) {
            m_dArcMidX[n] = X;
            m_dArcMidY[n] = Y;
            RangePrompt(ArcEnd);
            // Locked until the end point is in: with the switch off, the next click would be taken
            // as a straight point and the middle lost.
            w->chkArc->setEnabled(false);
            m_nArcState = 2;
            ResetRubber();
            RedrawRangeMarks();
            if (vm != nullptr && n >= 1) {
                vm->SetFixedPoint(1, m_dX[n - 1], m_dY[n - 1]);
                vm->SetFixedPoint(2, X, Y);
                RubberFrom(RubberArc);
            }
            return false;
        } else {
            // Three points on one line make no arc: the end point is asked for again rather
            // than an arc being drawn that cannot be offset.
            double cx = 0, cy = 0, r = 0;
            // On failure the state stays 2 and the middle point is kept, so the next click is
            // tried as the end point again.
            if (n >= 1 && !mdlGatherCommon::CircleFrom3Points(m_dX[n - 1], m_dY[n - 1],
                                                              m_dArcMidX[n], m_dArcMidY[n], X, Y,
                                                              cx, cy, r)) {
                forms::MsgBox(ArcCollinear, forms::vbOKOnly | forms::vbExclamation);
                FocusDrawing();
                return false;
            }
            m_bArcEnd[n] = true;
            {
                // Each tick of the switch is good for one arc. It is cleared with its signals
                // blocked, so that the change made here is not handled like one made by the user.
                const QSignalBlocker block(w->chkArc);
                w->chkArc->setEnabled(true);
                w->chkArc->setChecked(false);
            }
            m_nArcState = 0;
            RangePrompt(AfterArc);
        }
    }
    // Straight points, arc starts and arc ends all arrive here. The resize also cuts off
    // coordinates left behind by F8.
    m_dX.resize(n + 1);
    m_dY.resize(n + 1);
    m_dX[n] = X;
    m_dY[n] = Y;
    m_nPNum = static_cast<std::int16_t>(n + 1);
    SetInputMode(mdlCmdManager::InputModes::RelativePoint, X, Y, true);
    ResetRubber();
    RedrawRangeMarks();
    if (vm != nullptr) {
        vm->SetFixedPoint(1, X, Y);
        RubberFrom(RubberLine);
    }
    return false;
}

// Turns the stored points into the base line. It returns false only when the user declines the
// closing message, and the input then goes on with points, marks and rubber band untouched.
bool ListOffsetMode::RangeEnter() {
    const auto last = static_cast<std::size_t>(m_nPNum - 1);
    const bool anyArea = std::any_of(m_nOpModeAry.begin(), m_nOpModeAry.end(),
                                     [](std::int16_t k) { return k == 0; });
    // The row needs closing only if some entry of m_nOpModeAry is 0 and its ends differ on at
    // least one axis.
    const bool closing = anyArea && (std::abs(m_dX[last] - m_dX[0]) >= ClosedTolerance ||
                                     std::abs(m_dY[last] - m_dY[0]) >= ClosedTolerance);
    // A gap of 120 by 90 is 150 long, so the user is asked before such a short closing line is
    // added; a gap of 300 is closed without a question.
    if (closing && std::hypot(m_dX[last] - m_dX[0], m_dY[last] - m_dY[0]) < NearlyClosedDistance) {
        const int answer = forms::MsgBox(
            u"始点と終点が近い座標にありますが、閉領域ではありません。\r\n"
            u"完全に閉領域にするため自動で小さい線が入ってしまいますがよろしいですか？\r\n\r\n"
            u"※きれいな閉領域にするのであれば１点戻ってEnterで確定してください。",
            forms::vbOKCancel, u"警告");
        if (answer != forms::vbOK) {
            FocusDrawing();
            return false;
        }
    }
    ResetRubber();
    if (VelmoraAccess* vm = Velmora()) {
        vm->Control().MarkClear();
    }
    m_marks.clear();
    OffsetRow row;
    row.nPNum = m_nPNum;
    // Copies by the count, not the vector size, since the vectors may still hold points taken back
    // by F8. The middle of an arc whose end was not given is left out too.
    row.dX.assign(m_dX.begin(), m_dX.begin() + m_nPNum);
    row.dY.assign(m_dY.begin(), m_dY.begin() + m_nPNum);
    row.bArc.assign(static_cast<std::size_t>(m_nPNum), false);
    const bool pointRow = m_frmInputMethod == nullptr || m_frmInputMethod->optTenRetsu->isChecked();
    if (pointRow) {
        // Each arc's middle goes in before its end point, from the last point down so that the
        // indexes of the points not yet walked still hold.
        for (std::int16_t i = static_cast<std::int16_t>(m_nPNum - 1); i >= 1; --i) {
            const auto k = static_cast<std::size_t>(i);
            if (k < m_bArcEnd.size() && m_bArcEnd[k]) {
                // In the row the flag sits on the middle point, not on the end point as in
                // m_bArcEnd. Points A, B, C with an arc ending at C become A, B, M, C with flags
                // false, false, true, false.
                row.dX.insert(row.dX.begin() + i, m_dArcMidX[k]);
                row.dY.insert(row.dY.begin() + i, m_dArcMidY[k]);
                row.bArc.insert(row.bArc.begin() + i, true);
                ++row.nPNum;
            }
        }
    }
    // The first point is repeated at the end, so the closing segment is straight. Its flag is
    // false because no middle is inserted before index 1.
    if (closing) {
        row.dX.push_back(row.dX[0]);
        row.dY.push_back(row.dY[0]);
        row.bArc.push_back(row.bArc[0]);
        ++row.nPNum;
    }
    DocumentControl* doc = Doc();
    VelmoraAccess* vm = Velmora();
    if (doc != nullptr && vm != nullptr) {
        OffsetLine::MakeOffsetBaseLine(*doc, *vm, row, m_nBaseElms);
    }
    return true;
}

// Takes back the last point, or ends the step by returning true if there is none. An arc begun but
// not finished is dropped along with that point, and the next click is a straight one.
bool ListOffsetMode::RangeF8() {
    frmCmdRoomDataSet* w = m_frmInputMethod;
    bool done = false;
    if (m_nPNum > 0) {
        --m_nPNum;
        ResetRubber();
        RedrawRangeMarks();
        if (m_nPNum > 0) {
            const auto last = static_cast<std::size_t>(m_nPNum - 1);
            if (VelmoraAccess* vm = Velmora()) {
                vm->SetFixedPoint(1, m_dX[last], m_dY[last]);
                RubberFrom(RubberLine);
            }
            SetInputMode(mdlCmdManager::InputModes::RelativePoint, m_dX[last], m_dY[last], true);
        } else {
            SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
        }
    } else {
        done = true;
    }
    if (w != nullptr) {
        const QSignalBlocker block(w->chkArc);
        w->chkArc->setEnabled(true);
        w->chkArc->setChecked(false);
    }
    m_nArcState = 0;
    RangePrompt(RangeInput);
    // Back at no points, the method may be chosen anew, and the next first point reads it. This is
    // skipped when the step ends, because the dialog is about to be deleted.
    if (m_nPNum == 0 && !done && w != nullptr) {
        w->optKukei->setEnabled(true);
        w->optTenRetsu->setEnabled(true);
        w->ShowModeless();
        FocusDrawing();
    }
    return done;
}

// Follows a change of the arc switch, for point rows only. If there is already a point, it serves
// as the arc's start and the middle is asked for next; otherwise the start comes first. Switching
// off returns to straight segments.
void ListOffsetMode::RangeTextArc() {
    frmCmdRoomDataSet* w = m_frmInputMethod;
    if (w == nullptr || !w->optTenRetsu->isChecked()) {
        return;
    }
    if (w->GetArcState() != 0) {
        if (m_nPNum > 0) {
            RangePrompt(ArcMiddle);
            m_nArcState = 1;
        } else {
            RangePrompt(ArcStart);
            m_nArcState = 0;
        }
    } else {
        m_nArcState = 0;
        RangePrompt(RangeInput);
    }
}
