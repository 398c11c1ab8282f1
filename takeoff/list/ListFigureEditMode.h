// Figure attribute editing from the takeoff list (a double-click in a row's hatch column): the
// display attributes of one row's takeoff figures (hatches, location marks, lines and arcs)
// and of its finish item, whose display fields give the look of figures measured later. A
// row without figures edits only its item. The mode works in its first call and is done.
#pragma once

#include "list/ListMeasureMode.h"

#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;

class ListFigureEditMode : public IListMeasureMode {
public:
    bool Eventaction(clsCmdGatherViewEx& list, frmCADView*& Form, std::int16_t& EvtId,
                     std::u16string& Str, double& Value, std::int16_t& Button, double& X,
                     double& Y) override;

    // The mark code of a mark part name (case ignored; "CHECK"'s 9 for an unknown name).
    static std::int16_t MarkCode(const std::u16string& partName);

    // One row's figures of one kind, with each figure's visibility when collected.
    struct Figures {
        std::vector<std::int32_t> elements;
        std::vector<bool> visible;
    };

    // The edits, each on the figures given; M is the row's 1-based item index (0 or less: no
    // item). EditHatch and EditPart answer true when a figure was replaced.
    bool EditHatch(DocumentControl& doc, Figures& hatches, Figures& lines, std::int16_t M);
    bool EditLine(DocumentControl& doc, Figures& lines, std::int16_t M);
    bool EditPart(DocumentControl& doc, Figures& marks, std::int16_t M);

private:
    // Hatch figure `hatch` made again over its boundary with the pattern, angle, scale and
    // colour given, its holes cut again, its records carried over; the old one deleted. The new
    // element's number, or 0 with the old figure left as it was.
    std::int32_t RebuildHatch(DocumentControl& doc, std::int32_t hatch,
                              const std::u16string& pattern, double angle, double scale,
                              std::int16_t color);
    // A copy of circle piece `index` of the hatch's components; 0 when it cannot be read.
    std::int32_t AddCircleOf(std::int32_t hatch, std::int32_t index);
    // The figures lit in `color` while a dialog is open, and put back as they were.
    void Highlight(DocumentControl& doc, const Figures& figures, std::int16_t color);
    void Restore(DocumentControl& doc, const Figures& figures);

    frmCADView* m_view = nullptr;
    std::int16_t m_nRecNum = 0;
};
