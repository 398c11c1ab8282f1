// The large plan the drawing benchmarks draw: 100 m by 75 m in millimetres at 1:100, with
// 70,000 lines and 30,000 polylines of walls and fittings in dashed and chain line types (a
// fifth of them solid) and 10,000 room-name texts on their own layer.
#pragma once

class CDrawDatabase;
class CDrawSettings;

namespace benchplan {

constexpr double kPlanWidth = 100000.0;
constexpr double kPlanHeight = 75000.0;
constexpr double kScale = 0.01; // paper lengths / scale = world lengths
constexpr int kLines = 70000;
constexpr int kPolylines = 30000;
constexpr int kTexts = 10000;
constexpr int kTextLayer = 1;

// Adds the plan's elements to `db`, taking their attributes from `s`, which must be the
// current drawing state and draw nowhere (no target), so that adding draws nothing. The current
// attributes of `s` are changed; the current layer is left at 0.
void BuildPlan(CDrawDatabase& db, CDrawSettings& s);

} // namespace benchplan
