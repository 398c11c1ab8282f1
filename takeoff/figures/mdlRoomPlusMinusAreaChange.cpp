// The room area change helpers: the layer brackets, the work state of the room being changed
// with its outline walk and point tests, the region's point row, and the side numbers, side
// lengths, perimeter formula and corrected lengths of room outlines.
#include "figures/mdlRoomPlusMinus.h"

#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonOrder.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ElementError.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace mdlRoomPlusMinus {

// The lists start with one zero entry and counts of 0, the same shape ResetOutlineWork restores.
// The counts, not the list sizes, say how many entries are in use, so a loop over these lists must
// stop at the count and leave the spare entry out.
std::vector<double> g_dRoomPosX(1);
std::vector<double> g_dRoomPosY(1);
std::int16_t g_nRoomPosCnt = 0;
std::vector<std::int32_t> g_lngRoomElm(1);
std::int16_t g_nRoomElmCnt = 0;
std::int32_t g_lngStartElm = 0;
std::int16_t g_nEditRoomRecNo = 0;
std::int16_t g_nAreaKind = 0;
bool g_bOnRoomVertex = false;

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

constexpr std::int16_t LineType = 2;
constexpr std::int16_t PolylineRubber = 8;
// A point this close to a vertex in x and in y lies on it.
constexpr double VertexTolerance = 0.01;
// A stored side length at or below this is no correction.
constexpr double NoSideCorrection = 0.01;
constexpr std::int16_t FamilySize = 30;

// Null while no view form is set. The routines that call it test for that first and return before
// touching the document or any state.
frmCADView* ViewForm() {
    return mdlCmdManager::State().ViewForm;
}

// The zero defaults let a caller write Segment{n} to set the number alone; the coordinates stay 0
// until GetLineData fills them.
struct Segment {
    std::int32_t number = 0;
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};

// Called before a read that depends on the element, so that a bad number raises ElementError with
// its description instead of giving a value nobody can rely on.
void RequireElement(DocumentControl& doc, std::int32_t number, const char* what) {
    if (!doc.ElementExists(number)) {
        throw ElementError(what, number);
    }
}

bool IsLine(DocumentControl& doc, std::int32_t number) {
    return doc.ElementType(number) == LineType;
}

// The entries of a list a count names, never more than the list holds.
std::size_t Entries(std::int32_t count, std::size_t size) {
    // A negative count is raised to 0 before the cast, because as an unsigned size it would turn
    // into a huge number. With a list of 3 entries, a count of 5 gives 3 and a count of -1 gives
    // 0.
    return std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int32_t>(count, 0)), size);
}

// The line's corrected length (Double 2239 of the first takeoff slot).
double CorrectedLength(DocumentControl& doc, std::int32_t number) {
    // Only the bytes of this field are read, so the double sits at offset 0 of the range and not
    // at its position in the element. The value is in drawing units; GetRoomSideLengths divides it
    // by 1000 for metres.
    return doc.ReadElementRange(number, T::dLength.Position, T::dLength.Width).GetDouble(0);
}

// The counterpart of CorrectedLength: the double goes to offset 0 of a fresh buffer, and the
// field's position is given to the write instead.
void WriteCorrectedLength(DocumentControl& doc, std::int32_t number, double length) {
    UserAreaBytes value;
    value.SetDouble(0, length);
    doc.WriteElementBytes(number, T::dLength.Position, value.Bytes());
}

// The pick at the single point: the control's aperture decides what lies there.
std::int32_t PickAt(DocumentControl& doc, double x, double y) {
    // Callers take a result above 0 as a hit and then go through SelectElements for the lines they
    // want, so the selection the pick leaves matters as much as the number returned.
    return mdlCommon::PickNearestFirst(doc, x, y, 0);
}

// Fixed points 1 to n of the rubber band from the first n points of the row.
void SetRowFixedPoints(VelmoraAccess& vm, std::int16_t count, const std::vector<double>& xs,
                       const std::vector<double>& ys) {
    // The control counts its fixed points from 1 and the row from 0, so row entry 0 becomes fixed
    // point 1. The shorter of the two lists limits the loop.
    const std::size_t n = Entries(count, std::min(xs.size(), ys.size()));
    for (std::size_t i = 0; i < n; ++i) {
        vm.SetFixedPoint(static_cast<std::int16_t>(i + 1), xs[i], ys[i]);
    }
}

} // namespace

void ResetOutlineWork() {
    g_dRoomPosX.assign(1, 0.0);
    g_dRoomPosY.assign(1, 0.0);
    g_nRoomPosCnt = 0;
    g_lngRoomElm.assign(1, 0);
    g_nRoomElmCnt = 0;
    g_bOnRoomVertex = false;
}

void ResetModuleState() {
    ResetOutlineWork();
    g_lngStartElm = 0;
    g_nEditRoomRecNo = 0;
    g_nAreaKind = 0;
}

// ---- Layer brackets ----

void PushAttrAndSetLayer(const std::u16string& sLayerName) {
    frmCADView* form = ViewForm();
    if (form == nullptr) {
        return;
    }
    DocumentControl& doc = form->Document();
    // The push comes first so that the caller's PopAttr brings back the layers as they were before
    // the reset. The named layer is set last, since the reset would otherwise undo it. Without a
    // view form nothing is pushed.
    doc.PushAttr();
    mdlDevelopTools::ResetLayerStates();
    doc.SetLayerNameInfo(sLayerName, true, true, true);
}

void SetFamilyLayersSelectable(const std::u16string& sFamily) {
    frmCADView* form = ViewForm();
    if (form == nullptr) {
        return;
    }
    DocumentControl& doc = form->Document();
    doc.PushAttr();
    // The count layers are the preset, so a text that differs from "Area" or "Length" even in case
    // ends up there.
    std::u16string (*nameOf)(std::int16_t) = &mdlDevelopTools::GetPartLayerName;
    if (sFamily == u"Area") {
        nameOf = &mdlDevelopTools::GetAreaLayerName;
    } else if (sFamily == u"Length") {
        nameOf = &mdlDevelopTools::GetLengthLayerName;
    }
    for (std::int16_t set = 0; set < FamilySize; ++set) {
        const std::u16string name = nameOf(set);
        std::int16_t layer = 0;
        bool active = false;
        bool visible = false;
        bool selectable = false;
        // A layer the drawing lacks reads as all false, and the write then finds nothing.
        doc.GetLayerNameInfo(name, layer, active, visible, selectable);
        // The visible state just read is passed for both visible and selectable: visibility stays
        // as it was and selectability follows it.
        doc.SetLayerNameInfo(name, false, visible, visible);
    }
}

// ---- The room's outline ----

void LoadRoomOutline(std::int32_t lngRoomElm) {
    frmCADView* form = ViewForm();
    if (form == nullptr) {
        return;
    }
    DocumentControl& doc = form->Document();
    // Raises before any of the work state is touched, so a bad number leaves the previous outline
    // in place.
    RequireElement(doc, lngRoomElm, "room element");
    const std::int16_t recNo = doc.GetUserAreaInt(lngRoomElm, R::nRecNum.Position);
    const std::int16_t roomLayer = mdlDevelopTools::LayerNoOfName(doc, u"Room");
    if (roomLayer < 0) {
        return;
    }
    std::vector<Segment> lines;
    for (std::int32_t n : doc.LayerElements(roomLayer)) {
        Segment s{n};
        // The record number ties a line to its room. Coordinates are read last, only for lines
        // that have passed the other two tests.
        if (IsLine(doc, n) && doc.GetUserAreaInt(n, R::nRecNum.Position) == recNo &&
            doc.GetLineData(n, s.x1, s.y1, s.x2, s.y2)) {
            lines.push_back(s);
        }
    }
    if (lines.empty()) {
        return;
    }

    // From the first line's start point round to its end point. Every line is taken at most
    // once: an outline that branches or loops back on itself ends the walk instead of
    // sending it round for ever.
    const Segment& first = lines.front();
    // The walk leaves from the start of the first line, away from that line, and closes at its
    // end. If the first line runs (0,0) to (4,0) in a 4 by 3 room, the ring becomes (0,0), (0,3),
    // (4,3), (4,0), and the numbers are the first line, then the lines at x 0, y 3 and x 4. That
    // is why entry 0 is the line from the last vertex back to vertex 0.
    std::vector<double> xs{first.x1};
    std::vector<double> ys{first.y1};
    std::vector<std::int32_t> numbers{first.number};
    std::vector<bool> taken(lines.size(), false);
    // Without this the first line would match its own start point, and the walk would close at
    // once with two vertices.
    taken[0] = true;
    double atX = first.x1;
    double atY = first.y1;
    // The counts are 16-bit, so the walk stops at 32767 vertices and the cast below cannot
    // overflow.
    constexpr std::size_t MaxVertices = std::numeric_limits<std::int16_t>::max();
    bool closed = false;
    while (!closed && xs.size() < MaxVertices) {
        bool found = false;
        for (std::size_t i = 0; i < lines.size() && !found; ++i) {
            const Segment& s = lines[i];
            if (taken[i]) {
                continue;
            }
            double nextX = 0.0;
            double nextY = 0.0;
            // A line may be drawn in either direction: whichever end meets the current point, the
            // other end becomes the next vertex.
            if (s.x1 == atX && s.y1 == atY) {
                nextX = s.x2;
                nextY = s.y2;
            } else if (s.x2 == atX && s.y2 == atY) {
                nextX = s.x1;
                nextY = s.y1;
            } else {
                continue;
            }
            taken[i] = true;
            found = true;
            xs.push_back(nextX);
            ys.push_back(nextY);
            numbers.push_back(s.number);
            // Reaching the end point of the first line completes the ring. That point is already
            // stored as the last vertex, so vertex 0 is not repeated.
            closed = nextX == first.x2 && nextY == first.y2;
            atX = nextX;
            atY = nextY;
        }
        if (!found) {
            break;
        }
    }

    // Each step adds one vertex and one line number, so a single count serves both lists.
    const auto count = static_cast<std::int16_t>(xs.size());
    // The shared state is replaced only now, after the walk is finished. The spare entries are
    // added after the count is taken and are not part of it.
    g_dRoomPosX = std::move(xs);
    g_dRoomPosY = std::move(ys);
    g_lngRoomElm = std::move(numbers);
    g_dRoomPosX.push_back(0.0);
    g_dRoomPosY.push_back(0.0);
    g_lngRoomElm.push_back(0);
    g_nRoomPosCnt = count;
    g_nRoomElmCnt = count;
}

// ---- Point tests ----

bool CheckStartOnRoomLine(double dX, double dY, std::int32_t lngRoomElm) {
    frmCADView* form = ViewForm();
    if (form == nullptr) {
        return false;
    }
    DocumentControl& doc = form->Document();
    mdlDevelopTools::SelectModeGuard mode(doc);
    // A click that hits nothing returns here, before the room element is checked, so a bad room
    // number raises only when something was picked.
    if (PickAt(doc, dX, dY) <= 0) {
        return false;
    }
    RequireElement(doc, lngRoomElm, "room element");
    const std::int16_t recNo = doc.GetUserAreaInt(lngRoomElm, R::nRecNum.Position);
    // The selection comes nearest the click first: the first of the room's lines is the side
    // clicked (a wide aperture also takes in the side meeting it at a corner).
    bool found = false;
    for (std::int32_t n : doc.SelectElements()) {
        if (!IsLine(doc, n) || doc.GetUserAreaInt(n, R::nRecNum.Position) != recNo) {
            continue;
        }
        found = true;
        g_lngStartElm = n;
        g_nEditRoomRecNo = recNo;
        const std::u16string storey = doc.ReadElementStr(n, R::sStair.Position);
        // "ZZ" and "GG" are markers in the storey field and not storeys, so they set the area kind
        // and leave the current storey alone. Any other text, an empty one included, counts as an
        // inside room and becomes the current storey.
        if (runtime::TextEquals(storey, u"ZZ")) {
            g_nAreaKind = 1;
        } else if (runtime::TextEquals(storey, u"GG")) {
            g_nAreaKind = 2;
        } else {
            g_nAreaKind = 0;
            CurrentRoomValues.sStair = storey;
        }
        break;
    }
    return found;
}

bool SnapToRoomLine(double& dX, double& dY) {
    frmCADView* form = ViewForm();
    if (form == nullptr) {
        return false;
    }
    DocumentControl& doc = form->Document();
    mdlDevelopTools::SelectModeGuard mode(doc);
    // The old selection is dropped so that the loop below sees only what this pick finds.
    doc.ClearSelect();
    {
        mdlCommon::AttrScope attributes(doc);
        doc.SetLayerNameInfo(u"Room", false, true, true);
        PickAt(doc, dX, dY);
    }
    bool found = false;
    for (std::int32_t n : doc.SelectElements()) {
        // The room comes from g_nEditRoomRecNo, which CheckStartOnRoomLine sets; that must have
        // succeeded for the room being changed before this is called.
        if (!IsLine(doc, n) || doc.GetUserAreaInt(n, R::nRecNum.Position) != g_nEditRoomRecNo) {
            continue;
        }
        // Each further line starts from the point the one before moved it to.
        double footX = dX;
        double footY = dY;
        // The foot point is preset to the current point, so the point stays where it is should the
        // call leave its outputs unwritten.
        form->Velmora().GetOnPointElm(n, dX, dY, footX, footY);
        dX = footX;
        dY = footY;
        found = true;
    }
    doc.ReDraw();
    return found;
}

bool IsRoomVertex(double dX, double dY) {
    g_bOnRoomVertex = false;
    // Going by the count keeps the spare (0, 0) entry out of the test; otherwise a point at the
    // origin would pass for a vertex.
    const std::size_t n = Entries(g_nRoomPosCnt, std::min(g_dRoomPosX.size(), g_dRoomPosY.size()));
    for (std::size_t i = 0; i < n; ++i) {
        // Both differences must be below the tolerance. For a vertex at x 100, a point at x
        // 100.009 can match and one at x 100.02 cannot.
        if (std::abs(dX - g_dRoomPosX[i]) < VertexTolerance &&
            std::abs(dY - g_dRoomPosY[i]) < VertexTolerance) {
            g_bOnRoomVertex = true;
            return true;
        }
    }
    return false;
}

bool IsPointOnRoomLine(std::int16_t nRoomRecNo, double dX, double dY, double& dXP, double& dYP) {
    frmCADView* form = ViewForm();
    if (form == nullptr) {
        return false;
    }
    DocumentControl& doc = form->Document();
    if (PickAt(doc, dX, dY) <= 0) {
        return false;
    }
    for (std::int32_t n : doc.SelectElements()) {
        if (IsLine(doc, n) && doc.GetUserAreaInt(n, R::nRecNum.Position) == nRoomRecNo) {
            // The outputs are written only here, for the first matching line in the selection;
            // later lines are not looked at.
            form->Velmora().GetOnPointElm(n, dX, dY, dXP, dYP);
            return true;
        }
    }
    return false;
}

// ---- The region's point row ----

void AddRegionPoint(std::int16_t& nPointCnt, std::vector<double>& dPosX, std::vector<double>& dPosY,
                    double dX, double dY, bool bDropLast) {
    frmCADView* form = ViewForm();
    if (form == nullptr) {
        return;
    }
    VelmoraAccess& vm = form->Velmora();
    // A negative count is raised to 0 first, because the list sizes and indexes below are worked
    // out from it.
    nPointCnt = std::max<std::int16_t>(nPointCnt, 0);
    if (!bDropLast) {
        if (nPointCnt == std::numeric_limits<std::int16_t>::max()) {
            return; // a row that cannot grow keeps the points it has
        }
        vm.ResetRubber();
        ++nPointCnt;
        // One entry more than the count keeps the spare at the end. For the third point the count
        // is 3, the size 4, and the point goes to index 2. The resize also cuts off entries left
        // behind by dropped points, since dropping lowers the count but does not shrink the lists.
        const auto size = static_cast<std::size_t>(nPointCnt) + 1;
        dPosX.resize(size, 0.0);
        dPosY.resize(size, 0.0);
        dPosX[size - 2] = dX;
        dPosY[size - 2] = dY;
        SetRowFixedPoints(vm, nPointCnt, dPosX, dPosY);
        vm.SetRubber(PolylineRubber);
        mdlGeneral::SetPromptText(
            u"点列選択終了時はEnterを押してください。開始点と結び、図形を閉じます。");
        vm.ReDraw();
        form->Document().SetFocus();
        return;
    }

    // The row's rubber band is taken off before it is pushed again with one point fewer, so
    // that the control's stack holds one entry for the row however often a point is dropped.
    vm.ResetRubber();
    if (nPointCnt > 0) {
        --nPointCnt;
    }
    SetRowFixedPoints(vm, nPointCnt, dPosX, dPosY);
    const std::size_t last = Entries(nPointCnt, std::min(dPosX.size(), dPosY.size()));
    // The last point kept becomes the command's last point, in place of the one dropped. When the
    // row is empty the last point stays unchanged.
    if (last > 0) {
        mdlCmdManager::State().LastPointX = dPosX[last - 1];
        mdlCmdManager::State().LastPointY = dPosY[last - 1];
    }
    // The shortened band is set before the message box opens.
    vm.SetRubber(PolylineRubber);
    forms::MsgBox(u"点列の終点は部屋の線分上でなくてはなりません。", forms::vbOKOnly, u"Check");
}

// ---- Rectangular rooms ----

void NumberRectRoomSides(std::span<const std::int32_t> lngElm) {
    frmCADView* form = ViewForm();
    if (form == nullptr || lngElm.size() < 4) {
        return;
    }
    DocumentControl& doc = form->Document();
    Segment lines[4];
    bool isLine[4] = {};
    bool any = false;
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    // The first pass only collects the bounds of the lines. Sides can be matched only once all
    // four entries have been read, hence the second loop.
    for (std::size_t k = 0; k < 4; ++k) {
        Segment& s = lines[k];
        s.number = lngElm[k];
        RequireElement(doc, s.number, "room line");
        isLine[k] = doc.GetLineData(s.number, s.x1, s.y1, s.x2, s.y2);
        if (!isLine[k]) {
            continue; // only lines have corners to give
        }
        // The bounds start from the first line found, not from 0: for a room between x 5000 and x
        // 8000, a start at 0 would leave the smallest x at 0 and no corner would match.
        if (!any) {
            minX = maxX = s.x1;
            minY = maxY = s.y1;
            any = true;
        }
        minX = std::min({minX, s.x1, s.x2});
        maxX = std::max({maxX, s.x1, s.x2});
        minY = std::min({minY, s.y1, s.y2});
        maxY = std::max({maxY, s.y1, s.y2});
    }
    // The corners are ordered so that side j + 1 runs from corner j to the next one. In a room
    // from (0, 0) to (4000, 3000), the line between corner 1 (4000, 0) and corner 2 (4000, 3000)
    // gets side number 2, the side at the largest x.
    const double cornerX[4] = {minX, maxX, maxX, minX};
    const double cornerY[4] = {minY, minY, maxY, maxY};
    for (std::size_t k = 0; k < 4; ++k) {
        if (!isLine[k]) {
            continue;
        }
        const Segment& s = lines[k];
        for (std::size_t j = 0; j < 4; ++j) {
            const std::size_t next = (j + 1) % 4;
            // Exact comparison works because the corners are copies of the lines' own coordinates.
            // A line that covers only part of a side matches no pair of corners and gets no
            // number.
            const bool forward = s.x1 == cornerX[j] && s.y1 == cornerY[j] &&
                                 s.x2 == cornerX[next] && s.y2 == cornerY[next];
            const bool backward = s.x2 == cornerX[j] && s.y2 == cornerY[j] &&
                                  s.x1 == cornerX[next] && s.y1 == cornerY[next];
            if (forward || backward) {
                UserAreaBytes side;
                side.SetInt(0, static_cast<std::int16_t>(j + 1));
                doc.WriteElementBytes(s.number, R::nSideNo.Position, side.Bytes());
                break;
            }
        }
    }
}

std::int16_t GetSideNo(std::int32_t lngElmNo) {
    frmCADView* form = ViewForm();
    if (form == nullptr) {
        return 0;
    }
    DocumentControl& doc = form->Document();
    // A missing element raises an error here, so a result of 0 means an unnumbered line or no view
    // form.
    RequireElement(doc, lngElmNo, "room line");
    return doc.GetUserAreaInt(lngElmNo, R::nSideNo.Position);
}

void GetRoomSideLengths(frmCADView& frm, std::span<const std::int32_t> lngElm, std::int16_t nElmCnt,
                        std::array<double, 2>& dSide) {
    DocumentControl& doc = frm.Document();
    const auto lengthInMetres = [&doc](std::int32_t n) {
        // Both lengths are in drawing units before the division: a correction of 3640 gives 3.64
        // metres whatever the drawn length is. An element with neither a correction nor line data
        // raises ElementError.
        const double corrected = CorrectedLength(doc, n);
        if (corrected > NoSideCorrection) {
            return corrected / 1000.0;
        }
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        if (!doc.GetLineData(n, x1, y1, x2, y2)) {
            throw ElementError("room line", n);
        }
        return doc.Get2PDist(x1, y1, x2, y2) / 1000.0;
    };
    const std::size_t count = Entries(nElmCnt, lngElm.size());
    for (std::size_t k = 0; k < count; ++k) {
        const std::int32_t n = lngElm[k];
        const std::int16_t side = doc.GetUserAreaInt(n, R::nSideNo.Position);
        if (side == 1 || side == 3) {
            dSide[0] = lengthInMetres(n);
            // The walk ends only when the other entry is filled too. With sides in the order 1, 2,
            // 3, 4 it stops after side 2; in the order 1, 3, 2, 4 side 3 overwrites side 1 before
            // side 2 ends it. An entry the caller left above 0 counts as filled, so both should be
            // 0 on entry.
            if (dSide[1] > 0.0) {
                break;
            }
        } else if (side == 2 || side == 4) {
            dSide[1] = lengthInMetres(n);
            if (dSide[0] > 0.0) {
                break;
            }
        }
    }
}

// ---- A new outline after a merge or cut ----

void MakeOutlineLengthFormula(std::int16_t nLastIdx, std::span<const std::int32_t> lngElm) {
    frmCADView* form = ViewForm();
    if (form == nullptr) {
        return;
    }
    DocumentControl& doc = form->Document();
    // A negative last index passes this test and skips the loop, so the formula is then set to
    // empty text.
    if (nLastIdx >= 0 && static_cast<std::size_t>(nLastIdx) >= lngElm.size()) {
        return; // the list ends before the last entry named
    }
    const std::int16_t decimals =
        ReadInt(doc.ReadDrawingArea(), DrawingSettingsArea::LengthDecimals);
    std::u16string formula;
    // The index is wider than nLastIdx, so it can step past a last index of 32767 without
    // overflowing.
    for (std::int32_t i = 0; i <= nLastIdx; ++i) {
        double length = 0.0;
        if (!mdlCommon::GetSegmentLength(doc, lngElm[static_cast<std::size_t>(i)], length)) {
            return;
        }
        const std::u16string term = mdlCommon::FormatDecimal(length / 1000.0, decimals);
        // An empty term means the length could not be formatted with these decimals. With 2
        // decimals, lengths of 3640 and 2730 give "3.64+2.73".
        if (term.empty()) {
            return;
        }
        if (i > 0) {
            formula += u'+';
        }
        formula += term;
    }
    // Stored only when every term has been built, so the early returns above leave no
    // half-finished formula.
    CurrentRoomValues.sFormulaLength = formula;
}

void CopyCorrectedLength(frmCADView& frm, std::int32_t lngElmNo,
                         std::span<const std::int32_t> lngOldElm, std::int16_t nOldCnt) {
    DocumentControl& doc = frm.Document();
    Segment line{lngElmNo};
    // A missing element or one that is not a line is passed over quietly here and in the loop,
    // without the ElementError other routines raise.
    if (!doc.ElementExists(lngElmNo) || !IsLine(doc, lngElmNo) ||
        !doc.GetLineData(lngElmNo, line.x1, line.y1, line.x2, line.y2)) {
        return;
    }
    const std::size_t count = Entries(nOldCnt, lngOldElm.size());
    for (std::size_t k = 0; k < count; ++k) {
        Segment old{lngOldElm[k]};
        if (!doc.ElementExists(old.number) || !IsLine(doc, old.number) ||
            !doc.GetLineData(old.number, old.x1, old.y1, old.x2, old.y2)) {
            continue;
        }
        // The second half compares with the ends swapped, because a redrawn line may run the
        // opposite way. The coordinates must be equal exactly; there is no tolerance.
        const bool same =
            (line.x1 == old.x1 && line.y1 == old.y1 && line.x2 == old.x2 && line.y2 == old.y2) ||
            (line.x1 == old.x2 && line.y1 == old.y2 && line.x2 == old.x1 && line.y2 == old.y1);
        if (!same) {
            continue;
        }
        const double corrected = CorrectedLength(doc, old.number);
        // An old line in the same place without a correction does not end the search; a later one
        // with the same ends may still supply the length. If none does, the new line is not
        // written to.
        if (corrected > 0.0) {
            WriteCorrectedLength(doc, lngElmNo, corrected);
            return;
        }
    }
}

} // namespace mdlRoomPlusMinus
