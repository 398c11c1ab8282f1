// Room deletion (command 89): the user picks an outline line or the name text of an inside
// room, outside area or miscellaneous area and confirms; every element of the room goes in one
// step: its outline, its name text, its takeoff figures and formula texts, its fittings and
// its depth lines.
//
// Elements belong to the room by the room record number they carry: at byte 32 on layer
// "Fits" (the fitting record's room field, whatever the element's type), at byte 2 on layer
// "Depth" (the depth record's room field), at byte 0 elsewhere. The formula texts on layer
// "GuidGroup" are no room elements (their bytes are text, and copies of a room share them).
// A room whose record number is 0 is refused: every element without user data reads 0.
#pragma once

#include "framework/Command.h"
#include "framework/PlacesDeductedSource.h"

#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;

class clsCmdDeleteRoom final : public ICommand, public PlacesDeductedSource {
public:
    // Deletes a room with its fittings: a door a staying room deducts stays for it.
    std::u16string PlacedSourceName() const override { return u"部屋削除"; }
    clsCmdDeleteRoom();
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The live elements of the room with that record number, in element-number order.
    static std::vector<std::int32_t> RoomElements(DocumentControl& doc, std::int16_t recNo);

    // Command state; 0 for the command's whole life.
    std::int16_t m_nMode = 0;
    // The picked room element; -1 when the last pick found nothing.
    std::int32_t m_lngSelElm = -1;

private:
    bool PickRoom(double x, double y);
};
