// The drawing database of one control: it owns every element of the drawing, numbers them
// (element number = index + 1, stable until compression), keeps the per-element state in
// parallel arrays (edit numbers, deleted and selected flags, display overrides), the draw order
// and the selection list, draws the drawing, and owns the drawing-level user data.
//
// Deleting never removes an element: it sets a flag, so numbers stay stable and deletions can
// be undone. Only compression and undo-history trimming remove entries and renumber.
#pragma once

#include "model/CUserAreaRecord.h"

#include <compare>
#include <cstdint>
#include <memory>
#include <vector>

class CDrawElement;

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
    // element to a new entry at the end with its state. 0 when the index is out of range.
    int ReplaceElement(ElementIndex index, std::unique_ptr<CDrawElement> element);

    // The live element of that number; null when out of range or deleted.
    CDrawElement* GetElement(ElementNumber number) const;
    // True when the number is out of range or the element is deleted.
    bool IsDeleted(ElementNumber number) const;
    // Every element ever added, deleted ones included.
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_elements.size()); }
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

    // Per-element state, by index (deleted elements included). Indexes out of range give the
    // neutral values.
    CDrawElement* GetElementAt(ElementIndex index) const;
    bool IsDeletedIndex(ElementIndex index) const;
    bool IsSelectedIndex(ElementIndex index) const;
    EditNumber GetEditNumber(ElementIndex index) const;
    EditNumber GetPreviousEditNumber(ElementIndex index) const;
    DisplayOverrides GetDisplayOverrides(ElementIndex index) const;
    // Store primitives for the editing operations: the flags with the selection list kept in
    // step (a deleted element is never selected), without drawing.
    void SetDeletedFlag(ElementIndex index, bool deleted);
    void SetSelectedFlag(ElementIndex index, bool selected);

    const std::vector<std::int32_t>& GetDrawOrder() const { return m_drawOrder; }
    const std::vector<std::int32_t>& GetSelectionList() const { return m_selection; }
    EditNumber GetCurrentEditNumber() const { return EditNumber{m_currentEditNumber}; }

    // The drawing-level user data.
    CUserAreaRecord& GetUserArea() { return m_userArea; }
    const CUserAreaRecord& GetUserArea() const { return m_userArea; }

private:
    bool InRange(ElementIndex index) const { return index.value >= 0 && index.value < GetCount(); }
    int DrawAt(std::size_t index, int mode, std::int32_t colorOverride) const;
    std::ptrdiff_t DrawOrderPosition(std::int32_t index) const;

    std::int32_t m_currentEditNumber = 1;
    std::vector<std::unique_ptr<CDrawElement>> m_elements;
    std::vector<std::int32_t> m_editNumbers;
    std::vector<std::int32_t> m_previousEditNumbers;
    std::vector<std::uint16_t> m_deleted;
    std::vector<std::uint16_t> m_selected;
    std::vector<DisplayOverrides> m_overrides;
    std::vector<std::int32_t> m_drawOrder;
    std::vector<std::int32_t> m_selection;
    CUserAreaRecord m_userArea;
    std::int32_t m_scanIndex = -1;
    std::int32_t m_scanOrdinal = -1;
    ControlFrameServices* m_control = nullptr;
};
