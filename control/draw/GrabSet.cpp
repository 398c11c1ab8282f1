// Frame geometry of grab sets: the box points of a set's frame handles and the new frame of a
// dragged frame handle.
#include "draw/GrabSet.h"

#include <utility>

// Finds handles by code in a set's parallel arrays and works out the frame a dragged handle leads
// to. MoveFrameGrabPoint collects the corners through GetHandleBox, moves those that depend on the
// dragged handle, then reorders them if the drag turned the frame over. Corners run top-left,
// bottom-left, bottom-right, top-right throughout. When several handles share a code the last one
// counts, both in the backward search here and in the forward walk of GetHandleBox.
int GrabSet::FindLastHandle(std::uint8_t code, std::uint8_t alternative) const {
    for (int i = GetHandleCount() - 1; i >= 0; --i) {
        const std::uint8_t c = m_HandleKinds[static_cast<std::size_t>(i)];
        if (c == code || c == alternative) {
            return i;
        }
    }
    return -1;
}

// Slots for which the set has no handle keep what the caller put in `box`.
void GetHandleBox(const GrabSet& set, std::array<GeomPoint, 8>& box) {
    // The last handle with a code wins: walk forward and overwrite.
    const std::size_t count = set.m_HandleKinds.size();
    for (std::size_t i = 0; i < count; ++i) {
        int slot = -1;
        switch (set.m_HandleKinds[i]) {
        case GrabCode::TopLeft:
        case GrabCode::RotateTopLeft:
            slot = HandleBox::TopLeft;
            break;
        case GrabCode::LeftMiddle:
            slot = HandleBox::LeftMiddle;
            break;
        case GrabCode::BottomLeft:
        case GrabCode::RotateBottomLeft:
            slot = HandleBox::BottomLeft;
            break;
        case GrabCode::BottomMiddle:
            slot = HandleBox::BottomMiddle;
            break;
        case GrabCode::BottomRight:
        case GrabCode::RotateBottomRight:
            slot = HandleBox::BottomRight;
            break;
        case GrabCode::RightMiddle:
            slot = HandleBox::RightMiddle;
            break;
        case GrabCode::TopRight:
        case GrabCode::RotateTopRight:
            slot = HandleBox::TopRight;
            break;
        case GrabCode::TopMiddle:
            slot = HandleBox::TopMiddle;
            break;
        default:
            break;
        }
        if (slot >= 0) {
            box[static_cast<std::size_t>(slot)] = GeomPoint{set.m_X[i], set.m_Y[i]};
        }
    }
}

int MoveFrameGrabPoint(const GrabSet& set, int handleIndex, double x, double y,
                       std::array<GeomPoint, 4>& oldCorners, std::array<GeomPoint, 4>& newCorners) {
    std::array<GeomPoint, 8> box{};
    GetHandleBox(set, box);
    const GeomPoint tl = box[HandleBox::TopLeft];
    const GeomPoint bl = box[HandleBox::BottomLeft];
    const GeomPoint br = box[HandleBox::BottomRight];
    const GeomPoint tr = box[HandleBox::TopRight];
    oldCorners = {tl, bl, br, tr};
    newCorners = oldCorners;
    // Both corner arrays are already filled here, so a bad index returns 0 with the new frame
    // equal to the old.
    if (!set.IsHandleIndex(handleIndex)) {
        return 0;
    }
    const GeomPoint p{x, y};
    GeomPoint& n0 = newCorners[0];
    GeomPoint& n1 = newCorners[1];
    GeomPoint& n2 = newCorners[2];
    GeomPoint& n3 = newCorners[3];
    switch (set.m_HandleKinds[static_cast<std::size_t>(handleIndex)]) {
    // A dragged corner leaves the opposite one fixed, and its neighbours are the feet of the
    // perpendiculars from the pointer on the two sides meeting there. With corners (0,10), (0,0),
    // (20,0), (20,10) and the pointer at (-5,12), the new frame is (-5,12), (-5,0), (20,0),
    // (20,12).
    case GrabCode::TopLeft:
        n1 = GeomFootPoint(bl, br, p);
        n3 = GeomFootPoint(br, tr, p);
        n0 = p;
        break;
    case GrabCode::LeftMiddle: {
        // Only the distance square to the right side counts, so sliding along the edge changes
        // nothing and a turned frame stays rectangular. In the frame above, (-5,3) gives d =
        // (-25,0) and moves the left side to x = -5.
        const GeomPoint d = GeomSub(p, GeomFootPoint(br, tr, p));
        n0 = GeomAdd(n3, d);
        n1 = GeomAdd(n2, d);
        break;
    }
    case GrabCode::BottomLeft:
        n0 = GeomFootPoint(tl, tr, p);
        n2 = GeomFootPoint(br, tr, p);
        n1 = p;
        break;
    case GrabCode::BottomMiddle: {
        const GeomPoint d = GeomSub(p, GeomFootPoint(tl, tr, p));
        n1 = GeomAdd(n0, d);
        n2 = GeomAdd(n3, d);
        break;
    }
    case GrabCode::BottomRight:
        n1 = GeomFootPoint(tl, bl, p);
        n3 = GeomFootPoint(tr, tl, p);
        n2 = p;
        break;
    case GrabCode::RightMiddle: {
        const GeomPoint d = GeomSub(p, GeomFootPoint(tl, bl, p));
        n2 = GeomAdd(n1, d);
        n3 = GeomAdd(n0, d);
        break;
    }
    case GrabCode::TopRight:
        n0 = GeomFootPoint(tl, bl, p);
        n2 = GeomFootPoint(bl, br, p);
        n3 = p;
        break;
    case GrabCode::TopMiddle: {
        const GeomPoint d = GeomSub(p, GeomFootPoint(bl, br, p));
        n0 = GeomAdd(n1, d);
        n3 = GeomAdd(n2, d);
        break;
    }
    // Other codes, the rotation handles among them, leave the frame as it was but still return 1.
    default:
        return 1;
    }
    // Keep the old orientation: left and right first, then top and bottom.
    if (GeomDot(GeomSub(tr, tl), GeomSub(n3, n0)) < 0.0) {
        // Dragging the left side of that frame to x = 30 makes the top edge run from 30 to 20,
        // against the old direction; the swap makes 20 the left side again. A frame collapsed to
        // zero width gives a product of 0 and is not swapped.
        std::swap(n0, n3);
        std::swap(n1, n2);
    }
    if (GeomDot(GeomSub(bl, tl), GeomSub(n1, n0)) < 0.0) {
        std::swap(n0, n1);
        std::swap(n3, n2);
    }
    return 1;
}
