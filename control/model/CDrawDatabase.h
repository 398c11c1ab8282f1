// The drawing database of one control: it owns every element of the drawing, numbers them
// (element number = index + 1, stable until compression), keeps the per-element state in one
// 16-byte record per element (the element, its edit numbers and flags) with the rare display
// overrides kept apart, the draw order and the selection list, draws the drawing, and owns the
// drawing-level user data. On top of the store it undoes and redoes whole commands, selects,
// keeps groups, and copies, moves and changes elements.
//
// Deleting never removes an element: it sets a flag, so numbers stay stable and deletions can
// be undone. Only compression and undo-history trimming remove entries and renumber.
#pragma once

#include "model/CUserAreaRecord.h"

#include <compare>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CDrawElement;
class CUndoRecord;
struct ElementMaskLists;

// 1-based element number, as the host sees it.
struct ElementNumber {
    std::int32_t value = 0;
    friend auto operator<=>(const ElementNumber&, const ElementNumber&) = default;
};

// 0-based position in the element list.
struct ElementIndex {
    std::int32_t value = -1;
    bool IsValid() const { return value >= 0; }
    friend auto operator<=>(const ElementIndex&, const ElementIndex&) = default;
};

inline ElementIndex ToIndex(ElementNumber number) {
    return ElementIndex{number.value - 1};
}
inline ElementNumber ToNumber(ElementIndex index) {
    return ElementNumber{index.value + 1};
}

// Number of the command in which an element was created or last deleted.
struct EditNumber {
    std::int32_t value = 0;
    friend auto operator<=>(const EditNumber&, const EditNumber&) = default;
};

// What the database asks of the control that owns it.
class ControlFrameServices {
public:
    virtual ~ControlFrameServices() = default;
    // Fires the host's progress event with `percent`; `cancel` arrives 0 and a non-zero value
    // set by the host stops the caller. The control makes its drawing state current again
    // before it returns.
    virtual void FireOnStatusUpdate(std::int16_t percent, std::int16_t& cancel) = 0;
    // Removes the element from every grab set of the view (a set left empty is dropped).
    virtual void RemoveElementGrabPoints(std::int32_t elementNumber) = 0;
    // The host's load-status event: a reader refused a file (code and the name of what it
    // refused). Nothing by default.
    virtual void FireOnLoadStatus(std::int32_t /*code*/, std::string_view /*name*/) {}
};

// Whether two elements meet: true when the element intersection dispatch of the geometry
// kernel finds at least one real crossing point between them. The crossed selection asks it;
// without one installed (or after installing null) it asks the dispatch itself.
using ElementCrossingTest = bool (*)(const CDrawElement& a, const CDrawElement& b);

// The placement of a copy or move: the base point goes to the origin, is scaled (x and y),
// mirrored (1 = mirror the local y axis), rotated by the angle (radians) and moved to the
// destination point.
struct EditPlacement {
    double m_BaseX = 0.0;
    double m_BaseY = 0.0;
    double m_Angle = 0.0;
    double m_ScaleX = 1.0;
    double m_ScaleY = 1.0;
    int m_Mirror = 0;
    double m_PastX = 0.0;
    double m_PastY = 0.0;
};

// Display overrides of one element: -1 none. Colour: 0-31 a palette number, or 0x80000000 plus
// an RGB value.
struct DisplayOverrides {
    std::int32_t m_Color = -1;
    std::int16_t m_LineType = -1;
    std::int16_t m_Width = -1;
};

class CDrawDatabase {
public:
    explicit CDrawDatabase(ControlFrameServices* control = nullptr);
    ~CDrawDatabase();
    CDrawDatabase(const CDrawDatabase&) = delete;
    CDrawDatabase& operator=(const CDrawDatabase&) = delete;

    void SetControl(ControlFrameServices* control) { m_control = control; }
    ControlFrameServices* GetControl() const { return m_control; }

    // Frees every element and the drawing user data's bytes and empties every list; the
    // current edit number is kept. 1.
    int Clear();

    // Takes ownership, numbers the element, puts it in front of the draw order and draws it in
    // normal mode. 1; 0 for a null element.
    int AddElement(std::unique_ptr<CDrawElement> element);
    // Puts `element` at `index` (fresh edit state, display overrides kept) and moves the old
    // element to a new entry at the end with its state, drawn right behind the new one (not in
    // front of everything), so that undo brings it back in its place. 0 when the index is out
    // of range.
    int ReplaceElement(ElementIndex index, std::unique_ptr<CDrawElement> element);
    // Frees the entries from `first` on for good, as if they had never been added (a reader
    // taking back a load that failed); no history of them remains. Nothing for an index out
    // of range.
    void DropEntriesFrom(ElementIndex first);
    // True when every live entry from `first` on has a finite extent: what a member added in
    // one go (a paste) stays in finite numbers, else the member drops it whole.
    bool EntriesStayFinite(ElementIndex first) const;
    // Draws the live entries from `first` on in normal mode (what was added with drawing
    // locked).
    void DrawEntriesFrom(ElementIndex first) const;
    // Makes room for `count` elements in all, so that a reader that knows how many follow
    // grows the lists once instead of by doubling (which holds both copies while it grows).
    void Reserve(std::int32_t count);

    // The live element of that number; null when out of range or deleted.
    CDrawElement* GetElement(ElementNumber number) const;
    // True when the number is out of range or the element is deleted.
    bool IsDeleted(ElementNumber number) const;
    // Every element ever added, deleted ones included.
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_slots.size()); }
    std::int32_t GetLiveCount() const;
    // The n-th (0-based) live element in index order and its index; an invalid index and null
    // past the end. Continues from the last answer when n is one more than it, so an
    // ascending scan is linear.
    ElementIndex GetNthLiveElement(std::int32_t n, CDrawElement** element);

    // Draws every live element: on the screen unselected ones first and selected ones over
    // them; in other output modes one pass with progress events. 1 done, 0 cancelled.
    int DrawAll();
    // The union box of the elements (visible-only: hidden elements and invisible layers left
    // out; part definitions and group-name records always). 0 when nothing contributes.
    int GetExtent(int visibleOnly, double& xmin, double& ymin, double& xmax, double& ymax) const;

    // To the front (order 1) or to the back (any other order). 0 out of range.
    int ZOrder(ElementNumber number, int order);
    // Position from the front (1 = drawn last); -1 out of range.
    std::int32_t GetZOrder(ElementNumber number) const;
    // Moves element 1 right after (flag 1) or right before element 2 in the draw order;
    // numbers that do not qualify leave the order unchanged. Always 1.
    int SetZOrder(ElementNumber first, ElementNumber second, int flag);

    // Stores display overrides and redraws the element. 0 for an override out of range or a
    // number out of range.
    int DispElement(ElementNumber number, std::int32_t color, int lineType, int width);

    // Selection list = live elements with the selected flag set, ascending.
    void RebuildSelectionList();

    // ---- Undo, redo and edit tracking ----
    //
    // Every element carries the number of the command that created or last deleted it, and
    // the number it had before it was deleted. A command runs from one BeginCmd to the next.
    // An element of an earlier command is never changed in place: it is deleted and a changed
    // copy takes its place, so that undo needs no log of operations.

    // Starts a new command when the current one changed something, then forgets history
    // beyond the drawing state's UndoCount. Trimming renumbers elements: the grab handles of
    // every element whose number changes are dropped through the control. 1.
    int BeginCmd();
    // True when the element was created or deleted in the current command.
    bool IsCurrentCmdElement(ElementNumber number) const;
    // True when an element was created or deleted under the current command number.
    bool IsCurrentCmdUsed() const;
    // Marks the elements deleted (erased, unselected, grab handles dropped); numbers out of
    // range or already deleted are skipped. An empty list deletes the selection and fails
    // with 0 when nothing is selected. 1.
    int Delete(std::span<const std::int32_t> numbers);
    // The element a changing request of the element object may write to: the element itself
    // when it belongs to the current command; otherwise a copy (identity transform) replaces
    // it at its number and the old object moves, deleted, to a new number at the end, so that
    // undo brings it back. Null for a number out of range, a deleted element, or an element
    // that cannot be copied.
    CDrawElement* MakeWritable(ElementNumber number);
    // Takes back the newest command not yet undone. 1, or 0 when there is none.
    int Undo();
    // Redo history lasts only until new work: once a command begun after the undos has
    // changed something, the undone commands can no longer be redone (they are forgotten at
    // the next BeginCmd, Undo or Redo, and IsCanRedo says so at once). A command taken back by
    // CancelCmd changed nothing, and an empty BeginCmd changes nothing either.
    bool IsCanUndo() const;
    // The newest command that Undo would take back; 0 when none.
    std::int32_t FindUndoTarget() const;
    // Re-applies the command undone last. 1; 0 when nothing was undone or its record was
    // cleared (nothing changes then).
    int Redo();
    bool IsCanRedo() const;
    // Frees every redo record and leaves its slot empty; the commands stay undone. 1.
    int ClearRedo();
    // Takes back what the current command (since the last BeginCmd) has changed and leaves
    // nothing of it to redo, so that a host's failed command is as if it never ran. 0, and
    // nothing changes, when the current command changed nothing or was already undone.
    int CancelCmd();
    // Forgets commands older than UndoCount allows (below 0: unlimited): frees elements whose
    // deletion can no longer be undone, renumbers the rest keeping their draw order, and
    // remaps the element indexes of the redo records that remain. A redo slot that cannot be
    // redone takes every slot beneath it along.
    void TrimUndoHistory();
    // The lowest command number TrimUndoHistory keeps for an undo limit of `keepCount` (>= 0):
    // the current number for 0; else the oldest of the `keepCount` newest commands before the
    // current one that the history still holds; 0 (nothing to forget) when it holds fewer.
    std::int32_t TrimLimit(std::int32_t keepCount) const;
    // Frees deleted elements, numbers the others 1..n in draw order and forgets all history
    // (they are never undone) and the selection; the next command is number 1. 1.
    int Compress();
    // Snapshot for IsEdited. 1.
    int EditStart();
    // Makes IsEdited report a change from now on. 1.
    int MarkEdited();
    // True when elements were added, deleted or replaced by copies since EditStart (an
    // in-place change of an element of the current command is not seen).
    bool IsEdited() const;
    // The redo slots held; none once new work has superseded them (they are dropped at the
    // next BeginCmd, Undo or Redo).
    std::int32_t GetRedoCount() const;
    const std::vector<std::int32_t>& GetUndoneEditNumbers() const { return m_undone; }

    // ---- Selection, element masks and groups ----
    //
    // The selection requests return the length of the selection list afterwards.

    // Selects the elements inside (selection mode 1) or touching (mode 0) the rectangle; a
    // side narrower than the pick aperture is widened to it about its middle.
    std::int32_t SelectInRect(int append, double x1, double y1, double x2, double y2);
    // As SelectInRect against the polygon as given.
    std::int32_t SelectInPolygon(int append, std::span<const double> xs,
                                 std::span<const double> ys);
    // Selects the elements that cross element `number` (a curve-like element).
    std::int32_t SelectCrossing(int append, ElementNumber number);
    // As SelectInRect, for elements that pass the drawing state's element mask only.
    std::int32_t SelectMaskedInRect(int append, double x1, double y1, double x2, double y2);
    // Unselects everything and redraws the elements unselected. 1.
    int ClearSelect();
    // 1 selected (also for a deleted element, which is not selected); 0 for a number out of
    // range or an element already selected.
    int AddSelect(ElementNumber number);
    // 1 unselected; 0 for a number out of range or an element not selected.
    int RemoveSelect(ElementNumber number);
    std::int32_t GetSelectCount() const { return static_cast<std::int32_t>(m_selection.size()); }
    // The index and element at `position` of the selection list; invalid and null past it.
    ElementIndex GetSelectedAt(std::int32_t position, CDrawElement** element) const;
    // True when the element passes every non-empty list of the mask; false when all are empty.
    static bool MatchesMask(const ElementMaskLists& mask, const CDrawElement& element);
    // Replaces one list of the mask (1 types, 2 layers, 3 colours, 4 line types, 5 widths)
    // with the values, repeats and values past the list's capacity skipped. 1; 0 for an
    // unknown list.
    static int SetElementMask(ElementMaskLists& mask, int maskType,
                              std::span<const std::int16_t> values);
    // Empties all five lists.
    static void ClearElementMask(ElementMaskLists& mask);
    // Installs the crossing test of SelectCrossing.
    void SetCrossingTest(ElementCrossingTest test) { m_crossingTest = test; }

    // Groups: names compared exactly; lookups by name see live group-name records only.
    std::int32_t FindGroupId(const std::string& name) const;
    ElementNumber FindGroupElmNo(const std::string& name) const;
    std::string GetGroupName(std::int32_t id) const;
    bool GroupIdExists(std::int32_t id) const;
    std::int32_t GetGroupElementCount(const std::string& name) const;
    std::int32_t GetGroupCount() const;
    std::string GetGroupNameAt(std::int32_t n) const;
    std::int32_t GetGroupList(std::vector<std::int32_t>& ids,
                              std::vector<std::string>& names) const;
    // The smallest id from 1 that no group-name record uses, deleted records included.
    std::int32_t NextGroupId() const;
    // Makes the group current (the empty name: none), creating its record when no live one
    // has the name. The current group id; 0 for the empty name or a record that could not be
    // made.
    std::int32_t SetCurrentGroup(const std::string& name);
    // Puts the element in the named group (the empty name: none) by an undoable copy added
    // under a new number; the current group is kept. The copy's number; the element's own
    // number when it is already in that group; 0 for a number out of range or deleted.
    ElementNumber SetGroup(ElementNumber number, const std::string& name);

    // ---- Copy, move and attribute change ----
    //
    // The copy and move requests work on the given numbers in order (out of range, deleted,
    // part definitions and group-name records skipped) or, for an empty list, on the
    // selection in index order; they fail with 0 when the list is empty and nothing is
    // selected. New elements are appended and listed for GetUpdatedElmNo. 1.
    int EditCopy(std::span<const std::int32_t> numbers, const EditPlacement& placement);
    // The indexes of the elements a copy or move works on: the live selection in index order
    // when `numbers` is empty, else the live elements the numbers name, in their order; empty
    // when none. Part definitions and group-name records are left out unless `keepRecords`
    // (delete, clipboard copy).
    // True when every element an edit would take (see ChooseEditElements) keeps a finite
    // extent placed by `t`: a copy or move that would not is refused whole.
    bool PlacementStaysFinite(std::span<const std::int32_t> numbers, const ElementTransform& t);
    std::vector<std::size_t> ChooseEditElements(std::span<const std::int32_t> numbers,
                                                bool keepRecords = false) const;
    // Copies the parts of the elements inside the area (two opposite corners).
    int EditAreaCopy(std::span<const std::int32_t> numbers, double x1, double y1, double x2,
                     double y2, const EditPlacement& placement);
    // Copies and deletes each element whose copy could be made.
    int EditMove(std::span<const std::int32_t> numbers, const EditPlacement& placement);
    // Changes colour (0-31), line type (0-31), width and layer (0-255); a value out of its
    // range leaves the field. Direct: in place, not undoable, not redrawn. Otherwise an
    // undoable copy is added under a new number. The changed element's number; 0 for a number
    // out of range or deleted, or when no copy can be made. A change that changes nothing
    // keeps the element and its number.
    ElementNumber AttrChange(int direct, ElementNumber number, int color, int lineType, int width,
                             int layer);
    // The drawing state's current attributes from the element (deleted ones too). 1; 0 out of
    // range.
    int SetElmAttr(ElementNumber number);
    static int SetElmAttrFrom(const CDrawElement& element);
    // Copies up to `size` entries of the update lists; returns their full length.
    std::int32_t GetUpdatedElmNo(std::int32_t size, std::int32_t* groupNumbers,
                                 std::int32_t* elementNumbers) const;

    // ---- Point queries (the elements near a point, and chains treated as boundaries) ----
    //
    // The elements near (x, y) are the live, unhidden, non-bitmap elements on visible layers
    // that touch the square of the pick aperture centred on it, in index order.

    // Snaps to the nearest own snap point of the elements near (x, y), or also to their
    // crossings (intersections non-zero); on equal distances the point considered first wins,
    // crossings before own points. 1 with the point itself when no element is near; 0 when
    // several are near and none offers a point.
    int SnapPoint(int intersections, double x, double y, double* outX, double* outY) const;
    // The nearest real crossing of two elements near (x, y). 1, or 0 (outputs untouched).
    int CrossPoint(double x, double y, double* outX, double* outY) const;
    // The foot of (x, y) on the element: 0 on the element, 1 on its extension, -1 none
    // (outputs untouched).
    std::int16_t GetOnPointElm(ElementNumber number, double x, double y, double* outX,
                               double* outY) const;
    // Adds the boundary of the elements offset by `distance` (positive outward) as new
    // elements, listed for GetUpdatedElmNo with the loop ordinal as group number. 1, or 0
    // when a number names no live element or the elements form no closed boundary.
    int OffsetCopy(std::span<const std::int32_t> numbers, double distance);
    // 1 when (x, y) lies inside or on the closed boundary the elements form; 0 otherwise.
    int PointInElm(double x, double y, std::span<const std::int32_t> numbers) const;

    // ---- Hatch and paint edits ----
    //
    // The area the listed live elements (or the polygon of the paired coordinates) bound is
    // cut out of the hatch (type 15) or paint element (type 17) `number`: the old element is
    // deleted, kept for undo, and its replacement added; it keeps the old one's user data.
    // The replacement's number; 0, nothing changed, when `number` names no live element of
    // the kind, a listed number names no live element, the list is empty, the polygon has
    // fewer than 3 points, or the area closes no region.
    ElementNumber EditHatchElm(ElementNumber number, std::span<const std::int32_t> elements);
    ElementNumber EditHatchPoly(ElementNumber number, std::span<const double> xs,
                                std::span<const double> ys);
    ElementNumber EditPaintElm(ElementNumber number, std::span<const std::int32_t> elements);
    ElementNumber EditPaintPoly(ElementNumber number, std::span<const double> xs,
                                std::span<const double> ys);

    // ---- Decomposition ----
    //
    // Each replaces one live element by simpler elements: the element is deleted and the new
    // elements are appended in the current command, so one Undo takes the whole decomposition
    // back. A number out of range or naming a deleted element, an element of another kind, or
    // a decomposition that would yield no element at all returns 0 and changes nothing.

    // A part instance (type 12) by copies of its definition's children under its placement:
    // on the instance's layer unless `keepLayers`; copied group-name records get fresh ids and
    // the copies follow them, other group ids become the instance's. 0 also for an instance
    // whose definition is not resolved.
    int PartDecomp(ElementNumber number, int keepLayers);
    // A text (type 10) by the polylines of its glyph outlines, on the text's layer and in its
    // group; an annotation string (type 11) by its visible children with each text child
    // replaced so. 0 when a text with visible characters yields no outline.
    int TextDecomp(ElementNumber number);
    // A dimension, annotation string or hatch (types 9, 11, 15) by copies of its visible
    // children on its layer.
    int CompDecomp(ElementNumber number);
    // A hatch (type 15): `outline` gives back its boundary pieces in the hatch's colour;
    // without `stroke` its visible fill follows, with `stroke` the fill comes as zig-zag
    // plotter strokes (connectors up to `limit`, from start corner `direction`), all on the
    // hatch's layer.
    int HatchDecomp(ElementNumber number, int outline, int stroke, double limit,
                    std::int16_t direction);

    // ---- Part definitions ----
    //
    // Part names are compared without regard to case when looked up and exactly when
    // instances are relinked.

    // The newest live part definition of that name; null when none.
    class CPartDefElement* FindPartDef(const std::string& name) const;
    // Fills `definition` with copies under `transform` (tag 0, group kept) of the given live
    // elements or, for an empty list, of the selection in index order. Part definitions,
    // group-name records and elements that refer to the definition's own name are left out.
    // The first live definition of that name is replaced: its instances are relinked to
    // `definition` and it is deleted. The caller adds `definition` afterwards. 1.
    int DefPart(std::span<const std::int32_t> numbers, class CPartDefElement& definition,
                const struct ElementTransform& transform);
    // Resolves by name every part instance in the element, inside composites too. A link
    // that would make a definition contain itself is left unresolved. 1.
    int LinkPartRefs(CDrawElement& element);
    // Resolves again, by name, every instance (live or deleted, inside composites too) whose
    // definition the database no longer holds or that points at another definition than the
    // live one of its name. Instances hold their definition by pointer: this is the one place
    // that repoints them, run wherever the definitions change under them (elements freed,
    // undo and redo, a definition replaced), so that none draws a freed or replaced one. 1.
    int RelinkPartRefs();
    // True when the element is an instance of that part (any case) or one whose definition
    // holds such an instance at any depth; false for other kinds.
    bool RefersToPart(const std::string& name, const CDrawElement& element) const;
    // Points every live instance named exactly as the definition at it; an instance of an
    // earlier command is first replaced by an undoable copy under a new number. 1.
    int RelinkPartInstances(class CPartDefElement& definition);

    // Per-element state, by index (deleted elements included). Indexes out of range give the
    // neutral values.
    CDrawElement* GetElementAt(ElementIndex index) const;
    bool IsDeletedIndex(ElementIndex index) const;
    bool IsSelectedIndex(ElementIndex index) const;
    EditNumber GetEditNumber(ElementIndex index) const;
    EditNumber GetPreviousEditNumber(ElementIndex index) const;
    DisplayOverrides GetDisplayOverrides(ElementIndex index) const;
    // Store primitives for the editing operations: the flags with the selection list kept in
    // step (a deleted element is never selected) and, on deletion, the element's grab handles
    // dropped through the control; without drawing and without touching edit numbers (use
    // Delete for an undoable deletion).
    void SetDeletedFlag(ElementIndex index, bool deleted);
    void SetSelectedFlag(ElementIndex index, bool selected);

    // Changes whenever element slots stop naming the elements they named (Clear, and
    // compression or history trimming that moves or frees entries), so that a holder of slot
    // indexes (the host's element and collection objects) can tell its indexes have gone stale.
    std::uint64_t GetSlotGeneration() const { return m_slotGeneration; }
    // Changes whenever an element may have changed: one added, deleted, restored, renumbered
    // or handed out for a change (MakeWritable, a direct attribute change) and at Clear, so
    // that a holder of facts read from elements (the host's lookup indexes) can tell they may
    // be stale. It never goes back to an earlier value.
    std::uint64_t GetContentRevision() const { return m_contentRevision; }

    const std::vector<std::int32_t>& GetDrawOrder() const { return m_drawOrder.View(); }
    const std::vector<std::int32_t>& GetSelectionList() const { return m_selection; }
    EditNumber GetCurrentEditNumber() const { return EditNumber{m_currentEditNumber}; }

    // The drawing-level user data.
    CUserAreaRecord& GetUserArea() { return m_userArea; }
    const CUserAreaRecord& GetUserArea() const { return m_userArea; }

private:
    // Undo without first forgetting a superseded redo history (CancelCmd's undo of the
    // current command must keep what was undone before it).
    int UndoNewest();
    // True when a command begun after the last undos has changed something.
    bool HasWorkAfterUndo() const;
    // Forgets every undone command when new work was done over them.
    void ForgetSupersededRedo();
    // Clears the edit numbers that name the undone commands of redo slots [from, to), so that
    // no later Undo or Redo acts on their elements.
    void ForgetUndoneCommands(std::size_t from, std::size_t to);
    bool InRange(ElementIndex index) const { return index.value >= 0 && index.value < GetCount(); }
    int DrawAt(std::size_t index, int mode, std::int32_t colorOverride) const;
    // Draws with the element's own display overrides.
    int DrawWithOverrides(std::size_t index, int mode) const;
    std::ptrdiff_t DrawOrderPosition(std::int32_t index) const;
    // Appends the per-element entries of a new element (live, unselected, no overrides).
    void AppendEntry(std::unique_ptr<CDrawElement> element, std::int32_t editNumber,
                     std::int32_t previousEditNumber);
    // Sets or clears the deleted flag with every structure derived from it: a deleted element
    // is unselected and leaves the view's grab sets. The caller then prunes the selection
    // list (or rebuilds it), once for a whole batch, so that deleting a large selection stays
    // linear.
    // After an undo or redo deleted `gone` and restored `back`: instances follow the
    // definitions that changed.
    void RelinkAfterHistoryMove(const std::vector<std::size_t>& gone,
                                const std::vector<std::size_t>& back);
    void MarkDeleted(std::size_t index);
    void MarkLive(std::size_t index);
    // Drops the entries of unselected elements from the selection list, keeping its order.
    void PruneSelectionList();
    // Keeps the entries whose `keep` is set, in index order (`inDrawOrder`: in draw order),
    // renumbers them, and maps every index the database holds; freed elements are dropped.
    // Returns the new index of every old one, -1 for those dropped.
    std::vector<std::int32_t> CompactEntries(const std::vector<bool>& keep, bool inDrawOrder);
    // When the element may be selected by an area at all (live, selectable layer, not
    // bookkeeping, hidden only when hidden elements are selectable).
    bool IsSelectable(std::size_t index) const;
    // Sets the flag, lists the index once, and draws the element selected.
    void SelectIndex(std::size_t index);
    // Selection by an area: `test` gives the element's 0/1/2 answer.
    template <typename Test> std::int32_t SelectByArea(int append, bool masked, Test&& test);
    void ClearUpdateLists();
    void RecordUpdated(ElementNumber number);

    // The state of one element in 16 bytes: the element it owns, with its flags in the low
    // bits of the pointer (elements are at least 8-byte aligned), and its edit numbers. The
    // flags travel with the element when it moves to another index.
    class ElementSlot {
    public:
        // Deleted; selected; live at the last EditStart. That last one stands for the object's
        // identity in the change test: an object made since is never marked, and an object
        // keeps its mark wherever it moves, so no address (which the allocator reuses) or
        // object id needs keeping.
        static constexpr std::uintptr_t DeletedBit = 1;
        static constexpr std::uintptr_t SelectedBit = 2;
        static constexpr std::uintptr_t EditStartBit = 4;
        static constexpr std::uintptr_t FlagMask = 7;

        ElementSlot() = default;
        ElementSlot(std::unique_ptr<CDrawElement> element, std::int32_t edit,
                    std::int32_t previous);
        ~ElementSlot();
        ElementSlot(ElementSlot&& other) noexcept;
        ElementSlot& operator=(ElementSlot&& other) noexcept;

        CDrawElement* Element() const {
            return reinterpret_cast<CDrawElement*>(m_bits & ~FlagMask);
        }
        // Hands the element out; the flags stay.
        std::unique_ptr<CDrawElement> TakeElement();
        // Frees the element held and holds `element` instead; the flags stay.
        void ResetElement(std::unique_ptr<CDrawElement> element);
        std::uintptr_t Flags() const { return m_bits & FlagMask; }
        void SetFlags(std::uintptr_t flags) { m_bits = (m_bits & ~FlagMask) | (flags & FlagMask); }
        bool Has(std::uintptr_t bit) const { return (m_bits & bit) != 0; }
        void Set(std::uintptr_t bit, bool on) { m_bits = on ? (m_bits | bit) : (m_bits & ~bit); }
        bool IsDeleted() const { return Has(DeletedBit); }
        bool IsSelected() const { return Has(SelectedBit); }
        void SetDeleted(bool on) { Set(DeletedBit, on); }
        void SetSelected(bool on) { Set(SelectedBit, on); }

        std::int32_t m_edit = 0;
        std::int32_t m_previous = 0;

    private:
        std::uintptr_t m_bits = 0;
    };
    static_assert(sizeof(void*) != 8 || sizeof(ElementSlot) == 16);

    // The draw order: element indexes from the back to the front. Until it first differs from
    // index order (or someone asks for the list) it is kept as a count alone, which is how a
    // loaded drawing stays; a compression brings it back to that.
    class DrawOrder {
    public:
        class Iterator {
        public:
            Iterator(const DrawOrder* order, std::size_t at) : m_order(order), m_at(at) {}
            std::int32_t operator*() const { return (*m_order)[m_at]; }
            Iterator& operator++() {
                ++m_at;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return m_at != other.m_at; }

        private:
            const DrawOrder* m_order;
            std::size_t m_at;
        };

        std::size_t size() const { return m_inIndexOrder ? m_count : m_list.size(); }
        std::int32_t operator[](std::size_t k) const {
            return m_inIndexOrder ? static_cast<std::int32_t>(k) : m_list[k];
        }
        Iterator begin() const { return Iterator(this, 0); }
        Iterator end() const { return Iterator(this, size()); }
        bool InIndexOrder() const { return m_inIndexOrder; }
        void push_back(std::int32_t index);
        void reserve(std::size_t count);
        // Index order over `count` entries, the list freed.
        void SetIndexOrder(std::size_t count);
        // The list to change; from now on it is kept as a list.
        std::vector<std::int32_t>& Edit();
        // The list to read (made from index order the first time).
        const std::vector<std::int32_t>& View() const;

    private:
        mutable bool m_inIndexOrder = true;
        std::size_t m_count = 0;
        mutable std::vector<std::int32_t> m_list;
    };

    CDrawElement* ElementAt(std::size_t index) const { return m_slots[index].Element(); }
    bool DeletedAt(std::size_t index) const { return m_slots[index].IsDeleted(); }
    bool SelectedAt(std::size_t index) const { return m_slots[index].IsSelected(); }
    // The display overrides of the entry; none for almost every element.
    DisplayOverrides OverridesAt(std::size_t index) const;
    std::int32_t OverrideColorAt(std::size_t index) const { return OverridesAt(index).m_Color; }
    // Stores the overrides of the entry; all none drops its entry in the override map.
    void SetOverridesAt(std::size_t index, const DisplayOverrides& overrides);

    std::int32_t m_currentEditNumber = 1;
    std::vector<ElementSlot> m_slots;
    // Display overrides by index, for the few elements that have any.
    std::unordered_map<std::int32_t, DisplayOverrides> m_overrides;
    DrawOrder m_drawOrder;
    std::vector<std::int32_t> m_selection;
    std::uint64_t m_slotGeneration = 0;
    std::uint64_t m_contentRevision = 0;
    std::vector<std::unique_ptr<CUndoRecord>> m_redo; // entries may be empty
    std::vector<std::int32_t> m_undone;               // parallel to m_redo
    std::vector<std::int32_t> m_updateElements;
    std::vector<std::int32_t> m_updateGroups;
    // The EditStart snapshot: how many entries there were and how many were live (each live
    // one carries the EditStart bit); MarkEdited makes every later answer a change.
    std::size_t m_editStartCount = 0;
    std::int32_t m_editStartLiveCount = 0;
    bool m_editMarked = false;
    CUserAreaRecord m_userArea;
    std::int32_t m_scanIndex = -1;
    std::int32_t m_scanOrdinal = -1;
    ControlFrameServices* m_control = nullptr;
    ElementCrossingTest m_crossingTest = nullptr;
};
