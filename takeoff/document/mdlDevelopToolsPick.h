// Picking an element at a clicked point with hidden elements shown for the pick, keeping and
// restoring the control's select mode around a pick, ordering lines and arcs into a touching
// chain, drawn lengths of lines and arcs, showing or hiding all hatches, and small helpers
// (range midpoint, background colour, unloading every window).
//
// The routines work on CurrentDocument() (the view's control in normal work) unless a control
// is passed, and do nothing (or answer -1 / 0) while none is set. Routines that must read an
// element raise ElementError for a number that names none.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class DocumentControl;

namespace mdlDevelopTools {

// The saved select modes form a stack: every save pushes the control's mode (and sets 0),
// every restore pops the latest one back onto the control it came from, so nested picks
// give the user's mode back at the end. A restore with nothing saved changes nothing.
void SaveSelectMode();
void RestoreSelectMode();
// How many saves are waiting for their restore (tests; 0 between commands).
std::size_t SavedSelectModeDepth();
// Forgets every saved mode (start of a test).
void ResetSelectModeStack();

// Saves on construction and restores on destruction, also when an error ends the pick.
class SelectModeGuard {
public:
    explicit SelectModeGuard(DocumentControl& doc);
    ~SelectModeGuard();
    // Restores now; the destructor then does nothing.
    void Restore();
    SelectModeGuard(const SelectModeGuard&) = delete;
    SelectModeGuard& operator=(const SelectModeGuard&) = delete;

private:
    bool m_done = false;
};

// The element of the wanted type at (x, y): its number, the selection kept. Of several the pick
// aperture takes in, the line or arc nearest the point (the first selected on a tie, or when
// the type has no such shape). -1 when nothing is
// there or none of the wanted type (the message in a box titled "Check" unless quiet; the
// selection cleared when something else was picked; the focus back on the control).
std::int32_t PickElementOfType(const std::u16string& message, std::int16_t type, double x, double y,
                               bool quiet);
// The same over several types: of the elements of any of them the aperture takes in, the
// nearest (a room's outline line or arc, whichever the click is nearer).
std::int32_t PickNearestOfTypes(const std::u16string& message,
                                std::span<const std::int16_t> types, double x, double y,
                                bool quiet);
// How far (x, y) lies from line, arc or polyline e (the arc itself, not its whole circle; the
// polyline's nearest segment); infinity for an element of another type, whose shape a pick
// does not weigh.
double DistanceToElement(DocumentControl& doc, std::int32_t e, double x, double y);
// The index of the first selected element of the type; -1 when none.
std::int32_t FindSelectedByType(std::int16_t type);
// Reorders the first n numbers so that each element touches the next (end points less than
// 0.1 apart in x and in y); the first keeps its place and no element is reversed.
void OrderElementChain(std::int16_t n, std::vector<std::int32_t>& elements);
double GetLineLength(std::int32_t elementNo);
// The drawn length of an arc (0 for another element or when its data cannot be read).
double GetArcLength(std::int32_t elementNo);
// The same on a given control.
double GetLineLength(DocumentControl& doc, std::int32_t elementNo);
double GetArcLength(DocumentControl& doc, std::int32_t elementNo);
// Closes and unloads every top-level window of the program.
void UnloadAllForms();
// Shows or hides every hatch element; a hatch whose record names the pattern "なし" stays
// hidden. The element mask is left set to hatches.
void SetHatchesVisible(bool visible);
// (largest + smallest) / 2 of the first n values; 0 for n below 1.
double GetRangeMidpoint(std::int16_t n, std::span<const double> values);
// The palette colour of the control's background index, red in the low byte.
std::uint32_t GetBackColorRgb();

} // namespace mdlDevelopTools

namespace mdlCommon {

// Selects in the window (x1, y1)-(x2, y2) with every hidden element shown for the pick, through
// the element mask when `masked` is not 0; the control's count. Hidden elements are hidden
// again and the select mode given back even when the pick fails.
std::int32_t SelectWithHidden(DocumentControl& doc, bool append, double x1, double y1, double x2,
                              double y2, std::int16_t masked);

// The point pick every command's click goes through. Selects what the pick aperture at (x, y)
// takes in (in select mode 0, the mode given back after; through the element mask when `masked`
// is not 0; with every hidden element shown for the pick when `withHidden`) and leaves the
// selection ordered nearest the click first: a wide aperture also takes in the lines of a
// neighbouring room or wall, and a command that takes the first selected element of the kind
// it wants must take the one clicked, not the one drawn first. Lines and arcs are weighed by
// mdlDevelopTools::DistanceToElement; elements of other shapes count as infinitely far, so
// they follow the weighed ones. Equal distances keep the control's own order, the drawing
// order (the element drawn earliest first). The control's count.
// Picks that step through figures lying on each other on repeated clicks
// (mdlCmdManager::PickOneOfMany) order their candidates themselves and select directly.
std::int32_t PickNearestFirst(DocumentControl& doc, double x, double y, std::int16_t masked,
                              bool withHidden = true);
// The numbers given, nearest (x, y) first, in the order PickNearestFirst leaves its selection.
std::vector<std::int32_t> NearestFirst(DocumentControl& doc, std::vector<std::int32_t> elements,
                                       double x, double y);

// The hatch record of a hatch element: true when it is a hatch (type 15) with a stored pattern
// name; the pattern is emptied first, density and angle are left alone otherwise.
bool GetHatchRecord(std::int32_t elementNo, std::u16string& pattern, std::u16string& density,
                    double& angle);
// Hides the element (and redraws) when the control's current hatch pattern is "なし";
// nothing for element number 0.
void HideHatchIfNone(std::int32_t elementNo);

} // namespace mdlCommon
