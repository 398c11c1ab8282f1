// The room paste (command 136): rooms that the room copy put on the control's clipboard are
// pasted hidden and follow the cursor (outline and name) with the turn and mirror keys until
// the user clicks the destination, or presses Enter to place them where they were copied.
// Every placed room gets a new record number and a room number the drawing does not use yet
// (nor another room of the same paste), its long formulas fresh keys, its fittings and depth
// lines new numbers each in their own series (the deduction lists follow the fittings), and the
// room data dialog opens for each placed room. The hidden paste is deleted at every end.
#pragma once

#include "framework/Command.h"
#include "rooms/RoomTurn.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CVelmoraCtrl;

class clsCmdCopyRoomPaste final : public ICommand {
public:
    clsCmdCopyRoomPaste();
    ~clsCmdCopyRoomPaste() override;
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The new record number of a source room (one per source room, above every record number
    // of the drawing), and its new room number (0 for a number the plan does not know).
    std::int16_t MapRoomRecordNo(std::int16_t old);
    std::int16_t MapRoomNo(std::int16_t old) const;

    RoomTurn m_turn;
    double m_dCopyBaseX = 0.0;
    double m_dCopyBaseY = 0.0;

private:
    bool HiddenPaste(frmCADView& form);
    void DeleteHidden();
    void UpdateDrag(frmCADView& form, std::int16_t mode, double value = 0.0);
    void PlaceRooms(frmCADView& form, double x, double y);
    void RekeyCarrierFormulas(frmCADView& form, std::int32_t carrier, std::int32_t last);
    bool Finish();

    CVelmoraCtrl* m_control = nullptr;
    bool m_dragging = false;
    // The last element before the hidden paste.
    std::int32_t m_pasteStart = 0;
    std::vector<std::int32_t> m_hidden;
    std::vector<bool> m_visible;
    std::vector<std::int32_t> m_dragElements;
    std::vector<std::pair<std::int16_t, std::int16_t>> m_roomNos;
    std::vector<std::pair<std::int16_t, std::int16_t>> m_recordNos;
};
