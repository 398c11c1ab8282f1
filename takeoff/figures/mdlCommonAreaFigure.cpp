// Area takeoff figures of a whole room or of a point polygon, the rectangle measures, and the
// set-up steps the figure builders share.
#include "figures/mdlCommonAreaFigure.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ElementError.h"
#include "figures/FigureBuild.h"
#include "figures/FigureFields.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonFormulaText.h"
#include "figures/mdlCommonHatchPlace.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"

#include "document/MasterRecord.h"
#include "core/mdlMasterIO.h"
#include "figures/mdlRoomPlusMinus.h"
#include "framework/mdlGlobal.h"

#include "platform/runtime/Runtime.h"

#include <cmath>

namespace figurebuild {

namespace R = RoomRecordLayout;

// Points of a row closer than this (|dx| + |dy|) need no closing line.
constexpr double CloseTolerance = 0.1;

// An unknown room element raises ElementError instead of giving record number 0. The two figure
// entry points call this before they draw or change the current room values, so a bad number
// leaves both as they were.
std::int16_t RoomRecordNo(DocumentControl& doc, std::int32_t roomElementNo) {
    if (!doc.ElementExists(roomElementNo)) {
        throw ElementError("room element", roomElementNo);
    }
    return doc.GetUserAreaInt(roomElementNo, R::nRecNum.Position);
}

// The reset comes before the layer is switched on, so that it cannot undo the state given to this
// layer. Elements added afterwards are meant for it, so call this before drawing.
void SetFigureLayer(DocumentControl& doc, const std::u16string& layer) {
    mdlDevelopTools::ResetLayerStates();
    doc.SetLayerNameInfo(layer, true, true, true);
}

// With a master index of 1 or more the room's item decides the attributes and both routine and
// partsCode are ignored. Below 1 the routine picks the base attributes and the part code is
// applied after them, so where both set the same attribute the part code's one stands.
void SetFigureAttributes(ColorRoutine routine, const std::u16string& partsCode, std::int16_t recNum,
                         std::int16_t masterIndex) {
    if (masterIndex < 1) {
        if (routine == ColorRoutine::LengthLines) {
            mdlCommon::SetLengthLineAttributes();
        } else {
            mdlCommon::SetAreaLineColor();
        }
        mdlCommon::SetAttrByPartCode(partsCode);
    } else {
        mdlCommon::SetAttrByRoomItem(recNum, masterIndex);
    }
}

// The room's record is copied to the element first, then the detail record for the master index is
// written. The figure builders add length, formula and slot area only after this call, so keep it
// ahead of them.
void WriteFigureRecords(std::int32_t elementNo, std::int32_t roomElementNo,
                        std::int16_t masterIndex) {
    mdlCommon::CopyRoomRecord(elementNo, roomElementNo);
    mdlCommon::WriteDetailRecord(elementNo, masterIndex);
}

// Length and formula are stored as a pair, the formula being the text that explains the number;
// change them together.
void WriteFigureLength(DocumentControl& doc, std::int32_t elementNo, double length,
                       const std::u16string& formula) {
    figurefields::SetDouble(doc, elementNo, R::dFloorLength, length);
    mdlCommon::StoreFormulaString(doc, elementNo, R::sFormulaLength.Position, 0, formula);
}

// The add calls report a failure as a number of 0 or below. Dropping those here means that the
// counts passed on with a list cover only elements that were really made. The order of the rest is
// kept.
std::vector<std::int32_t> LiveOnly(std::span<const std::int32_t> numbers) {
    std::vector<std::int32_t> live;
    for (std::int32_t n : numbers) {
        if (n > 0) {
            live.push_back(n);
        }
    }
    return live;
}

// Walks the points and joins them with lines and three-point arcs. A flag belongs to the middle
// point of an arc: with four points and only flag 1 set, points 0, 1, 2 become an arc, 2 to 3 a
// line, and close adds a line from 3 to 0. The result may hold numbers of failed elements, so pass
// it through LiveOnly.
std::vector<std::int32_t> DrawPointRow(DocumentControl& doc, std::size_t n,
                                       std::span<const double> xs, std::span<const double> ys,
                                       std::span<const std::int16_t> arcFlags, bool close) {
    std::vector<std::int32_t> elements;
    std::size_t i = 0;
    while (n >= 2 && i + 1 < n) {
        // An arc needs a point on both sides of the flagged one, so a flag on the last point still
        // gives a line. Points beyond the end of arcFlags count as unflagged, so an empty span
        // means lines only.
        if (i + 2 < n && i + 1 < arcFlags.size() && arcFlags[i + 1] != 0) {
            elements.push_back(
                doc.AddArc(xs[i], ys[i], xs[i + 1], ys[i + 1], xs[i + 2], ys[i + 2]));
            // An arc uses up two steps, because its end point is the start of the next piece.
            i += 2;
        } else {
            elements.push_back(doc.AddLine(xs[i], ys[i], xs[i + 1], ys[i + 1]));
            i += 1;
        }
    }
    // The test on n keeps n - 1 from wrapping round for an empty row. A last point 0.03 and 0.04
    // away from the first sums to 0.07 and counts as closed already.
    if (close && n >= 1 &&
        std::abs(xs[0] - xs[n - 1]) + std::abs(ys[0] - ys[n - 1]) > CloseTolerance) {
        elements.push_back(doc.AddLine(xs[n - 1], ys[n - 1], xs[0], ys[0]));
    }
    return elements;
}

} // namespace figurebuild

namespace mdlCommon {

// The elements of the latest point or rectangle outline, ended by a 0. The single 0 it starts with
// is therefore an empty list.
std::vector<std::int32_t> g_lLastAreaOutline(1, 0);

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;
using figurebuild::ColorRoutine;

constexpr std::int32_t HatchFrameWidthPos = 596;
constexpr std::int16_t LineType = 2;
constexpr std::int16_t ArcType = 4;

// The number of decimals comes from the current drawing's settings, so the same measure can round
// differently in another drawing. Without a current drawing it is 0.
std::int16_t Decimals(const RecordField& field) {
    DocumentControl* doc = CurrentDocument();
    return doc == nullptr ? 0 : ReadInt(doc->ReadDrawingArea(), field);
}

// The value as the drawing writes it with that many decimals.
std::u16string Written(double value, const RecordField& decimals) {
    return FormulaDecimal(value, Decimals(decimals));
}

// The value rounded by writing it with the decimals and reading it back.
double Rounded(double value, const RecordField& decimals) {
    // Going through the written text keeps the number equal to what the drawing prints. If the
    // text cannot be read back, the unrounded value is used.
    return runtime::Val(Written(value, decimals)).ValueOr(value);
}

// Replaces the earlier outline as a whole and puts the closing 0 back, which readers need to find
// the end.
void SetLastAreaOutline(std::span<const std::int32_t> outline) {
    g_lLastAreaOutline.assign(outline.begin(), outline.end());
    g_lLastAreaOutline.push_back(0);
}

void AppendAll(std::span<const std::int32_t> elements) {
    for (std::int32_t e : elements) {
        mdlGlobal::AppendCreatedElement(e);
    }
}

// The hatch of a figure to the front and its records: header, slot 0, length and formula,
// the slot area when given, and the hatch record.
void RecordHatch(DocumentControl& doc, std::int32_t hatch, std::int32_t roomElementNo,
                 std::int16_t masterIndex, const double* slotArea, double length,
                 const std::u16string& lengthFormula) {
    // Expects a hatch that exists; the callers test the number first.
    doc.ZOrder(hatch, 1);
    figurebuild::WriteFigureRecords(hatch, roomElementNo, masterIndex);
    // The whole-room figure passes null, which leaves the slot area as WriteFigureRecords wrote
    // it.
    if (slotArea != nullptr) {
        figurefields::SetDouble(doc, hatch, T::dArea, *slotArea);
    }
    figurebuild::WriteFigureLength(doc, hatch, length, lengthFormula);
    SaveHatchRecord(hatch);
}

// The room's outline elements on "Room": its lines and its arcs.
std::vector<std::int32_t> RoomOutlineElements(DocumentControl& doc, std::int16_t recNum) {
    std::vector<std::int32_t> lines;
    std::int16_t layer = -1;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    if (!doc.GetLayerNameInfo(u"Room", layer, active, visible, selectable)) {
        return lines;
    }
    for (std::int32_t n : doc.LayerElements(layer)) {
        const std::int16_t type = doc.ElementType(n);
        if ((type == LineType || type == ArcType) &&
            doc.GetUserAreaInt(n, R::nRecNum.Position) == recNum) {
            lines.push_back(n);
        }
    }
    return lines;
}

// Draws the outline, measures it into CurrentRoomValues, then hatches it and records both. The
// order matters: the formulas need the drawn elements, the records need the measured values, and
// the hatch needs the ordered chain.
void MakePointRowFigure(DocumentControl& doc, std::int16_t pointCount, std::span<const double> xs,
                        std::span<const double> ys, std::span<const std::int16_t> arcFlags,
                        std::int32_t roomElementNo, const std::u16string& partsCode,
                        std::int16_t masterIndex, std::int16_t recNum,
                        const std::u16string& layer) {
    // The count is held to the coordinates really present: 5 points announced with 4 x values
    // gives 4, and a negative count gives 0 and so no outline.
    const std::size_t n =
        std::min<std::size_t>(pointCount < 0 ? 0 : pointCount, std::min(xs.size(), ys.size()));
    CurrentRoomValuesType& v = CurrentRoomValues;
    std::vector<std::int32_t> elements;
    std::int32_t hatch = 0;
    {
        AttrScope attributes(doc);
        figurebuild::SetFigureLayer(doc, layer);
        figurebuild::SetFigureAttributes(ColorRoutine::AreaColor, partsCode, recNum, masterIndex);
        const std::int16_t saved = doc.LineWidth();
        // The width set in the drawing applies to the outline only; the former width is put back
        // straight after the drawing.
        doc.SetLineWidth(doc.ReadDrawingArea().GetInt(HatchFrameWidthPos));
        elements = figurebuild::LiveOnly(figurebuild::DrawPointRow(doc, n, xs, ys, arcFlags, true));
        doc.SetLineWidth(saved);
        const auto k = static_cast<std::int16_t>(elements.size());

        // Both formulas are made before the loop below, which copies their results from
        // CurrentRoomValues into each outline element.
        MakeAreaFormula(pointCount, xs, ys, k, elements, v.dFloorArea, v.sFormulaArea, 0);
        MakeLengthFormula(recNum, k, elements, v.dFloorLength, v.sFormulaLength);
        for (std::int32_t e : elements) {
            figurebuild::WriteFigureRecords(e, roomElementNo, masterIndex);
            // Each piece carries the length of the whole outline, not its own, so adding up the
            // pieces would count it several times.
            figurebuild::WriteFigureLength(doc, e, v.dFloorLength, v.sFormulaLength);
        }
        // Put into chain order only after the formulas, which get the elements in the order of the
        // points they were drawn from.
        mdlDevelopTools::OrderElementChain(k, elements);

        // Layer and attributes are set once more, so that the hatch does not depend on what the
        // measuring and recording calls above left current.
        figurebuild::SetFigureLayer(doc, layer);
        figurebuild::SetFigureAttributes(ColorRoutine::AreaColor, partsCode, recNum, masterIndex);
        hatch = AddHatchInOutline(doc, 0.0, 0.0, k, elements);
    }
    // A failed hatch does not undo the figure: the outline stays, is listed as created and becomes
    // the last outline.
    if (hatch >= 1) {
        HideHatchIfNone(hatch);
        const double area = v.dFloorArea;
        RecordHatch(doc, hatch, roomElementNo, masterIndex, &area, v.dFloorLength,
                    v.sFormulaLength);
    }
    AppendAll(elements);
    if (hatch >= 1) {
        mdlGlobal::AppendCreatedElement(hatch);
    }
    SetLastAreaOutline(elements);
    doc.ReDraw();
}

// Builds the figure from two opposite corners, given in either order since the measures use
// absolute differences. Area and perimeter are computed from the corners, not from the drawn
// sides, so they hold even if a side could not be added.
void MakeRectangleFigure(DocumentControl& doc, std::span<const double> xs,
                         std::span<const double> ys, std::int32_t roomElementNo,
                         const std::u16string& partsCode, std::int16_t masterIndex,
                         std::int16_t recNum, const std::u16string& layer) {
    if (xs.size() < 2 || ys.size() < 2) {
        return; // two corners are needed
    }
    const double x0 = xs[0];
    const double y0 = ys[0];
    const double x1 = xs[1];
    const double y1 = ys[1];
    CurrentRoomValuesType& v = CurrentRoomValues;
    const double area = GetRectArea(x0, y0, x1, y1);
    v.dFloorArea = area;
    v.sFormulaArea = GetRectAreaFormula(x0, y0, x1, y1);
    const double perimeter = GetRectPerimeter(x0, y0, x1, y1);
    const std::u16string perimeterFormula = GetRectPerimeterFormula(x0, y0, x1, y1);
    // The slot's length is the rectangle's own perimeter, not a value left from an earlier
    // measurement.
    v.dFloorLength = perimeter;
    v.sFormulaLength = perimeterFormula;

    std::vector<std::int32_t> lines;
    {
        AttrScope attributes(doc);
        figurebuild::SetFigureLayer(doc, layer);
        // The sides take the length line attributes and the hatch below the area ones. The
        // difference shows only for a master index below 1, as an item's attributes ignore the
        // routine.
        figurebuild::SetFigureAttributes(ColorRoutine::LengthLines, partsCode, recNum, masterIndex);
        const std::int16_t saved = doc.LineWidth();
        doc.SetLineWidth(doc.ReadDrawingArea().GetInt(HatchFrameWidthPos));
        // The sides do not run head to tail: the third starts again at the first corner. That is
        // why they go through OrderElementChain before the hatch is made from them.
        const std::int32_t sides[] = {doc.AddLine(x0, y0, x1, y0), doc.AddLine(x1, y0, x1, y1),
                                      doc.AddLine(x0, y0, x0, y1), doc.AddLine(x0, y1, x1, y1)};
        doc.SetLineWidth(saved);
        lines = figurebuild::LiveOnly(sides);
    }
    for (std::int32_t e : lines) {
        figurebuild::WriteFigureRecords(e, roomElementNo, masterIndex);
        // All the sides store the full perimeter: 3600 by 2500 gives 12.2 on each one.
        figurebuild::WriteFigureLength(doc, e, perimeter, perimeterFormula);
    }
    const auto k = static_cast<std::int16_t>(lines.size());
    mdlDevelopTools::OrderElementChain(k, lines);

    std::int32_t hatch = 0;
    {
        AttrScope attributes(doc);
        figurebuild::SetFigureLayer(doc, layer);
        figurebuild::SetFigureAttributes(ColorRoutine::AreaColor, partsCode, recNum, masterIndex);
        hatch = AddHatchInOutline(doc, 0.0, 0.0, k, lines);
        HideHatchIfNone(hatch);
    }
    if (hatch >= 1) {
        RecordHatch(doc, hatch, roomElementNo, masterIndex, &area, perimeter, perimeterFormula);
    }
    // Outline first, hatch last, the same order in the created list as for a point figure.
    AppendAll(lines);
    if (hatch >= 1) {
        mdlGlobal::AppendCreatedElement(hatch);
    }
    SetLastAreaOutline(lines);
    doc.ReDraw();
}

} // namespace

// Kind 0 gives the area layer, 1 the length layer and any other value the part layer. The layer
// set comes from the room's master item and falls back to 1 when there is no valid index, no
// drawing or no item set.
std::u16string GetFigureLayerName(std::int16_t kind, std::int16_t recNum,
                                  std::int16_t masterIndex) {
    std::int16_t set = 1;
    DocumentControl* doc = CurrentDocument();
    if (masterIndex >= 1 && masterIndex <= MasterRecord::MasterItemSlots && doc != nullptr) {
        MasterRecord master;
        if (mdlMasterIO::GetRoomItemSet(*doc, recNum, master)) {
            // Master indexes count from 1, the item array from 0.
            set = master.Item[static_cast<std::size_t>(masterIndex - 1)].nLayerSet;
        }
    }
    // A stored set outside 1 to 30 is treated as set 1, so the index below stays within 0 to 29:
    // set 3 gives index 2, set 31 gives index 0.
    if (set < 1 || set > 30) {
        set = 1;
    }
    const auto index = static_cast<std::int16_t>(set - 1);
    switch (kind) {
    case 0:
        return mdlDevelopTools::GetAreaLayerName(index);
    case 1:
        return mdlDevelopTools::GetLengthLayerName(index);
    default:
        return mdlDevelopTools::GetPartLayerName(index);
    }
}

// Drawing units are divided by 1000 before rounding. Each side is rounded first and the product
// once more, so the result can differ from rounding the exact product once. Sides of 3600 and 2500
// give 3.6 * 2.5 = 9 when one decimal or more is set.
double GetRectArea(double x1, double y1, double x2, double y2) {
    const double w = Rounded(std::abs(x2 - x1) / 1000.0, DrawingSettingsArea::AreaDecimals);
    const double h = Rounded(std::abs(y2 - y1) / 1000.0, DrawingSettingsArea::AreaDecimals);
    return Rounded(w * h, DrawingSettingsArea::AreaDecimals);
}

// Only the text of the product, such as 3.6*2.5 for 3600 by 2500. The number of decimals in its
// terms is a setting of its own, apart from the one that rounds the area.
std::u16string GetRectAreaFormula(double x1, double y1, double x2, double y2) {
    return Written(std::abs(x2 - x1) / 1000.0, DrawingSettingsArea::AreaTermDecimals) + u"*" +
           Written(std::abs(y2 - y1) / 1000.0, DrawingSettingsArea::AreaTermDecimals);
}

// For 3600 by 2500 with one decimal: 2.5 * 2 + 3.6 * 2 = 12.2.
double GetRectPerimeter(double x1, double y1, double x2, double y2) {
    // The sides are rounded before they are added, as in the area, so that the value is what
    // the perimeter formula's rounded sides give.
    const double w = Rounded(std::abs(x2 - x1) / 1000.0, DrawingSettingsArea::LengthDecimals);
    const double h = Rounded(std::abs(y2 - y1) / 1000.0, DrawingSettingsArea::LengthDecimals);
    return Rounded(h * 2.0 + w * 2.0, DrawingSettingsArea::LengthDecimals);
}

// Written as the sum of two sides doubled, such as (3.6+2.5)*2, with the decimals set for length
// terms.
std::u16string GetRectPerimeterFormula(double x1, double y1, double x2, double y2) {
    return u"(" + Written(std::abs(x2 - x1) / 1000.0, DrawingSettingsArea::LengthTermDecimals) +
           u"+" + Written(std::abs(y2 - y1) / 1000.0, DrawingSettingsArea::LengthTermDecimals) +
           u")*2";
}

// Makes the figure from the room's own outline and stored measures; nothing is measured again.
// False means that no figure was made: no drawing, an outline that cannot be split into loops, or
// a hatch that could not be made or cut. An unknown room element raises ElementError.
bool MakeRoomAreaFigure(std::int32_t roomElementNo, const std::u16string& partsCode,
                        const std::u16string& /*finishCode*/, std::int16_t masterIndex) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return false;
    }
    const std::int16_t recNum = figurebuild::RoomRecordNo(*doc, roomElementNo);
    std::vector<std::int32_t> outer = RoomOutlineElements(*doc, recNum);
    const std::u16string layer = GetFigureLayerName(0, recNum, masterIndex);

    CurrentRoomValuesType& v = CurrentRoomValues;
    const UserAreaBytes room = doc->ReadElementArea(roomElementNo);
    v.dFloorArea = ReadDouble(room, R::dFloorArea);
    v.sFormulaArea = FetchFormulaString(*doc, roomElementNo, R::sFormulaArea.Position, 0);
    v.dFloorLength = ReadDouble(room, R::dFloorLength);
    v.sFormulaLength = FetchFormulaString(*doc, roomElementNo, R::sFormulaLength.Position, 0);
    // A room's holes are cut by the room command's reduction, which takes each one off the
    // room's area and formula as it cuts it; so the room's stored area is already the area of
    // the outline less its holes, and the figure takes it (and the formula it is the value of)
    // as it stands. The holes are cut out of the hatch only so that it shows what is counted.
    if (v.sFormulaArea.empty()) {
        // A room stored without a formula gets its area as the formula text, so that the two still
        // agree.
        v.sFormulaArea = Written(v.dFloorArea, DrawingSettingsArea::AreaDecimals);
    }

    std::vector<std::vector<std::int32_t>> holes;
    // From here on outer holds only the outer loop and each hole has a list of its own. A failure
    // returns before anything is drawn, though CurrentRoomValues already holds this room's values.
    if (!mdlRoomPlusMinus::SplitOutlineLoops(*doc, outer, holes)) {
        return false;
    }
    for (std::vector<std::int32_t>& hole : holes) {
        // Each hole is chained by itself, as it is cut from the hatch as a separate closed
        // outline.
        mdlDevelopTools::OrderElementChain(static_cast<std::int16_t>(hole.size()), hole);
    }
    const auto n = static_cast<std::int16_t>(outer.size());
    mdlDevelopTools::OrderElementChain(n, outer);

    // 0 stands for no hatch through the rest of the method: it stops the cutting, skips the
    // outline copies and gives the result false.
    std::int32_t hatch = 0;
    {
        AttrScope attributes(*doc);
        figurebuild::SetFigureLayer(*doc, layer);
        figurebuild::SetFigureAttributes(ColorRoutine::LengthLines, partsCode, recNum, masterIndex);
        hatch = AddHatchInOutline(*doc, 0.0, 0.0, n, outer);
        HideHatchIfNone(hatch);
        // The holes are cut before anything is copied or recorded, so that a hole that cannot
        // be cut leaves no half-made figure behind.
        for (const std::vector<std::int32_t>& hole : holes) {
            if (hatch == 0) {
                break;
            }
            const auto count = static_cast<std::int16_t>(hole.size());
            // The cut returns the number of the resulting hatch, which need not be the old one.
            // The next hole and the records must use that number.
            const std::int32_t cut = doc->EditHatchElm(hatch, count, hole);
            if (cut <= 0) {
                const std::int32_t left[] = {hatch};
                // A hatch with only some of its holes cut would show more than is counted, so it
                // is removed as a whole.
                doc->Delete(left);
                hatch = 0;
                break;
            }
            hatch = cut;
        }
        if (hatch != 0) {
            for (std::int32_t line : outer) {
                double x1 = 0.0;
                double y1 = 0.0;
                double x2 = 0.0;
                double y2 = 0.0;
                if (!doc->GetLineData(line, x1, y1, x2, y2)) {
                    continue;
                }
                // The copy is drawn with the figure's layer and attributes set above; the room's
                // own line stays as it is and carries no figure records.
                const std::int32_t copy = doc->AddLine(x1, y1, x2, y2);
                if (copy <= 0) {
                    continue;
                }
                figurebuild::WriteFigureRecords(copy, roomElementNo, masterIndex);
                figurebuild::WriteFigureLength(*doc, copy, v.dFloorLength, v.sFormulaLength);
            }
        }
    }
    if (hatch == 0) {
        return false;
    }
    // Recorded only now, on the final hatch number, after the last cut. The null leaves the slot
    // area alone.
    RecordHatch(*doc, hatch, roomElementNo, masterIndex, nullptr, v.dFloorLength, v.sFormulaLength);
    mdlGlobal::AppendCreatedElement(hatch);
    return true;
}

// A pointMode other than 0 takes the points as a polygon with optional arcs. With 0 the first two
// points are opposite corners of a rectangle, and pointCount and arcFlags are not used. Without a
// current drawing nothing happens; an unknown room element raises ElementError.
void MakePolylineAreaFigure(std::int16_t pointMode, std::int16_t pointCount,
                            std::span<const double> xs, std::span<const double> ys,
                            std::span<const std::int16_t> arcFlags, std::int32_t roomElementNo,
                            const std::u16string& partsCode, const std::u16string& /*finishCode*/,
                            std::int16_t masterIndex) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    const std::int16_t recNum = figurebuild::RoomRecordNo(*doc, roomElementNo);
    const std::u16string layer = GetFigureLayerName(0, recNum, masterIndex);
    if (pointMode != 0) {
        MakePointRowFigure(*doc, pointCount, xs, ys, arcFlags, roomElementNo, partsCode,
                           masterIndex, recNum, layer);
    } else {
        MakeRectangleFigure(*doc, xs, ys, roomElementNo, partsCode, masterIndex, recNum, layer);
    }
}

} // namespace mdlCommon
