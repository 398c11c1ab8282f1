// Depth terms of a wall figure.
#include "core/mdlCommonDepthFormula.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlDevelopTools.h"

#include "platform/runtime/Runtime.h"

namespace mdlCommon {

// Scans the whole layer for lines whose stored room and detail numbers equal the figure's own.
// Every term starts with "+", so the result is made to follow an existing formula: the evaluator
// takes no sign in front of a first term.
std::u16string GetDepthFormula(DocumentControl& doc, std::int32_t elementNo) {
    namespace D = DepthRecordLayout;
    const std::int16_t layer = mdlDevelopTools::LayerNoOfName(u"Depth");
    if (layer < 0) {
        return {};
    }
    const std::int16_t recNum =
        doc.ReadElementArea(elementNo).GetInt(RoomRecordLayout::nRecNum.Position);
    const std::int16_t detailNum =
        doc.ReadElementArea(elementNo).GetInt(TakeoffSlotLayout::nDetailNum.Position);
    std::u16string terms;
    for (std::int32_t n : doc.LayerElements(layer)) {
        const UserAreaBytes a = doc.ReadElementArea(n);
        if (ReadInt(a, D::nWallRecNum) != recNum || ReadInt(a, D::nWallDetailNum) != detailNum) {
            continue;
        }
        const std::u16string depth = runtime::Format(ReadDouble(a, D::dDepth), u"0.00");
        // A rectangle's perimeter text goes in as stored, and only a single number or a
        // parenthesised text is multiplied as a whole. Otherwise length 2.5 and depth 0.3 give
        // "+(2.50*0.30)".
        if (ReadInt(a, D::nInputMethod) == 1) {
            terms += u"+" + ReadStr(a, D::sPerimeterTerm) + u"*" + depth;
        } else {
            terms +=
                u"+(" + runtime::Format(ReadDouble(a, D::dLength), u"0.00") + u"*" + depth + u")";
        }
    }
    return terms;
}

} // namespace mdlCommon
