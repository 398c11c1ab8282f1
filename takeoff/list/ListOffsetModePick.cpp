// The offset takeoff's line steps: the per-line method (a distance and a side for each picked
// line), the whole-amount method (one distance, the user picks one of the two sides drawn)
// and the measured-figure source (the lines of chosen measured rows, thinned out by the user
// until they connect).
#include "list/ListOffsetMode.h"

#include "list/clsCmdGatherViewEx.h"
#include "list/frmCmdGatherViewEx.h"
#include "list/frmCmdOffset.h"

#include "core/mdlGatherCommon.h"
#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonFigurePick.h"
#include "figures/mdlCommonOrder.h"
#include "framework/FieldNumber.h"
#include "framework/FieldRules.h"
#include "framework/StateScopes.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/ToolWindows.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Element type numbers as ElementType returns them; the same values go into the pick mask in
// PickAt, so both uses must stay in step.
constexpr std::int16_t LineType = 2;
constexpr std::int16_t ArcType = 4;
constexpr std::int16_t PolylineType = 5;

// Whether the row's polygon returns to its first point.
bool IsClosed(const OffsetRow& row) {
    // A negative point count would turn into a huge size_t, so it is clamped to 0 and then fails
    // the n >= 4 test.
    const auto n = static_cast<std::size_t>(std::max<std::int16_t>(row.nPNum, 0));
    // The first point is repeated at the end, so the smallest closed figure, a triangle, has 4
    // points. The size checks must stand before the indexing: they stop dX[n - 1] from being read
    // past the end. Ends up to 0.01 apart on each axis still count as met.
    return n >= 4 && n <= row.dX.size() && n <= row.dY.size() &&
           std::abs(row.dX[0] - row.dX[n - 1]) <= 0.01 &&
           std::abs(row.dY[0] - row.dY[n - 1]) <= 0.01;
}

// Twice the signed area of the row's polygon (arcs taken by their chords); 0 for an open row.
double DoubleArea(const OffsetRow& row) {
    // Besides giving open rows no area, this check guarantees that n fits both coordinate lists,
    // which the loop below relies on.
    if (!IsClosed(row)) {
        return 0.0;
    }
    const auto n = static_cast<std::size_t>(row.nPNum);
    double twice = 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Cross products summed around the outline. For the square (0,0) (10,0) (10,10) (0,10)
        // (0,0) the terms are 0, 100, 100 and 0, so the result is 200 for an area of 100. Run the
        // other way round, it gives -200, which is why callers take the absolute value.
        twice += row.dX[i] * row.dY[i + 1] - row.dX[i + 1] * row.dY[i];
    }
    return twice;
}

// A closed outline offset inward until its sides meet encloses nothing: what is left of it
// no longer closes, or closes on no area (a square mm is none). Such an offset is refused as
// one turned inside out is.
bool ClosesUp(bool closedSource, const OffsetRow& offset) {
    // An open run of lines has no inside to shrink away, so its offset is not judged here.
    if (!closedSource) {
        return false;
    }
    if (!IsClosed(offset)) {
        return true;
    }
    // The polygon's area is exact for straight sides alone. An outline holding an arc is therefore
    // judged by whether it closes, not by its area.
    const bool anyArc =
        std::any_of(offset.bArc.begin(), offset.bArc.end(), [](bool arc) { return arc; });
    // A remnant of 0.5 by 1.5 has a double area of 1.5, thus 0.75 after halving, and counts as
    // closed up.
    return !anyArc && std::abs(DoubleArea(offset)) / 2.0 < 1.0;
}

constexpr char16_t PickPrompt[] = u"オフセットする線を選択して下さい。Enterで終了します。";
constexpr char16_t AmountPrompt[] = u"オフセット量を設定しオフセット方向を指定して下さい。";
constexpr char16_t SidePrompt[] = u"内側か外側のオフセット線を選択して下さい。";
constexpr char16_t ExcludePrompt[] =
    u"オフセットから除外する線を指定して下さい。Enterで終了します。";
constexpr char16_t ChoicePrompt[] =
    u"複数の図形を選択しました。　　クリック：選択　　Enter：選択確定";
constexpr char16_t NoLineMessage[] = u"オフセット対象の線を選択してください";
constexpr char16_t NotConnected[] = u"オフセット対象の線が全てつながっていません。";

// Where a detail number sits in each of the nine takeoff slots.
constexpr std::int32_t SlotSize = 5224;
// Used as slot * SlotSize + SlotDetail: slot 0 reads index 97, slot 1 reads 5321 and slot 8 reads
// 41889.
constexpr std::int32_t SlotDetail = 97;

// A key reaches the steps as a Text event with a one-character string: 13 for Enter, 119 for F8.
// Longer or empty strings match no key.
bool IsKey(const std::u16string& str, char16_t key) {
    return str.size() == 1 && str[0] == key;
}

bool Contains(const std::vector<std::int32_t>& list, std::int32_t e) {
    return std::find(list.begin(), list.end(), e) != list.end();
}

// How far (x, y) lies from a drawn line or arc: from the nearest point of the line itself, or
// of the arc's own sweep (its nearer end when the point lies beyond the sweep).
double DistanceTo(DocumentControl& doc, std::int32_t e, double x, double y) {
    double sx = 0, sy = 0, ex = 0, ey = 0;
    if (doc.ElementType(e) == ArcType) {
        double mx = 0, my = 0;
        mdlGatherCommon::GetArcThreePoints(doc, e, sx, sy, mx, my, ex, ey);
        double cx = 0, cy = 0, r = 0;
        // When no circle fits the three points, the distance falls through to the nearer end
        // below.
        if (mdlGatherCommon::CircleFrom3Points(sx, sy, mx, my, ex, ey, cx, cy, r)) {
            // On the sweep when the point's direction from the centre lies between the ends
            // on the middle's side.
            const auto side = [&](double px, double py) {
                // The sign tells on which side of the chord from start to end a point lies; the
                // size does not matter here.
                return (ex - sx) * (py - sy) - (ey - sy) * (px - sx);
            };
            const double toPoint = std::hypot(x - cx, y - cy);
            // The point is moved along its ray from the centre onto the circle. A click on the
            // centre itself has no direction, but every point of the arc is then r away, so the
            // substitute point gives the right distance whichever branch follows.
            const double fx = toPoint > 0 ? cx + (x - cx) * r / toPoint : cx + r;
            const double fy = toPoint > 0 ? cy + (y - cy) * r / toPoint : cy;
            // For an arc (-10,0), (0,10), (10,0), a click at (0,13) lands on (0,10), the middle's
            // side, and is 3 away. A click at (0,-13) lands on (0,-10), the other side, so it is
            // measured to the nearer end, about 16.4.
            if (side(fx, fy) * side(mx, my) >= 0) {
                return std::abs(toPoint - r);
            }
        }
        return std::min(std::hypot(x - sx, y - sy), std::hypot(x - ex, y - ey));
    }
    doc.GetLineData(e, sx, sy, ex, ey);
    const double dx = ex - sx, dy = ey - sy;
    const double length2 = dx * dx + dy * dy;
    // The clamp keeps the foot within the line. For (0,0) to (10,0) and a click at (14,3), t is
    // 1.4 and becomes 1, so the distance is 5 from the end and not 3 from the line's extension. A
    // line of no length uses its start point.
    const double t =
        length2 > 0 ? std::clamp(((x - sx) * dx + (y - sy) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(sx + t * dx - x, sy + t * dy - y);
}

} // namespace

// Picks around a point among the given layers and returns the resulting selection, which may hold
// several elements or none. It is shared by the steps of all three methods; they differ in the
// layers and in whether polylines count. Without a document or control the result is empty.
std::vector<std::int32_t> ListOffsetMode::PickAt(double X, double Y, bool polylines,
                                                 const std::vector<std::u16string>& layers,
                                                 bool takeoffLayers) {
    DocumentControl* doc = Doc();
    VelmoraAccess* vm = Velmora();
    if (doc == nullptr || vm == nullptr) {
        return {};
    }
    FocusDrawing();
    doc->ReDraw();
    {
        mdlCommon::AttrScope attributes(*doc);
        // Takeoff layers are first closed to picking and the layer states reset; what the caller
        // asked for is then opened on top. Opening before the reset would risk losing it.
        mdlCommon::SetTakeoffLayersPickable(0);
        mdlDevelopTools::ResetLayerStates();
        for (const std::u16string& layer : layers) {
            // A view layer switched off in the main window is neither shown nor picked; the
            // drawn base line is always both.
            std::int16_t number = 0;
            // The defaults matter for the base layer, which is not queried: visible stays true, so
            // it is shown and pickable.
            bool active = false, visible = true, selectable = false;
            if (layer != OffsetLine::BaseLayer) {
                doc->GetLayerNameInfo(layer, number, active, visible, selectable);
            }
            // The same flag is given for showing and for picking, so a hidden layer is not picked
            // by accident.
            doc->SetLayerNameInfo(layer, false, visible, visible);
        }
        if (takeoffLayers) {
            mdlCommon::SetTakeoffLayersPickable(1);
        }
        ElementMaskScope mask(vm->Control());
        std::vector<std::int16_t> types{LineType, ArcType};
        // Polylines are admitted for the per-line method alone; the other two callers work on
        // lines and arcs.
        if (polylines) {
            types.push_back(PolylineType);
        }
        mask.Set(ElementMaskScope::Types, types);
        mdlCommon::PickNearestFirst(*doc, X, Y, 1);
    }
    if (polylines) {
        double px = X;
        double py = Y;
        // Picked polylines are worked on through temporary lines laid on their segments. The
        // selection is read after this call, and the temporary lines last until EndSelectStep
        // deletes them.
        mdlCmdManager::AddTempLinesOnPolylines(px, py);
    }
    return doc->SelectElements();
}

// ---- Per-line method ----

bool ListOffsetMode::SelectEvent(std::int16_t EvtId, const std::u16string& Str, double X,
                                 double Y) {
    // Returns true when the step is over and false while it goes on. Three states decide what an
    // event means: m_bChoosing (several figures lay under the click and one is being chosen),
    // m_bWaitDist (a line is picked and its amount and side are still due), and neither (the next
    // click picks a line).
    DocumentControl* doc = Doc();
    frmCmdOffset& amount = frmCmdOffset::Instance();
    if (EvtId == ListModeFirstEvent) {
        mdlGlobal::ResetCreatedElementList();
        m_bWaitDist = false;
        // These four lists run in parallel: entry k of each belongs to the same line. They must be
        // filled, shortened and cleared together.
        m_nLineElms.clear();
        m_dSideX.clear();
        m_dSideY.clear();
        m_dLineDist.clear();
        mdlGeneral::SetPromptText(PickPrompt);
        amount.txtOffset->clear();
        // Tells EndSelectStep that the amount window belongs to this step and has to be hidden at
        // its end.
        m_bOffsetWindow = true;
        FocusDrawing();
        return false;
    }
    const bool enter = EvtId == CommandEventId::Text && IsKey(Str, char16_t(13));
    bool f8 = EvtId == CommandEventId::Text && IsKey(Str, char16_t(119));
    if (m_bChoosing) {
        if (EvtId == CommandEventId::Point) {
            // The argument drives the choice: 0 starts it, 1 answers a click, 2 confirms and -1
            // gives it up.
            mdlCmdManager::PickOneOfMany(1);
            return false;
        }
        if (enter) {
            mdlGeneral::SetPromptText(PickPrompt);
            mdlCmdManager::PickOneOfMany(2);
            // Cleared before AcceptPick, which may set it again if a further choice is needed;
            // clearing it afterwards would lose that.
            m_bChoosing = false;
            AcceptPick();
            return false;
        }
        // F8 and Esc give up the choice and then do what they do in the step.
        if (f8 || EvtId == CommandEventId::Cancel) {
            mdlCmdManager::PickOneOfMany(-1);
            m_bChoosing = false;
            mdlGeneral::SetPromptText(PickPrompt);
        } else {
            // Any other event is swallowed, so the choice stays open until it is confirmed or
            // given up.
            return false;
        }
    }
    if (EvtId == CommandEventId::Point) {
        // The same click has two meanings: without a pending line it picks one, with a pending
        // line it shows the side to offset to.
        if (!m_bWaitDist) {
            PickLine(X, Y);
            return false;
        }
        const FieldNumber::Reading reading = FieldRules::Of(amount)->ReadNumber(
            amount.txtOffset->objectName(), amount.txtOffset->text().toStdU16String());
        // An unreadable amount leaves the state as it is: the line stays pending and the user can
        // correct the figure and click again.
        if (!reading.Ok()) {
            forms::MsgBox(reading.Message, forms::vbOKOnly, u"エラー");
            return false;
        }
        // Fills in the placeholders AcceptPick added for this line. With 50 typed and a click at
        // (120, 300), the last entries become 120, 300 and 50.
        m_dSideX.back() = X;
        m_dSideY.back() = Y;
        m_dLineDist.back() = reading.Value;
        amount.Hide();
        m_bWaitDist = false;
        mdlGeneral::SetPromptText(PickPrompt);
        return false;
    }
    if (EvtId == CommandEventId::Cancel) {
        // The marks and the drawing order are put back while m_nLineElms still names the picked
        // lines; no offset is built.
        UnmarkPicked();
        if (doc != nullptr) {
            doc->ReDraw();
        }
        return EndSelectStep();
    }
    if (EvtId != CommandEventId::Text) {
        return false;
    }
    // F8 with a line pending takes that line back, undoing what AcceptPick did for it.
    if (f8 && m_bWaitDist) {
        amount.Hide();
        mdlGeneral::SetPromptText(PickPrompt);
        if (!m_nLineElms.empty() && doc != nullptr) {
            const std::int32_t e = m_nLineElms.back();
            doc->RemoveSelect(e);
            doc->DispElement(e, -1, -1, -1);
            // The mark to remove depends on the source, matching the branch in AcceptPick that set
            // it.
            if (m_nSource == GatherLine || m_nSource == RoomAreaLine) {
                OffsetLine::ReMakeHighLightMarkElm(*doc, m_nSrcElms, e, false);
            } else if (m_nSource == Range) {
                OffsetLine::ReMakeOffsetBaseLine(*doc, e, false);
            }
            m_nLineElms.pop_back();
            // AcceptPick raises each line once as it enters it, so the last entry of m_raised
            // belongs to the line just removed.
            LowerLastPicked();
            m_dSideX.pop_back();
            m_dSideY.pop_back();
            m_dLineDist.pop_back();
        }
        m_bWaitDist = false;
        if (doc != nullptr) {
            doc->ReDraw();
        }
        return false;
    }
    // F8 with no line pending reopens the last line's amount; the next side click overwrites it.
    // With A and B finished, one F8 reopens B and a second one drops it, leaving A. With no lines
    // at all the step ends.
    if (f8) {
        if (m_nLineElms.empty()) {
            return EndSelectStep();
        }
        mdlGeneral::SetPromptText(AmountPrompt);
        forms::ShowForTyping(amount, *amount.txtOffset);
        m_bWaitDist = true;
        if (doc != nullptr) {
            doc->ReDraw();
        }
        return false;
    }
    if (enter && m_bWaitDist) {
        // The last line has no amount and side yet: it would be offset by nothing.
        const FieldNumber::Reading reading = FieldRules::Of(amount)->ReadNumber(
            amount.txtOffset->objectName(), amount.txtOffset->text().toStdU16String());
        forms::MsgBox(reading.Ok() ? std::u16string(AmountPrompt) : reading.Message,
                      forms::vbOKOnly, u"エラー");
        return false;
    }
    // Enter with no line picked falls through and leaves the step running.
    if (enter && !m_nLineElms.empty()) {
        return OffsetPicked();
    }
    return false;
}

void ListOffsetMode::PickLine(double X, double Y) {
    DocumentControl* doc = Doc();
    if (doc == nullptr) {
        return;
    }
    std::vector<std::u16string> layers;
    bool takeoff = false;
    // The source decides where a line may be picked: view and takeoff layers for a reference,
    // takeoff layers for measured figures, the room layer for room outlines, and the drawn base
    // lines otherwise.
    switch (m_nSource) {
    case Reference:
        layers = {u"Room", u"RoomName", u"Read", u"SupportLine", u"OffsetLine"};
        takeoff = true;
        break;
    case GatherLine:
        takeoff = true;
        break;
    case RoomAreaLine:
        layers = {u"Room"};
        break;
    default:
        layers = {OffsetLine::BaseLayer};
        break;
    }
    for (std::int32_t e : PickAt(X, Y, true, layers, takeoff)) {
        const std::int16_t rec = doc->GetUserAreaInt(e, 0);
        // A line already in the list is taken off the selection again, so that clicking it twice
        // does not enter it with two amounts.
        if ((rec == m_nRecordNo || rec == 0) && Contains(m_nLineElms, e)) {
            doc->RemoveSelect(e);
        }
    }
    mdlCommon::DeselectOtherRoomElements(m_nRecordNo);
    AcceptPick();
}

// Turns the current selection into one entered line. It runs after a click and again after Enter
// settles a choice, so it reads the selection afresh. It ends in one of three ways: a message when
// nothing is left, a choice when several are, or a new pending line.
void ListOffsetMode::AcceptPick() {
    DocumentControl* doc = Doc();
    if (doc == nullptr) {
        return;
    }
    if (m_nSource == GatherLine) {
        // Only the lines of the chosen measured rows can be offset.
        for (std::int32_t e : doc->SelectElements()) {
            if (!Contains(m_nSrcElms, e)) {
                doc->RemoveSelect(e);
            }
        }
        doc->ReDraw();
    }
    std::vector<std::int32_t> selected = doc->SelectElements();
    if (selected.empty()) {
        forms::MsgBox(m_nSource == Reference
                          ? u"「" + mdlCommon::GetRoomName(m_nRoomElm) + u"」の線を選択してください"
                          : std::u16string(NoLineMessage),
                      forms::vbOKOnly);
        FocusDrawing();
        return;
    }
    if (selected.size() > 1) {
        // When no choice is started, the selection is read again, since the call may have changed
        // it, and its first element is taken.
        if (mdlCmdManager::PickOneOfMany(0)) {
            m_bChoosing = true;
            mdlGeneral::SetPromptText(ChoicePrompt);
            return;
        }
        selected = doc->SelectElements();
        if (selected.empty()) {
            return;
        }
    }
    const std::int32_t e = selected.front();
    m_nLineElms.push_back(e);
    // Zeros hold the line's place so that the four lists stay equally long until the side click
    // supplies the real values.
    m_dSideX.push_back(0.0);
    m_dSideY.push_back(0.0);
    m_dLineDist.push_back(0.0);
    // The chosen mark first: the picked colour shows over it while the line waits for its
    // amount, the chosen colour once the picks are done.
    if (m_nSource == GatherLine || m_nSource == RoomAreaLine) {
        OffsetLine::ReMakeHighLightMarkElm(*doc, m_nSrcElms, e, true);
    } else if (m_nSource == Range) {
        OffsetLine::ReMakeOffsetBaseLine(*doc, e, true);
    }
    doc->ClearSelect();
    doc->AddSelect(e);
    VelmoraAccess* vm = Velmora();
    // Colour 1 stands in when there is no control to ask for the select colour.
    doc->DispElement(e, vm != nullptr ? vm->GetSelectColor() : 1, 1, 3);
    mdlCommon::SetZOrderUnlessRoom(e, 1);
    mdlGeneral::SetPromptText(AmountPrompt);
    // The amount is typed next: the window takes the keys from the drawing.
    frmCmdOffset& amount = frmCmdOffset::Instance();
    forms::ShowForTyping(amount, *amount.txtOffset);
    m_bWaitDist = true;
    RaisePicked(e);
    doc->ClearSelect();
}

// Brings a picked line to the front and remembers the element that lay directly behind it, so that
// LowerLastPicked can put it back. A line at position 4 remembers the element at position 5; 0 is
// kept when none is found.
void ListOffsetMode::RaisePicked(std::int32_t element) {
    VelmoraAccess* vm = Velmora();
    if (vm == nullptr) {
        return;
    }
    CVelmoraCtrl& control = vm->Control();
    // The position counts from the front (1 = drawn last): the one before is one further back.
    const std::int32_t position = control.GetZOrder(element);
    std::int32_t before = 0;
    if (position > 0) {
        for (const std::int32_t other : vm->LiveElementNumbers()) {
            if (control.GetZOrder(other) == position + 1) {
                before = other;
                break;
            }
        }
    }
    // The neighbour must be looked up before this call, as raising the line changes its position.
    control.ZOrder(element, 1);
    m_raised.emplace_back(element, before);
}

void ListOffsetMode::LowerLastPicked() {
    VelmoraAccess* vm = Velmora();
    if (m_raised.empty() || vm == nullptr) {
        // Without the control the order cannot be restored. Clearing the list also matters to
        // UnmarkPicked, whose loop runs until it is empty.
        m_raised.clear();
        return;
    }
    // Undone in reverse order, because each remembered neighbour fits the order at the time of its
    // own raise. If A was raised from in front of B and then B was raised, B must go back first;
    // otherwise A would follow B to the front.
    const auto [element, before] = m_raised.back();
    m_raised.pop_back();
    CVelmoraCtrl& control = vm->Control();
    if (before > 0) {
        control.SetZOrder(element, before, 1);
    } else {
        // No element was found behind it, so the line goes to the very back.
        control.ZOrder(element, 2);
    }
}

void ListOffsetMode::UnmarkPicked() {
    while (!m_raised.empty()) {
        LowerLastPicked();
    }
    if (DocumentControl* doc = Doc()) {
        for (std::int32_t e : m_nLineElms) {
            // A picked source line keeps its chosen mark.
            if (Contains(m_nSrcElms, e)) {
                OffsetLine::ReMakeHighLightMarkElm(*doc, m_nSrcElms, e, true);
            } else {
                doc->DispElement(e, -1, -1, -1);
            }
        }
    }
}

// Common end of the per-line step, by F8, Cancel or Enter. It returns true so that SelectEvent can
// hand the result straight on. Whatever is still needed from temporary lines has to be read before
// the call.
bool ListOffsetMode::EndSelectStep() {
    if (m_bOffsetWindow) {
        frmCmdOffset::Instance().Hide();
        m_bOffsetWindow = false;
    }
    if (m_bChoosing) {
        mdlCmdManager::PickOneOfMany(-1);
        m_bChoosing = false;
    }
    mdlCmdManager::DeleteTempLines();
    return true;
}

// Carries the finished picks to the result: the lines are put in connected order, turned into a
// row of vertices, offset with their own amounts and passed to Finish. A failure along the way
// refuses the offset, and the step ends either way.
bool ListOffsetMode::OffsetPicked() {
    DocumentControl* doc = Doc();
    VelmoraAccess* vm = Velmora();
    frmCmdOffset::Instance().Hide();
    UnmarkPicked();
    if (doc == nullptr || vm == nullptr) {
        return EndSelectStep();
    }
    const auto n = static_cast<std::int16_t>(m_nLineElms.size());
    std::int16_t chained = 0;
    std::vector<std::int32_t> chain;
    OffsetRow row;
    std::vector<bool> middles;
    if (!mdlGatherCommon::ChainLines(*doc, n, m_nLineElms, chained, chain, false) ||
        !mdlGatherCommon::GetChainVertices(*doc, chained, chain, row.nPNum, row.dX, row.dY,
                                           middles)) {
        RefuseOffset();
        return EndSelectStep();
    }
    chain.resize(static_cast<std::size_t>(chained));
    // bArc gets one flag per vertex, true where the vertex is the middle point of an arc.
    row.bArc.assign(static_cast<std::size_t>(row.nPNum), false);
    for (std::size_t i = 0; i < row.bArc.size() && i < middles.size(); ++i) {
        row.bArc[i] = middles[i];
    }
    std::vector<double> sideX, sideY, dist;
    for (std::int32_t e : chain) {
        // The chain follows the drawing, not the order of picking, so each amount is looked up by
        // its element. Lines picked as C, A, B with 30, 10, 20 and chained as A, B, C yield 10,
        // 20, 30.
        const auto k = static_cast<std::size_t>(
            std::find(m_nLineElms.begin(), m_nLineElms.end(), e) - m_nLineElms.begin());
        sideX.push_back(k < m_dSideX.size() ? m_dSideX[k] : 0.0);
        sideY.push_back(k < m_dSideY.size() ? m_dSideY[k] : 0.0);
        dist.push_back(k < m_dLineDist.size() ? m_dLineDist[k] : 0.0);
    }
    std::vector<std::int32_t> kept;
    // Noted first, because CalcOffsetLine replaces the row's points with the offset ones.
    const bool closed = IsClosed(row);
    if (OffsetLine::CalcOffsetLine(*vm, row, sideX, sideY, dist, &kept) !=
            OffsetLine::Failure::None ||
        ClosesUp(closed, row)) {
        RefuseOffset();
        return EndSelectStep();
    }
    std::vector<std::int32_t> sources;
    // kept holds positions in the chain, not element numbers. With a chain of four and kept 0, 2,
    // 3, the second line contributes no source to the result.
    for (std::int32_t j : kept) {
        sources.push_back(chain[static_cast<std::size_t>(j)]);
    }
    // Read before the step's end deletes the temporary lines of picked polyline segments.
    const std::vector<OffsetLine::SourceLook> looks = OffsetLine::ReadSources(*doc, sources);
    EndSelectStep();
    Finish(row, looks, false);
    return true;
}

// ---- Whole-amount method ----

bool ListOffsetMode::AllEntry() {
    // Builds and draws both sides of the whole chain. Returning false leaves the step waiting for
    // AllEvent to receive the click; true means that there is nothing to choose, whether an offset
    // was taken or not.
    DocumentControl* doc = Doc();
    // Chosen source lines take precedence; the base lines serve when there are none.
    const std::vector<std::int32_t>& lines = !m_nSrcElms.empty() ? m_nSrcElms : m_nBaseElms;
    if (doc == nullptr || lines.empty()) {
        return true;
    }
    std::int16_t chained = 0;
    std::vector<std::int32_t> chain;
    const auto n = static_cast<std::int16_t>(lines.size());
    // One distance applies to the chain as a whole, so every line has to be part of it; otherwise
    // the step ends without an offset.
    if (!mdlGatherCommon::ChainLines(*doc, n, lines, chained, chain, false) || chained != n) {
        return true;
    }
    chain.resize(static_cast<std::size_t>(chained));
    const bool first = MakeCandidate(0, chain);
    // Built even when the first side succeeded, since the user is to choose between the two.
    const bool second = MakeCandidate(1, chain);
    if (!first && !second) {
        RefuseOffset();
        return true;
    }
    if (std::abs(m_dAllDist) >= 0.000001) {
        // A side that cannot be built is not drawn: the prompt names it, so that the estimator
        // is not left clicking where nothing is offered.
        const char16_t* prompt = SidePrompt;
        if (!first || !second) {
            // The side drawn is the inside one when it encloses less than the lines do.
            OffsetRow source;
            std::vector<bool> middles;
            const double drawn = std::abs(DoubleArea(m_Candidates[first ? 0 : 1].row));
            if (mdlGatherCommon::GetChainVertices(*doc, chained, chain, source.nPNum, source.dX,
                                                  source.dY, middles) &&
                IsClosed(source) && drawn > 0.0) {
                // For a 1000 by 1000 outline and a distance of 100, the inside candidate is 800 by
                // 800: double areas of 1280000 against 2000000 name it the inside. The outside
                // one, 1200 by 1200, gives 2880000. Open lines have no inside, so they get the
                // neutral prompt.
                prompt = drawn < std::abs(DoubleArea(source)) ? ListOffsetMode::OnlyInside
                                                              : ListOffsetMode::OnlyOutside;
            } else {
                prompt = ListOffsetMode::OnlyOneSide;
            }
        }
        mdlGeneral::SetPromptText(prompt);
        FocusDrawing();
        return false;
    }
    // No distance: both sides lie on the lines themselves.
    if (frmCmdGatherViewEx* form = m_list->ListWindow()) {
        form->ClearCheck();
    }
    return TakeCandidate(first ? 0 : 1);
}

// Builds the offset for one side of the chain and draws it on the selection layer. Side 0 is a
// turn of +90 degrees from the chain's direction, side 1 a turn of -90. Each element gets a point
// on the wanted side, as a user's click would supply in the per-line method, and CalcOffsetLine
// does the rest.
bool ListOffsetMode::MakeCandidate(int which, std::span<const std::int32_t> chain) {
    DocumentControl* doc = Doc();
    VelmoraAccess* vm = Velmora();
    if (doc == nullptr || vm == nullptr) {
        return false;
    }
    OffsetRow row;
    std::vector<bool> middles;
    if (!mdlGatherCommon::GetChainVertices(*doc, static_cast<std::int16_t>(chain.size()), chain,
                                           row.nPNum, row.dX, row.dY, middles)) {
        return false;
    }
    row.bArc.assign(static_cast<std::size_t>(row.nPNum), false);
    for (std::size_t i = 0; i < row.bArc.size() && i < middles.size(); ++i) {
        row.bArc[i] = middles[i];
    }
    const std::size_t count = chain.size();
    const std::vector<OffsetLine::Segment> segments = OffsetLine::Segments(row);
    std::vector<double> sideX(count), sideY(count), dist(count, m_dAllDist);
    for (std::size_t j = 0; j < count; ++j) {
        const std::int32_t e = chain[j];
        const bool arc = doc->ElementType(e) == ArcType;
        double sx = 0, sy = 0, mx = 0, my = 0, ex = 0, ey = 0;
        if (arc) {
            mdlGatherCommon::GetArcThreePoints(*doc, e, sx, sy, mx, my, ex, ey);
        } else {
            doc->GetLineData(e, sx, sy, ex, ey);
        }
        // The element's direction along the chain: which of its ends the row reaches first,
        // looked for from the vertex where its own segment starts. (Searched from the row's
        // first vertex, the last element of a closed chain finds its far end there, the
        // closing corner, and reads itself backwards.)
        bool forward = true;
        // In a closed square whose last side is drawn from (0,10) to (0,0), the search starts at
        // (0,10) and finds the side's start, so it reads as forward.
        const std::size_t from =
            j < segments.size() ? static_cast<std::size_t>(segments[j].first) : 0;
        for (std::size_t v = from; v < static_cast<std::size_t>(row.nPNum); ++v) {
            const bool atStart =
                std::abs(row.dX[v] - sx) < 0.01 && std::abs(row.dY[v] - sy) < 0.01;
            const bool atEnd = std::abs(row.dX[v] - ex) < 0.01 && std::abs(row.dY[v] - ey) < 0.01;
            if (atStart || atEnd) {
                forward = atStart;
                break;
            }
        }
        if (!arc) {
            // A point far off the line, a quarter turn to the candidate's side of the chain.
            const double angle = doc->GetVectAngle(ex - sx, ey - sy);
            // An element drawn against the chain needs the opposite turn to reach the same side.
            // In a chain running to the right, a forward line has angle 0 and side 0 lies at 90;
            // one drawn backwards has angle 180 and takes 180 - 90, again 90.
            const bool plus = (which == 0) == forward;
            doc->GetAngPos(sx, sy, angle + (plus ? 90.0 : -90.0), 100000.0, sideX[j], sideY[j]);
        } else {
            double fx = 0, fy = 0;
            // The foot of the arc's middle point on its chord; h is how far the arc bulges from
            // the chord.
            vm->GetOnPoint(sx, sy, ex, ey, mx, my, fx, fy);
            const double h = std::hypot(mx - fx, my - fy);
            const double ax = forward ? sx : ex;
            const double ay = forward ? sy : ey;
            const double chord[] = {(forward ? ex : sx) - ax, (forward ? ey : sy) - ay};
            const double toMiddle[] = {mx - ax, my - ay};
            // The chord is taken in chain direction, so a positive cross product means that the
            // arc bulges towards side 0.
            const bool bulgesPlus = mdlGatherCommon::Cross2D(chord, toMiddle) > 0.0001;
            const bool outside = (which == 0) == bulgesPlus;
            // The side point lies 1 beyond the arc's middle or 1 short of it, measured from the
            // chord. With h = 5 that is 6 for the bulging side and 4 for the hollow one.
            const double reach = outside ? h + 1.0 : h - 1.0;
            // An arc with no height has no bulge direction, and dividing by h would fail.
            const double ux = h > 0.0 ? (mx - fx) / h : 0.0;
            const double uy = h > 0.0 ? (my - fy) / h : 0.0;
            sideX[j] = fx + ux * reach;
            sideY[j] = fy + uy * reach;
        }
    }
    std::vector<std::int32_t> kept;
    const bool closed = IsClosed(row);
    if (OffsetLine::CalcOffsetLine(*vm, row, sideX, sideY, dist, &kept) !=
            OffsetLine::Failure::None ||
        ClosesUp(closed, row)) {
        return false;
    }
    OffsetCandidate& candidate = m_Candidates[which];
    candidate.nChain.clear();
    for (std::int32_t k : kept) {
        candidate.nChain.push_back(chain[static_cast<std::size_t>(k)]);
    }
    // Emptied first, so that CreatedElements below returns this side's lines and not those of the
    // side drawn before.
    mdlGlobal::ResetCreatedElementList();
    const bool drawn =
        OffsetLine::MakeOffsetLine(*doc, row, candidate.nChain, OffsetLine::SelectLayer);
    candidate.nElms = CreatedElements();
    if (!drawn || candidate.nElms.empty()) {
        // A side that cannot be drawn whole is not offered: a click could not choose it.
        if (!candidate.nElms.empty()) {
            doc->Delete(candidate.nElms);
        }
        mdlGlobal::ResetCreatedElementList();
        // Also drops the chain stored above, so a refused side leaves no elements for a click to
        // match.
        candidate = {};
        return false;
    }
    // Moved last, as MakeOffsetLine still needs the row.
    candidate.row = std::move(row);
    return true;
}

bool ListOffsetMode::TakeCandidate(int which) {
    // A copy, so that the row and its chain stay whole whatever Finish does with the candidates.
    const OffsetCandidate chosen = m_Candidates[which];
    // Read before drawn base lines among the sources are let go of.
    DocumentControl* doc = Doc();
    if (doc == nullptr) {
        return true;
    }
    const std::vector<OffsetLine::SourceLook> looks = OffsetLine::ReadSources(*doc, chosen.nChain);
    Finish(chosen.row, looks, true);
    return true;
}

// Waits for the click on one of the two drawn sides. Cancel and F8 end the step without taking
// either; other keys are ignored.
bool ListOffsetMode::AllEvent(std::int16_t EvtId, const std::u16string& Str, double X, double Y) {
    if (EvtId == CommandEventId::Cancel) {
        return true;
    }
    if (EvtId == CommandEventId::Text) {
        return IsKey(Str, char16_t(119));
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    DocumentControl* doc = Doc();
    const std::vector<std::int32_t> picked = PickAt(X, Y, false, {OffsetLine::SelectLayer}, false);
    if (picked.empty() || doc == nullptr) {
        return false;
    }
    // Zoomed out, the pick's aperture can reach both sides: the side clicked on is the one
    // whose line runs nearest the click, never the one that happens to come last.
    int which = -1;
    // With side 0 running 3 from the click and side 1 running 8 from it, side 0 is taken whichever
    // is listed first. The distance counts from the first match on, when which is no longer -1.
    double nearest = 0.0;
    for (std::int32_t e : picked) {
        for (int c = 0; c < 2; ++c) {
            if (!Contains(m_Candidates[c].nElms, e)) {
                continue;
            }
            const double distance = DistanceTo(*doc, e, X, Y);
            if (which < 0 || distance < nearest) {
                which = c;
                nearest = distance;
            }
        }
    }
    doc->ClearSelect();
    if (which < 0) {
        return false;
    }
    return TakeCandidate(which);
}

// ---- Measured-figure source ----

bool ListOffsetMode::GatherLineEntry() {
    // Lets the user choose measured rows in a modal list, then searches the drawing for the lines
    // and arcs carrying them. The step ends at once when no row is chosen or the lines already
    // connect; otherwise it returns false and GatherLineEvent takes the clicks that thin them out.
    DocumentControl* doc = Doc();
    if (doc == nullptr) {
        return true;
    }
    std::int16_t recordNo = 0;
    // Stays 0 when the list is left in any way other than GatherSet, which ends the step below.
    std::int16_t count = 0;
    std::vector<std::int16_t> details;
    {
        frmCmdGatherViewEx rows;
        rows.Load();
        rows.SetGatherData(m_nRoomElm, true);
        rows.frmOffset->show();
        rows.frmOffset->raise();
        rows.cmdOffsetOK->setDefault(true);
        // Columns from the second on are locked, as the list serves here for choosing rows and not
        // for editing them.
        for (int col = 2; col <= rows.vaSpread->MaxCols(); ++col) {
            rows.vaSpread->SetColLock(col, true);
        }
        rows.ShowModal();
        if (rows.m_nExitCode == GatherExit::GatherSet) {
            std::int16_t opMode = 0;
            std::vector<std::u16string> parts, finishes, formulas;
            std::vector<std::int16_t> modes, items;
            std::vector<double> heights, factors;
            std::vector<std::int32_t> elements;
            count = rows.GetSelGatherInfo(recordNo, opMode, parts, finishes, modes, items,
                                          heights, factors, elements, details, formulas);
        }
        // The selection has to be read from the list before it is unloaded.
        rows.Unload();
    }
    if (count <= 0) {
        return true;
    }
    details.resize(static_cast<std::size_t>(count));
    for (std::int32_t e : doc->DrawElements()) {
        const std::int16_t type = doc->ElementType(e);
        if ((type != LineType && type != ArcType) || doc->GetUserAreaInt(e, 0) != recordNo) {
            continue;
        }
        // Once for every chosen row the figure carries, as the rows are counted.
        for (std::int16_t detail : details) {
            for (std::int32_t slot = 0; slot < 9; ++slot) {
                // A detail number of 0 is skipped, because it would match any slot that holds 0.
                // The break makes a row count once per element even if two slots carry it.
                if (detail != 0 && doc->GetUserAreaInt(e, slot * SlotSize + SlotDetail) == detail) {
                    AddSource(e);
                    break;
                }
            }
        }
    }
    if (SourcesConnect()) {
        return true;
    }
    mdlGeneral::SetPromptText(ExcludePrompt);
    m_nPNum = 0;
    FocusDrawing();
    return false;
}

// Tells whether the sources form one chain using all of them: five lines of which four connect do
// not pass. An empty list counts as connected, so the step can end when nothing is left to thin
// out.
bool ListOffsetMode::SourcesConnect() {
    DocumentControl* doc = Doc();
    if (doc == nullptr || m_nSrcElms.empty()) {
        return true;
    }
    std::int16_t chained = 0;
    std::vector<std::int32_t> chain;
    const auto n = static_cast<std::int16_t>(m_nSrcElms.size());
    return mdlGatherCommon::ChainLines(*doc, n, m_nSrcElms, chained, chain, true) && chained == n;
}

// Each click removes source lines, Enter ends the step once the rest connect, and Cancel restores
// the sources and ends it too.
bool ListOffsetMode::GatherLineEvent(std::int16_t EvtId, const std::u16string& Str, double X,
                                     double Y) {
    DocumentControl* doc = Doc();
    if (doc == nullptr) {
        return true;
    }
    if (EvtId == CommandEventId::Point) {
        const std::vector<std::int32_t> picked = PickAt(X, Y, false, {}, true);
        if (picked.empty()) {
            return false;
        }
        for (std::int32_t e : picked) {
            const auto it = std::find(m_nSrcElms.begin(), m_nSrcElms.end(), e);
            // The pick can also reach takeoff lines that are not sources; those are left alone.
            if (it == m_nSrcElms.end()) {
                continue;
            }
            const std::int32_t excluded[] = {e};
            OffsetLine::UnmarkElm(*doc, excluded);
            // Erasing makes the iterator invalid, so each picked element is looked up anew.
            m_nSrcElms.erase(it);
        }
        doc->ClearSelect();
        doc->ReDraw();
        return false;
    }
    if (EvtId == CommandEventId::Cancel) {
        RestoreSources();
        doc->ReDraw();
        return true;
    }
    if (EvtId == CommandEventId::Text && IsKey(Str, char16_t(13))) {
        if (SourcesConnect()) {
            return true;
        }
        forms::MsgBox(NotConnected, forms::vbOKOnly, u"エラー");
        // The message takes the focus; it is returned to the drawing so that the user can go on
        // excluding lines.
        FocusDrawing();
    }
    return false;
}
