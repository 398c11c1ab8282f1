// The display-attribute edit of a member item.
#include "master/mdlGatherCommonDisplayAttr.h"

#include "figures/frmElmEdit.h"
#include "figures/frmHatchEdit.h"
#include "figures/frmPartEdit.h"
#include "figures/mdlCommonHatchPlace.h"
#include "figures/mdlCommonSlots.h"

#include "core/mdlGatherCommonCatalog.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace mdlGatherCommon {
namespace {

// True when marks of that kind can be placed: in the drawing open, as the takeoff list's mark
// dialog asks; with none, when the mark's part file is in the program folder.
bool MarkPartAtHand(std::int16_t mark) {
    const std::u16string part = mdlCommon::LocationMarkPartName(mark);
    if (DocumentControl* doc = CurrentDocument()) {
        return mdlCommon::LocationMarkPartAvailable(*doc, part);
    }
    std::error_code error;
    return std::filesystem::is_regular_file(ProgramFile(part + u".PRT"), error);
}

// The location mark dialog: colour and mark; true when either changed. A new mark whose part
// file is missing is refused, the colour with it: an item given that mark could take no count.
bool EditMark(MasterItem& item) {
    frmPartEdit dialog;
    dialog.Load();
    dialog.setData(item.nColor, item.nMarkType);
    dialog.ShowModal();
    std::int16_t color = item.nColor;
    std::int16_t mark = item.nMarkType;
    const bool ok = dialog.GetData(color, mark);
    dialog.Unload();
    if (!ok || (color == item.nColor && mark == item.nMarkType)) {
        return false;
    }
    if (mark != item.nMarkType && !MarkPartAtHand(mark)) {
        mdlCommon::ShowMissingMarkPart(mdlCommon::LocationMarkPartName(mark));
        return false;
    }
    item.nColor = color;
    item.nMarkType = mark;
    return true;
}

} // namespace

bool EditItemDisplayAttr(MasterRecord& record, std::int16_t index) {
    if (index < 0 || index >= MasterRecord::MasterItemSlots ||
        static_cast<std::size_t>(index) >= record.Item.size()) {
        return false;
    }
    MasterItem& item = record.Item[static_cast<std::size_t>(index)];
    bool volume = false;
    std::u16string unit;
    const std::int16_t kind = GetFinishMeasureMode(item.sPartsCode, item.sFinishCode, volume, unit);
    bool changed = false;
    if (kind == MeasureLength) {
        frmElmEdit dialog;
        dialog.Load();
        dialog.setData(item.nColor, item.nLineType, item.nLineWidth, 0);
        dialog.ShowModal();
        std::int16_t color = item.nColor;
        std::int16_t type = item.nLineType;
        std::int16_t width = item.nLineWidth;
        const bool ok = dialog.GetData(color, type, width);
        dialog.Unload();
        if (ok && (color != item.nColor || type != item.nLineType || width != item.nLineWidth)) {
            item.nColor = color;
            item.nLineType = type;
            item.nLineWidth = width;
            changed = true;
        }
        // Length items of plan drawings also carry location marks.
        if (mdlCommon::GetFinishMeasureCode(item.sPartsCode, item.sFinishCode) == 1) {
            changed = EditMark(item) || changed;
        }
    } else if (kind == MeasureCount) {
        changed = EditMark(item);
    } else {
        frmHatchEdit dialog;
        dialog.Load();
        dialog.setData(item.sHatchName, item.sHatchCoar, item.dHatchAngle, item.nColor);
        dialog.ShowModal();
        std::u16string name = item.sHatchName;
        std::u16string density = item.sHatchCoar;
        double angle = item.dHatchAngle;
        std::int16_t color = item.nColor;
        bool ok = false;
        dialog.GetData(name, density, angle, color, ok);
        dialog.Unload();
        if (ok && (name != item.sHatchName || color != item.nColor ||
                   std::fabs(item.dHatchAngle - angle) > 1e-6 || density != item.sHatchCoar)) {
            item.nColor = color;
            item.sHatchName = name;
            item.sHatchCoar = density;
            item.dHatchAngle = angle;
            changed = true;
        }
    }
    return changed;
}

} // namespace mdlGatherCommon
