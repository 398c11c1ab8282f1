// The room copy (command 135): the user picks one or more rooms by an outline line or name
// text, confirms with Enter and clicks a base point; everything of the rooms goes onto the
// control's clipboard: outline, name text, takeoff figures, fittings, depth lines and the
// carriers of their long formulas, followed by the marker point that names the base point and
// the kind "Room" for the paste. The drawing itself is left as it was.
#pragma once

#include "framework/Command.h"
#include "framework/PlacesDeductedSource.h"

#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;

class clsCmdCopyRoom final : public ICommand, public PlacesDeductedSource {
public:
    // Copies a room with its fittings: whole ones, each deducted from the copy's rows only.
    std::u16string PlacedSourceName() const override { return u"部屋コピー"; }
    clsCmdCopyRoom();
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // Above 0 adds the room of that picked element, 0 rebuilds the list from the picked rooms,
    // -1 shows the list again; the list ends up as the control's selection.
    void UpdateRoomSelection(DocumentControl& doc, std::int32_t elementNo);
    // The carriers of the formula fields of one element, each once.
    static std::vector<std::int32_t> CollectFormulaCarriers(DocumentControl& doc,
                                                            std::int32_t elementNo);
    // The clipboard copy with base point (x, y).
    void CopyToClipboard(frmCADView& form, double x, double y);

    std::int16_t m_nStep = 0;
    std::vector<std::int16_t> m_pickedRooms;
    std::vector<std::int32_t> m_pickedElements;
    std::vector<std::int32_t> m_elements;

private:
    bool Finish(frmCADView& form);
};
