// The Ctrl+click snapping onto the line or polyline under the cursor, used when the control's
// own snap point lies outside the pick aperture: the nearest point on the picked line, or,
// with angle snapping on, where the ray from the angle base point through the click meets it.
#pragma once

#include <cstdint>

class frmCADView;

namespace mdlCommon {

// True when a point was found; the selection is cleared in any case.
bool SnapToPickedLines(frmCADView& form, double x, double y, double& rx, double& ry);
// Picks at the point with the base drawing, "Room" and the visible takeoff layers selectable;
// the number of elements selected. The layer flags stay as set here.
std::int32_t PickAtPoint(frmCADView& form, double x, double y);
bool NearestPointOnPicked(frmCADView& form, double x, double y, double& rx, double& ry);
bool AngleRayIntersection(frmCADView& form, double x, double y, double& rx, double& ry);
// A line's end points, or the segment of a polyline at the click (its first segment when none
// is found); kind 2. False for other types.
bool GetPickedSegment(frmCADView& form, std::int32_t number, double segment[4], std::int16_t& kind,
                      double x, double y);
// The first segment whose foot point of the click lies on it and on the polyline's nearest
// point to the click (within 0.01).
bool FindPolylineSegmentAt(frmCADView& form, std::int32_t number, double x, double y,
                           std::int32_t& index);

} // namespace mdlCommon
