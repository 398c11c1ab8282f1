// The room move (command 137): the user clicks a room's outline line or name text, a base point
// and the destination; the outline and name follow the cursor meanwhile, F10 turns them by 15
// degrees, "A" and a number sets the turn, F9 steps through the mirror orientations. Every
// element of the room moves in one control call: outline, name text, takeoff figures, formula
// texts, fittings and depth lines, each replaced by a moved copy that keeps its user data; the
// room-name texts are laid horizontal again afterwards.
#pragma once

#include "framework/Command.h"
#include "framework/PlacesDeductedSource.h"
#include "rooms/RoomTurn.h"

#include <cstdint>
#include <string>
#include <vector>

class CVelmoraCtrl;

class clsCmdMoveRoom final : public ICommand, public PlacesDeductedSource {
public:
    // The room's fittings go with it, each whole and with every row it is deducted from.
    std::u16string PlacedSourceName() const override { return u"部屋移動"; }
    clsCmdMoveRoom();
    ~clsCmdMoveRoom() override;
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The drag and its angle keys: -1 removes the drag, 0 starts it, 1 F10, 2 F9, 3 the typed
    // angle `value`.
    void UpdateDrag(frmCADView& form, std::int16_t mode, double value = 0.0);

    std::int16_t m_nState = 0;
    RoomTurn m_turn;

private:
    bool PickRoom(frmCADView& form, double x, double y);
    void MoveRoomElements(frmCADView& form, double x, double y);
    void Redrag();
    void EndDrag();

    CVelmoraCtrl* m_control = nullptr;
    bool m_dragging = false;
    std::vector<std::int32_t> m_roomElements;
    std::vector<std::int32_t> m_dragElements;
    double m_dBaseX = 0.0;
    double m_dBaseY = 0.0;
};
