// The add-depth command: wall pick, drawing inside the room, the depth and the record.
#include "composite/clsCmdAddDepth.h"

#include "composite/frmCmdAddDepth.h"

#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlRoomPlusMinus.h"
#include "fittings/frmWallSelect.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

namespace D = DepthRecordLayout;
namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// A command run as a small state machine over drawing events. A click on a wall figure fixes the
// room and row to record and walks the room's lines into an outline. Further clicks inside that
// outline give either a rectangle corner or the points of a row. Both ways end in AddDepthLine,
// which adds the polyline, asks for the depth and writes the record inside one undo step. m_nState
// tells Eventaction which step the next click belongs to, so the wall must be picked before
// anything can be drawn.
constexpr std::int16_t LineType = 2;
constexpr std::int16_t RectangleRubber = 7;
constexpr std::int16_t PolylineRubber = 8;
constexpr char16_t DrawPrompt[] =
    u"矩形指定・点列指定を選択して、奥行きを表す線分を描画してください。Enterで終了します。";

// Metres with two decimals, as the record keeps them.
double Metres(double drawingLength) {
    // The value is rounded by formatting it and reading the text back, so the number stored has
    // the same digits as the text MetresText gives: 1234 becomes "1.23" and then 1.23.
    return runtime::Val(runtime::Format(drawingLength / 1000.0, u"0.00")).ValueOr(0.0);
}

// Trailing zeros stay in the text, so 1500 is written as 1.50.
std::u16string MetresText(double drawingLength) {
    return runtime::Format(drawingLength / 1000.0, u"0.00");
}

// Sums the segments between neighbouring points; fewer than two points give 0. No closing segment
// is added, so a closed figure must repeat its first point, as FinishRectangle does.
double PathLength(CVelmoraCtrl& control, const std::vector<double>& xs,
                  const std::vector<double>& ys) {
    double length = 0.0;
    for (std::size_t i = 1; i < xs.size(); ++i) {
        length += control.Get2PDist(xs[i - 1], ys[i - 1], xs[i], ys[i]);
    }
    return length;
}

// The attributes a layer bracket pushed and the saved select mode, given back on every way out
// of a pick or a drawing step.
struct PushedAttributes {
    DocumentControl& doc;
    // Only the pop is done here. The push comes from the layer call made just before, so an
    // instance must be declared directly after that call or the pops no longer match the pushes.
    ~PushedAttributes() { doc.PopAttr(); }
};
struct SavedSelectMode {
    SavedSelectMode() { mdlDevelopTools::SaveSelectMode(); }
    ~SavedSelectMode() { mdlDevelopTools::RestoreSelectMode(); }
};

} // namespace

clsCmdAddDepth::clsCmdAddDepth() {
    mdlGeneral::SetPromptText(u"凹凸面積を設定する壁を選択してください");
    frmCmdRoomDataSet& method = frmCmdRoomDataSet::Instance();
    method.EnableRectangle(true);
    method.ShowModeless();
}

clsCmdAddDepth::~clsCmdAddDepth() {
    m_rubber.reset();
    frmCmdRoomDataSet::Instance().Unload();
}

bool clsCmdAddDepth::Execute(frmCADView*& Form) {
    if (Form != nullptr) {
        Form->FocusControl();
    }
    return false;
}

// The same state test guards the F11 branch in Eventaction; the two must be changed together.
bool clsCmdAddDepth::F11ShowsInputMethod() const {
    return m_nState != 1;
}

// Returns true so that Eventaction can pass it on as the end of the command, where false keeps the
// command waiting for events.
bool clsCmdAddDepth::Finish(frmCADView& form, bool clearSelection) {
    m_rubber.reset();
    if (clearSelection) {
        form.Document().ClearSelect();
    }
    return true;
}

// Drops the row points and the highlight as well as the state, so that points of a failed attempt
// can't enter the next line.
void clsCmdAddDepth::ResetPick(frmCADView& form) {
    m_rubber.reset();
    form.VelmoraControl().ResetDrag();
    form.Document().ClearSelect();
    m_rowX.clear();
    m_rowY.clear();
    m_nState = 0;
}

bool clsCmdAddDepth::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                 double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                 double& Y) {
    frmCADView& form = *Form;
    // Cancel is taken before the state is looked at, so it ends the command from any step.
    if (EvtId == CommandEventId::Cancel) {
        m_rubber.reset();
        form.VelmoraControl().SetAngleMode(automation::False);
        mdlCmdManager::ReleaseAngleMode();
        form.VelmoraControl().ResetDrag();
        return Finish(form, true);
    }
    try {
        if (EvtId == CommandEventId::Point) {
            switch (m_nState) {
            case 0:
                PickWall(form, X, Y);
                return false;
            case 1:
                Draw(form, X, Y);
                return false;
            default:
                // State 2 ends the run here even when the depth dialog was cancelled, since one
                // run records at most one line.
                FinishRectangle(form, X, Y);
                // The picked wall stays highlighted after a rectangle.
                return Finish(form, false);
            }
        }
        // F11 brings back the input-method window the user closed; while a point row is
        // drawn every key ends the command, F11 as well.
        if (EvtId == CommandEventId::Text && Str == u"z" && m_nState != 1) {
            frmCmdRoomDataSet::ShowAgain();
            return false;
        }
        if (EvtId == CommandEventId::Text && m_nState == 1) {
            // Any text ends the command in this state, but FinishPointRow adds a line only for
            // Enter.
            FinishPointRow(form, Str);
            return Finish(form, true);
        }
    } catch (const std::exception&) {
        // An exception from any step returns to the wall pick and keeps the command running.
        ResetPick(form);
    }
    return false;
}

void clsCmdAddDepth::PickWall(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    std::vector<std::int32_t> selected;
    {
        // The inner block gives the select mode and then the layer attributes back before the room
        // dialog can open; only the element numbers are carried out of it.
        mdlRoomPlusMinus::SetFamilyLayersSelectable(u"Area");
        const PushedAttributes pushed{doc};
        const SavedSelectMode mode;
        if (mdlCommon::PickNearestFirst(doc, x, y, 0) > 0) {
            selected = doc.SelectElements();
        }
    }
    // One candidate per room: the wall figure of each room nearest the click (the pick leaves
    // the selection nearest first), the rooms in the order of their nearest figures.
    std::vector<std::int32_t> firsts;
    // Runs parallel to firsts: the same index names a room and its nearest wall figure. Hits in
    // rooms 3, 3 and 5 give rooms {3, 5} and the first and third figures.
    std::vector<std::int16_t> rooms;
    for (std::int32_t e : selected) {
        if (!mdlCommon::IsWallPart(e, u"")) {
            continue;
        }
        const std::int16_t room = doc.GetUserAreaInt(e, R::nRecNum.Position);
        if (std::find(rooms.begin(), rooms.end(), room) == rooms.end()) {
            rooms.push_back(room);
            firsts.push_back(e);
        }
    }
    if (firsts.empty()) {
        ResetPick(form);
        return;
    }
    const std::int32_t chosen = ChooseWallRoom(rooms);
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= firsts.size()) {
        // The candidate dialog closed by its frame names no wall: pick again.
        ResetPick(form);
        return;
    }
    const std::int32_t wall = firsts[static_cast<std::size_t>(chosen)];
    // Room and row are read now and kept until AddDepthLine writes them into the record, which
    // ties the line to this wall.
    m_nRecNum = doc.GetUserAreaInt(wall, R::nRecNum.Position);
    m_nDetailNum = doc.GetUserAreaInt(wall, T::nDetailNum.Position);
    // The outline may come back empty, for instance when the room has no lines on the layer; Draw
    // then refuses each click with its message.
    BuildRoomOutline(doc, m_nRecNum, m_outlineX, m_outlineY);
    m_rowX.clear();
    m_rowY.clear();
    mdlGeneral::SetPromptText(DrawPrompt);
    m_nState = 1;
}

// The walk starts at the first line's first end and moves away from that line, so the line itself
// becomes the closing side. With lines (0,0)-(4,0), (4,0)-(4,3) and (4,3)-(0,0) the result is
// (0,0), (4,3), (4,0): each corner once, the first not repeated.
void clsCmdAddDepth::BuildRoomOutline(DocumentControl& doc, std::int16_t recNum,
                                      std::vector<double>& xs, std::vector<double>& ys) {
    xs.clear();
    ys.clear();
    const std::int16_t layer = mdlDevelopTools::LayerNoOfName(doc, u"Room");
    if (layer < 0) {
        return;
    }
    struct Side {
        double x1, y1, x2, y2;
        bool used;
    };
    std::vector<Side> sides;
    for (std::int32_t e : doc.LayerElements(layer)) {
        if (doc.ElementType(e) != LineType ||
            doc.GetUserAreaInt(e, R::nRecNum.Position) != recNum) {
            continue;
        }
        Side s{};
        if (doc.GetLineData(e, s.x1, s.y1, s.x2, s.y2)) {
            sides.push_back(s);
        }
    }
    if (sides.empty()) {
        return;
    }
    // Marked as used so that the walk can't step straight back along the first line.
    sides[0].used = true;
    double px = sides[0].x1, py = sides[0].y1;
    const double endX = sides[0].x2, endY = sides[0].y2;
    xs.push_back(px);
    ys.push_back(py);
    bool extended = true;
    while (extended) {
        extended = false;
        for (Side& s : sides) {
            if (s.used) {
                continue;
            }
            double nx = 0.0, ny = 0.0;
            if (s.x1 == px && s.y1 == py) {
                nx = s.x2;
                ny = s.y2;
            } else if (s.x2 == px && s.y2 == py) {
                nx = s.x1;
                ny = s.y1;
            } else {
                continue;
            }
            s.used = true;
            xs.push_back(nx);
            ys.push_back(ny);
            // The end point has already been stored at this point, so the outline is complete
            // without another step.
            if (nx == endX && ny == endY) {
                return;
            }
            px = nx;
            py = ny;
            extended = true;
            // The scan restarts from the first side, because a side passed over earlier may join
            // the new point. Each pass uses up one side, so the loop ends.
            break;
        }
    }
}

void clsCmdAddDepth::Draw(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    if (m_outlineX.empty() || !doc.PointInPoly(x, y, m_outlineX, m_outlineY)) {
        forms::MsgBox(u"壁の上に奥行線を配置してください。", forms::vbOKOnly);
        return;
    }
    CVelmoraCtrl& control = form.VelmoraControl();
    // The method is read at every click, so the user may switch it while drawing.
    if (frmCmdRoomDataSet::Instance().pb_nOptCode == 0) {
        // Only this corner is used from here on; row points clicked before a switch to the
        // rectangle are left out of the line.
        m_corner[0] = x;
        m_corner[1] = y;
        m_rubber.reset();
        control.SetFixedPoint(1, x, y);
        m_rubber.emplace(control, RectangleRubber);
        mdlGeneral::SetPromptText(u"矩形の第二点を入力して下さい。");
        m_nState = 2;
        return;
    }
    m_rowX.push_back(x);
    m_rowY.push_back(y);
    m_rubber.reset();
    // Fixed points are numbered from 1 and the whole row is set again at each click, before the
    // new rubber band starts from it.
    for (std::size_t i = 0; i < m_rowX.size(); ++i) {
        control.SetFixedPoint(static_cast<std::int16_t>(i + 1), m_rowX[i], m_rowY[i]);
    }
    m_rubber.emplace(control, PolylineRubber);
    mdlGeneral::SetPromptText(u"点列選択終了時はEnterを押してください。");
}

void clsCmdAddDepth::FinishRectangle(frmCADView& form, double x, double y) {
    m_rubber.reset();
    form.Document().ReDraw();
    const double x1 = m_corner[0], y1 = m_corner[1];
    // The five points close the figure, so its path length is the perimeter. The first side runs
    // in y and the second in x, and the perimeter term in AddDepthLine relies on that order.
    AddDepthLine(form, {x1, x1, x, x, x1}, {y1, y, y, y1, y1}, true);
}

void clsCmdAddDepth::FinishPointRow(frmCADView& form, const std::u16string& text) {
    // A single point makes no line, so nothing is added, though Eventaction still ends the
    // command.
    if (m_rowX.size() < 2) {
        return;
    }
    m_rubber.reset();
    if (text == EnterText) {
        AddDepthLine(form, m_rowX, m_rowY, false);
    }
}

void clsCmdAddDepth::AddDepthLine(frmCADView& form, const std::vector<double>& xs,
                                  const std::vector<double>& ys, bool rectangle) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    // The line and its record are one step: a cancelled depth takes the line away again, so
    // that no depth line is left without its record.
    UndoStep step(control);
    mdlRoomPlusMinus::PushAttrAndSetLayer(u"Depth");
    const PushedAttributes pushed{doc};
    mdlCommon::SetDepthLineAttributes();
    const std::int32_t line = doc.AddPoly(xs, ys);
    // Leaving here skips the commit, as a cancelled dialog does.
    if (line <= 0) {
        return;
    }
    mdlGeneral::SetPromptText(u"奥行きの値を設定してください");
    frmCmdAddDepth dialog;
    dialog.Load();
    dialog.ShowModal();
    if (dialog.pb_bOk) {
        UserAreaBytes a = doc.ReadElementArea(line);
        WriteInt(a, D::nDepthNo, mdlCommon::GetNextDepthNo());
        WriteInt(a, D::nWallRecNum, m_nRecNum);
        WriteInt(a, D::nWallDetailNum, m_nDetailNum);
        // For a rectangle this is the perimeter: 2000 wide and 500 high gives 5000 and is stored
        // as 5.00.
        WriteDouble(a, D::dLength, Metres(PathLength(control, xs, ys)));
        WriteDouble(a, D::dDepth, Metres(dialog.pb_dDepth));
        WriteInt(a, D::nInputMethod, rectangle ? 1 : 0);
        if (rectangle) {
            // Takes the height from the first side and the width from the second, so the same
            // rectangle gives (0.50+2.00)*2. Each side is rounded on its own before it enters the
            // text.
            WriteStr(a, D::sPerimeterTerm,
                     u"(" + MetresText(std::abs(ys[1] - ys[0])) + u"+" +
                         MetresText(std::abs(xs[2] - xs[1])) + u")*2");
        }
        doc.WriteElementArea(line, a);
        // The commit comes after the record is written, so that line and record are kept or undone
        // together.
        step.Commit();
    }
    dialog.Unload();
}
