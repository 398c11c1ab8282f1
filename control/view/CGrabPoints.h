// The grab handles of one drawing control: every grab set (element handles, box frames with
// stretch or rotate handles, annular sectors), their drawing and hit testing, the mouse
// pointer over them, the selection of a handle with its live feedback (rubber band, element
// drag or the rotation-centre marker), and the update that applies a handle move to the
// drawing or to the frame.
//
// Contract: every operation works on the current drawing state and draws on its target
// context (the screen) and its back buffer where it says so; device points are client pixels,
// world points drawing coordinates. Handles are never drawn in XOR: erasing paints the same
// shapes in the background colour on both contexts. Numbers and indexes that come from a
// caller are checked; nothing is thrown.
//
// The control owns one CGrabPoints, links it to its database, element drag and rubber band
// once all exist, routes the database's element deletions to RemoveElement, and feeds it the
// mouse through OnLeftButtonDown, OnMouseMove and OnLeftButtonUp, which run the update
// protocol and report through the GrabEvents given at construction.
#pragma once

#include "draw/GrabSet.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CDrawDatabase;
class CElementDrag;
class CRubberBand;
namespace gdi {
class DeviceContext;
}

// What the grab handling asks of the control while it runs the update protocol: the grab
// events of the host and the cursor's snapping. The control saves and restores its drawing
// state around each event, which may call back into it.
class GrabEvents {
public:
    virtual ~GrabEvents() = default;
    // A handle of set `handle` was picked; (x, y) is its world point.
    virtual void FireOnGrabSelected(std::int16_t handle, double x, double y) = 0;
    // A move of a handle of set `handle` is about to be applied; a non-zero `cancel` (it
    // arrives 0) drops every grab set and leaves the drawing unchanged.
    virtual void FireOnGrabBeforeUpdate(std::int16_t handle, std::int16_t& cancel) = 0;
    // The move was applied; `arcReversed` 1 when a sector's middle arc now runs the other way.
    virtual void FireOnGrabUpdated(std::int16_t handle, std::int16_t arcReversed) = 0;
    // The snapped world point of device pixel (x, y) and the pixel it lies on.
    virtual void SnapPixel(std::int32_t& x, std::int32_t& y, double& worldX, double& worldY) = 0;
};

class CGrabPoints {
public:
    // Feedback of the selected handle.
    static constexpr int DragNone = 0;
    static constexpr int DragRubber = 1;
    static constexpr int DragElement = 2;
    static constexpr int DragMarker = 3;
    static constexpr std::int16_t MaxSetNumber = 32766;
    // The rubber-band and element-drag owner value of the grab handles.
    static constexpr std::int32_t Owner = 1;
    // Pixels the pointer must leave the pick pixel by, with the button held, before a release
    // at the pick pixel completes the move.
    static constexpr int MoveThreshold = 3;

    // Without events the protocol fires nothing and snaps nothing.
    explicit CGrabPoints(GrabEvents* events = nullptr);
    ~CGrabPoints();
    CGrabPoints(const CGrabPoints&) = delete;
    CGrabPoints& operator=(const CGrabPoints&) = delete;

    // The control's database, element drag and rubber band; set once all exist.
    void SetLinks(CDrawDatabase* database, CElementDrag* drag, CRubberBand* rubber);

    // ---- Sets ----

    // Grab sets over elements. flag 0: the handles of one element (count must be 1); 1 or -1:
    // a box frame with stretch handles around the elements; 2: the same with rotate handles.
    // Numbers out of range, of deleted elements or of elements already in a set are skipped.
    // The new set's number, or -1 (no usable element, no handles, no extent, any other flag,
    // or every number in use). Draws all handles whenever a usable element was given.
    std::int16_t SetGrabPoint(int flag, int count, std::span<const std::int32_t> numbers);
    // A frame without elements from three points: |flag| 1 or 2 a rectangle, 3 or 4 an
    // annular sector (the third point its centre). The number, 0 for a degenerate rectangle,
    // -1 for a degenerate sector, any other flag, or every number in use.
    std::int16_t SetGrabPointArea(int flag, const std::array<double, 3>& x,
                                  const std::array<double, 3>& y);
    // Removes the set with that number (every set for 0), stopping the feedback of a selected
    // handle in it. 1; 0 when there are no sets.
    int ResetGrabPoint(std::int16_t number);
    // The lowest number from 1 no set uses; -1 when 1 to 32766 are all taken.
    std::int16_t GetFreeGrabId() const;
    // List index of the first set with that number; -1 when none.
    int FindGrabSet(std::int16_t number) const;
    // Forgets a deleted element: frame sets drop it from their elements, an element set of it
    // is removed. Ignored while a frame update replaces its elements. 1.
    int RemoveElement(std::int32_t number);
    // Kind and points of set `number`: element sets report their handle count and write the
    // first min(count, size) handle points; frame sets report 5 points (top-left, bottom-left,
    // bottom-right, top-right, then the centre: the move or rotation-centre handle, or a
    // sector's arc centre). False when no set has that number.
    bool GetGrabPoint(std::int16_t number, std::int32_t& kind, std::int32_t& count, int size,
                      double* x, double* y) const;
    // Turns the box frames with that number (every set for 0) to rotate handles or back to
    // stretch handles. True when a set was switched.
    bool SetGrabRotateMode(std::int16_t number, bool rotate);

    // ---- Drawing, hit testing, pointer ----

    // DrawGrabSets on the target context, then on the back buffer. 1.
    int DrawGrabPoints(int show);
    // Draws (show 1) or erases (show 0) every frame outline and handle on one context. 0 when
    // there are no sets, else 1.
    int DrawGrabSets(int show, gdi::DeviceContext& dc);
    // The first handle (sets in order, handles in order) within GrabPointSize pixels of the
    // device point in x and in y.
    bool HitTest(std::int32_t x, std::int32_t y, std::int16_t& number, int& setIndex,
                 int& handleIndex) const;
    // Cursor table entry for the handle under the device point; -1 when none.
    int GetCursorIndex(std::int32_t x, std::int32_t y) const;

    // ---- Selection and update ----

    bool IsGrabSelect() const { return m_SelectedSet != -1 && m_SelectedHandle != -1; }
    void GetPickPos(std::int32_t& x, std::int32_t& y) const;
    void SetPickPos(std::int32_t x, std::int32_t y);
    std::int16_t GetSelectedGrabId() const { return static_cast<std::int16_t>(m_SelectedSet); }
    int GetSelectedHandle() const { return m_SelectedHandle; }
    int GetDragMode() const { return m_DragMode; }
    // The selected handle's world point; false when nothing is selected or its set is gone.
    bool GetSelectedPoint(double& x, double& y) const;
    // True when a handle is selected and the world point is exactly its own point.
    bool IsOntoSelectedHandle(double x, double y) const;
    // Picks the handle under the device point and starts its feedback. 1 on a hit, else 0.
    int SelectGrabPoint(std::int32_t x, std::int32_t y);
    // Stops the feedback, applies the move of the selected handle to the world point and ends
    // the selection. `arcReversed` 1 when a sector's middle arc was turned round. Always 1;
    // `applied` (when given) tells whether the move changed anything: false without a selected
    // handle, for a move onto the handle's own point (nothing changes then) and for a move the
    // element or the frame cannot take.
    int FixGrabPointPos(std::int32_t devX, std::int32_t devY, double worldX, double worldY,
                        std::int32_t& arcReversed, bool* applied = nullptr);
    // With a handle selected, moves the device point onto another handle of its set (the
    // rotation centre excepted) lying less than 2 * GrabPointSize pixels away in x and y.
    bool SnapToGrabPoint(std::int32_t& x, std::int32_t& y, double& worldX, double& worldY) const;
    // The rotation-centre marker, in XOR on the target context only.
    void DrawGrabMarker(std::int32_t x, std::int32_t y);
    // Erases the marker and, with show set, draws it at the snapped point; acts only while the
    // selected handle is a rotation centre. 1 when it acted, else 0.
    int MoveGrabMarker(int show, std::int32_t x, std::int32_t y);

    // ---- Frame geometry ----

    // The eight box points of set `setIndex` (list index), see ::GetHandleBox; entries
    // without a handle keep the caller's values. Nothing for an index outside the list.
    void GetHandleBox(int setIndex, std::array<GeomPoint, 8>& box) const;
    // See ::MoveFrameGrabPoint; 0 for an index outside the set.
    static int MoveFrameGrabPoint(const GrabSet& set, int handleIndex, double x, double y,
                                  std::array<GeomPoint, 4>& oldCorners,
                                  std::array<GeomPoint, 4>& newCorners);

    // ---- The update protocol, as the control's mouse handlers run it ----

    // Left press: with no handle selected it picks one (fires OnGrabSelected on a hit); with
    // one selected, a press at another pixel than the pick pixel completes the move. True when
    // the grab handling took the press (the control fires no OnButtonDown then).
    bool OnLeftButtonDown(std::int32_t x, std::int32_t y);
    // Pointer move: moves the rotation-centre marker to the snapped pixel and, with the left
    // button held, forgets the pick pixel once the pointer is more than MoveThreshold pixels
    // from it.
    void OnMouseMove(std::int32_t x, std::int32_t y, bool leftButtonHeld);
    // The second half of OnMouseMove, which the control runs after its move event: with the
    // left button held and a handle selected, forgets the pick pixel once the pointer is more
    // than MoveThreshold pixels from it, so that the release always completes the move.
    void ForgetPickPixelBeyondThreshold(std::int32_t x, std::int32_t y, bool leftButtonHeld);
    // Left release: with a handle selected, a release at another pixel than the pick pixel
    // completes the move. True when a handle was selected (no OnButtonUp is fired then).
    bool OnLeftButtonUp(std::int32_t x, std::int32_t y);
    // The host's own completion at a world point (no snapping, no pick-pixel test): false
    // without events when no handle is selected or the point is the handle's own (the
    // selection ends), false after a cancel and for a move that changed nothing, else true.
    bool FixGrabPointPosAt(double worldX, double worldY);

    // ---- Read access ----

    int GetSetCount() const { return static_cast<int>(m_Sets.size()); }
    // The set at list index i; null outside the list.
    const GrabSet* GetSet(int i) const;
    bool IsMarkerShown() const { return m_MarkerShown != 0; }

private:
    GrabSet* SelectedSet();
    const GrabSet* SelectedSet() const;
    // Appends the set, numbers it; the number, or -1 (set dropped) when all are in use.
    std::int16_t AppendSet(std::unique_ptr<GrabSet> set);
    void RemoveSetAt(std::size_t index);
    void ClearSelection();
    // Stops the rubber band or element drag of the selected handle.
    void StopFeedback();
    void EraseOnBoth();
    // Frame-set parts of selection and update.
    std::int16_t MakeElementFrame(int flag, const std::vector<std::int32_t>& numbers);
    void SelectFrameHandle(const GrabSet& set, int handleIndex);
    bool FixElementSet(std::size_t setIndex, int handleIndex, double x, double y);
    bool FixBoxFrame(std::size_t setIndex, int handleIndex, std::int32_t devX, std::int32_t devY,
                     double x, double y);
    bool FixSector(std::size_t setIndex, int handleIndex, double x, double y);
    bool FixSectorMiddleArc(std::size_t setIndex, int handleIndex, double x, double y,
                            std::int32_t& arcReversed);
    // Replaces set `setIndex` by a new sector from three points with the old number.
    void RebuildSector(std::size_t setIndex, int flag, GeomPoint p0, GeomPoint p1, GeomPoint c);
    // Starts the grab's own undo step, once, when a move is about to change the drawing: a
    // move that changes nothing leaves the host's open command open.
    void BeginStepBeforeChange();
    // Runs the before-update event, starts a new undo step and applies the move; with `snap`
    // the device point is snapped (SnapPixel) after the event and the undo step, else the world
    // point is taken as given. False when the host cancelled or the move changed nothing (no
    // OnGrabUpdated then).
    bool CompleteMove(std::int32_t devX, std::int32_t devY, double worldX, double worldY,
                      bool snap);

    GrabEvents* m_Events = nullptr;
    std::int32_t m_DragMode = DragNone;
    std::int32_t m_SelectedSet = -1;
    std::int32_t m_SelectedHandle = -1;
    CDrawDatabase* m_Database = nullptr;
    CElementDrag* m_Drag = nullptr;
    CRubberBand* m_Rubber = nullptr;
    std::int32_t m_MarkerShown = 0;
    std::int32_t m_MarkerX = 0;
    std::int32_t m_MarkerY = 0;
    std::int32_t m_PickX = -1;
    std::int32_t m_PickY = -1;
    std::int32_t m_Busy = 0;
    // A move under way that has not yet started its undo step (see BeginStepBeforeChange).
    bool m_StepPending = false;
    std::vector<std::unique_ptr<GrabSet>> m_Sets;
};
