// The room pick of the takeoff lists. Most users click inside the room they want; the outline
// and the name text are what a pick aperture hits, so the inside is looked up by the outlines.
#include "list/ListRoomPick.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "rooms/mdlPresident.h"
#include "rooms/mdlRoomPlusMinusOutline.h"

#include "platform/forms/qt/ModalSeam.h"

#include <cmath>
#include <set>
#include <span>

namespace listpick {
namespace {

constexpr std::int16_t LineType = 2;
constexpr std::int16_t ArcType = 4;
constexpr std::int16_t StringType = 11;

bool InRing(DocumentControl& doc, const mdlPresident::Ring& ring, double x, double y) {
    return ring.Count() >= 3 && doc.PointInPoly(x, y, std::span<const double>(ring.xs),
                                                std::span<const double>(ring.ys));
}

// An outline element of the smallest room whose outline holds the point (outside its holes);
// -1 when none does.
std::int32_t RoomAround(DocumentControl& doc, double x, double y) {
    const std::int16_t layer = mdlDevelopTools::LayerNoOfName(doc, u"Room");
    if (layer < 0) {
        return -1;
    }
    std::set<std::int16_t> seen;
    std::int32_t found = -1;
    double smallest = 0.0;
    for (const std::int32_t e : doc.LayerElements(layer)) {
        const std::int16_t type = doc.ElementType(e);
        if (type != LineType && type != ArcType) {
            continue;
        }
        const std::int16_t recNo = doc.GetUserAreaInt(e, RoomRecordLayout::nRecNum.Position);
        if (recNo <= 0 || !seen.insert(recNo).second) {
            continue;
        }
        mdlRoomPlusMinus::RoomOutline outline;
        if (!mdlRoomPlusMinus::ReadRoomOutline(doc, e, outline) ||
            !InRing(doc, outline.shape.outer, x, y)) {
            continue;
        }
        bool inHole = false;
        for (const mdlPresident::Ring& hole : outline.shape.holes) {
            inHole = inHole || InRing(doc, hole, x, y);
        }
        const double area = std::fabs(mdlPresident::SignedArea(outline.shape.outer));
        if (!inHole && (found < 0 || area < smallest)) {
            found = e;
            smallest = area;
        }
    }
    return found;
}

} // namespace

std::int32_t PickListRoom(DocumentControl& doc, double x, double y) {
    for (const std::int16_t type : {LineType, ArcType, StringType}) {
        const std::int32_t picked = mdlDevelopTools::PickElementOfType(PickMessage, type, x, y, true);
        if (picked > 0) {
            return picked;
        }
    }
    const std::int32_t inside = RoomAround(doc, x, y);
    if (inside > 0) {
        return inside;
    }
    forms::MsgBox(PickMessage, forms::vbOKOnly, u"Check");
    return -1;
}

} // namespace listpick
