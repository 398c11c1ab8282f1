// The takeoff setting mode of the takeoff list: entry, the four inputs and the posting.
#include "list/ListGatherSetMode.h"

#include "list/ListApertureMode.h"
#include "list/ListClickMeasureMode.h"
#include "list/ListDrawCheckMode.h"
#include "list/ListFitsApertureMode.h"
#include "list/ListFigureEditMode.h"
#include "list/ListFormulaPutMode.h"
#include "list/ListMeasureHistory.h"
#include "list/ListOffsetMode.h"
#include "list/clsCmdGatherViewEx.h"
#include "list/frmCmdGatherConfirm.h"
#include "list/frmCmdGatherViewEx.h"

#include "core/mdlGatherCommon.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonAreaFigure.h"
#include "figures/mdlCommonFigurePick.h"
#include "figures/mdlCommonFormulaCarriers.h"
#include "figures/mdlCommonHatchPlace.h"
#include "figures/mdlCommonLengthFigure.h"
#include "framework/CommandId.h"
#include "framework/StateScopes.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

namespace {

constexpr char16_t F11Hint[] = u"F11で入力方法指定ダイアログが表示されます。";
constexpr char16_t AreaPrompt[] = u"矩形・点列を選択して、部屋の領域を選択して下さい。";
constexpr char16_t RangePrompt[] = u"範囲を指定する線を入力して下さい。Enterで終了します。";
constexpr char16_t ReferencePrompt[] = u"参照する線を入力して下さい。Enterで終了します。";
constexpr char16_t CountPrompt[] = u"個所をｸﾘｯｸしてください。　Enterで決定します。";
constexpr char16_t ChoicePrompt[] =
    u"複数の図形を選択しました。　　クリック：選択　　Enter：選択確定";
constexpr char16_t ArcCollinear[] =
    u"円弧の3点が一直線上にあるため円弧を作成できません。\r\n別の終点を指定してください。";

constexpr char16_t AreaNeedsTwoLines[] =
    u"面積の拾いには2本以上の線を選択してください。";

// Points closer than this (sum of the axis distances) are one point.
constexpr double DuplicateTolerance = 0.01;
// Outline ends apart by this much or more in X or Y leave the outline open.
constexpr double ClosedTolerance = 0.0001;
// Below this distance an open outline is closed only after asking.
constexpr double NearlyClosedDistance = 200.0;
// End points of the room outline closer than this (sum of the axis distances) are one point.
constexpr double OutlineTolerance = 0.1;

// Shapes handed to SetRubber. The line and the rectangle hang on fixed point 1; the arc needs
// fixed point 1 as its start and fixed point 2 as its middle.
constexpr std::int16_t RubberLine = 1;
constexpr std::int16_t RubberArc = 5;
constexpr std::int16_t RubberRectangle = 7;
constexpr std::int16_t LineType = 2;
constexpr std::int16_t ArcType = 4;
constexpr std::int16_t PolylineType = 5;
constexpr std::int16_t CrossColor = 9;
constexpr std::int16_t HighlightWidth = 3;

// The length test keeps longer texts, such as the one sent for the arc switch, from being taken
// for a key.
bool IsKey(const std::u16string& str, char16_t key) {
    return str.size() == 1 && str[0] == key;
}
bool IsEnter(const std::u16string& str) {
    return IsKey(str, char16_t(13));
}
bool IsF8(const std::u16string& str) {
    return IsKey(str, char16_t(119));
}
bool IsF11(const std::u16string& str) {
    return IsKey(str, char16_t(122));
}

std::u16string S(const QLineEdit* box) {
    return box->text().toStdU16String();
}
// The number in the box; false when it holds none (empty, or "err").
bool NumberIn(const QLineEdit* box, double& value) {
    const std::u16string text = S(box);
    // The value is written only after both tests have passed. Callers rely on this: they hand in a
    // running total and keep it unchanged when the box holds no number.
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

// A missing view gives a null access object, so callers test this one pointer instead of the view
// and its access separately.
VelmoraAccess* Velmora(frmCADView* view) {
    return view != nullptr ? &view->Velmora() : nullptr;
}

} // namespace

ListGatherSetMode::ListGatherSetMode() = default;

ListGatherSetMode::~ListGatherSetMode() {
    // Cut short (all commands cancelled): nothing of the run's feedback may stay behind.
    if (m_nGatherState != None) {
        // CommonEnd does not touch the highlighted reference lines, so they get their look back
        // here first.
        UnhighlightPicks();
        CommonEnd();
    }
}

// Gives the four corners in order and the first one again, so the outline is closed. Corners (0,0)
// and (4,3) give X 0,4,4,0,0 and Y 0,0,3,3,0. Places 0 and 2 are opposite corners, which
// PostPoints relies on.
void ListGatherSetMode::RectanglePoints(double x0, double y0, double x1, double y1,
                                        std::vector<double>& xs, std::vector<double>& ys) {
    xs = {x0, x1, x1, x0, x0};
    ys = {y0, y0, y1, y1, y0};
}

// Inserts each arc's middle point in front of its end point and flags it with 1. Three points P0,
// P1, P2 with an arc ending at P2 become P0, P1, middle, P2 with flags 0,0,1,0, and count goes
// from 3 to 4. Place 0 is not examined, since an arc ending there would have no start.
void ListGatherSetMode::ExpandArcs(std::int16_t& count, std::vector<double>& xs,
                                   std::vector<double>& ys, const std::vector<bool>& arcPoint,
                                   const std::vector<double>& midX, const std::vector<double>& midY,
                                   std::vector<std::int16_t>& arcFlags) {
    // The arrays may be longer than count after points were taken back; the surplus is cut so that
    // it cannot end up behind the outline.
    xs.resize(static_cast<std::size_t>(count));
    ys.resize(static_cast<std::size_t>(count));
    arcFlags.assign(static_cast<std::size_t>(count), 0);
    // Walk down, so that the arc bookkeeping's indexes still match the points not yet walked.
    for (std::int16_t i = static_cast<std::int16_t>(count - 1); i >= 1; --i) {
        const auto k = static_cast<std::size_t>(i);
        if (k >= arcPoint.size() || !arcPoint[k]) {
            continue;
        }
        xs.insert(xs.begin() + i, midX[k]);
        ys.insert(ys.begin() + i, midY[k]);
        arcFlags.insert(arcFlags.begin() + i, 1);
        ++count;
    }
}

// True when the given points and the ends of the room's own outline lines are the same set of
// places, whatever their order or repetition. Four wall lines have eight ends but four distinct
// corners; a rectangle's five points, the last equal to the first, match them.
bool ListGatherSetMode::MatchesRoomOutline(DocumentControl& doc, std::int16_t recNum,
                                           std::int16_t count, std::span<const double> xs,
                                           std::span<const double> ys) {
    std::int16_t roomLayer = -1;
    bool active = false, visible = false, selectable = false;
    doc.GetLayerNameInfo(u"Room", roomLayer, active, visible, selectable);
    auto near = [](double ax, double ay, double bx, double by) {
        return std::abs(ax - bx) + std::abs(ay - by) < OutlineTolerance;
    };
    std::vector<std::pair<double, double>> ends;
    for (std::int32_t e : doc.DrawElements()) {
        if (doc.ElementLayer(e) != roomLayer || doc.GetUserAreaInt(e, 0) != recNum) {
            continue;
        }
        const std::int16_t type = doc.ElementType(e);
        if (type == ArcType) {
            // An outline with an arc is never matched by a point list's corners.
            return false;
        }
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (type != LineType || !doc.GetLineData(e, x1, y1, x2, y2)) {
            continue;
        }
        // Neighbouring lines share their corners, so an end is stored only when no stored one lies
        // within the tolerance.
        for (const auto& p : {std::pair{x1, y1}, std::pair{x2, y2}}) {
            const bool known = std::any_of(ends.begin(), ends.end(), [&](const auto& v) {
                return near(v.first, v.second, p.first, p.second);
            });
            if (!known) {
                ends.push_back(p);
            }
        }
    }
    if (ends.empty() || count < 1) {
        return false;
    }
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(count),
                                         std::min(xs.size(), ys.size()));
    // The comparison runs both ways. This pass finds corners of the room that were not given; the
    // next one finds given points that are no corner, such as an extra point in the middle of a
    // wall.
    for (const auto& v : ends) {
        bool found = false;
        for (std::size_t i = 0; i < n && !found; ++i) {
            found = near(v.first, v.second, xs[i], ys[i]);
        }
        if (!found) {
            return false;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const bool found = std::any_of(ends.begin(), ends.end(), [&](const auto& v) {
            return near(v.first, v.second, xs[i], ys[i]);
        });
        if (!found) {
            return false;
        }
    }
    return true;
}

// True when every picked line belongs to the room's outline and at most one outline line is left
// out. Of a four-line outline, four or three picks qualify, two do not. The picks must be free of
// duplicates for the size test to mean this, which PickReference sees to.
bool ListGatherSetMode::IsRoomOutline(DocumentControl& doc, std::int16_t recNum,
                                      std::span<const std::int32_t> picked) {
    std::vector<std::int32_t> lines;
    lines.resize(static_cast<std::size_t>(mdlGatherCommon::GetRoomOutlineLines(doc, recNum, lines)));
    if (picked.empty() || (lines.size() != picked.size() && lines.size() != picked.size() + 1)) {
        return false;
    }
    return std::all_of(picked.begin(), picked.end(), [&](std::int32_t e) {
        return std::find(lines.begin(), lines.end(), e) != lines.end();
    });
}

// ---- Frame ----

bool ListGatherSetMode::Eventaction(clsCmdGatherViewEx& list, frmCADView*& Form,
                                    std::int16_t& EvtId, std::u16string& Str, double& /*Value*/,
                                    std::int16_t& /*Button*/, double& X, double& Y) {
    m_list = &list;
    // A view given with an event replaces the remembered one. Without one, the remembered view is
    // kept, and the command manager's view is used only when there is none yet.
    if (Form != nullptr) {
        m_view = Form;
    } else if (m_view == nullptr) {
        m_view = mdlCmdManager::State().ViewForm;
    }
    // The first event carries no input; it sets up the run and picks the state that the following
    // events are sent to.
    if (EvtId == ListModeFirstEvent) {
        Entry(list);
        return false;
    }
    bool done = false;
    // m_nGatherState decides who gets the event. Each handler returns true when the run is over,
    // after it has done its own posting.
    switch (m_nGatherState) {
    case Area:
    case Range:
        if (EvtId == CommandEventId::Point) {
            done = PointEvent(X, Y);
        } else if (EvtId == CommandEventId::Cancel) {
            if (m_nPointCount > 0) {
                // The rubber is taken back before the sums kept by earlier passes are written, and
                // the points of the unfinished outline are dropped.
                ResetRubber();
            }
            PostKept();
            done = true;
        } else if (EvtId == CommandEventId::Text) {
            done = AreaTextEvent(Str);
        }
        break;
    case Reference:
        done = ReferenceEvent(EvtId, Str, X, Y);
        break;
    case Count:
        done = CountEvent(EvtId, Str, X, Y);
        break;
    case None:
        break;
    }
    // The clean-up for every normal end is here, so the handlers need not do it. It also sets the
    // state to None, which makes the destructor skip its own clean-up.
    if (done) {
        CommonEnd();
    }
    return done;
}

// Reads the selected rows, empties what the last run left, and chooses the input: area with the
// range option goes to Area, length with it to Range, area or length without it to Reference, and
// count to Count.
void ListGatherSetMode::Entry(clsCmdGatherViewEx& list) {
    frmCmdGatherViewEx* form = list.ListWindow();
    m_lngRoomElm = list.m_nRoomElm;
    m_nSelCount = 0;
    if (form != nullptr) {
        m_nSelCount = form->GetSelGatherInfo(m_nRecNum, m_nOpMode, m_cPCodeAry, m_cSCodeAry,
                                             m_nOpModeAry, m_nMasterIndexAry, m_dHeightAry,
                                             m_dFactorAry, m_nElmNoAry, m_nDetailNoAry, m_cFormula);
    }
    // The list's arrays may run past the selected rows; only those rows are measured.
    const auto rows = static_cast<std::size_t>(std::max<std::int16_t>(m_nSelCount, 0));
    m_cPCodeAry.resize(rows);
    m_cSCodeAry.resize(rows);
    m_nOpModeAry.resize(rows);
    m_nMasterIndexAry.resize(rows);
    m_dHeightAry.resize(rows);
    m_dFactorAry.resize(rows);
    m_nElmNoAry.resize(rows);
    m_nDetailNoAry.resize(rows);
    m_cFormula.resize(rows);
    m_nGatherState = None;
    m_nMeasureCount = 0;
    // The created-element list must start empty, because DeleteRunFigures deletes whatever it
    // holds.
    mdlGlobal::ResetCreatedElementList();
    // A take-back acts within this run only: an entry left by an earlier run (ended with Esc
    // or F8) names figures that are already posted.
    g_ListMeasureHistory().Clear();
    // One entry for each selected row, parallel to the row arrays, so one index serves them all. A
    // detail number of 0 means that the row has none yet; Post and PostCount then fetch one.
    m_RowMeasureAry.assign(static_cast<std::size_t>(std::max<std::int16_t>(m_nSelCount, 0)), {});
    for (std::size_t i = 0; i < m_RowMeasureAry.size(); ++i) {
        m_RowMeasureAry[i].nDetailNo = i < m_nDetailNoAry.size() ? m_nDetailNoAry[i] : 0;
    }
    const bool range = form != nullptr && form->optRange != nullptr && form->optRange->isChecked();
    if (!range && m_nOpMode == 0) {
        // Area rows with "参照計測" are measured by reference lines.
        m_nOpMode = 1;
    }
    // The first pass decides by the selection's overall kind. Rows of other kinds may still be
    // among the selected ones, which is why posting looks at each row's own m_nOpModeAry value.
    if (m_nOpMode == 0) {
        m_nGatherState = Area;
        SetPrompt(AreaPrompt);
        m_nPointCount = 0;
        ShowInputMethodWindow();
    } else if (m_nOpMode == 1 && range) {
        m_nGatherState = Range;
        SetPrompt(RangePrompt);
        m_nPointCount = 0;
        ShowInputMethodWindow();
    } else if (m_nOpMode == 1) {
        m_nGatherState = Reference;
        // The F11 hint is left out here and for counting, since these two inputs open no input
        // method window.
        SetPrompt(ReferencePrompt, false);
        m_nRefCount = 0;
    } else if (m_nOpMode == 2) {
        m_nGatherState = Count;
        SetPrompt(CountPrompt, false);
        m_nPointCount = 0;
    }
    FocusDrawing();
}

// Creates the window in which rectangle, point list and arc are chosen. This mode owns it until
// CommonEnd deletes it. Load comes first because the controls are placed relative to each other,
// and the focus then returns to the drawing so that keys reach the command.
void ListGatherSetMode::ShowInputMethodWindow() {
    m_frmInputMethod = new frmCmdRoomDataSet();
    m_frmInputMethod->Load();
    m_frmInputMethod->chkArc->setVisible(true);
    // The method buttons stand just left of the arc switch.
    m_frmInputMethod->optTenRetsu->move(m_frmInputMethod->chkArc->x() -
                                            m_frmInputMethod->optTenRetsu->width(),
                                        m_frmInputMethod->optTenRetsu->y());
    m_frmInputMethod->ShowModeless();
    FocusDrawing();
}

// The instruction of the running point input, to return to after an arc step or a finished pass.
// It serves the Area and Range states; anything but Area gets the range text.
std::u16string ListGatherSetMode::OwnPrompt() const {
    return m_nGatherState == Area ? AreaPrompt : RangePrompt;
}

void ListGatherSetMode::SetPrompt(const std::u16string& instruction, bool withHint) {
    mdlGeneral::SetPromptText(withHint ? instruction + F11Hint : instruction);
}

void ListGatherSetMode::FocusDrawing() {
    if (m_view != nullptr) {
        m_view->FocusControl();
    }
}

// Removes what the run shows on screen: rubber, marks, input method window, an open choice and
// temporary lines. It posts nothing and deletes no figure, so posting must be finished before. A
// second call finds these things already gone.
void ListGatherSetMode::CommonEnd() {
    ResetRubber();
    ClearMarks();
    if (m_frmInputMethod != nullptr) {
        // The window only hides itself through its close box; it is deleted outright.
        m_frmInputMethod->Hide();
        delete m_frmInputMethod;
        m_frmInputMethod = nullptr;
    }
    // An unfinished choice among several lines is abandoned with -1 before the temporary lines,
    // which may be among the candidates, are deleted.
    if (m_bChoosing) {
        mdlCmdManager::PickOneOfMany(-1);
        m_bChoosing = false;
    }
    mdlCmdManager::DeleteTempLines();
    m_nGatherState = None;
}

// Removes the marks and empties the list. Numbers of 0 or less are skipped, and the list is
// emptied even without a view, so no old number is used again.
void ListGatherSetMode::RemoveMarks(frmCADView* view, std::vector<std::int32_t>& marks) {
    if (VelmoraAccess* vm = Velmora(view)) {
        for (std::int32_t mark : marks) {
            if (mark > 0) {
                vm->MarkRemove(mark);
            }
        }
    }
    marks.clear();
}

void ListGatherSetMode::AddCross(frmCADView* view, double x, double y,
                                 std::vector<std::int32_t>& marks) {
    VelmoraAccess* vm = Velmora(view);
    if (vm == nullptr) {
        return;
    }
    // Ten pixels each way at the current zoom.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    vm->GetViewArea(x1, y1, x2, y2);
    // Turns pixels into drawing units: with 5000 units shown across 1000 pixels an arm is 50 units
    // long. The lower bound of 1 prevents a division by zero when the view has no width.
    const double d = 10.0 * std::abs(x2 - x1) / std::max(1, view->width());
    for (const auto& [dx, dy] : {std::pair{d, 0.0}, std::pair{-d, 0.0}, std::pair{0.0, d},
                                 std::pair{0.0, -d}}) {
        marks.push_back(vm->AddMarkLine(CrossColor, 0, HighlightWidth, x, y, x + dx, y + dy));
    }
}

void ListGatherSetMode::ClearMarks() {
    RemoveMarks(m_view, m_marks);
}

// ---- Area and range inputs ----

void ListGatherSetMode::ResetRubber() {
    // Only a rubber set by RubberFrom is taken back, so the call is harmless at any time.
    if (m_bRubber) {
        if (VelmoraAccess* vm = Velmora(m_view)) {
            vm->ResetRubber();
        }
        m_bRubber = false;
    }
}

// Replaces the current rubber by one of the given shape. The caller sets the fixed points
// beforehand, and m_bRubber is raised only when a view was there to show it.
void ListGatherSetMode::RubberFrom(std::int16_t type) {
    ResetRubber();
    if (VelmoraAccess* vm = Velmora(m_view)) {
        vm->SetRubber(type);
        m_bRubber = true;
    }
}

// Common entry for clicks in the Area and Range states: it fixes the method at the first point,
// refuses repeated points, and passes the click on. True comes back only through a finished
// rectangle; a point list is ended with Enter.
bool ListGatherSetMode::PointEvent(double X, double Y) {
    frmCmdRoomDataSet* w = m_frmInputMethod;
    if (m_nPointCount == 0) {
        // The method is read once, with the first point, and its buttons are locked so that it
        // cannot change in the middle of an outline. Without a window the point list is used.
        m_nOptCode = w != nullptr ? w->pb_nOptCode : 1;
        if (w != nullptr) {
            w->optKukei->setEnabled(false);
            w->optTenRetsu->setEnabled(false);
            if (m_nOptCode == 0) {
                // The blocker keeps this change of the arc switch from emitting signals, so
                // nothing connected to it runs while the click is being handled.
                const QSignalBlocker block(w->chkArc);
                w->chkArc->setEnabled(false);
                w->chkArc->setChecked(false);
            }
        }
    }
    // The range may come back to its first point (to close on itself), to no other.
    const std::int16_t from = (m_nGatherState == Range && m_nPointCount >= 2) ? 1 : 0;
    for (std::int16_t i = from; i < m_nPointCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // The two axis distances are added: 0.004 and 0.005 make 0.009, and the click is dropped
        // as a repeat; 0.006 and 0.006 make 0.012, and it counts as a new point.
        if (std::abs(m_dPointX[k] - X) + std::abs(m_dPointY[k] - Y) < DuplicateTolerance) {
            return false;
        }
    }
    if (m_nOptCode == 0) {
        return RectangleEvent(X, Y);
    }
    PointListEvent(X, Y);
    return false;
}

// The first click stores a corner and starts the rubber rectangle; the second completes the
// outline and posts it at once, without waiting for Enter.
bool ListGatherSetMode::RectangleEvent(double X, double Y) {
    VelmoraAccess* vm = Velmora(m_view);
    if (m_nPointCount == 0) {
        m_dPointX.assign(1, X);
        m_dPointY.assign(1, Y);
        m_nPointCount = 1;
        if (vm != nullptr) {
            vm->SetFixedPoint(1, X, Y);
        }
        RubberFrom(RubberRectangle);
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::RelativePoint;
        return false;
    }
    const double x0 = m_dPointX[0];
    const double y0 = m_dPointY[0];
    // A rectangle without width or height encloses nothing. Such a click is ignored, and the first
    // corner and its rubber stay for another try.
    if (std::abs(X - x0) < DuplicateTolerance || std::abs(Y - y0) < DuplicateTolerance) {
        return false;
    }
    ResetRubber();
    RectanglePoints(x0, y0, X, Y, m_dPointX, m_dPointY);
    m_nPointCount = 5;
    const std::vector<std::int16_t> noArcs(5, 0);
    const bool anyArea = std::any_of(m_nOpModeAry.begin(), m_nOpModeAry.end(),
                                     [](std::int16_t k) { return k == 0; });
    return PostPoints(m_nPointCount, m_dPointX, m_dPointY, noArcs, anyArea, true);
}

// Stores a point of the list, or walks through the three clicks of an arc: start, middle, end.
// Start and end are stored as ordinary points; the middle is kept at the end point's index, so
// m_dArcMidX[n] belongs to the arc from point n-1 to point n.
void ListGatherSetMode::PointListEvent(double X, double Y) {
    VelmoraAccess* vm = Velmora(m_view);
    const auto n = static_cast<std::size_t>(m_nPointCount);
    // The arc arrays grow but do not shrink when points are taken back. Entries at or above the
    // point count may be old, so the flag for place n is cleared before that place is used again.
    m_bArcPoint.resize(std::max(m_bArcPoint.size(), n + 1));
    m_dArcMidX.resize(std::max(m_dArcMidX.size(), n + 1));
    m_dArcMidY.resize(std::max(m_dArcMidY.size(), n + 1));
    m_bArcPoint[n] = false;
    const bool arc = m_frmInputMethod != nullptr && m_frmInputMethod->GetArcState() != 0;
    if (arc) {
        // This click is the arc's start. It is stored below like any other point, and the next
        // click is taken as the middle.
        if (m_nArcStep == 0) {
            SetPrompt(u"円弧の中間点を指定してください。");
            m_nArcStep = 1;
        } else if (m_nArcStep == 1) {
            m_dArcMidX[n] = X;
            m_dArcMidY[n] = Y;
            SetPrompt(u"円弧の終点を指定してください。");
            // From the middle point on, the arc switch is locked; switching it off now would leave
            // an arc without an end.
            m_frmInputMethod->chkArc->setEnabled(false);
            m_nArcStep = 2;
            ResetRubber();
            RedrawRangeMarks();
            // The rubber arc runs from the last stored point through the middle to the cursor, so
            // both fixed points are set before it starts. The middle itself does not raise the
            // point count.
            if (vm != nullptr && n >= 1) {
                vm->SetFixedPoint(1, m_dPointX[n - 1], m_dPointY[n - 1]);
                vm->SetFixedPoint(2, X, Y);
                RubberFrom(RubberArc);
            }
            return;
        } else if (m_nArcStep == 2) {
            // Three points on one line make no circle: the end point is refused, so that no
            // arc of infinite radius reaches the figure.
            double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
            if (n >= 1 && !mdlGatherCommon::ArcFrom3Points(m_dPointX[n - 1], m_dPointY[n - 1],
                                                           m_dArcMidX[n], m_dArcMidY[n], X, Y, cx,
                                                           cy, r, sa, ea)) {
                forms::MsgBox(ArcCollinear, forms::vbOKOnly | forms::vbExclamation);
                FocusDrawing();
                // Leaving here keeps the arc at step 2 with its middle point, so the next click is
                // tried as a new end point.
                return;
            }
            m_bArcPoint[n] = true;
            {
                // One arc is entered at a time: the switch goes back to off, with its signals
                // blocked, and the following points are straight again.
                const QSignalBlocker block(m_frmInputMethod->chkArc);
                m_frmInputMethod->chkArc->setEnabled(true);
                m_frmInputMethod->chkArc->setChecked(false);
            }
            m_nArcStep = 0;
            SetPrompt(OwnPrompt());
        }
    }
    m_dPointX.resize(n + 1);
    m_dPointY.resize(n + 1);
    m_dPointX[n] = X;
    m_dPointY[n] = Y;
    m_nPointCount = static_cast<std::int16_t>(n + 1);
    if (m_view != nullptr) {
        // Each row's formula, joined with the length formula kept from earlier passes, is checked
        // against the points entered so far. This happens with every stored point, while points
        // can still be taken back.
        for (std::size_t i = 0; i < m_RowMeasureAry.size(); ++i) {
            m_list->CheckRowFormulaLength(*m_view, m_nRecNum, m_RowMeasureAry[i].nDetailNo,
                                          m_dPointX, m_dPointY, m_nPointCount, m_dHeightAry[i],
                                          m_cFormula[i] + u"+" + m_sLengthFormula);
        }
    }
    // The next point may be entered relative to this one, so the input mode and the last point are
    // set together.
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::RelativePoint;
    mdlCmdManager::State().LastPointX = X;
    mdlCmdManager::State().LastPointY = Y;
    ResetRubber();
    RedrawRangeMarks();
    if (vm != nullptr) {
        vm->SetFixedPoint(1, X, Y);
        RubberFrom(RubberLine);
    }
}

// Draws the entered outline anew from the stored points, one mark for each segment. The old marks
// go first, so the method serves after a new point as well as after one was taken back.
void ListGatherSetMode::RedrawRangeMarks() {
    VelmoraAccess* vm = Velmora(m_view);
    if (vm == nullptr) {
        return;
    }
    ClearMarks();
    DocumentControl* doc = CurrentDocument();
    const std::int16_t color =
        doc != nullptr ? ReadInt(doc->ReadDrawingArea(), DrawingSettingsArea::RubberColor) : 0;
    const std::int16_t width = 1;
    for (std::int16_t i = 0; i + 1 < m_nPointCount; ++i) {
        const auto a = static_cast<std::size_t>(i);
        const auto b = a + 1;
        double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
        // An arc is drawn only when its three points give a circle; otherwise the segment falls
        // back to a straight line between its ends.
        if (b < m_bArcPoint.size() && m_bArcPoint[b] &&
            mdlGatherCommon::ArcFrom3Points(m_dPointX[a], m_dPointY[a], m_dArcMidX[b],
                                            m_dArcMidY[b], m_dPointX[b], m_dPointY[b], cx, cy, r,
                                            sa, ea)) {
            m_marks.push_back(vm->AddMarkArc(color, 0, width, cx, cy, r, sa, ea));
        } else {
            m_marks.push_back(vm->AddMarkLine(color, 0, width, m_dPointX[a], m_dPointY[a],
                                              m_dPointX[b], m_dPointY[b]));
        }
    }
}

// Handles the keys of the point inputs and the text sent when the arc switch changes. Enter closes
// the outline, F8 steps back, F11 shows the input method window again. Other texts are ignored.
bool ListGatherSetMode::AreaTextEvent(const std::u16string& Str) {
    frmCmdRoomDataSet* w = m_frmInputMethod;
    if (IsEnter(Str)) {
        // Fewer than two points make no line, so Enter is then ignored and the input goes on.
        return m_nPointCount >= 2 ? Close() : false;
    }
    if (IsF8(Str)) {
        // F8 with no point left ends the run as Esc does: the sums of passes already confirmed are
        // posted first.
        if (m_nPointCount == 0) {
            PostKept();
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
            return true;
        }
        if (m_nGatherState == Area && m_nOptCode == 0) {
            ResetRubber();
            m_nPointCount = 0;
        } else {
            // Only the count goes down; the coordinates remain in the arrays and are overwritten
            // by the next point. With the last point gone, there is nothing to be relative to, and
            // input returns to absolute.
            --m_nPointCount;
            ResetRubber();
            RedrawRangeMarks();
            if (m_nPointCount > 0) {
                const auto last = static_cast<std::size_t>(m_nPointCount - 1);
                if (VelmoraAccess* vm = Velmora(m_view)) {
                    vm->SetFixedPoint(1, m_dPointX[last], m_dPointY[last]);
                    RubberFrom(RubberLine);
                }
                mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::RelativePoint;
                mdlCmdManager::State().LastPointX = m_dPointX[last];
                mdlCmdManager::State().LastPointY = m_dPointY[last];
            } else {
                mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
            }
        }
        if (w != nullptr) {
            const QSignalBlocker block(w->chkArc);
            w->chkArc->setEnabled(true);
            w->chkArc->setChecked(false);
        }
        // A half-entered arc is dropped with the step back, so the next click begins an ordinary
        // segment.
        m_nArcStep = 0;
        SetPrompt(OwnPrompt());
        // With no points left, the choice between rectangle and point list is open again, and the
        // window is brought back for it.
        if (m_nPointCount == 0 && w != nullptr) {
            w->optKukei->setEnabled(true);
            w->optTenRetsu->setEnabled(true);
            w->ShowModeless();
            FocusDrawing();
        }
        return false;
    }
    if (IsF11(Str)) {
        if (w != nullptr) {
            w->ShowModeless();
        }
        FocusDrawing();
        return false;
    }
    // The switch can be set at any moment. Without a point, the next click is the arc's start;
    // with one, the last stored point already is the start, so the next click is the middle.
    if (Str == u"_arc_ck_" && w != nullptr && w->pb_nOptCode == 1) {
        if (w->GetArcState() != 0) {
            if (m_nPointCount == 0) {
                SetPrompt(u"円弧の始点を指定してください。");
                m_nArcStep = 0;
            } else {
                SetPrompt(u"円弧の中間点を指定してください。");
                m_nArcStep = 1;
            }
        } else {
            m_nArcStep = 0;
            SetPrompt(OwnPrompt());
        }
    }
    return false;
}

// Ends a point list: checks whether an area outline is closed, expands the arcs and posts. Returns
// false when the user wants to correct the points or to measure on. AreaTextEvent calls it with at
// least two points, which the first and last index need.
bool ListGatherSetMode::Close() {
    const auto last = static_cast<std::size_t>(m_nPointCount - 1);
    bool closing = false;
    // Only area rows need a closed outline. When all rows are lengths, the line stays open and no
    // question is asked.
    const bool anyArea = std::any_of(m_nOpModeAry.begin(), m_nOpModeAry.end(),
                                     [](std::int16_t k) { return k == 0; });
    if (anyArea && (std::abs(m_dPointX[0] - m_dPointX[last]) >= ClosedTolerance ||
                    std::abs(m_dPointY[0] - m_dPointY[last]) >= ClosedTolerance)) {
        closing = true;
        VelmoraAccess* vm = Velmora(m_view);
        const double dist =
            vm != nullptr
                ? vm->Get2PDist(m_dPointX[0], m_dPointY[0], m_dPointX[last], m_dPointY[last])
                : std::hypot(m_dPointX[0] - m_dPointX[last], m_dPointY[0] - m_dPointY[last]);
        // For area rows, a gap of 150 is closed only after asking, since the ends were probably
        // meant to meet. A gap of 300 is closed without a question.
        if (dist < NearlyClosedDistance) {
            const int answer = forms::MsgBox(
                u"始点と終点が近い座標にありますが、閉領域ではありません。\r\n"
                u"完全に閉領域にするため自動で小さい線が入ってしまいますがよろしいですか？\r\n\r\n"
                u"※きれいな閉領域にするのであれば１点戻ってEnterで確定してください。",
                forms::vbOKCancel, u"警告");
            if (answer != forms::vbOK) {
                FocusDrawing();
                // Nothing has been changed yet, so the points, marks and rubber are still there
                // for a correction.
                return false;
            }
        }
    }
    ResetRubber();
    ClearMarks();
    // A half-entered arc (start stored, middle not) is dropped: only stored arcs expand.
    std::int16_t count = m_nPointCount;
    // The arcs are expanded in copies; the stored points keep the places that the arc arrays refer
    // to.
    std::vector<double> xs = m_dPointX;
    std::vector<double> ys = m_dPointY;
    std::vector<std::int16_t> flags;
    std::vector<bool> arcs = m_bArcPoint;
    if (m_nOptCode != 1) {
        arcs.assign(arcs.size(), false);
    }
    ExpandArcs(count, xs, ys, arcs, m_dArcMidX, m_dArcMidY, flags);
    return PostPoints(count, xs, ys, flags, closing, false);
}

// Builds a figure for each row from one outline. Length rows get the line itself. Area rows take
// the room's own figure when the outline matches the room, and the given points otherwise. True
// means that the run is over.
bool ListGatherSetMode::PostPoints(std::int16_t count, const std::vector<double>& xs,
                                   const std::vector<double>& ys,
                                   const std::vector<std::int16_t>& arcFlags, bool closing,
                                   bool rectangle) {
    DocumentControl* doc = CurrentDocument();
    // The comparison is made once, before any figure is built, and its result holds for all rows.
    const bool outline =
        doc != nullptr && MatchesRoomOutline(*doc, m_nRecNum, count, xs, ys);
    const Outcome outcome = Post([&](std::size_t i) -> std::int16_t {
        const std::u16string& part = m_cPCodeAry[i];
        const std::u16string& finish = m_cSCodeAry[i];
        const std::int16_t item = m_nMasterIndexAry[i];
        if (m_nOpModeAry[i] == 1) {
            // The last argument tells the length figure to include the closing side, so that a
            // length measured together with an area covers the same outline.
            mdlCommon::MakeLengthFigure(count, xs, ys, arcFlags, m_lngRoomElm, part, finish, item,
                                        closing ? 1 : 0);
            return 1;
        }
        if (outline && mdlCommon::MakeRoomAreaFigure(m_lngRoomElm, part, finish, item)) {
            return 0;
        }
        // A room whose own figure cannot be made is measured by the points given.
        if (rectangle && m_nGatherState == Range) {
            // In the Range state an area row gets the rectangle as two opposite corners, places 0
            // and 2 of the five points, and not as a point list.
            const std::vector<double> cx{xs[0], xs[2]};
            const std::vector<double> cy{ys[0], ys[2]};
            mdlCommon::MakePolylineAreaFigure(0, 2, cx, cy, {}, m_lngRoomElm, part, finish, item);
        } else {
            mdlCommon::MakePolylineAreaFigure(1, count, xs, ys, arcFlags, m_lngRoomElm, part,
                                              finish, item);
        }
        return 0;
    });
    if (outcome == Outcome::End) {
        return true;
    }
    ReadyForNextInput();
    return false;
}

// Opens the input for another pass after the user chose to continue: no points, no arc step, and
// the method may be chosen anew. The kept sums and the history are left as they are.
void ListGatherSetMode::ReadyForNextInput() {
    SetPrompt(OwnPrompt());
    if (frmCmdRoomDataSet* w = m_frmInputMethod) {
        w->optKukei->setEnabled(true);
        w->optTenRetsu->setEnabled(true);
        const QSignalBlocker block(w->chkArc);
        w->chkArc->setEnabled(true);
        w->chkArc->setChecked(false);
    }
    m_nArcStep = 0;
    m_nPointCount = 0;
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
}

// ---- Reference lines ----

bool ListGatherSetMode::ReferenceEvent(std::int16_t EvtId, const std::u16string& Str, double X,
                                       double Y) {
    // While several lines lie under one click, clicks and Enter belong to the choice among them.
    // PickOneOfMany is driven by its first argument: 0 opens the choice, 1 moves it on with a
    // click, 2 confirms it and -1 abandons it.
    if (m_bChoosing) {
        if (EvtId == CommandEventId::Point) {
            mdlCmdManager::PickOneOfMany(1);
            return false;
        }
        if (EvtId == CommandEventId::Text && IsEnter(Str)) {
            SetPrompt(ReferencePrompt, false);
            mdlCmdManager::PickOneOfMany(2);
            // The flag is cleared before AcceptPick, which sets it again if the selection still
            // needs a choice.
            m_bChoosing = false;
            AcceptPick();
            return false;
        }
        if (EvtId == CommandEventId::Text && IsF8(Str)) {
            SetPrompt(ReferencePrompt, false);
            mdlCmdManager::PickOneOfMany(-1);
            m_bChoosing = false;
        }
    }
    DocumentControl* doc = CurrentDocument();
    if (EvtId == CommandEventId::Point) {
        PickReference(X, Y);
        return false;
    }
    if (EvtId == CommandEventId::Cancel) {
        // Esc drops the picks of this pass, so they lose their highlight; the sums confirmed
        // earlier are still posted.
        UnhighlightPicks();
        PostKept();
        return true;
    }
    if (EvtId != CommandEventId::Text) {
        return false;
    }
    if (IsF8(Str)) {
        if (m_nRefCount > 0) {
            if (doc != nullptr) {
                // The line picked last gets its own look back before the count goes down, because
                // the count is what finds it.
                doc->DispElement(m_lngRefElmAry[static_cast<std::size_t>(m_nRefCount - 1)], -1, -1,
                                 -1);
                --m_nRefCount;
                doc->ReDraw();
            } else {
                --m_nRefCount;
            }
            return false;
        }
        PostKept();
        return true;
    }
    if (IsEnter(Str)) {
        return CloseReferences();
    }
    return false;
}

// Selects the lines under the click. The layers that may serve as references are made selectable,
// lines, arcs and polylines are picked, and unsuitable ones are sorted out before AcceptPick takes
// over.
void ListGatherSetMode::PickReference(double X, double Y) {
    DocumentControl* doc = CurrentDocument();
    VelmoraAccess* vm = Velmora(m_view);
    if (doc == nullptr || vm == nullptr) {
        return;
    }
    doc->ReDraw();
    doc->PushAttr();
    mdlCommon::SetTakeoffLayersPickable(0);
    mdlDevelopTools::ResetLayerStates();
    for (const char16_t* layer : {u"Room", u"RoomName", u"Read", u"SupportLine", u"OffsetLine"}) {
        // A reference layer is offered exactly when the main window shows it.
        std::int16_t number = -1;
        bool active = false;
        bool visible = false;
        bool selectable = false;
        if (doc->GetLayerNameInfo(layer, number, active, visible, selectable)) {
            doc->SetLayerNameInfo(layer, false, visible, visible);
        }
    }
    // Measured lines serve as references where the reference option allows it.
    mdlCommon::SetTakeoffLayersPickable(1);
    {
        // The inner block ends the type mask before the temporary lines on polylines are added.
        ElementMaskScope mask(vm->Control());
        const std::int16_t types[] = {LineType, ArcType, PolylineType};
        mask.Set(ElementMaskScope::Types, types);
        vm->MaskedSelectAt(X, Y, {LineType, ArcType, PolylineType});
    }
    doc->PopAttr();
    // Copies are handed over, so that the clicked position itself is still there for sorting the
    // picks below.
    double px = X;
    double py = Y;
    mdlCmdManager::AddTempLinesOnPolylines(px, py);
    // A line is taken once; other rooms' lines are references only where the reference
    // option allows it, and never in place of the room's own line.
    mdlCommon::KeepReferencePick(m_nRecNum, X, Y, [this](std::int32_t e) {
        // Only the first m_nRefCount places are valid. Lines taken back with F8 may still stand
        // behind them and must remain pickable.
        const auto end = m_lngRefElmAry.begin() + m_nRefCount;
        return std::find(m_lngRefElmAry.begin(), end, e) != end;
    });
    AcceptPick();
}

// Goes on from the current selection: none asks the user for a line, one is taken at once, and
// several open a choice. It is called again when that choice is confirmed.
void ListGatherSetMode::AcceptPick() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    std::vector<std::int32_t> selected = doc->SelectElements();
    if (selected.empty()) {
        forms::MsgBox(u"「" + mdlCommon::GetRoomName(m_lngRoomElm) + u"」の線を選択してください");
        FocusDrawing();
        return;
    }
    if (selected.size() > 1) {
        // The room's own line before a neighbour's that lies over it.
        if (mdlCmdManager::PickOneOfMany(0, m_nRecNum)) {
            m_bChoosing = true;
            mdlGeneral::SetPromptText(ChoicePrompt);
            return;
        }
        // No choice was opened although several lines were selected, so the selection is read
        // again, as it may have changed, and its first line is taken.
        selected = doc->SelectElements();
        if (selected.empty()) {
            return;
        }
    }
    TakePick(selected.front());
}

// Adds the line to the picks, highlights it and checks the formula length of each row with all
// picks so far. The callers make sure that a document is there.
void ListGatherSetMode::TakePick(std::int32_t element) {
    DocumentControl* doc = CurrentDocument();
    const auto k = static_cast<std::size_t>(m_nRefCount);
    // The array grows only when needed; after a step back the old place is used again.
    m_lngRefElmAry.resize(std::max(m_lngRefElmAry.size(), k + 1));
    m_lngRefElmAry[k] = element;
    ++m_nRefCount;
    doc->ClearSelect();
    VelmoraAccess* vm = Velmora(m_view);
    doc->DispElement(element, vm != nullptr ? vm->GetSelectColor() : 1, 1, HighlightWidth);
    doc->ReDraw();
    if (m_view != nullptr) {
        // The span covers just the valid picks, not old entries behind the count.
        const std::span<const std::int32_t> picks(m_lngRefElmAry.data(),
                                                  static_cast<std::size_t>(m_nRefCount));
        for (std::size_t i = 0; i < m_RowMeasureAry.size(); ++i) {
            m_list->CheckFigureFormulaLength(*m_view, m_nRecNum, m_RowMeasureAry[i].nDetailNo,
                                             m_nRefCount, picks, m_dHeightAry[i],
                                             m_cFormula[i] + u"+" + m_sLengthFormula);
        }
    }
}

// Gives every pick its own look back but leaves the picks and their count alone, so
// CloseReferences can still build from them afterwards.
void ListGatherSetMode::UnhighlightPicks() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || m_nRefCount <= 0) {
        return;
    }
    for (std::int16_t i = 0; i < m_nRefCount; ++i) {
        doc->DispElement(m_lngRefElmAry[static_cast<std::size_t>(i)], -1, -1, -1);
    }
    doc->ReDraw();
}

// Enter in the reference input. Length rows are built directly from the picked lines; area rows
// need the lines to form one chain, whose vertices make the outline. Returns false when picking
// goes on.
bool ListGatherSetMode::CloseReferences() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return false;
    }
    const bool anyArea = std::any_of(m_nOpModeAry.begin(), m_nOpModeAry.end(),
                                     [](std::int16_t k) { return k != 1; });
    if (anyArea && m_nRefCount == 1) {
        // One line encloses no area: nothing is built and no row number is used, so that the
        // user can pick the remaining lines.
        forms::MsgBox(AreaNeedsTwoLines, forms::vbOKOnly | forms::vbExclamation);
        FocusDrawing();
        return false;
    }
    Outcome outcome = Outcome::End;
    // Enter without a pick builds nothing and opens the confirmation over what earlier passes have
    // measured.
    if (m_nRefCount < 1) {
        outcome = Confirm();
    } else {
        UnhighlightPicks();
        const std::span<const std::int32_t> picks(m_lngRefElmAry.data(),
                                                  static_cast<std::size_t>(m_nRefCount));
        std::int16_t chained = 0;
        std::vector<std::int32_t> chain;
        std::vector<bool> middles;
        m_nPointCount = 0;
        // A failed chain sets the point count to 0 instead of ending the pass. Area rows then
        // build no figure, while length rows, which do not need the chain, are still measured.
        try {
            mdlGatherCommon::ChainLines(*doc, m_nRefCount, picks, chained, chain, false);
            if (chained == m_nRefCount &&
                !mdlGatherCommon::GetChainVertices(*doc, chained, chain, m_nPointCount,
                                                   m_dPointX, m_dPointY, middles)) {
                m_nPointCount = 0;
            }
            // When some lines did not fit into the chain, the outline would leave them out, so no
            // vertices are used at all.
            if (chained != m_nRefCount) {
                m_nPointCount = 0;
            }
        } catch (const std::exception&) {
            m_nPointCount = 0;
        }
        std::vector<std::int16_t> flags(static_cast<std::size_t>(std::max<std::int16_t>(
                                            m_nPointCount, 0)),
                                        0);
        // Middle points of arcs get the flag 1, the same form that ExpandArcs gives for a point
        // list.
        for (std::size_t i = 0; i < flags.size() && i < middles.size(); ++i) {
            flags[i] = middles[i] ? 1 : 0;
        }
        ResetRubber();
        // Needs two lines at least. A single pick is turned away above when an area row is
        // selected, and length rows do not use this result.
        const bool outline = m_nRefCount >= 2 && IsRoomOutline(*doc, m_nRecNum, picks);
        outcome = Post([&](std::size_t i) -> std::int16_t {
            const std::u16string& part = m_cPCodeAry[i];
            const std::u16string& finish = m_cSCodeAry[i];
            const std::int16_t item = m_nMasterIndexAry[i];
            if (m_nOpModeAry[i] == 1) {
                mdlCommon::MakeLineAreaFigure(m_nRefCount, picks, m_lngRoomElm, part, finish, item);
                return 1;
            }
            if (m_nRefCount < 2) {
                return -1;
            }
            if (outline && mdlCommon::MakeRoomAreaFigure(m_lngRoomElm, part, finish, item)) {
                return 0;
            }
            // Picks that do not form one chain enclose nothing: no area figure without
            // vertices is made. A room whose own figure cannot be made is measured by the
            // chain of its picked lines instead.
            if (m_nPointCount < 3) {
                return -1;
            }
            mdlCommon::MakePolylineAreaFigure(1, m_nPointCount, m_dPointX, m_dPointY, flags,
                                              m_lngRoomElm, part, finish, item);
            return 0;
        });
    }
    doc->ReDraw();
    if (outcome == Outcome::End) {
        return true;
    }
    // The user chose to continue: the picks are forgotten and the next click starts a new set. The
    // sums stay in the rows.
    SetPrompt(ReferencePrompt, false);
    m_nPointCount = 0;
    m_nRefCount = 0;
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    return false;
}

// ---- Count ----

bool ListGatherSetMode::CountEvent(std::int16_t EvtId, const std::u16string& Str, double X,
                                   double Y) {
    if (EvtId == CommandEventId::Point) {
        // A place counts once: a click within the tolerance of an earlier one adds neither a point
        // nor a cross.
        for (std::int16_t i = 0; i < m_nPointCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (std::abs(m_dPointX[k] - X) + std::abs(m_dPointY[k] - Y) < DuplicateTolerance) {
                return false;
            }
        }
        const auto n = static_cast<std::size_t>(m_nPointCount);
        m_dPointX.resize(n + 1);
        m_dPointY.resize(n + 1);
        m_dPointX[n] = X;
        m_dPointY[n] = Y;
        ++m_nPointCount;
        DrawCross(X, Y);
        return false;
    }
    if (EvtId == CommandEventId::Cancel) {
        // Nothing has to be posted here, since PostCount ends the run and so a count leaves no sum
        // from an earlier pass.
        return true;
    }
    if (EvtId != CommandEventId::Text) {
        return false;
    }
    if (IsF8(Str)) {
        if (m_nPointCount == 0) {
            return true;
        }
        --m_nPointCount;
        // A cross consists of several marks, so all of them are cleared and the crosses of the
        // remaining points drawn again.
        ClearMarks();
        for (std::int16_t i = 0; i < m_nPointCount; ++i) {
            DrawCross(m_dPointX[static_cast<std::size_t>(i)], m_dPointY[static_cast<std::size_t>(i)]);
        }
        return false;
    }
    if (IsEnter(Str) && m_nPointCount > 0) {
        return PostCount();
    }
    return false;
}

void ListGatherSetMode::DrawCross(double x, double y) {
    AddCross(m_view, x, y, m_marks);
}

// Draws the location marks for each row, has the count confirmed, and writes it to the marked
// rows. In contrast to the other inputs this is a single pass: it returns true in every case, so
// the run ends here.
bool ListGatherSetMode::PostCount() {
    ClearMarks();
    // The run is one step: a refused count takes back its marks and leaves no step behind.
    std::optional<UndoStep> step;
    if (m_view != nullptr) {
        step.emplace(m_view->Velmora().Control());
    }
    ListMeasureHistory& history = g_ListMeasureHistory();
    std::vector<std::int32_t> entry;
    const std::u16string count = runtime::CStr(static_cast<int>(m_nPointCount));
    // A row whose mark cannot be drawn takes no count: it is left out of the run.
    std::vector<bool> marked(m_RowMeasureAry.size(), false);
    std::vector<std::u16string> missing;
    for (std::size_t i = 0; i < m_RowMeasureAry.size(); ++i) {
        RowMeasure& row = m_RowMeasureAry[i];
        CurrentRoomValues.sPartsCode = m_cPCodeAry[i];
        CurrentRoomValues.sFinishCode = m_cSCodeAry[i];
        CurrentRoomValues.sAutoOperation.clear();
        // A row that already has a number keeps it. A new one is stored in the row as well,
        // because RepFormula needs the same number further down.
        if (row.nDetailNo != 0) {
            CurrentRoomValues.nDetailNum = row.nDetailNo;
        } else {
            mdlCommon::GetNextDetailNo(m_nRecNum, CurrentRoomValues.nDetailNum);
            row.nDetailNo = CurrentRoomValues.nDetailNum;
        }
        std::u16string lacking;
        try {
            marked[i] = mdlCommon::MakeLocationMarks(m_nPointCount, m_dPointX, m_dPointY,
                                                     m_lngRoomElm, m_cPCodeAry[i], m_cSCodeAry[i],
                                                     m_nMasterIndexAry[i], &lacking);
        } catch (const std::exception&) {
            marked[i] = false;
        }
        // Several rows can lack the same part; each is collected once, so the user sees one
        // message for it and not one for each row.
        if (!lacking.empty() &&
            std::find(missing.begin(), missing.end(), lacking) == missing.end()) {
            missing.push_back(lacking);
        }
        const std::vector<std::int32_t> added = NewMeasureElements();
        entry.insert(entry.end(), added.begin(), added.end());
        if (!marked[i]) {
            continue;
        }
        row.nKind = 2;
        row.dValue += m_nPointCount;
        row.sFormula += (row.sFormula.empty() ? u"" : u"+") + count;
    }
    for (const std::u16string& part : missing) {
        mdlCommon::ShowMissingMarkPart(part);
    }
    // No row got its marks, so there is nothing to confirm. Whatever was drawn is removed and the
    // dialog is not opened.
    if (std::find(marked.begin(), marked.end(), true) == marked.end()) {
        DeleteRunFigures();
        return true;
    }
    history.Append(entry, u"", 0.0, u"", 0.0, count, m_nPointCount);

    frmCmdGatherConfirm dialog;
    dialog.Load();
    dialog.txtCountValue->setText(forms::QText(count));
    dialog.txtCountFormula->setText(forms::QText(count));
    // Continuing and taking back are switched off, as a count is confirmed or refused as a whole.
    dialog.cmdContinues->setEnabled(false);
    dialog.cmdUndo->setEnabled(false);
    forms::SetMousePointer(0);
    dialog.ShowModal();
    bool posted = false;
    if (dialog.m_nExitCode == frmCmdGatherConfirm::ExitEnd) {
        double value = 0.0;
        // A count the dialog cannot evaluate, or one a row refuses (above 32767, below 0), is
        // written to no row: the marks go too, so that no mark stands without its count.
        if (NumberIn(dialog.txtCountValue, value)) {
            const std::u16string formula = S(dialog.txtCountFormula);
            // With checkOnly set, the rows are only asked whether they accept the count. Rows
            // without marks are passed over in both runs.
            const auto post = [&](bool checkOnly) {
                for (std::size_t i = 0; i < m_RowMeasureAry.size(); ++i) {
                    std::u16string layer = u"Part";
                    if (marked[i] &&
                        !m_list->RepFormula(m_nRecNum, m_RowMeasureAry[i].nDetailNo, m_nElmNoAry[i],
                                            formula, layer, value, true, checkOnly)) {
                        return false;
                    }
                }
                return true;
            };
            // All rows are checked before the first is written. If the second of two rows refuses,
            // the first has not been changed yet and the marks can go without leaving a count
            // behind.
            posted = m_list != nullptr && post(true) && post(false);
        }
    }
    if (!posted) {
        DeleteRunFigures();
    } else if (step) {
        // The undo step is kept only after a full posting; in the other case the marks have just
        // been deleted.
        step->Commit();
    }
    dialog.Unload();
    return true;
}

// ---- Posting ----

std::vector<std::int32_t> ListGatherSetMode::NewMeasureElements() const {
    const ListMeasureHistory& h = g_ListMeasureHistory();
    std::vector<std::int32_t> result;
    // The smaller of the counter and the list's length is used, so the loop cannot run past the
    // end of the list.
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(mdlGlobal::g_nCreatedCount),
                                         mdlGlobal::g_lCreatedElms.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t e = mdlGlobal::g_lCreatedElms[i];
        bool held = false;
        for (std::int32_t k = 0; k < h.nCount && !held; ++k) {
            // An element counts as new until an Append has stored it in an entry. The created list
            // grows over the whole run, and this comparison separates the current pass from
            // earlier ones.
            const auto& els = h.Entries[static_cast<std::size_t>(k)].Elements;
            held = std::find(els.begin(), els.end(), e) != els.end();
        }
        if (!held) {
            result.push_back(e);
        }
    }
    return result;
}

// Runs one measurement over all rows. The builder makes the figure for row i and returns 1 for a
// length, 0 for an area and -1 for none; value and formula are then fetched from
// CurrentRoomValues. The history entry is written after the loop and before Confirm, which works
// on the last entry.
ListGatherSetMode::Outcome ListGatherSetMode::Post(const RowBuilder& build) {
    ListMeasureHistory& history = g_ListMeasureHistory();
    std::vector<std::int32_t> entry;
    for (std::size_t i = 0; i < m_RowMeasureAry.size(); ++i) {
        RowMeasure& row = m_RowMeasureAry[i];
        // The builders get codes and item as arguments but no row number, which is passed through
        // the shared CurrentRoomValues. The row's values must therefore be set before each build,
        // and the results read before the next row overwrites them.
        CurrentRoomValues.sPartsCode = m_cPCodeAry[i];
        CurrentRoomValues.sFinishCode = m_cSCodeAry[i];
        CurrentRoomValues.sAutoOperation.clear();
        if (row.nDetailNo != 0) {
            CurrentRoomValues.nDetailNum = row.nDetailNo;
        } else {
            mdlCommon::GetNextDetailNo(m_nRecNum, CurrentRoomValues.nDetailNum);
            // The number stays in the row, so a later pass of the same run adds to this row
            // instead of fetching another number.
            row.nDetailNo = CurrentRoomValues.nDetailNum;
        }
        std::int16_t kind = -1;
        try {
            // An exception costs only this row its measurement; the remaining rows are still
            // built.
            kind = build(i);
        } catch (const std::exception&) {
            kind = -1;
        }
        const std::vector<std::int32_t> added = NewMeasureElements();
        entry.insert(entry.end(), added.begin(), added.end());
        if (kind < 0 || added.empty()) {
            continue;
        }
        const bool area = kind == 0;
        const double value = area ? CurrentRoomValues.dFloorArea : CurrentRoomValues.dFloorLength;
        const std::u16string& formula =
            area ? CurrentRoomValues.sFormulaArea : CurrentRoomValues.sFormulaLength;
        row.nKind = kind;
        // Sums up over the passes: 6 from "2*3" and then 4 from "1*4" give 10 and "2*3+1*4". The
        // plus sign is left out before the first part.
        row.dValue += value;
        row.sFormula += (row.sFormula.empty() ? u"" : u"+") + formula;
    }
    history.Append(entry, u"", 0.0, u"", 0.0, u"", 0.0);
    return Confirm();
}

// Shows the sums, reads them back after the dialog and carries out the user's choice. All length
// rows share one pair of boxes and all area rows another, so the rows of a kind end up with the
// same value and formula.
ListGatherSetMode::Outcome ListGatherSetMode::Confirm() {
    ListMeasureHistory& history = g_ListMeasureHistory();
    frmCmdGatherConfirm dialog;
    dialog.Load();
    // Place 0 is only a filler for an empty history; the writes below are guarded by the count.
    const std::size_t last = history.nCount > 0 ? static_cast<std::size_t>(history.nCount - 1) : 0;
    for (const RowMeasure& row : m_RowMeasureAry) {
        if (row.nKind != 0 && row.nKind != 1) {
            continue;
        }
        // With the decimals the confirmation shows for its kind, whichever row is the last of
        // its kind (a second row's formula, the same text, does not format it again).
        const std::u16string pattern = mdlCommon::GetDecimalFormat(
            mdlCommon::GetDecimals(row.nKind == 0 ? DrawingSettingsArea::AreaDecimals
                                                  : DrawingSettingsArea::LengthDecimals));
        const std::u16string value =
            pattern.empty() ? runtime::CStr(row.dValue) : runtime::Format(row.dValue, pattern);
        if (row.nKind == 0) {
            dialog.txtAreaValue->setText(forms::QText(value));
            dialog.txtAreaFormula->setText(forms::QText(row.sFormula));
        } else {
            dialog.txtLengthValue->setText(forms::QText(value));
            dialog.txtLengthFormula->setText(forms::QText(row.sFormula));
        }
        // Post appended the entry with empty sums. They are filled in here, so the last entry
        // holds the totals up to and including the latest measurement.
        if (history.nCount > 0) {
            (row.nKind == 0 ? history.AreaFormula : history.LengthFormula)[last] = row.sFormula;
            (row.nKind == 0 ? history.AreaValue : history.LengthValue)[last] = row.dValue;
        }
    }
    dialog.cmdContinues->setEnabled(true);
    forms::SetMousePointer(0);
    dialog.ShowModal();

    // The user may have taken measurements back or edited the boxes, so the rows take over what
    // the dialog now shows. This includes the rounding: 12.3456 shown with two decimals continues
    // as 12.35.
    for (RowMeasure& row : m_RowMeasureAry) {
        if (row.nKind == 0) {
            NumberIn(dialog.txtAreaValue, row.dValue);
            row.sFormula = S(dialog.txtAreaFormula);
        } else if (row.nKind == 1) {
            NumberIn(dialog.txtLengthValue, row.dValue);
            row.sFormula = S(dialog.txtLengthFormula);
        }
        // Every measurement taken back: the next one starts the row's sum afresh.
        if (row.sFormula.empty()) {
            row.dValue = 0.0;
        }
    }
    Outcome outcome = Outcome::End;
    switch (dialog.m_nExitCode) {
    case frmCmdGatherConfirm::ExitEnd: {
        double lengthValue = 0.0;
        double areaValue = 0.0;
        const bool lengthOk = NumberIn(dialog.txtLengthValue, lengthValue);
        const bool areaOk = NumberIn(dialog.txtAreaValue, areaValue);
        // A box without a number (every measurement undone, or "err") posts nothing.
        PostRows(lengthOk ? S(dialog.txtLengthFormula) : std::u16string(), lengthValue,
                 areaOk ? S(dialog.txtAreaFormula) : std::u16string(), areaValue);
        break;
    }
    case frmCmdGatherConfirm::ExitContinue:
        // The boxes hold the running totals, so the kept sums are replaced and not added to.
        // PostKept writes them if a later pass is ended with Esc or F8.
        m_sLengthFormula = S(dialog.txtLengthFormula);
        m_sAreaFormula = S(dialog.txtAreaFormula);
        NumberIn(dialog.txtLengthValue, m_dLengthValue);
        NumberIn(dialog.txtAreaValue, m_dAreaValue);
        ++m_nMeasureCount;
        outcome = Outcome::Continue;
        break;
    default:
        DeleteRunFigures();
        PostKept();
        break;
    }
    dialog.Unload();
    return outcome;
}

// Writes the sums to the selected rows: kind 1 takes the length formula, any other kind the area
// formula. An empty formula means there is nothing for that kind, and its rows stay as they are.
void ListGatherSetMode::PostRows(const std::u16string& lengthFormula, double lengthValue,
                                 const std::u16string& areaFormula, double areaValue) {
    if (m_list == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < m_RowMeasureAry.size(); ++i) {
        const bool length = m_nOpModeAry[i] == 1;
        const std::u16string& formula = length ? lengthFormula : areaFormula;
        if (formula.empty()) {
            continue;
        }
        std::u16string layer = length ? u"Length" : u"Area";
        m_list->RepFormula(m_nRecNum, m_RowMeasureAry[i].nDetailNo, m_nElmNoAry[i], formula,
                           layer, length ? lengthValue : areaValue, true);
    }
}

// Posts what was confirmed with "continue" before. Without such a pass, nothing is written and the
// rows keep their old formulas.
void ListGatherSetMode::PostKept() {
    if (m_nMeasureCount > 0) {
        PostRows(m_sLengthFormula, m_dLengthValue, m_sAreaFormula, m_dAreaValue);
    }
}

// Deletes every figure in the created-element list, then empties the list so that deleted numbers
// are not taken for figures again. The list is emptied even when no document is open.
void ListGatherSetMode::DeleteRunFigures() {
    DocumentControl* doc = CurrentDocument();
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(mdlGlobal::g_nCreatedCount),
                                         mdlGlobal::g_lCreatedElms.size());
    if (doc != nullptr && n > 0) {
        // The formula texts only these figures held go with them.
        mdlCommon::DeleteFiguresAndFormulaTexts(
            *doc, std::span<const std::int32_t>(mdlGlobal::g_lCreatedElms.data(), n));
        doc->ReDraw();
    }
    mdlGlobal::ResetCreatedElementList();
}

namespace ListMeasureModes {

// Ties each exit code of the list to a factory. Each factory call makes a new mode object, so
// points, picks and sums of one run do not reach the next through the object; shared state such as
// the history is emptied in Entry.
void RegisterListModes() {
    Register(GatherExit::GatherSet, [] { return std::make_unique<ListGatherSetMode>(); });
    Register(GatherExit::EditAttributes, [] { return std::make_unique<ListFigureEditMode>(); });
    Register(GatherExit::DrawCheck, [] { return std::make_unique<ListDrawCheckMode>(); });
    Register(GatherExit::FormulaPut, [] { return std::make_unique<ListFormulaPutMode>(); });
    Register(GatherExit::ClickMeasure, [] { return std::make_unique<ListClickMeasureMode>(); });
    Register(GatherExit::Offset, [] { return std::make_unique<ListOffsetMode>(); });
    Register(GatherExit::Aperture, [] { return std::make_unique<ListApertureMode>(); });
    Register(GatherExit::FitsAperture, [] { return std::make_unique<ListFitsApertureMode>(); });
}

} // namespace ListMeasureModes
