// Grab sets: numbering, element handles, drawing and hit testing of handles, the pointer over
// them, selection with its feedback, the update of element sets, and the mouse protocol that
// ties selection and update to the host's grab events. The frame kinds live in FrameGrab.cpp.
#include "view/CGrabPoints.h"

#include "geometry/GeomTolerance.h"

#include "view/CElementDrag.h"
#include "view/FrameGrab.h"

#include "model/CDrawDatabase.h"
#include "model/CDrawElement.h"
#include "model/FiniteExtent.h"

#include "draw/CDrawSettings.h"
#include "draw/CRubberBand.h"
#include "draw/DrawPrimitives.h"
#include "draw/ViewTransform.h"

#include "platform/gdi/DeviceContext.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Runs a grab from press to update. OnLeftButtonDown lets SelectGrabPoint hit-test the handles in
// device pixels and start a drag image, a rubber band or the marker; a later press, release or
// FixGrabPointPosAt goes to CompleteMove, which asks the host, snaps the point and calls
// FixGrabPointPos to change the element or frame. Handles are kept in world coordinates and
// converted whenever they are drawn or hit. The selection is a set number plus a handle index, and
// m_DragMode says which feedback is running, so that feedback must be stopped before either is
// cleared.
constexpr gdi::ColorRef OutlineColor = gdi::Rgb(128, 128, 128);
constexpr gdi::ColorRef FrameColor = gdi::Rgb(200, 200, 200);
constexpr gdi::ColorRef BlueColor = gdi::Rgb(100, 100, 255);
constexpr gdi::ColorRef GreenColor = gdi::Rgb(100, 255, 100);

// Cursor table entries.
constexpr int CursorPlain = 1;
constexpr int CursorArrow = 2;
constexpr int CursorSizeAll = 7;
constexpr int CursorSizeNWSE = 9;
constexpr int CursorSizeNESW = 10;
constexpr int CursorSizeWE = 11;
constexpr int CursorSizeNS = 12;
constexpr int CursorRotate = 13;

// Pixels from a handle's centre to its edge. HitTest uses it as its reach and SnapToGrabPoint
// doubles it.
int HandleHalfSize() {
    return CurrentDrawSettings ? CurrentDrawSettings->m_GrabPointSize : 0;
}

bool ToDevice(double x, double y, std::int32_t& px, std::int32_t& py) {
    return WorldToDevice(x, y, &px, &py) != 0;
}

enum class HandleShape { Square, Circle };
enum class HandleFill { Background, Blue, Green };

// Shape and fill of a handle code; false for codes that are never drawn.
bool HandleLook(std::uint8_t code, HandleShape& shape, HandleFill& fill) {
    if (code > GrabCode::LastDrawn) {
        return false;
    }
    shape = HandleShape::Square;
    fill = HandleFill::Background;
    switch (code) {
    case GrabCode::Move:
        fill = HandleFill::Blue;
        break;
    case GrabCode::RotationCentre:
        shape = HandleShape::Circle;
        fill = HandleFill::Blue;
        break;
    case GrabCode::RotateTopLeft:
    case GrabCode::RotateBottomLeft:
    case GrabCode::RotateBottomRight:
    case GrabCode::RotateTopRight:
        shape = HandleShape::Circle;
        fill = HandleFill::Green;
        break;
    case GrabCode::ArcStart:
    case GrabCode::ArcEnd:
        fill = HandleFill::Green;
        break;
    default:
        break;
    }
    return true;
}

// The directional cursor of a folded angle in [0, pi].
int DirectionCursor(double e) {
    // The limits are pi/8, 3pi/8, 5pi/8 and 7pi/8, so a cursor serves directions up to 22.5
    // degrees from its own. An angle of 0.785 (45 degrees) gives NESW, and one close to pi gives
    // WE again, being nearly the same line as 0.
    if (e > 2.748893571891069 || e <= 0.39269908169872414) {
        return CursorSizeWE;
    }
    if (e <= 1.1780972450961724) {
        return CursorSizeNESW;
    }
    if (e <= 1.9634954084936207) {
        return CursorSizeNS;
    }
    return CursorSizeNWSE;
}

} // namespace

CGrabPoints::CGrabPoints(GrabEvents* events) : m_Events(events) {}

CGrabPoints::~CGrabPoints() = default;

// Links may be null. Without a database SetGrabPoint makes no set; without a drag or rubber band a
// handle can still be selected, but no image follows the pointer.
void CGrabPoints::SetLinks(CDrawDatabase* database, CElementDrag* drag, CRubberBand* rubber) {
    m_Database = database;
    m_Drag = drag;
    m_Rubber = rubber;
}

const GrabSet* CGrabPoints::GetSet(int i) const {
    return i >= 0 && i < GetSetCount() ? m_Sets[static_cast<std::size_t>(i)].get() : nullptr;
}

GrabSet* CGrabPoints::SelectedSet() {
    if (!IsGrabSelect()) {
        return nullptr;
    }
    // The set is looked up by number because positions in m_Sets shift when a set is removed. A
    // number that is no longer present gives null.
    const int index = FindGrabSet(static_cast<std::int16_t>(m_SelectedSet));
    return index < 0 ? nullptr : m_Sets[static_cast<std::size_t>(index)].get();
}

const GrabSet* CGrabPoints::SelectedSet() const {
    return const_cast<CGrabPoints*>(this)->SelectedSet();
}

// ---- Numbering ----

std::int16_t CGrabPoints::GetFreeGrabId() const {
    // Finds the smallest free number: with sets 1, 2 and 4 present the result is 3. Slot 0 stays
    // unused, since a number of 0 means not yet numbered.
    std::vector<bool> used(static_cast<std::size_t>(MaxSetNumber) + 1, false);
    for (const auto& set : m_Sets) {
        if (set->m_Number >= 1 && set->m_Number <= MaxSetNumber) {
            used[static_cast<std::size_t>(set->m_Number)] = true;
        }
    }
    for (std::int16_t n = 1; n <= MaxSetNumber; ++n) {
        if (!used[static_cast<std::size_t>(n)]) {
            return n;
        }
    }
    return -1;
}

int CGrabPoints::FindGrabSet(std::int16_t number) const {
    for (std::size_t i = 0; i < m_Sets.size(); ++i) {
        if (m_Sets[i]->m_Number == number) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::int16_t CGrabPoints::AppendSet(std::unique_ptr<GrabSet> set) {
    // The set joins the list with number 0, which GetFreeGrabId ignores, and is numbered
    // afterwards. When no number is free it is popped again, which destroys it, and the caller
    // gets -1.
    set->m_Number = 0;
    m_Sets.push_back(std::move(set));
    const std::int16_t number = GetFreeGrabId();
    if (number < 0) {
        m_Sets.pop_back();
        return -1;
    }
    m_Sets.back()->m_Number = number;
    return number;
}

void CGrabPoints::RemoveSetAt(std::size_t index) {
    m_Sets.erase(m_Sets.begin() + static_cast<std::ptrdiff_t>(index));
}

// ---- Sets over elements ----

std::int16_t CGrabPoints::SetGrabPoint(int flag, int count, std::span<const std::int32_t> numbers) {
    // Flag 0 makes the handles of a single element, so more than one number is refused before
    // anything is looked at.
    if (flag == 0 && count > 1) {
        return -1;
    }
    if (m_Database == nullptr) {
        return -1;
    }
    std::vector<std::int32_t> taken;
    const std::size_t n = count > 0 ? std::min(static_cast<std::size_t>(count), numbers.size()) : 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t number = numbers[i];
        if (number < 1 || number > m_Database->GetCount() ||
            m_Database->IsDeleted(ElementNumber{number})) {
            continue;
        }
        // An element already held by a set, or given twice, is dropped. With element 5 in a set,
        // the numbers 5, 7, 7 leave just 7.
        bool inSet = false;
        for (const auto& set : m_Sets) {
            for (const std::int32_t e : set->m_ElementNumbers) {
                inSet = inSet || e == number;
            }
        }
        for (const std::int32_t e : taken) {
            inSet = inSet || e == number;
        }
        if (!inSet) {
            taken.push_back(number);
        }
    }
    if (taken.empty()) {
        return -1;
    }
    std::int16_t result = -1;
    if (flag == 0) {
        CDrawElement* element = m_Database->GetElement(ElementNumber{taken.front()});
        auto set = std::make_unique<GrabSet>();
        set->m_Kind = GrabSet::ElementHandles;
        if (element != nullptr && element->GetGrabPoints(*set) != 0 && set->GetHandleCount() > 0) {
            // The set belongs to the element it was asked of, whatever the element wrote.
            set->m_ElementNumbers.assign(1, taken.front());
            result = AppendSet(std::move(set));
        }
    } else if (flag == 1 || flag == -1 || flag == 2) {
        result = MakeElementFrame(flag, taken);
    }
    DrawGrabPoints(1);
    return result;
}

int CGrabPoints::ResetGrabPoint(std::int16_t number) {
    if (m_Sets.empty()) {
        return 0;
    }
    // The erase draws the handles again in the background colour, so it has to run while the sets
    // still exist.
    EraseOnBoth();
    if (number != 0) {
        const int index = FindGrabSet(number);
        if (index >= 0) {
            RemoveSetAt(static_cast<std::size_t>(index));
        }
        if (number == m_SelectedSet && IsGrabSelect()) {
            // StopFeedback reads m_DragMode to know which image to remove, so it comes before the
            // mode is reset.
            StopFeedback();
            m_DragMode = DragNone;
            ClearSelection();
        }
        // The erase above covered all sets, not just the removed one, so the remaining sets are
        // drawn again.
        if (!m_Sets.empty()) {
            DrawGrabPoints(1);
        }
    } else {
        if (IsGrabSelect()) {
            StopFeedback();
        }
        m_Sets.clear();
        ClearSelection();
        m_DragMode = DragNone;
    }
    return 1;
}

int CGrabPoints::RemoveElement(std::int32_t number) {
    if (m_Busy != 0) {
        return 1;
    }
    for (std::size_t i = 0; i < m_Sets.size(); ++i) {
        GrabSet& set = *m_Sets[i];
        // A frame stays when one of its elements goes and merely loses the number; a set of
        // element handles is removed with its element.
        if (set.IsFrame()) {
            std::erase(set.m_ElementNumbers, number);
            continue;
        }
        if (set.m_Kind != GrabSet::ElementHandles || set.m_ElementNumbers.empty() ||
            set.m_ElementNumbers.front() != number) {
            continue;
        }
        EraseOnBoth();
        if (set.m_Number == m_SelectedSet) {
            ClearSelection();
        }
        RemoveSetAt(i);
        DrawGrabPoints(1);
        break;
    }
    return 1;
}

bool CGrabPoints::GetGrabPoint(std::int16_t number, std::int32_t& kind, std::int32_t& count,
                               int size, double* x, double* y) const {
    const int index = FindGrabSet(number);
    if (index < 0) {
        return false;
    }
    const GrabSet& set = *m_Sets[static_cast<std::size_t>(index)];
    // With null arrays or no size nothing is copied, yet kind and count are still reported. A set
    // of 8 handles asked with size 3 gives count 8 and three points, so a caller can ask for the
    // count first.
    const std::size_t room =
        (x != nullptr && y != nullptr && size > 0) ? static_cast<std::size_t>(size) : 0;
    kind = set.m_Kind;
    if (set.m_Kind == GrabSet::ElementHandles) {
        count = set.GetHandleCount();
        const std::size_t n = std::min(room, static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < n; ++i) {
            x[i] = set.m_X[i];
            y[i] = set.m_Y[i];
        }
    } else if (set.IsFrame()) {
        // A row pairs the two codes that can stand at one position, so the same lookup serves a
        // frame showing either its stretch or its rotation handles. The points come out as top
        // left, bottom left, bottom right, top right and centre.
        static constexpr std::uint8_t Codes[5][2] = {
            {GrabCode::TopLeft, GrabCode::RotateTopLeft},
            {GrabCode::BottomLeft, GrabCode::RotateBottomLeft},
            {GrabCode::BottomRight, GrabCode::RotateBottomRight},
            {GrabCode::TopRight, GrabCode::RotateTopRight},
            {GrabCode::Move, GrabCode::RotationCentre}};
        count = 5;
        for (std::size_t k = 0; k < 5 && k < room; ++k) {
            // A position for which the frame has no handle is reported as (0, 0). A sector's fifth
            // point is its centre, taken from the set and not from a handle.
            GeomPoint p{0.0, 0.0};
            if (k == 4 && set.IsSector()) {
                p = GeomPoint{set.m_CentreX, set.m_CentreY};
            } else {
                const int h = set.FindLastHandle(Codes[k][0], Codes[k][1]);
                if (h >= 0) {
                    p = set.HandlePoint(h);
                }
            }
            x[k] = p.x;
            y[k] = p.y;
        }
    } else {
        count = 0;
    }
    return true;
}

// ---- Drawing ----

int CGrabPoints::DrawGrabPoints(int show) {
    CDrawSettings* s = CurrentDrawSettings;
    if (s == nullptr) {
        return 1;
    }
    if (s->m_TargetDC != nullptr) {
        DrawGrabSets(show, *s->m_TargetDC);
    }
    // The back buffer gets the same shapes as the target, so the two stay in step when handles
    // appear or vanish.
    if (s->m_BackDC != nullptr) {
        DrawGrabSets(show, *s->m_BackDC);
    }
    return 1;
}

void CGrabPoints::EraseOnBoth() {
    DrawGrabPoints(0);
}

int CGrabPoints::DrawGrabSets(int show, gdi::DeviceContext& dc) {
    const CDrawSettings* s = CurrentDrawSettings;
    if (m_Sets.empty() || s == nullptr) {
        return 0;
    }
    const gdi::ColorRef back = s->PaletteColor(s->m_BackColor);
    const bool drawing = show != 0;
    // Erasing repeats the same shapes with pens and brushes in the background colour. Unlike the
    // XOR marker this does not bring back what lay beneath; that takes a repaint.
    const gdi::Pen outlinePen{gdi::PenStyle::Solid, 1, drawing ? OutlineColor : back};
    const gdi::Pen framePen{gdi::PenStyle::Solid, 1, drawing ? FrameColor : back};
    const gdi::Brush backBrush = gdi::Brush::SolidBrush(back);
    const gdi::Brush blueBrush = gdi::Brush::SolidBrush(drawing ? BlueColor : back);
    const gdi::Brush greenBrush = gdi::Brush::SolidBrush(drawing ? GreenColor : back);

    dc.SelectPen(framePen);
    // Outlines of all frames come before any handle, so that no outline runs across a handle.
    for (const auto& set : m_Sets) {
        if (set->IsFrame()) {
            DrawFrameOutline(*set, dc);
        }
    }

    const int h = s->m_GrabPointSize;
    dc.SelectPen(outlinePen);
    for (const auto& set : m_Sets) {
        // Going backwards puts the first handle of the list on top, the same one HitTest prefers
        // when several are equally near.
        for (int i = set->GetHandleCount() - 1; i >= 0; --i) {
            HandleShape shape = HandleShape::Square;
            HandleFill fill = HandleFill::Background;
            if (!HandleLook(set->m_HandleKinds[static_cast<std::size_t>(i)], shape, fill)) {
                continue;
            }
            std::int32_t px = 0;
            std::int32_t py = 0;
            const GeomPoint p = set->HandlePoint(i);
            if (!ToDevice(p.x, p.y, px, py)) {
                continue;
            }
            dc.SelectBrush(fill == HandleFill::Blue    ? blueBrush
                           : fill == HandleFill::Green ? greenBrush
                                                       : backBrush);
            if (shape == HandleShape::Square) {
                // The right and bottom edges are exclusive, hence the extra 1 that centres the
                // handle on its pixel. With h = 4 and px = 100 the call spans 96 to 105 and fills
                // 96 to 104, nine pixels.
                dc.Rectangle(px - h, py - h, px + h + 1, py + h + 1);
            } else {
                dc.Ellipse(px - h, py - h, px + h + 1, py + h + 1);
            }
        }
    }
    // Null objects replace the pen and brush made here, so that none of the local ones stays
    // selected in the context.
    dc.SelectPen(gdi::Pen::NullPen());
    dc.SelectBrush(gdi::Brush::NullBrush());
    return 1;
}

// ---- Hit testing and the pointer ----

bool CGrabPoints::HitTest(std::int32_t x, std::int32_t y, std::int16_t& number, int& setIndex,
                          int& handleIndex) const {
    const std::int64_t s = HandleHalfSize();
    // Of the handles within reach the nearest is hit, the first of them in list order when
    // several are as near: a press right on a handle takes that handle, not one beside it whose
    // square it also lies in (a move onto its own point would then move the other).
    bool found = false;
    std::int64_t best = 0;
    for (std::size_t k = 0; k < m_Sets.size(); ++k) {
        const GrabSet& set = *m_Sets[k];
        for (int i = 0; i < set.GetHandleCount(); ++i) {
            std::int32_t px = 0;
            std::int32_t py = 0;
            const GeomPoint p = set.HandlePoint(i);
            if (!ToDevice(p.x, p.y, px, py)) {
                continue;
            }
            const std::int64_t dx = std::llabs(std::int64_t{px} - x);
            const std::int64_t dy = std::llabs(std::int64_t{py} - y);
            // Both offsets must be within reach, then the smaller squared distance wins; the
            // strict comparison keeps the earlier handle on a tie. With a reach of 4, handles at
            // pixels 100 and 105 of a row and a press at 103, the offsets are 3 and 2, so the
            // second is hit. The 64-bit values keep differences and squares from overflowing.
            if (dx <= s && dy <= s && (!found || dx * dx + dy * dy < best)) {
                found = true;
                best = dx * dx + dy * dy;
                number = set.m_Number;
                setIndex = static_cast<int>(k);
                handleIndex = i;
            }
        }
    }
    return found;
}

int CGrabPoints::GetCursorIndex(std::int32_t x, std::int32_t y) const {
    std::int16_t number = 0;
    int setIndex = -1;
    int handleIndex = -1;
    if (!HitTest(x, y, number, setIndex, handleIndex)) {
        return -1;
    }
    const GrabSet& set = *m_Sets[static_cast<std::size_t>(setIndex)];
    const std::uint8_t cursor = set.m_CursorCodes[static_cast<std::size_t>(handleIndex)];
    switch (cursor) {
    case GrabCursorMove:
        return CursorSizeAll;
    case GrabCursorRotate:
        return CursorRotate;
    case GrabCursorCentre:
        return CursorArrow;
    case GrabCursorHorizontal:
    case GrabCursorVertical:
    case GrabCursorDiagonal1:
    case GrabCursorDiagonal2:
        break;
    default:
        return CursorPlain;
    }
    // Offsets of the directions from the frame's horizontal.
    static constexpr double Offsets[4] = {0.0, GeomPi / 2, GeomPi / 4, 3 * GeomPi / 4};
    double e = 0.0;
    if (set.m_Kind == GrabSet::BoxFrame || set.m_Kind == GrabSet::RotateFrame) {
        std::array<GeomPoint, 8> box{};
        ::GetHandleBox(set, box);
        const GeomPoint bl = box[HandleBox::BottomLeft];
        const GeomPoint br = box[HandleBox::BottomRight];
        // The switch above let through just the directional codes, which the subtraction turns
        // into an index into Offsets. The bottom edge gives the frame's own turn: at 30 degrees,
        // an offset of 45 degrees makes 75, which shows the NS cursor.
        e = GeomVectorAngle(GeomSub(br, bl)) + Offsets[cursor - 2];
    } else if (set.IsSector()) {
        // A sector has no common horizontal, so directions are taken from the radius through the
        // handle: along the tangent, along the radius, or between them. For a handle directly
        // right of the centre, r = (5, 0), the clockwise tangent is (0, -5), a vertical direction.
        const GeomPoint h = set.HandlePoint(handleIndex);
        const GeomPoint r{h.x - set.m_CentreX, h.y - set.m_CentreY};
        const GeomPoint clockwise{r.y, -r.x};
        const GeomPoint counter{-r.y, r.x};
        switch (cursor) {
        case GrabCursorHorizontal:
            e = GeomVectorAngle(clockwise);
            break;
        case GrabCursorVertical:
            e = GeomVectorAngle(r);
            break;
        case GrabCursorDiagonal1:
            e = GeomVectorAngle(clockwise) + GeomPi / 4;
            break;
        default:
            e = GeomVectorAngle(counter) + 3 * GeomPi / 4;
            break;
        }
    } else {
        e = Offsets[cursor - 2];
    }
    // Opposite directions share a cursor, so the angle is folded into the range DirectionCursor
    // expects. For example 350 + 135 = 485 degrees becomes 125, which gives NWSE.
    if (e > 2 * GeomPi) {
        e -= 2 * GeomPi;
    }
    if (e > GeomPi) {
        e -= GeomPi;
    }
    return DirectionCursor(e);
}

// ---- Selection ----

void CGrabPoints::GetPickPos(std::int32_t& x, std::int32_t& y) const {
    x = m_PickX;
    y = m_PickY;
}

void CGrabPoints::SetPickPos(std::int32_t x, std::int32_t y) {
    m_PickX = x;
    m_PickY = y;
}

void CGrabPoints::ClearSelection() {
    m_SelectedSet = -1;
    m_SelectedHandle = -1;
}

bool CGrabPoints::IsOntoSelectedHandle(double x, double y) const {
    double hx = 0.0;
    double hy = 0.0;
    // The comparison is exact, without tolerance: a point counts as the handle's own when it
    // carries the very same coordinates, and one that is a fraction off is a real move. With
    // nothing selected the answer is false.
    return GetSelectedPoint(hx, hy) && hx == x && hy == y;
}

bool CGrabPoints::GetSelectedPoint(double& x, double& y) const {
    const GrabSet* set = SelectedSet();
    if (set == nullptr || !set->IsHandleIndex(m_SelectedHandle)) {
        return false;
    }
    x = set->m_X[static_cast<std::size_t>(m_SelectedHandle)];
    y = set->m_Y[static_cast<std::size_t>(m_SelectedHandle)];
    return true;
}

int CGrabPoints::SelectGrabPoint(std::int32_t x, std::int32_t y) {
    // The raw pixel is kept for the button handlers, which compare later presses and releases with
    // it to tell a click in place from a move.
    m_PickX = x;
    m_PickY = y;
    std::int16_t number = 0;
    int setIndex = -1;
    int handleIndex = -1;
    if (!HitTest(x, y, number, setIndex, handleIndex)) {
        return 0;
    }
    m_SelectedSet = number;
    m_SelectedHandle = handleIndex;
    const GrabSet& set = *m_Sets[static_cast<std::size_t>(setIndex)];
    if (set.m_Kind == GrabSet::ElementHandles) {
        const std::uint8_t code = set.m_HandleKinds[static_cast<std::size_t>(handleIndex)];
        CDrawElement* element = nullptr;
        if (m_Database != nullptr && !set.m_ElementNumbers.empty()) {
            element = m_Database->GetElement(ElementNumber{set.m_ElementNumbers.front()});
        }
        // The Move handle carries the whole element as a drag image with the handle as base point,
        // unturned and at scale 1. For the other handles the element itself sets up the rubber
        // band that fits its shape.
        if (element != nullptr && code == GrabCode::Move) {
            const GeomPoint p = set.HandlePoint(handleIndex);
            if (m_Drag != nullptr) {
                m_Drag->SetDrag(1, set.m_ElementNumbers, p.x, p.y, 0.0, 1.0, 1.0, 0,
                                static_cast<std::int16_t>(Owner));
                m_DragMode = DragElement;
            }
        } else if (element != nullptr && m_Rubber != nullptr) {
            element->DrawGrabDrag(set, handleIndex, *m_Rubber);
            m_DragMode = DragRubber;
        }
    } else if (set.IsFrame()) {
        SelectFrameHandle(set, handleIndex);
        // In marker mode the handles stay on the screen, since the marker can snap to them. In the
        // other modes they are erased below for the duration of the drag.
        if (m_DragMode == DragMarker) {
            return 1;
        }
    }
    DrawGrabPoints(0);
    return 1;
}

void CGrabPoints::StopFeedback() {
    if (m_DragMode == DragRubber && m_Rubber != nullptr) {
        m_Rubber->ResetRubber(CurrentDrawSettings ? CurrentDrawSettings->m_TargetDC : nullptr,
                              Owner);
    } else if (m_DragMode == DragElement && m_Drag != nullptr) {
        // ResetDrag pops the top entry only if it has this owner, so a drag the host has put on
        // the stack is left alone.
        m_Drag->ResetDrag(static_cast<std::int16_t>(Owner));
    }
}

int CGrabPoints::FixGrabPointPos(std::int32_t devX, std::int32_t devY, double worldX, double worldY,
                                 std::int32_t& arcReversed, bool* appliedOut) {
    arcReversed = 0;
    if (m_DragMode == DragMarker) {
        // The marker is erased while the selection still stands, because MoveGrabMarker does
        // nothing without a selected rotation centre. The mode, too, is reset only after it has
        // served to choose the feedback to stop.
        MoveGrabMarker(0, 0, 0);
    } else {
        StopFeedback();
    }
    m_DragMode = DragNone;
    const int index = IsGrabSelect() ? FindGrabSet(static_cast<std::int16_t>(m_SelectedSet)) : -1;
    bool applied = false;
    // A handle moved onto its own point changes nothing: the element stays the very element
    // it was (its number, its place in the draw order) and the set stays as it is.
    if (index >= 0 && !IsOntoSelectedHandle(worldX, worldY)) {
        const auto setIndex = static_cast<std::size_t>(index);
        const GrabSet& set = *m_Sets[setIndex];
        if (set.IsHandleIndex(m_SelectedHandle)) {
            switch (set.m_Kind) {
            case GrabSet::ElementHandles:
                applied = FixElementSet(setIndex, m_SelectedHandle, worldX, worldY);
                break;
            case GrabSet::BoxFrame:
            case GrabSet::RotateFrame:
                applied = FixBoxFrame(setIndex, m_SelectedHandle, devX, devY, worldX, worldY);
                break;
            case GrabSet::Sector:
                applied = FixSector(setIndex, m_SelectedHandle, worldX, worldY);
                break;
            case GrabSet::SectorMiddleArc:
                applied =
                    FixSectorMiddleArc(setIndex, m_SelectedHandle, worldX, worldY, arcReversed);
                break;
            default:
                break;
            }
        }
    }
    m_DragMode = DragNone;
    // The selection ends whether or not the move took effect. The return value is 1 in both cases,
    // so appliedOut is what tells a caller whether something changed.
    ClearSelection();
    if (appliedOut != nullptr) {
        *appliedOut = applied;
    }
    return 1;
}

void CGrabPoints::BeginStepBeforeChange() {
    // Clearing the flag on the first call lets further changes of the same move share one undo
    // step. When FixGrabPointPos is called without CompleteMove setting the flag, no step is
    // opened here.
    if (m_StepPending && m_Database != nullptr) {
        m_Database->BeginCmd();
    }
    m_StepPending = false;
}

bool CGrabPoints::FixElementSet(std::size_t setIndex, int handleIndex, double x, double y) {
    // Both numbers are copied out now because the set holding them is destroyed before the element
    // is replaced.
    const std::int16_t oldNumber = m_Sets[setIndex]->m_Number;
    const std::int32_t elementNumber =
        m_Sets[setIndex]->m_ElementNumbers.empty() ? 0 : m_Sets[setIndex]->m_ElementNumbers[0];
    CDrawElement* element =
        m_Database != nullptr ? m_Database->GetElement(ElementNumber{elementNumber}) : nullptr;
    std::unique_ptr<CDrawElement> moved;
    if (element != nullptr) {
        moved = element->MoveGrabPoint(*m_Sets[setIndex], handleIndex, x, y);
    }
    // A move that leaves the element as it was (a handle the element keeps where it is) is no
    // update: the element keeps its number and its handles.
    if (moved && WritesSameRecord(*moved, *element)) {
        DrawGrabPoints(1);
        return false;
    }
    // The old set must go before SetGrabPoint builds the new one. From here a refused move or a
    // result without finite extent leaves the element alone, but its handles are gone.
    RemoveSetAt(setIndex);
    if (!moved || !HasFiniteExtent(*moved)) {
        DrawGrabPoints(1);
        return false;
    }
    const ElementIndex oldIndex = ToIndex(ElementNumber{elementNumber});
    // A changed element is deleted and added as a new one, so its place in the selection is read
    // beforehand and given to the new number afterwards.
    const bool wasSelected = m_Database->IsSelectedIndex(oldIndex);
    BeginStepBeforeChange();
    const std::int32_t deleted[1] = {elementNumber};
    m_Database->Delete(deleted);
    // AddElement takes ownership and leaves moved empty, so the plain pointer is kept to read the
    // new element's number.
    CDrawElement* added = moved.get();
    m_Database->AddElement(std::move(moved));
    const std::int32_t newNumber = added->GetElementNumber();
    if (wasSelected) {
        m_Database->AddSelect(ElementNumber{newNumber});
    }
    const std::int32_t numbers[1] = {newNumber};
    // The handles are built afresh from the changed element, and the set gets the smallest free
    // number at first. If sets 2 and 3 exist and 3 is updated, the new set starts as 1 and is then
    // renumbered to 3.
    const std::int16_t made = SetGrabPoint(0, 1, numbers);
    if (made > 0) {
        // The host's set number stays valid across the update.
        m_Sets[static_cast<std::size_t>(FindGrabSet(made))]->m_Number = oldNumber;
    }
    return true;
}

// ---- The rotation-centre marker and snapping to handles ----

bool CGrabPoints::SnapToGrabPoint(std::int32_t& x, std::int32_t& y, double& worldX,
                                  double& worldY) const {
    const GrabSet* set = SelectedSet();
    if (set == nullptr) {
        return false;
    }
    // Snapping reaches twice as far as hitting, and the limit itself is excluded: with a half size
    // of 4, a handle 7 pixels away attracts the point and one 8 away does not. The first handle in
    // list order within reach is taken, not the nearest.
    const std::int64_t reach = 2 * std::int64_t{HandleHalfSize()};
    for (int i = 0; i < set->GetHandleCount(); ++i) {
        // The rotation centre is the handle being moved when the marker runs, so it is left out;
        // otherwise it would pull the marker back to where it started.
        if (set->m_HandleKinds[static_cast<std::size_t>(i)] == GrabCode::RotationCentre) {
            continue;
        }
        const GeomPoint p = set->HandlePoint(i);
        std::int32_t px = 0;
        std::int32_t py = 0;
        if (!ToDevice(p.x, p.y, px, py)) {
            continue;
        }
        if (std::llabs(std::int64_t{px} - x) < reach && std::llabs(std::int64_t{py} - y) < reach) {
            x = px;
            y = py;
            worldX = p.x;
            worldY = p.y;
            return true;
        }
    }
    return false;
}

void CGrabPoints::DrawGrabMarker(std::int32_t x, std::int32_t y) {
    CDrawSettings* s = CurrentDrawSettings;
    if (s == nullptr || s->m_TargetDC == nullptr) {
        return;
    }
    gdi::DeviceContext& dc = *s->m_TargetDC;
    const int h = s->m_GrabPointSize;
    // In XOR mode the same call draws the marker and, repeated at the same pixel, removes it. The
    // null brush leaves the inside of the circle untouched.
    dc.SetRop2(gdi::RasterOp::XorPen);
    dc.SetBkMode(gdi::BkMode::Transparent);
    dc.SelectBrush(gdi::Brush::NullBrush());
    dc.SelectPen(gdi::Pen{gdi::PenStyle::Solid, 1, OutlineColor});
    dc.Ellipse(x - h, y - h, x + h + 1, y + h + 1);
    dc.SelectPen(gdi::Pen::NullPen());
    dc.SetRop2(gdi::RasterOp::CopyPen);
}

int CGrabPoints::MoveGrabMarker(int show, std::int32_t x, std::int32_t y) {
    const CDrawSettings* s = CurrentDrawSettings;
    const GrabSet* set = SelectedSet();
    // OnMouseMove calls this for all pointer moves, so anything but a selected rotation centre
    // ends here without drawing.
    if (m_Sets.empty() || s == nullptr || s->m_TargetDC == nullptr || set == nullptr ||
        !set->IsHandleIndex(m_SelectedHandle) ||
        set->m_HandleKinds[static_cast<std::size_t>(m_SelectedHandle)] !=
            GrabCode::RotationCentre) {
        return 0;
    }
    if (m_MarkerShown != 0) {
        DrawGrabMarker(m_MarkerX, m_MarkerY);
        m_MarkerShown = 0;
    }
    if (show != 0) {
        double wx = 0.0;
        double wy = 0.0;
        // The result can be ignored, since x and y keep their values when no handle is near. The
        // snapped pixel is what gets stored below, because the next erase must hit the pixel
        // actually drawn.
        SnapToGrabPoint(x, y, wx, wy);
        DrawGrabMarker(x, y);
        m_MarkerShown = 1;
        m_MarkerX = x;
        m_MarkerY = y;
    }
    return 1;
}

// ---- The update protocol ----

bool CGrabPoints::CompleteMove(std::int32_t devX, std::int32_t devY, double worldX, double worldY,
                               bool snap) {
    // Read before the move, because FixGrabPointPos clears the selection and the event after the
    // update still needs this number.
    const std::int16_t handle = GetSelectedGrabId();
    std::int32_t arcReversed = 0;
    if (!snap && IsOntoSelectedHandle(worldX, worldY)) {
        // Nothing to update: the host hears of no update and records no step.
        FixGrabPointPos(devX, devY, worldX, worldY, arcReversed);
        return false;
    }
    std::int16_t cancel = 0;
    if (m_Events != nullptr) {
        m_Events->FireOnGrabBeforeUpdate(handle, cancel);
    }
    if (cancel != 0) {
        // A host that cancels loses all grab sets, not just the selected one, and the move is
        // never applied.
        ResetGrabPoint(0);
        return false;
    }
    // The undo step starts only when the move changes an element (BeginStepBeforeChange).
    m_StepPending = true;
    // The pixel is snapped only now: the host's before-update handler may have changed the
    // snapping, and the move must land where the snapping says after it.
    if (snap) {
        // The mouse handlers pass zeros as the world point; the pixel is converted here, and the
        // host may then replace both pixel and point. Without an events object the plain
        // conversion stands.
        DeviceToWorld(devX, devY, worldX, worldY);
        if (m_Events != nullptr) {
            m_Events->SnapPixel(devX, devY, worldX, worldY);
        }
    }
    // A move that changed nothing (a frame stretched along a side it has no length in, a
    // handle the element refuses) is no update: the host would record an undo step for it.
    bool applied = false;
    FixGrabPointPos(devX, devY, worldX, worldY, arcReversed, &applied);
    // A move that changed nothing has not used up the flag, so it is cleared here to keep a later
    // change from opening a step for it.
    m_StepPending = false;
    if (!applied) {
        return false;
    }
    if (m_Events != nullptr) {
        m_Events->FireOnGrabUpdated(handle, arcReversed != 0 ? 1 : 0);
    }
    return true;
}

bool CGrabPoints::OnLeftButtonDown(std::int32_t x, std::int32_t y) {
    if (!IsGrabSelect()) {
        if (SelectGrabPoint(x, y) == 0) {
            return false;
        }
        double hx = 0.0;
        double hy = 0.0;
        if (m_Events != nullptr && GetSelectedPoint(hx, hy)) {
            m_Events->FireOnGrabSelected(GetSelectedGrabId(), hx, hy);
        }
        return true;
    }
    // With a handle already selected, a second press completes the move at its pixel, which allows
    // click, move, click as well as dragging. A press on the pick pixel itself is swallowed
    // without effect.
    if (x != m_PickX || y != m_PickY) {
        CompleteMove(x, y, 0.0, 0.0, true);
    }
    return true;
}

void CGrabPoints::OnMouseMove(std::int32_t x, std::int32_t y, bool leftButtonHeld) {
    std::int32_t px = x;
    std::int32_t py = y;
    double wx = 0.0;
    double wy = 0.0;
    if (m_Events != nullptr) {
        m_Events->SnapPixel(px, py, wx, wy);
    }
    MoveGrabMarker(1, px, py);
    // The raw pixel is passed here, not the snapped one, because the pick pixel was stored
    // unsnapped and the distance has to compare like with like.
    ForgetPickPixelBeyondThreshold(x, y, leftButtonHeld);
}

void CGrabPoints::ForgetPickPixelBeyondThreshold(std::int32_t x, std::int32_t y,
                                                 bool leftButtonHeld) {
    if (leftButtonHeld && IsGrabSelect() &&
        (std::llabs(std::int64_t{x} - m_PickX) > MoveThreshold ||
         std::llabs(std::int64_t{y} - m_PickY) > MoveThreshold)) {
        // Once a held drag has gone past the threshold, the pick pixel becomes one that no point
        // in the view matches. The release then completes the move even when it ends exactly where
        // the press was.
        SetPickPos(-1, -1);
    }
}

bool CGrabPoints::OnLeftButtonUp(std::int32_t x, std::int32_t y) {
    if (!IsGrabSelect()) {
        return false;
    }
    // A release on the pick pixel is the end of a plain click and leaves the handle selected for
    // the second press. A release on any other pixel completes the move.
    if (x != m_PickX || y != m_PickY) {
        CompleteMove(x, y, 0.0, 0.0, true);
    }
    return true;
}

bool CGrabPoints::FixGrabPointPosAt(double worldX, double worldY) {
    if (!IsGrabSelect()) {
        return false;
    }
    std::int32_t px = 0;
    std::int32_t py = 0;
    // A point that is no number, or lies beyond every pixel of the view, is refused like a
    // bad argument: the handle stays selected and nothing is fired.
    if (!std::isfinite(worldX) || !std::isfinite(worldY) || !ToDevice(worldX, worldY, px, py)) {
        return false;
    }
    // The world point is used exactly as given, without snapping; the pixel goes along because
    // FixBoxFrame takes a device position too.
    return CompleteMove(px, py, worldX, worldY, false);
}
