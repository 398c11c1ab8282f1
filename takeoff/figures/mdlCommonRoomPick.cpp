// The room pick. Estimators click inside the room they mean as often as on its outline; the
// outline and the name text are what a pick aperture hits, so the inside is looked up by the
// outlines when the aperture hits neither.
#include "figures/mdlCommonRoomPick.h"

#include "document/DocumentControl.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonAttributes.h"

#include "platform/forms/qt/ModalSeam.h"

namespace mdlCommon {

namespace {

constexpr std::int16_t kLine = 2;
constexpr std::int16_t kArc = 4;
constexpr std::int16_t kText = 11;

RoomInsideLookup& InsideLookup() {
    static RoomInsideLookup lookup;
    return lookup;
}

std::uint64_t& PicksTaken() {
    static std::uint64_t count = 0;
    return count;
}

} // namespace

RoomInsideLookup SetRoomInsideLookup(RoomInsideLookup lookup) {
    RoomInsideLookup previous = std::move(InsideLookup());
    InsideLookup() = std::move(lookup);
    return previous;
}

std::uint64_t RoomPicksTaken() {
    return PicksTaken();
}

std::int32_t PickRoom(DocumentControl& doc, const std::u16string& message, double x, double y) {
    std::int32_t picked = -1;
    {
        AttrScope attributes(doc);
        mdlDevelopTools::ResetLayerStates();
        doc.SetLayerNameInfo(u"Room", true, true, true);
        // The name texts lie on a layer of their own: without it a click on one could not hit.
        doc.SetLayerNameInfo(u"RoomName", false, true, true);
        // An outline line or arc, whichever is nearer the click (a wide aperture takes in the
        // outline of a room beside the one clicked), before a name text.
        static constexpr std::int16_t outline[] = {kLine, kArc};
        picked = mdlDevelopTools::PickNearestOfTypes(message, outline, x, y, true);
        if (picked <= 0) {
            picked = mdlDevelopTools::PickElementOfType(message, kText, x, y, true);
        }
        if (picked <= 0 && InsideLookup()) {
            picked = InsideLookup()(doc, x, y);
            if (picked > 0) {
                doc.ClearSelect();
                doc.AddSelect(picked);
            }
        }
    }
    if (picked > 0) {
        ++PicksTaken();
        return picked;
    }
    doc.ClearSelect();
    if (!message.empty()) {
        forms::MsgBox(message, forms::vbOKOnly, u"Check");
    }
    doc.SetFocus();
    return -1;
}

} // namespace mdlCommon
