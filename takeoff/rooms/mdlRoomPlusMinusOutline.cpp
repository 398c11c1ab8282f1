// Reading a room's outline loops from layer "Room" and rewriting them after a union or a
// difference: kept sides stay the same elements, new sides are added before the old ones go,
// and a failure on the way takes the new ones back.
#include "rooms/mdlRoomPlusMinusOutline.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonFormulaCarriers.h"
#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/ModalSeam.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>
#include <span>

namespace mdlRoomPlusMinus {

namespace {

using mdlPresident::ChangeOutcome;
using mdlPresident::Ring;
using mdlPresident::RingCorner;
using mdlPresident::RingThroughPoint;

constexpr double Pi = 3.14159265358979323846;
constexpr double DegreesToRadians = Pi / 180.0;
// The corrected length of a side (Double 2239 of an outline line).
constexpr std::int32_t CorrectedLengthPosition = TakeoffSlotLayout::dLength.Position;

// One outline element with its ends in walking order; an arc with the point halfway along it.
struct Side {
    std::int32_t number = 0;
    bool arc = false;
    double ax = 0.0, ay = 0.0; // start
    double mx = 0.0, my = 0.0; // halfway point of an arc
    double bx = 0.0, by = 0.0; // end
    double cx = 0.0, cy = 0.0, r = 0.0;

    void Reverse() {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
};

bool Meet(double x1, double y1, double x2, double y2) {
    return std::fabs(x1 - x2) < OutlineJoinTolerance && std::fabs(y1 - y2) < OutlineJoinTolerance;
}

bool ReadSide(DocumentControl& doc, std::int32_t number, Side& side) {
    side.number = number;
    const std::int16_t type = doc.ElementType(number);
    if (type == 2) {
        return doc.GetLineData(number, side.ax, side.ay, side.bx, side.by);
    }
    double start = 0.0;
    double end = 0.0;
    if (type != 4 || !doc.GetArcData(number, side.cx, side.cy, side.r, start, end) ||
        !(side.r > 0.0)) {
        return false;
    }
    double sweep = std::fmod(end - start, 360.0);
    if (sweep <= 0.0) {
        sweep += 360.0;
    }
    if (sweep >= 360.0) {
        return false; // a whole circle has no ends to chain by
    }
    auto at = [&](double degrees, double& x, double& y) {
        x = side.cx + side.r * std::cos(degrees * DegreesToRadians);
        y = side.cy + side.r * std::sin(degrees * DegreesToRadians);
    };
    at(start, side.ax, side.ay);
    at(start + sweep / 2.0, side.mx, side.my);
    at(start + sweep, side.bx, side.by);
    side.arc = true;
    return true;
}

Ring RingOf(const std::vector<Side>& loop) {
    Ring ring;
    for (const Side& s : loop) {
        ring.Add(s.ax, s.ay, RingCorner);
        if (s.arc) {
            ring.Add(s.mx, s.my, RingThroughPoint);
        }
    }
    return ring;
}

// A point of the loop away from its corners.
void PointOn(const Side& s, double& x, double& y) {
    if (s.arc) {
        x = s.mx;
        y = s.my;
    } else {
        x = (s.ax + s.bx) / 2.0;
        y = (s.ay + s.by) / 2.0;
    }
}

// One edge of a changed outline.
struct NewSide {
    bool arc = false;
    double ax, ay, mx, my, bx, by;
};

std::vector<NewSide> SidesOf(const Ring& ring) {
    std::vector<NewSide> sides;
    const std::size_t n = ring.Count();
    std::size_t i = 0;
    while (i < n) {
        NewSide s{};
        s.ax = ring.xs[i];
        s.ay = ring.ys[i];
        std::size_t next = (i + 1) % n;
        if (ring.types[next] == RingThroughPoint) {
            s.arc = true;
            s.mx = ring.xs[next];
            s.my = ring.ys[next];
            next = (next + 1) % n;
            i += 2;
        } else {
            i += 1;
        }
        s.bx = ring.xs[next];
        s.by = ring.ys[next];
        sides.push_back(s);
    }
    return sides;
}

// Whether the old element lies exactly where the new side runs (either way round).
bool SameSide(const Side& old, const NewSide& s) {
    if (old.arc != s.arc) {
        return false;
    }
    const bool ends = (Meet(old.ax, old.ay, s.ax, s.ay) && Meet(old.bx, old.by, s.bx, s.by)) ||
                      (Meet(old.ax, old.ay, s.bx, s.by) && Meet(old.bx, old.by, s.ax, s.ay));
    if (!ends || !old.arc) {
        return ends;
    }
    // The same circle, and the new arc's middle on the old arc's side of the chord.
    const double onCircle = std::hypot(s.mx - old.cx, s.my - old.cy) - old.r;
    const double side = (old.bx - old.ax) * (s.my - old.ay) - (old.by - old.ay) * (s.mx - old.ax);
    const double oldSide =
        (old.bx - old.ax) * (old.my - old.ay) - (old.by - old.ay) * (old.mx - old.ax);
    return std::fabs(onCircle) < OutlineJoinTolerance && (side > 0.0) == (oldSide > 0.0);
}

std::vector<std::uint8_t> TwoZeroBytes() {
    return {0, 0};
}

} // namespace

bool ReadRoomOutline(DocumentControl& doc, std::int32_t roomElementNo, RoomOutline& outline) {
    const std::int16_t recNo = doc.GetUserAreaInt(roomElementNo, 0);
    const std::int16_t roomLayer = mdlDevelopTools::LayerNoOfName(doc, u"Room");
    if (recNo == 0 || roomLayer < 0) {
        return false;
    }
    std::vector<Side> sides;
    for (std::int32_t number : doc.LayerElements(roomLayer)) {
        const std::int16_t type = doc.ElementType(number);
        if ((type != 2 && type != 4) || doc.GetUserAreaInt(number, 0) != recNo) {
            continue;
        }
        Side side;
        if (!ReadSide(doc, number, side)) {
            return false;
        }
        sides.push_back(side);
    }
    if (sides.empty()) {
        return false;
    }

    // Chain the sides into loops, each side turned to run on from the one before it.
    std::vector<std::vector<Side>> loops;
    std::vector<bool> used(sides.size(), false);
    for (std::size_t first = 0; first < sides.size(); ++first) {
        if (used[first]) {
            continue;
        }
        used[first] = true;
        std::vector<Side> loop{sides[first]};
        while (!Meet(loop.back().bx, loop.back().by, loop.front().ax, loop.front().ay) ||
               loop.size() < 2) {
            bool found = false;
            for (std::size_t k = 0; k < sides.size() && !found; ++k) {
                if (used[k]) {
                    continue;
                }
                Side next = sides[k];
                if (Meet(loop.back().bx, loop.back().by, next.bx, next.by)) {
                    next.Reverse();
                } else if (!Meet(loop.back().bx, loop.back().by, next.ax, next.ay)) {
                    continue;
                }
                used[k] = true;
                loop.push_back(next);
                found = true;
            }
            if (!found) {
                return false;
            }
        }
        loops.push_back(std::move(loop));
    }

    // The outer loop holds every other loop; the others are its holes and hold nothing.
    std::vector<Ring> rings;
    for (const std::vector<Side>& loop : loops) {
        rings.push_back(RingOf(loop));
    }
    std::vector<int> depth(loops.size(), 0);
    for (std::size_t i = 0; i < loops.size(); ++i) {
        double x = 0.0;
        double y = 0.0;
        PointOn(loops[i].front(), x, y);
        for (std::size_t j = 0; j < loops.size(); ++j) {
            if (j != i && mdlPresident::PointInRing(rings[j], x, y)) {
                ++depth[i];
            }
        }
    }
    const auto outer = std::find(depth.begin(), depth.end(), 0);
    if (outer == depth.end() || std::count(depth.begin(), depth.end(), 0) != 1 ||
        std::any_of(depth.begin(), depth.end(), [](int d) { return d > 1; })) {
        return false;
    }
    const std::size_t outerIndex = static_cast<std::size_t>(outer - depth.begin());

    RoomOutline read;
    read.recNo = recNo;
    auto numbers = [](const std::vector<Side>& loop) {
        std::vector<std::int32_t> out;
        for (const Side& s : loop) {
            out.push_back(s.number);
        }
        return out;
    };
    read.shape.outer = rings[outerIndex];
    read.loopElements.push_back(numbers(loops[outerIndex]));
    for (std::size_t i = 0; i < loops.size(); ++i) {
        if (i != outerIndex) {
            read.shape.holes.push_back(rings[i]);
            read.loopElements.push_back(numbers(loops[i]));
        }
    }
    outline = std::move(read);
    return true;
}

mdlPresident::ChangeOutcome ChangeRoomOutline(frmCADView& form, std::int32_t roomElementNo,
                                              const mdlPresident::Ring& region, bool cut,
                                              OutlineChange& change) {
    DocumentControl& doc = form.Document();
    auto refuse = [](ChangeOutcome outcome) {
        forms::MsgBox(mdlPresident::RefusalMessage(outcome), forms::vbOKOnly, u"Check");
        return outcome;
    };

    RoomOutline room;
    if (!ReadRoomOutline(doc, roomElementNo, room)) {
        return refuse(ChangeOutcome::Failed);
    }
    mdlPresident::Outline shape;
    const ChangeOutcome outcome =
        mdlPresident::MergeOrCutOutline(form.VMTmp(), room.shape, region, cut, shape);
    if (outcome != ChangeOutcome::Done) {
        return refuse(outcome);
    }

    // The old sides, each to be kept once at most; the first `outerSides` are the outer loop.
    std::vector<Side> old;
    for (const std::vector<std::int32_t>& loop : room.loopElements) {
        for (std::int32_t number : loop) {
            Side side;
            if (!ReadSide(doc, number, side)) {
                return refuse(ChangeOutcome::Failed);
            }
            old.push_back(side);
        }
    }
    const std::size_t outerSides = room.loopElements.front().size();
    std::vector<bool> kept(old.size(), false);
    // The record new sides take: the room's record as its outer outline carries it.
    UserAreaBytes record = doc.ReadElementArea(room.loopElements.front().front());
    for (std::int32_t position : {RoomRecordLayout::nSideNo.Position, CorrectedLengthPosition}) {
        const std::int32_t width = position == CorrectedLengthPosition ? 8 : 2;
        if (static_cast<std::int32_t>(record.Bytes().size()) >= position + width) {
            const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(width), 0);
            record.SetBytes(position, zeros);
        }
    }
    // The lines of a hole carry only the room's record number and room number, with -1 as
    // their area: they bound the room, they are not a room of their own.
    UserAreaBytes holeRecord;
    holeRecord.SetInt(RoomRecordLayout::nRecNum.Position,
                      record.GetInt(RoomRecordLayout::nRecNum.Position));
    holeRecord.SetInt(RoomRecordLayout::nRoomNo.Position,
                      record.GetInt(RoomRecordLayout::nRoomNo.Position));
    holeRecord.SetDouble(RoomRecordLayout::dFloorArea.Position, -1.0);
    bool outerChanged = false;

    OutlineChange made;
    doc.PushAttr();
    std::int16_t layer = 0;
    bool active = false;
    bool visible = true;
    bool selectable = true;
    doc.GetLayerNameInfo(u"Room", layer, active, visible, selectable);
    doc.SetLayerNameInfo(u"Room", true, visible, selectable);
    mdlCommon::SetRoomLineAttributes();
    auto undoAdded = [&] {
        doc.Delete(made.added);
        doc.PopAttr();
        return refuse(ChangeOutcome::Failed);
    };
    std::vector<const Ring*> rings{&shape.outer};
    for (const Ring& hole : shape.holes) {
        rings.push_back(&hole);
    }
    for (const Ring* ring : rings) {
        const bool outerRing = ring == &shape.outer;
        for (const NewSide& s : SidesOf(*ring)) {
            std::int32_t number = 0;
            for (std::size_t k = 0; k < old.size() && number == 0; ++k) {
                if (!kept[k] && SameSide(old[k], s)) {
                    kept[k] = true;
                    number = old[k].number;
                }
            }
            if (number == 0) {
                number = s.arc ? doc.AddArc(s.ax, s.ay, s.mx, s.my, s.bx, s.by)
                               : doc.AddLine(s.ax, s.ay, s.bx, s.by);
                if (number <= 0) {
                    return undoAdded();
                }
                made.added.push_back(number);
                if (!doc.WriteElementArea(number, outerRing ? record : holeRecord)) {
                    return undoAdded();
                }
                outerChanged = outerChanged || outerRing;
            }
            made.elements.push_back(number);
        }
        if (outerRing) {
            made.outerCount = made.elements.size();
        }
    }
    std::vector<std::int32_t> gone;
    for (std::size_t k = 0; k < old.size(); ++k) {
        if (!kept[k]) {
            gone.push_back(old[k].number);
            outerChanged = outerChanged || k < outerSides;
        }
    }
    // The formula texts only the old sides held go with them, or they stay in the drawing
    // for good, read by nothing.
    if (!gone.empty() && !mdlCommon::DeleteFiguresAndFormulaTexts(doc, gone)) {
        return undoAdded();
    }
    // A room whose outer loop changed is no longer the rectangle its sides were numbered as;
    // a hole alone leaves the outer loop, and its side numbers, as they were.
    for (std::int32_t number : made.elements) {
        if (outerChanged &&
            doc.GetUserAreaInt(number, RoomRecordLayout::nSideNo.Position) != 0) {
            doc.WriteElementBytes(number, RoomRecordLayout::nSideNo.Position, TwoZeroBytes());
        }
    }
    doc.PopAttr();

    made.loops = rings.size();
    made.area = mdlPresident::NetArea(shape);
    made.outerLength = mdlPresident::Perimeter(shape.outer);
    for (const Ring& hole : shape.holes) {
        made.holeLength += mdlPresident::Perimeter(hole);
    }
    change = std::move(made);
    return ChangeOutcome::Done;
}

namespace {

bool InRing(DocumentControl& doc, const mdlPresident::Ring& ring, double x, double y) {
    return ring.Count() >= 3 && doc.PointInPoly(x, y, std::span<const double>(ring.xs),
                                                std::span<const double>(ring.ys));
}

} // namespace

std::int32_t RoomHoldingPoint(DocumentControl& doc, double x, double y) {
    const std::int16_t layer = mdlDevelopTools::LayerNoOfName(doc, u"Room");
    if (layer < 0) {
        return -1;
    }
    constexpr std::int16_t kLine = 2;
    constexpr std::int16_t kArc = 4;
    std::set<std::int16_t> seen;
    std::int32_t found = -1;
    double smallest = 0.0;
    for (const std::int32_t e : doc.LayerElements(layer)) {
        const std::int16_t type = doc.ElementType(e);
        if (type != kLine && type != kArc) {
            continue;
        }
        const std::int16_t recNo = doc.GetUserAreaInt(e, RoomRecordLayout::nRecNum.Position);
        if (recNo <= 0 || !seen.insert(recNo).second) {
            continue;
        }
        RoomOutline outline;
        if (!ReadRoomOutline(doc, e, outline) || !InRing(doc, outline.shape.outer, x, y)) {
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

} // namespace mdlRoomPlusMinus
