// Element picking with hidden elements shown, the select-mode stack, chain ordering, drawn
// lengths, hatch visibility and the small view helpers.
#include "document/mdlDevelopToolsPick.h"

#include "document/DocumentControl.h"
#include "document/ElementError.h"
#include "document/RecordLayout.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace {

// Finds the element nearest a click and leaves the control's selection sorted by distance, with
// hidden elements on show only while the selection is made. A pick runs from PickNearestOfTypes
// through PickNearestFirst to SelectShowingHidden, then through NearestFirst and
// DistanceToElement, and the caller takes the first selected element of a wanted type. The free
// save and restore routines and SelectModeGuard share g_savedSelectModes, so saves and restores
// must nest strictly. The other routines read element geometry for chains and lengths, and switch
// hatches while keeping the control's hatch settings.
constexpr std::int16_t LineType = 2;
constexpr std::int16_t ArcType = 4;
constexpr std::int16_t PolylineType = 5;
constexpr std::int16_t HatchType = 15;

struct SavedMode {
    DocumentControl* doc;
    std::int16_t mode;
};
// Entries hold raw pointers and may belong to different controls; a control must outlive its
// entries, because Restore calls through the pointer.
std::vector<SavedMode> g_savedSelectModes;

void Save(DocumentControl& doc) {
    // The mode is read before it is set to 0. A nested save therefore pushes 0: starting from mode
    // 3 the stack holds 3, 0, and the two restores set 0 and then 3.
    g_savedSelectModes.push_back({&doc, doc.GetSelectMode()});
    doc.SetSelectMode(0);
}

void Restore() {
    if (g_savedSelectModes.empty()) {
        return;
    }
    // Copied, not referenced, since pop_back destroys the entry. It is popped before the mode is
    // set, so a throwing SetSelectMode cannot leave it behind for an outer restore.
    const SavedMode saved = g_savedSelectModes.back();
    g_savedSelectModes.pop_back();
    saved.doc->SetSelectMode(saved.mode);
}

// A missing control and an unknown number raise the same error, so callers can use the returned
// reference unchecked.
DocumentControl& RequireElement(std::int32_t elementNo) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || !doc->ElementExists(elementNo)) {
        throw ElementError("no element", elementNo);
    }
    return *doc;
}

struct Point {
    double x = 0.0;
    double y = 0.0;
};

double DegToRad(double degrees) {
    // The program's conversion of stored angles (see mdlGatherCommon::DegToRad).
    return degrees / 180.0 * 3.141592654;
}

// A line's end points, or any other element read as an arc.
std::pair<Point, Point> ChainEnds(DocumentControl& doc, std::int32_t elementNo) {
    if (!doc.ElementExists(elementNo)) {
        throw ElementError("no element", elementNo);
    }
    if (doc.ElementType(elementNo) == LineType) {
        Point a;
        Point b;
        if (!doc.GetLineData(elementNo, a.x, a.y, b.x, b.y)) {
            throw ElementError("no line data", elementNo);
        }
        return {a, b};
    }
    double cx = 0.0;
    double cy = 0.0;
    double r = 0.0;
    double sa = 0.0;
    double ea = 0.0;
    if (!doc.GetArcData(elementNo, cx, cy, r, sa, ea)) {
        throw ElementError("no arc data", elementNo);
    }
    // Centre (0, 0), radius 10 and angles 0 and 90 give the ends (10, 0) and, within rounding, (0,
    // 10).
    return {{cx + r * std::cos(DegToRad(sa)), cy + r * std::sin(DegToRad(sa))},
            {cx + r * std::cos(DegToRad(ea)), cy + r * std::sin(DegToRad(ea))}};
}

// Tests a square, not a circle: (0, 0) and (0.09, 0.09) touch although they lie about 0.127 apart,
// while a gap of 0.2 in x alone already separates two points.
bool Touch(const Point& a, const Point& b) {
    return std::fabs(a.x - b.x) < 0.1 && std::fabs(a.y - b.y) < 0.1;
}

// All four pairings are tried because elements carry no common direction; a line drawn backwards
// still links to its neighbour.
bool EndsTouch(const std::pair<Point, Point>& a, const std::pair<Point, Point>& b) {
    return Touch(a.first, b.first) || Touch(a.first, b.second) || Touch(a.second, b.first) ||
           Touch(a.second, b.second);
}

} // namespace

namespace mdlDevelopTools {

double DistanceToElement(DocumentControl& doc, std::int32_t e, double x, double y) {
    const auto toSegment = [x, y](double x1, double y1, double x2, double y2) {
        const double dx = x2 - x1, dy = y2 - y1;
        const double length2 = dx * dx + dy * dy;
        // The foot of the perpendicular as a fraction of the segment, clamped so that points
        // beyond an end measure to that end. For (0, 0)-(10, 0) and the point (13, 4), 1.3 becomes
        // 1 and the distance is 5. A segment of no length takes t = 0, which avoids dividing by
        // zero.
        const double t =
            length2 > 0.0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / length2, 0.0, 1.0) : 0.0;
        return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy));
    };
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    // No type check comes first: the routine relies on GetLineData answering false for anything
    // that is not a line.
    if (doc.GetLineData(e, x1, y1, x2, y2)) {
        return toSegment(x1, y1, x2, y2);
    }
    // A polyline by its nearest segment: a fitting's symbol is one, and two doors side by side
    // both lie within the aperture of a click on either; unweighed, the pick would take
    // whichever the drawing lists first, and the command would act on the neighbour.
    std::vector<double> xs, ys;
    // A polyline with no points or with unequal coordinate lists falls through to the infinity at
    // the end.
    if (doc.ElementType(e) == PolylineType && doc.GetPolyData(e, xs, ys) && !xs.empty() &&
        xs.size() == ys.size()) {
        // Starting from the first vertex gives a polyline of one point a distance too, since the
        // loop then never runs. The last vertex is not joined back to the first.
        double nearest = std::hypot(x - xs.front(), y - ys.front());
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            nearest = std::min(nearest, toSegment(xs[i], ys[i], xs[i + 1], ys[i + 1]));
        }
        return nearest;
    }
    double cx = 0.0, cy = 0.0, r = 0.0, start = 0.0, end = 0.0;
    if (doc.ElementType(e) == ArcType && doc.GetArcData(e, cx, cy, r, start, end)) {
        // Counter-clockwise from the start angle to the end angle.
        const auto turn = [](double degrees) {
            // fmod keeps the sign of its argument, so -90 stays -90 and is lifted to 270.
            const double d = std::fmod(degrees, 360.0);
            return d < 0.0 ? d + 360.0 : d;
        };
        const double angle = std::atan2(y - cy, x - cx) * 180.0 / std::numbers::pi;
        // Both angles are measured from the start, so an arc across 0 degrees works. With start
        // 350 and end 10 the sweep is 20: a point at 5 degrees turns 15 and lies within it, a
        // point at 180 turns 190 and does not.
        if (turn(angle - start) <= turn(end - start)) {
            return std::fabs(std::hypot(x - cx, y - cy) - r);
        }
        const auto at = [&](double degrees) {
            const double a = DegToRad(degrees);
            return std::hypot(x - (cx + r * std::cos(a)), y - (cy + r * std::sin(a)));
        };
        // Outside the sweep the closest point of the arc is one of its two ends.
        return std::min(at(start), at(end));
    }
    // Infinity rather than an error keeps the element in the selection, sorted behind those with a
    // finite distance.
    return std::numeric_limits<double>::infinity();
}


void SaveSelectMode() {
    if (DocumentControl* doc = CurrentDocument()) {
        Save(*doc);
    }
}

void RestoreSelectMode() {
    Restore();
}

std::size_t SavedSelectModeDepth() {
    return g_savedSelectModes.size();
}

void ResetSelectModeStack() {
    // Drops the entries without setting any mode back on their controls.
    g_savedSelectModes.clear();
}

// The guard remembers neither its control nor its entry; its restore pops whatever is on top.
// Guards must therefore end in the reverse order of their construction.
SelectModeGuard::SelectModeGuard(DocumentControl& doc) {
    Save(doc);
}

SelectModeGuard::~SelectModeGuard() {
    Restore();
}

void SelectModeGuard::Restore() {
    if (!m_done) {
        // Set before the pop, so that if the restore throws, the destructor does not pop a second
        // entry that belongs to an outer guard. The leading :: below reaches the file's free
        // function; a plain Restore() would call this method again and do nothing.
        m_done = true;
        ::Restore();
    }
}

std::int32_t PickElementOfType(const std::u16string& message, std::int16_t type, double x, double y,
                               bool quiet) {
    // The span points at this function's own parameter, which lives until the call returns.
    return PickNearestOfTypes(message, std::span<const std::int16_t>(&type, 1), x, y, quiet);
}

std::int32_t PickNearestOfTypes(const std::u16string& message,
                                std::span<const std::int16_t> types, double x, double y,
                                bool quiet) {
    DocumentControl* doc = CurrentDocument();
    // Without a control the answer is -1 with no message, even when quiet is false.
    if (doc == nullptr) {
        return -1;
    }
    const auto refuse = [&] {
        if (!quiet) {
            forms::MsgBox(message, forms::vbOKOnly, u"Check");
        }
    };
    // PickNearestFirst saves the mode again inside, so the stack is two deep during the pick: the
    // inner restore sets 0, and only this guard brings back the mode from before.
    SelectModeGuard mode(*doc);
    const std::int32_t picked = mdlCommon::PickNearestFirst(*doc, x, y, 0);
    if (picked == 0) {
        refuse();
        mode.Restore();
        doc->SetFocus();
        return -1;
    }
    mode.Restore();
    // The selection comes nearest the click first: the first of the types is the one clicked.
    std::int32_t best = -1;
    // The order of the selection decides, not the order of types: with types {2, 4} and selected
    // elements of types 15, 4, 2, the result is the element of type 4.
    for (const std::int32_t e : doc->SelectElements()) {
        if (std::find(types.begin(), types.end(), doc->ElementType(e)) != types.end()) {
            best = e;
            break;
        }
    }
    if (best > 0) {
        return best;
    }
    refuse();
    doc->ClearSelect();
    doc->SetFocus();
    return -1;
}

// The result is a position in the selection, not an element number, so 0 is a hit and the value
// holds only until the selection changes.
std::int32_t FindSelectedByType(std::int16_t type) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return -1;
    }
    const std::vector<std::int32_t> selected = doc->SelectElements();
    for (std::size_t i = 0; i < selected.size(); ++i) {
        if (doc->ElementType(selected[i]) == type) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

void OrderElementChain(std::int16_t n, std::vector<std::int32_t>& elements) {
    DocumentControl* doc = CurrentDocument();
    // A negative n counts as 0 and a too large one as the size of the list; elements past the
    // count are not moved.
    const std::size_t count = std::min<std::size_t>(std::max<int>(n, 0), elements.size());
    if (doc == nullptr || count < 2) {
        return;
    }
    std::vector<std::pair<Point, Point>> ends;
    ends.reserve(count);
    // The ends of all elements are read before the first swap, so an element that raises
    // ElementError leaves the list in its old order.
    for (std::size_t i = 0; i < count; ++i) {
        ends.push_back(ChainEnds(*doc, elements[i]));
    }
    // For each place, the first later element that touches it is swapped into the next place. A
    // (0,0)-(5,0), B (9,0)-(12,0), C (5,0)-(9,0) becomes A, C, B. No choice is undone: at a branch
    // the earliest in the list wins, and where nothing touches, the next element stays put and the
    // search goes on from it.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            if (EndsTouch(ends[i], ends[j])) {
                std::swap(elements[j], elements[i + 1]);
                // The ends move with their numbers, since later rounds look both up by the same
                // index.
                std::swap(ends[j], ends[i + 1]);
                break;
            }
        }
    }
}

// Raises ElementError without a current control, where GetArcLength answers 0.
double GetLineLength(std::int32_t elementNo) {
    return GetLineLength(RequireElement(elementNo), elementNo);
}

double GetLineLength(DocumentControl& doc, std::int32_t elementNo) {
    if (!doc.ElementExists(elementNo)) {
        throw ElementError("no element", elementNo);
    }
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    if (!doc.GetLineData(elementNo, x1, y1, x2, y2)) {
        throw ElementError("no line data", elementNo);
    }
    return doc.Get2PDist(x1, y1, x2, y2);
}

double GetArcLength(std::int32_t elementNo) {
    DocumentControl* doc = CurrentDocument();
    return doc != nullptr ? GetArcLength(*doc, elementNo) : 0.0;
}

double GetArcLength(DocumentControl& doc, std::int32_t elementNo) {
    if (!doc.ElementExists(elementNo) || doc.ElementType(elementNo) != ArcType) {
        return 0.0;
    }
    double cx = 0.0;
    double cy = 0.0;
    double r = 0.0;
    double sa = 0.0;
    double ea = 0.0;
    if (!doc.GetArcData(elementNo, cx, cy, r, sa, ea)) {
        return 0.0;
    }
    double sx = 0.0;
    double sy = 0.0;
    double ex = 0.0;
    double ey = 0.0;
    // The angles are turned into points and measured again, so the sweep below rests on
    // GetVectAngle's angles, not on the stored ones.
    doc.GetAngPos(cx, cy, sa, r, sx, sy);
    doc.GetAngPos(cx, cy, ea, r, ex, ey);
    const double start = doc.GetVectAngle(sx - cx, sy - cy);
    double end = doc.GetVectAngle(ex - cx, ey - cy);
    // An end below the start means the arc passes zero: 350 to 10 becomes 350 to 370, a sweep of
    // 20, which at radius 100 is a length of about 34.9.
    if (end < start) {
        end += 360.0;
    }
    const double radius = doc.Get2PDist(cx, cy, sx, sy);
    return std::fabs(radius * 2.0 * std::numbers::pi * (end - start) / 360.0);
}

void UnloadAllForms() {
    for (forms::Form* form : forms::LoadedForms()) {
        form->Unload();
    }
}

void SetHatchesVisible(bool visible) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    std::u16string file;
    std::u16string pattern;
    double angle = 0.0;
    double scale = 1.0;
    const bool kept = doc->GetHatchInfo(file, pattern, angle, scale);
    // The control's hatch settings come back however the loop ends.
    struct GiveBack {
        DocumentControl& doc;
        bool kept;
        // Refers to the strings declared above, which outlive this object. The loop must not write
        // to them, or the changed values would be given back; hence its separate recordPattern.
        const std::u16string& file;
        const std::u16string& pattern;
        double angle;
        double scale;
        ~GiveBack() {
            if (kept) {
                doc.SetHatchInfo(file, pattern, angle, scale);
            }
        }
    } giveBack{*doc, kept, file, pattern, angle, scale};

    const std::int16_t types[] = {HatchType};
    try {
        for (const std::int32_t e : doc->MaskedElements(types, {})) {
            doc->SetElementVisible(e, visible);
            std::u16string recordPattern;
            std::u16string density;
            double recordAngle = 0.0;
            if (visible && mdlCommon::GetHatchRecord(e, recordPattern, density, recordAngle)) {
                // HideHatchIfNone looks at the control's current pattern, not at the element, so
                // the element's recorded pattern has to be made current first.
                doc->SetHatchInfo(file, recordPattern, recordAngle, scale);
                mdlCommon::HideHatchIfNone(e);
            }
        }
        doc->ReDraw();
    } catch (const std::exception&) {
        // A failing element ends the routine; the hatch settings still come back.
    }
}

double GetRangeMidpoint(std::int16_t n, std::span<const double> values) {
    const std::size_t count = std::min<std::size_t>(std::max<int>(n, 0), values.size());
    // The empty range must leave here, as minmax_element would return its end, which may not be
    // read.
    if (count == 0) {
        return 0.0;
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.begin() + count);
    // The middle of the extremes, not the average: 3, 10, 4 gives 6.5.
    return (*high + *low) / 2.0;
}

std::uint32_t GetBackColorRgb() {
    DocumentControl* doc = CurrentDocument();
    return doc != nullptr ? doc->ColorPallet(doc->BackColor()) : 0;
}

} // namespace mdlDevelopTools

namespace mdlCommon {

std::vector<std::int32_t> NearestFirst(DocumentControl& doc, std::vector<std::int32_t> elements,
                                       double x, double y) {
    std::vector<std::pair<double, std::int32_t>> weighed;
    weighed.reserve(elements.size());
    for (const std::int32_t e : elements) {
        // Each distance is worked out once here, because it reads the element from the control and
        // a sort compares the same element repeatedly.
        weighed.emplace_back(mdlDevelopTools::DistanceToElement(doc, e, x, y), e);
    }
    // Two infinities compare as equal, so unweighed elements keep their given order among
    // themselves.
    std::stable_sort(weighed.begin(), weighed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < weighed.size(); ++i) {
        elements[i] = weighed[i].second;
    }
    return elements;
}

namespace {

// Selects in the window with the hidden elements shown when asked; `then` runs on the
// selection before they are hidden again.
template <typename Then>
std::int32_t SelectShowingHidden(DocumentControl& doc, bool append, double x1, double y1, double x2,
                                 double y2, std::int16_t masked, bool withHidden, Then&& then) {
    // Hidden elements are shown for the pick only; they go back into hiding however the pick
    // ends, so an error can never leave them on show. Shown and hidden again outside the undo
    // history: a pick is no change, and must not leave an undo step that changes nothing.
    struct Rehide {
        DocumentControl& doc;
        std::vector<std::int32_t> hidden;
        ~Rehide() {
            for (const std::int32_t e : hidden) {
                doc.SetElementVisibleForPick(e, false);
            }
        }
    } rehide{doc, {}};
    if (withHidden) {
        for (const std::int32_t e : doc.DrawElements()) {
            if (!doc.GetElementVisible(e)) {
                // Noted before it is shown, so an error in the showing still gets the element
                // hidden again.
                rehide.hidden.push_back(e);
                doc.SetElementVisibleForPick(e, true);
            }
        }
    }
    // Declared after rehide and so destroyed before it: the select mode returns first, then the
    // elements are hidden.
    mdlDevelopTools::SelectModeGuard mode(doc);
    const std::int32_t count = doc.SelectInWindow(append, x1, y1, x2, y2, masked != 0);
    // Runs in select mode 0 with the hidden elements still on show, so the callback can rebuild
    // the selection under the conditions of the pick.
    then(count);
    return count;
}

} // namespace

std::int32_t PickNearestFirst(DocumentControl& doc, double x, double y, std::int16_t masked,
                              bool withHidden) {
    // The window is a single point; how far around it elements are caught is left to the control.
    return SelectShowingHidden(doc, false, x, y, x, y, masked, withHidden, [&](std::int32_t count) {
        if (count < 2) {
            return;
        }
        const std::vector<std::int32_t> caught = doc.SelectElements();
        const std::vector<std::int32_t> ordered = NearestFirst(doc, caught, x, y);
        if (ordered == caught) {
            return;
        }
        // The selection keeps the order elements join it in.
        doc.ClearSelect();
        // If 7 and 3 were caught at distances 4.0 and 0.5, they are added again as 3, 7. The
        // returned count is still the one from the first selection.
        for (const std::int32_t e : ordered) {
            doc.AddSelect(e);
        }
    });
}

std::int32_t SelectWithHidden(DocumentControl& doc, bool append, double x1, double y1, double x2,
                              double y2, std::int16_t masked) {
    return SelectShowingHidden(doc, append, x1, y1, x2, y2, masked, true, [](std::int32_t) {});
}

bool GetHatchRecord(std::int32_t elementNo, std::u16string& pattern, std::u16string& density,
                    double& angle) {
    // Emptied before RequireElement can throw, so no failure leaves an earlier element's pattern
    // with the caller.
    pattern.clear();
    DocumentControl& doc = RequireElement(elementNo);
    if (doc.ElementType(elementNo) != HatchType) {
        return false;
    }
    const UserAreaBytes area = doc.ReadElementArea(elementNo);
    const std::u16string stored = ReadStr(area, TakeoffSlotLayout::sHatchPattern);
    if (stored.empty()) {
        return false;
    }
    pattern = stored;
    density = ReadStr(area, TakeoffSlotLayout::sHatchDensity);
    angle = ReadDouble(area, TakeoffSlotLayout::dHatchAngle);
    return true;
}

// Tests the control's current pattern, so a caller must set the element's own pattern beforehand,
// as SetHatchesVisible does.
void HideHatchIfNone(std::int32_t elementNo) {
    DocumentControl* doc = CurrentDocument();
    if (elementNo == 0 || doc == nullptr) {
        return;
    }
    std::u16string file;
    std::u16string pattern;
    double angle = 0.0;
    double scale = 0.0;
    if (doc->GetHatchInfo(file, pattern, angle, scale) && runtime::TextEquals(pattern, u"なし")) {
        doc->SetElementVisible(elementNo, false);
        doc->ReDraw();
    }
}

} // namespace mdlCommon
