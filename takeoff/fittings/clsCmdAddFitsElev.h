// Elevation fittings (command 103): pick a wall figure of an elevation, choose a fitting and a
// count, then place as many of them as wanted, each by its outline and its mark; Enter records
// them all and deducts each once from the wall's rows, Esc removes every one of the run.
#pragma once

#include "framework/Command.h"
#include "framework/StateScopes.h"
#include "framework/PlacesDeductedSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DocumentControl;

class clsCmdAddFitsElev final : public ICommand, public PlacesDeductedSource {
public:
    std::u16string PlacedSourceName() const override { return u"立面 建具"; }
    clsCmdAddFitsElev();
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The outline of the room with that record number from its lines on layer "Room": from the
    // first line on, each next line that starts or ends where the outline's head is, each line
    // taken once, until the outline closes or no line continues it.
    static void BuildRoomOutline(DocumentControl& doc, std::int16_t room, std::vector<double>& xs,
                                 std::vector<double>& ys);

    std::int16_t m_nState = 0;

private:
    struct Placed {
        std::int32_t outline = 0;
        std::int32_t text = 0;
        std::int32_t paint = 0;
    };
    bool PickWall(frmCADView& form, double x, double y);
    bool ChooseWall(frmCADView& form, double x, double y);
    bool StartDrag(frmCADView& form);
    bool PlaceFitting(frmCADView& form, double x, double y);
    bool PlaceMark(frmCADView& form, double x, double y);
    // Whether the wall row's area is still 0 or more with `fittings` of the chosen fitting
    // taken off it.
    bool WallKeepsArea(DocumentControl& doc, std::size_t fittings) const;
    bool Finish(frmCADView& form);
    void DeleteDragOutline(frmCADView& form);
    bool Reset(frmCADView& form, bool finished = false);

    std::vector<std::int32_t> m_walls;
    std::int32_t m_wall = 0;
    std::u16string m_mark;
    double m_w = 0.0, m_h = 0.0, m_c = 0.0, m_d = 0.0;
    std::u16string m_shape;
    std::int16_t m_shapeCode = 0;
    std::int16_t m_haba = 0;
    std::int16_t m_count = 1;
    std::int32_t m_dragOutline = 0;
    std::vector<Placed> m_placed;
    double m_base[2] = {};
    // From the drag outline on, the run is one undo step; given back unless committed.
    std::optional<UndoStep> m_step;
};
