// Placing the hatch of an area figure inside an outline of elements or a point polygon, with
// the stepped tries that find a base point the control accepts; and the location marks of
// count rows, placed and re-made with another item's mark.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

class DocumentControl;
struct MasterRecord;

namespace mdlCommon {

// Whether new hatches are shown: the main window's hatch display switch when no source is
// installed (shown while there is no main window). Tests install their own.
void SetHatchDisplaySource(std::function<bool()> source);

// The new hatch inside the boundary elementNos(0 .. elementCount - 1); 0 when none was made.
// (x, y) is the caller's first base point.
std::int32_t AddHatchInOutline(DocumentControl& doc, double x, double y, std::int16_t elementCount,
                               std::span<const std::int32_t> elementNos);

// The same for the point polygon (xs(i), ys(i)), i = 0 .. pointCount - 1.
std::int32_t AddHatchInPolygon(DocumentControl& doc, double x, double y, std::int16_t pointCount,
                               std::span<const double> xs, std::span<const double> ys);

// On CurrentDocument(): markCount marks at (xs(i), ys(i)) for the current room values;
// masterIndex counts by its absolute value. A mark part the drawing does not hold is loaded
// from its part file in the program folder. False when no mark could be placed: then none is,
// and `missingPart` (when given) names the part whose file is missing.
bool MakeLocationMarks(std::int16_t markCount, std::span<const double> xs,
                       std::span<const double> ys, std::int32_t roomElementNo,
                       const std::u16string& partsCode, const std::u16string& finishCode,
                       std::int16_t masterIndex, std::u16string* missingPart = nullptr);

// Tells the estimator that the part file of the mark part is missing, so its row takes no
// count.
void ShowMissingMarkPart(const std::u16string& partName);
// The text of that message.
std::u16string MissingMarkPartMessage(const std::u16string& partName);
// True when a mark of the part can be placed: its part file is in the program folder, the
// drawing already draws marks of it, or the file loads.
bool LocationMarkPartAvailable(DocumentControl& doc, const std::u16string& partName);

// Gives mark elementNo the mark of item masterIndex (1 to 356) of `master`, the room's item
// set: the element number of the mark afterwards (new when replaced, elementNo when only its
// colour changed), 0 when nothing was done.
std::int32_t RemakeLocationMark(DocumentControl& doc, std::int32_t elementNo,
                                std::int16_t roomRecordNo, const MasterRecord& master,
                                std::int16_t masterIndex);

} // namespace mdlCommon
