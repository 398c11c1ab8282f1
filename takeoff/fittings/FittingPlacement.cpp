// The mark text, the picks and the wall lists of the fitting commands.
#include "fittings/FittingPlacement.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonPlacement.h"
#include "figures/mdlRoomPlusMinus.h"
#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"

#include <algorithm>
#include <cmath>

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// Positions of the mark's colour and size in the drawing settings area; the one size serves as
// both text height and text width.
constexpr std::int32_t FittingTextColor = 684;
constexpr std::int32_t FittingTextSize = 686;

// Pops what a layer bracket of mdlRoomPlusMinus pushed, on every path.
class PoppedAttributes {
public:
    explicit PoppedAttributes(DocumentControl& doc) : m_doc(doc) {}
    ~PoppedAttributes() { m_doc.PopAttr(); }
    // A copy would pop the attributes a second time and take off a level that belongs to someone
    // else.
    PoppedAttributes(const PoppedAttributes&) = delete;
    PoppedAttributes& operator=(const PoppedAttributes&) = delete;

private:
    DocumentControl& m_doc;
};

} // namespace

namespace mdlCommon {

// Adds the mark above the figure drawn so far and hands its place back in basePoint. The figure's
// elements must already exist, since their extent decides the height; the return value is what
// AddString gives.
std::int32_t AddFittingMarkText(CVelmoraCtrl& control, DocumentControl& doc,
                                const std::u16string& mark, double angle, double basePoint[2]) {
    const UserAreaBytes settings = doc.ReadDrawingArea();
    control.SetTextAngle(angle);
    control.SetTextPosition(4);
    control.SetTextColor(settings.GetInt(FittingTextColor));
    control.SetTextHeight(settings.GetInt(FittingTextSize));
    control.SetTextWidth(settings.GetInt(FittingTextSize));
    bool seeded = false;
    double minY = 0.0, maxY = 0.0;
    for (const std::int32_t e : doc.DrawElements()) {
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        if (!doc.GetArea(e, x1, y1, x2, y2)) {
            continue;
        }
        // The first extent is taken as it is. Starting from 0 instead would stretch a figure lying
        // between 500 and 700 to a height of 700.
        minY = seeded ? std::min(minY, y1) : y1;
        maxY = seeded ? std::max(maxY, y2) : y2;
        seeded = true;
    }
    basePoint[0] = 0.0;
    // The distance is three times the figure's height: a figure from -50 to 150 is 200 high and
    // puts the text at y = 600. When no element has an extent, the text lands at the origin.
    basePoint[1] = 3.0 * std::abs(maxY - minY);
    return control.AddString(1, &basePoint[0], &basePoint[1], QString::fromStdU16String(mark));
}

} // namespace mdlCommon

namespace fittings {

std::int32_t PickFitting(DocumentControl& doc, double x, double y) {
    std::int32_t picked = 0;
    {
        // The push comes before the guard is built, so the guard's pop always has a level to take
        // off. The block ends the bracket before the selection is cleared.
        mdlRoomPlusMinus::PushAttrAndSetLayer(u"Fits");
        PoppedAttributes pop(doc);
        if (mdlCommon::PickNearestFirst(doc, x, y, 0) > 0) {
            const std::vector<std::int32_t> selected = doc.SelectElements();
            picked = selected.empty() ? 0 : selected.front();
        }
    }
    doc.ClearSelect();
    return picked;
}

// Works like PickFitting, but on the layers of a whole family, and returns everything the pick
// selected; the list is empty when nothing was hit.
std::vector<std::int32_t> PickFamily(DocumentControl& doc, const std::u16string& family, double x,
                                     double y) {
    std::vector<std::int32_t> selected;
    {
        mdlRoomPlusMinus::SetFamilyLayersSelectable(family);
        PoppedAttributes pop(doc);
        if (mdlCommon::PickNearestFirst(doc, x, y, 0) > 0) {
            selected = doc.SelectElements();
        }
    }
    doc.ClearSelect();
    return selected;
}

// A wall is known by its room and detail numbers, not by its element number. With element 12
// listed for room 3, detail 2, element 40 with the same numbers is left out and the result is
// false.
bool WallList::AddOnce(DocumentControl& doc, std::int32_t element) {
    const std::int16_t room = doc.GetUserAreaInt(element, R::nRecNum.Position);
    const std::int16_t detail = doc.GetUserAreaInt(element, T::nDetailNum.Position);
    const bool listed = std::any_of(elements.begin(), elements.end(), [&](std::int32_t e) {
        return doc.GetUserAreaInt(e, R::nRecNum.Position) == room &&
               doc.GetUserAreaInt(e, T::nDetailNum.Position) == detail;
    });
    if (!listed) {
        elements.push_back(element);
    }
    return !listed;
}

// Drops the walls of rooms not named and keeps the order of the rest; an empty room list empties
// the wall list.
void WallList::KeepRooms(DocumentControl& doc, const std::vector<std::int16_t>& rooms) {
    std::erase_if(elements, [&](std::int32_t e) {
        return std::find(rooms.begin(), rooms.end(), doc.GetUserAreaInt(e, R::nRecNum.Position)) ==
               rooms.end();
    });
}

// Fills two parallel lists: firsts[i] is the first element met of rooms[i]. Elements 12, 15 and 20
// in rooms 3, 3 and 5 give rooms 3, 5 and firsts 12, 20. Both outputs are cleared at the start, so
// `elements` must not be the same vector as `firsts`.
void RoomsOf(DocumentControl& doc, const std::vector<std::int32_t>& elements,
             std::vector<std::int16_t>& rooms, std::vector<std::int32_t>& firsts) {
    rooms.clear();
    firsts.clear();
    for (const std::int32_t e : elements) {
        const std::int16_t room = doc.GetUserAreaInt(e, R::nRecNum.Position);
        if (std::find(rooms.begin(), rooms.end(), room) == rooms.end()) {
            rooms.push_back(room);
            firsts.push_back(e);
        }
    }
}

void SetFittingTextAttributes(CVelmoraCtrl& control, DocumentControl& doc, double angle,
                              std::int16_t position) {
    // The room name attributes come first as the base; the calls below replace some of them, so
    // they have to follow.
    mdlCommon::SetRoomNameTextAttributes();
    const UserAreaBytes settings = doc.ReadDrawingArea();
    control.SetTextColor(settings.GetInt(FittingTextColor));
    control.SetTextFrameType(0);
    control.SetTextAngle(angle);
    control.SetTextPosition(position);
    control.SetTextFont(
        QString::fromStdU16String(settings.GetStr(DrawingSettingsArea::RoomNameFont.Position)));
}

// The attributes are pushed here and popped by the destructor. Scopes must therefore close in the
// reverse order of their opening, since a pop takes off the latest push.
LayerScope::LayerScope(DocumentControl& doc, const std::u16string& layer) : m_doc(doc) {
    mdlRoomPlusMinus::PushAttrAndSetLayer(layer);
}

LayerScope::~LayerScope() {
    m_doc.PopAttr();
}

// Keeps the walls on which at least one symbol stands wholly. One symbol standing partly on any
// wall gives false and leaves the list untouched, because the kept walls are stored only at the
// end. True may still leave an empty list, for instance when there are no symbols.
bool KeepWallsUnder(DocumentControl& doc, WallList& walls, const std::vector<std::int32_t>& symbols) {
    std::vector<std::int32_t> kept;
    for (const std::int32_t e : walls.elements) {
        bool holds = false;
        for (const std::int32_t symbol : symbols) {
            const mdlCommon::Standing standing = mdlCommon::HowItStands(doc, e, symbol);
            if (standing == mdlCommon::Standing::Partly) {
                return false;
            }
            // The loop goes on after a match, as a later symbol may stand partly on this wall and
            // refuse the whole.
            holds = holds || standing == mdlCommon::Standing::Wholly;
        }
        if (holds) {
            kept.push_back(e);
        }
    }
    walls.elements = std::move(kept);
    return true;
}

bool FittingFitsOnWall(DocumentControl& doc, std::int32_t wall, double x, double y, double w,
                       const std::vector<std::int32_t>& own) {
    mdlCommon::SourcePlacement placement;
    placement.Source = mdlCommon::PlacedSource::Fitting;
    placement.Own = own;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    const double length = doc.GetLineData(wall, x1, y1, x2, y2) ? std::hypot(x2 - x1, y2 - y1)
                                                                   : 0.0;
    // A wall without line data or of no length skips this block, which avoids a division by zero;
    // the placement is then judged without a host or points.
    if (length > 0.0) {
        // The fitting covers its width along the line, centred at the foot of the point.
        const double tx = (x2 - x1) / length, ty = (y2 - y1) / length;
        // The distance of the foot from the wall's start, along its direction. For a wall from (0,
        // 0) to (4000, 0), the point (1000, 50) gives t = 1000 and the foot (1000, 0), and a width
        // of 800 covers x from 600 to 1400. t is not limited to the wall's length, so the covered
        // stretch may reach past its ends.
        const double t = (x - x1) * tx + (y - y1) * ty;
        const double fx = x1 + t * tx, fy = y1 + t * ty;
        placement.Hosts = {wall};
        placement.Xs = {fx - w / 2.0 * tx, fx + w / 2.0 * tx};
        placement.Ys = {fy - w / 2.0 * ty, fy + w / 2.0 * ty};
    }
    return mdlCommon::PlacementAllowed(doc, placement);
}

// Angle mode is ended in the control and released in the command manager as well; then the drag
// and the selection are dropped.
void ResetPlacement(CVelmoraCtrl& control) {
    control.SetAngleMode(automation::False);
    mdlCmdManager::ReleaseAngleMode();
    control.ResetDrag();
    control.ClearSelect();
}

} // namespace fittings
