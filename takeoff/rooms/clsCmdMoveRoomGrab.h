// The room rotation (command 138): the user clicks a room's outline line or name text; the
// room's elements (found as the room move finds them) get the control's rotate frame of
// handles around their common extent, with the rotation centre in its middle. Dragging a corner
// handle turns the room about the centre, which may first be dragged elsewhere; the control
// replaces each element by a turned copy with its user data, and the name texts are laid
// horizontal again afterwards.
#pragma once

#include "framework/Command.h"
#include "framework/PlacesDeductedSource.h"

#include <cstdint>
#include <string>
#include <vector>

class CVelmoraCtrl;

class clsCmdMoveRoomGrab final : public ICommand, public PlacesDeductedSource {
public:
    // The room's fittings go with it, each whole and with every row it is deducted from.
    std::u16string PlacedSourceName() const override { return u"部屋回転"; }
    clsCmdMoveRoomGrab();
    ~clsCmdMoveRoomGrab() override;
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // -1 removes the handle set, 0 places a new one and reads its points, 1 reads them again.
    void UpdateGrabPoints(std::int16_t mode);

    std::int16_t m_nState = 0;
    std::int16_t m_nGrabSet = 0;
    // The corners (smallest x and largest y first, then counter-clockwise) and the centre last.
    std::vector<double> m_dGrabX;
    std::vector<double> m_dGrabY;
    // -1 none, 0 a corner, 1 the rotation centre.
    std::int16_t m_nChosen = -1;

private:
    bool PickRoom(frmCADView& form, double x, double y);
    void RebuildNameTexts(frmCADView& form);
    bool Finish();

    CVelmoraCtrl* m_control = nullptr;
    std::vector<std::int32_t> m_roomElements;
};
