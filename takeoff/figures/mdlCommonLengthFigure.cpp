// Length takeoff figures of a point row or of picked reference lines and arcs.
#include "figures/mdlCommonLengthFigure.h"

#include "document/DocumentControl.h"
#include "figures/FigureBuild.h"
#include "figures/FigureFields.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "figures/mdlCommonAreaFigure.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonFormulaText.h"
#include "document/mdlCommonRecords.h"

#include "framework/mdlGlobal.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mdlCommon {

namespace {

namespace R = RoomRecordLayout;
using figurebuild::ColorRoutine;

// ElementType values of the picks MakeLineAreaFigure can copy; a line is read back as four
// numbers, an arc as five.
constexpr std::int16_t LineType = 2;
constexpr std::int16_t ArcType = 4;

// The figure's quantities in the header of every element: the lengths at 71 and 1205, the
// value at 63 and its formula at 181.
void WriteQuantities(DocumentControl& doc, std::span<const std::int32_t> elements, double length,
                     const std::u16string& lengthFormula, double value,
                     const std::u16string& valueFormula) {
    // Each element gets the figure's whole total, not its own share, so adding up the elements of
    // one figure would count it once per element.
    for (std::int32_t e : elements) {
        figurebuild::WriteFigureLength(doc, e, length, lengthFormula);
        figurefields::SetDouble(doc, e, R::dFloorArea, value);
        StoreFormulaString(doc, e, R::sFormulaArea.Position, 0, valueFormula);
    }
}

} // namespace

// Draws the row first and measures afterwards: the formulas are built from the elements that were
// really drawn, then written back to each of them.
void MakeLengthFigure(std::int16_t pointCount, std::span<const double> xs,
                      std::span<const double> ys, std::span<const std::int16_t> arcFlags,
                      std::int32_t roomElementNo, const std::u16string& partsCode,
                      const std::u16string& /*finishCode*/, std::int16_t masterIndex,
                      std::int16_t closed) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    const std::int16_t recNum = figurebuild::RoomRecordNo(*doc, roomElementNo);
    const std::u16string layer = GetFigureLayerName(1, recNum, masterIndex);
    // A negative count becomes 0 and a count beyond the shorter span is cut to it: pointCount 5
    // with 4 xs and 6 ys draws 4 points.
    const std::size_t n =
        std::min<std::size_t>(pointCount < 0 ? 0 : pointCount, std::min(xs.size(), ys.size()));
    {
        // The inner block ends this scope before ReDraw, so the attributes are already restored
        // when the drawing is repainted.
        AttrScope attributes(*doc);
        figurebuild::SetFigureLayer(*doc, layer);
        figurebuild::SetFigureAttributes(ColorRoutine::LengthLines, partsCode, recNum, masterIndex);
        const std::vector<std::int32_t> elements = figurebuild::LiveOnly(
            figurebuild::DrawPointRow(*doc, n, xs, ys, arcFlags, closed != 0));
        // Listed as created before any record is written, so an element is already on that list if
        // a later step throws.
        for (std::int32_t e : elements) {
            mdlGlobal::AppendCreatedElement(e);
        }
        // Must come before WriteQuantities, which then has the last word on the header's length,
        // area and formula fields.
        for (std::int32_t e : elements) {
            figurebuild::WriteFigureRecords(e, roomElementNo, masterIndex);
        }
        // A reference to the shared values, not a copy: both formula calls below overwrite the
        // area and length held there.
        CurrentRoomValuesType& v = CurrentRoomValues;
        const auto k = static_cast<std::int16_t>(elements.size());
        MakeAreaFormula(pointCount, xs, ys, k, elements, v.dFloorArea, v.sFormulaArea, -1);
        MakeLengthFormula(recNum, k, elements, v.dFloorLength, v.sFormulaLength);
        WriteQuantities(*doc, elements, v.dFloorLength, v.sFormulaLength, v.dFloorArea,
                        v.sFormulaArea);
    }
    doc->ReDraw();
}

// Copies the picks onto the row's layer, but measures the picks themselves; the one total then
// goes on every copy.
void MakeLineAreaFigure(std::int16_t lineCount, std::span<const std::int32_t> elementNos,
                        std::int32_t roomElementNo, const std::u16string& partsCode,
                        const std::u16string& /*finishCode*/, std::int16_t masterIndex) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    const std::int16_t recNum = figurebuild::RoomRecordNo(*doc, roomElementNo);
    const std::u16string layer = GetFigureLayerName(1, recNum, masterIndex);
    // Also bounds the list given to MakeLineListFormula below, so neither the copying nor the
    // measuring reads past elementNos.
    const std::size_t count =
        std::min<std::size_t>(lineCount < 0 ? 0 : lineCount, elementNos.size());
    AttrScope attributes(*doc);
    figurebuild::SetFigureLayer(*doc, layer);
    figurebuild::SetFigureAttributes(ColorRoutine::LengthLines, partsCode, recNum, masterIndex);

    std::vector<std::int32_t> copies;
    for (std::size_t j = 0; j < count; ++j) {
        const std::int32_t picked = elementNos[j];
        std::int32_t copy = 0;
        // Plain carriers between the Get and Add calls: the values pass on in the order they were
        // read, four for a line and all five for an arc.
        double a = 0.0;
        double b = 0.0;
        double c = 0.0;
        double d = 0.0;
        double e = 0.0;
        const std::int16_t type = doc->ElementType(picked);
        // A line whose data cannot be read falls through to the arc test, fails it on type and
        // leaves copy at 0, so it is skipped like a foreign type.
        if (type == LineType && doc->GetLineData(picked, a, b, c, d)) {
            copy = doc->AddLine(a, b, c, d);
        } else if (type == ArcType && doc->GetArcData(picked, a, b, c, d, e)) {
            copy = doc->AddArc2(a, b, c, d, e);
        }
        // Another type has no copy and gets no records.
        if (copy > 0) {
            // The list can be shorter than count: picking a line, a text and an arc gives two
            // copies.
            copies.push_back(copy);
            mdlGlobal::AppendCreatedElement(copy);
        }
    }
    for (std::int32_t copy : copies) {
        figurebuild::WriteFigureRecords(copy, roomElementNo, masterIndex);
    }
    // The picked elements, not the copies, so that a picked room line counts with its
    // corrected length.
    CurrentRoomValuesType& v = CurrentRoomValues;
    // Filled by MakeLineListFormula through its last argument, while the formula text is its
    // return value.
    double total = 0.0;
    v.sFormulaLength =
        MakeLineListFormula(static_cast<std::int16_t>(count), elementNos, 1, 1.0, total);
    // Only the length fields of the shared values are assigned here; v.dFloorArea is not, although
    // the copies' own area field receives the length.
    v.dFloorLength = total;
    // Double 63 holds the length, so its formula is the length's own.
    WriteQuantities(*doc, copies, v.dFloorLength, v.sFormulaLength, v.dFloorLength,
                    v.sFormulaLength);
}

} // namespace mdlCommon
