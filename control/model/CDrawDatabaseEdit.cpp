// Editing operations that make new elements out of existing ones: transformed copies, area
// copies, moves and attribute changes, the update lists that report the new numbers, and taking
// the current attributes from an element.
#include "model/CDrawDatabase.h"
#include "model/FiniteExtent.h"

#include "draw/CDrawSettings.h"
#include "model/CCompositeElement.h"
#include "model/CDimensionElement.h"
#include "model/CDrawElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"

#include "geometry/ElementTransform.h"

#include <algorithm>

namespace {

// Copy, area copy and move all get their transform here, so the three read the same placement in
// the same way: base point, angle, two scales, mirror flag and target point.
ElementTransform MakePlacement(const EditPlacement& p) {
    ElementTransform t;
    GeomMakeTransform(GeomPoint{p.m_BaseX, p.m_BaseY}, p.m_Angle, p.m_ScaleX, p.m_ScaleY,
                      p.m_Mirror, GeomPoint{p.m_PastX, p.m_PastY}, &t);
    return t;
}

// The element's styles become current; the drawing state's paper sizes follow them (a paper
// size is the drawing size times the scale value), so that the next conversion of the paper
// sizes gives the element's sizes back.
void TakeTextStyle(CDrawSettings& s, const TextStyle& style) {
    s.m_Text = style;
    // With a scale value of 2, a height of 5 is kept as a paper height of 10, and 10 / 2 gives the
    // 5 back.
    s.m_TextHeightPaper = style.m_Height * s.m_Scale;
    s.m_TextWidthPaper = style.m_Width * s.m_Scale;
    s.m_TextPitchPaper = style.m_Pitch * s.m_Scale;
    s.m_TextLinePitchPaper = style.m_LinePitch * s.m_Scale;
}

// Only the arrow and frame sizes are converted here. The text sizes of a string come from
// TakeTextStyle, so a string needs both calls.
void TakeLeaderFrameStyle(CDrawSettings& s, const LeaderFrameStyle& style) {
    s.m_LeaderFrame = style;
    s.m_TextArrowSizePaper = style.m_ArrowSize * s.m_Scale;
    s.m_TextFrameSizePaper = style.m_FrameSize * s.m_Scale;
}

// The dimension's text sizes go into their own m_DimText fields, so taking a dimension's style
// leaves the plain text style as it was.
void TakeDimensionStyle(CDrawSettings& s, const DimensionStyle& style) {
    s.m_Dim = style;
    s.m_DimTextHeightPaper = style.m_TextHeight * s.m_Scale;
    s.m_DimTextWidthPaper = style.m_TextWidth * s.m_Scale;
    s.m_DimTextPitchPaper = style.m_TextPitch * s.m_Scale;
    s.m_DimTextDistPaper = style.m_TextDist * s.m_Scale;
    s.m_DimArrowSizePaper = style.m_ArrowSize * s.m_Scale;
    s.m_DimSlineDistPaper = style.m_SlineDist * s.m_Scale;
    s.m_DimSlineOverPaper = style.m_SlineOver * s.m_Scale;
}

} // namespace

// The two lists are parallel: GetUpdatedElmNo reads both with one index, so they are emptied
// together. The edits call this before their first check, so a refused edit reports no numbers
// instead of those of the edit before it.
void CDrawDatabase::ClearUpdateLists() {
    m_updateElements.clear();
    m_updateGroups.clear();
}

// Each call adds one entry to both lists, which keeps them the same length. The group entry
// recorded here is 0.
void CDrawDatabase::RecordUpdated(ElementNumber number) {
    m_updateElements.push_back(number.value);
    m_updateGroups.push_back(0);
}

// Returns zero-based slot indexes, one less than the element numbers. An empty `numbers` means the
// selection, in slot order; explicit numbers keep the caller's order, and a number listed twice is
// returned twice. The result is a separate list, so elements appended while a caller walks it are
// not visited.
std::vector<std::size_t> CDrawDatabase::ChooseEditElements(std::span<const std::int32_t> numbers,
                                                           bool keepRecords) const {
    std::vector<std::size_t> chosen;
    auto take = [&](std::size_t i) {
        const std::uint8_t type = ElementAt(i)->GetType();
        // Part definitions and group records are left out unless the caller asks for them with
        // keepRecords.
        if (keepRecords || (type != ElementType::PartDef && type != ElementType::Group)) {
            chosen.push_back(i);
        }
    };
    if (numbers.empty()) {
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            if (SelectedAt(i) && !DeletedAt(i)) {
                take(i);
            }
        }
        return chosen;
    }
    // A deleted element is not on the drawing: copying or moving it by its number would bring
    // back what the user deleted, outside the undo history.
    for (std::int32_t number : numbers) {
        const ElementIndex index = ToIndex(ElementNumber{number});
        // The range test must come first: a negative index cast to std::size_t would become a huge
        // slot number in DeletedAt.
        if (InRange(index) && !DeletedAt(static_cast<std::size_t>(index.value))) {
            take(static_cast<std::size_t>(index.value));
        }
    }
    return chosen;
}

// Tests every chosen element under the transform before the caller changes anything, so one
// element that would leave the finite range refuses the whole edit rather than leaving it half
// done.
bool CDrawDatabase::PlacementStaysFinite(std::span<const std::int32_t> numbers,
                                         const ElementTransform& t) {
    for (std::size_t i : ChooseEditElements(numbers)) {
        if (!HasFiniteExtent(*ElementAt(i), &t)) {
            return false;
        }
    }
    return true;
}

// Tests the entries from `first` to the end as they stand, without a transform. A negative `first`
// starts at slot 0, a `first` past the end gives true, and deleted entries are not tested.
bool CDrawDatabase::EntriesStayFinite(ElementIndex first) const {
    for (std::size_t i = static_cast<std::size_t>(std::max(first.value, 0)); i < m_slots.size();
         ++i) {
        if (!DeletedAt(i) && !HasFiniteExtent(*m_slots[i].Element())) {
            return false;
        }
    }
    return true;
}

// Draws the live entries from `first` on in slot order; a negative `first` draws from slot 0.
void CDrawDatabase::DrawEntriesFrom(ElementIndex first) const {
    for (std::size_t i = static_cast<std::size_t>(std::max(first.value, 0)); i < m_slots.size();
         ++i) {
        if (!DeletedAt(i)) {
            DrawWithOverrides(i, DrawModeNormal);
        }
    }
}

// Returns 0 only when there is nothing to work on or the placement is refused. An element that
// gives no copy is skipped and the result is still 1, so the update lists tell what was really
// made. A number listed twice is copied twice.
int CDrawDatabase::EditCopy(std::span<const std::int32_t> numbers, const EditPlacement& placement) {
    ClearUpdateLists();
    if (numbers.empty() && m_selection.empty()) {
        return 0;
    }
    const ElementTransform t = MakePlacement(placement);
    if (!PlacementStaysFinite(numbers, t)) {
        return 0;
    }
    for (std::size_t i : ChooseEditElements(numbers)) {
        if (std::unique_ptr<CDrawElement> copy = ElementAt(i)->Clone(t, 0.0)) {
            AddElement(std::move(copy));
            // The new element goes to the end of the slots, so the count after adding it is its
            // one-based number.
            RecordUpdated(ElementNumber{GetCount()});
        }
    }
    return 1;
}

int CDrawDatabase::EditAreaCopy(std::span<const std::int32_t> numbers, double x1, double y1,
                                double x2, double y2, const EditPlacement& placement) {
    ClearUpdateLists();
    if (numbers.empty() && m_selection.empty()) {
        return 0;
    }
    const ElementTransform t = MakePlacement(placement);
    // The test covers the whole elements, not just their parts inside the area, so an element can
    // refuse the edit for a part that would have been cut away.
    if (!PlacementStaysFinite(numbers, t)) {
        return 0;
    }
    const double xmin = std::min(x1, x2), xmax = std::max(x1, x2);
    const double ymin = std::min(y1, y2), ymax = std::max(y1, y2);
    // The corners run round the rectangle in order, from the lowest x and y. Opposite corners (10,
    // 8) and (2, 3) give (2, 3), (2, 8), (10, 8), (10, 3), whichever of the two comes first.
    const GeomPoint area[4] = {{xmin, ymin}, {xmin, ymax}, {xmax, ymax}, {xmax, ymin}};
    ElementList fragments;
    for (std::size_t i : ChooseEditElements(numbers)) {
        // The pieces of all chosen elements are gathered in one list before the first is added to
        // the drawing.
        ElementAt(i)->ClipCopy(0, nullptr, 0, area, fragments);
    }
    for (std::unique_ptr<CDrawElement>& fragment : fragments) {
        if (!fragment) {
            continue;
        }
        std::unique_ptr<CDrawElement> copy = fragment->Clone(t, 0.0);
        AddElement(copy ? std::move(copy) : std::move(fragment));
        RecordUpdated(ElementNumber{GetCount()});
    }
    return 1;
}

// A move adds a transformed copy and deletes the source, so a moved element gets a new number,
// which the update lists report in the order the elements were chosen.
int CDrawDatabase::EditMove(std::span<const std::int32_t> numbers, const EditPlacement& placement) {
    ClearUpdateLists();
    if (numbers.empty() && m_selection.empty()) {
        return 0;
    }
    const ElementTransform t = MakePlacement(placement);
    if (!PlacementStaysFinite(numbers, t)) {
        return 0;
    }
    std::vector<std::int32_t> moved;
    // Sized before any copy is added. That is enough, because the chosen indexes all lie below the
    // old slot count.
    std::vector<bool> taken(m_slots.size(), false);
    for (std::size_t i : ChooseEditElements(numbers)) {
        // An element listed twice moves once.
        if (taken[i]) {
            continue;
        }
        taken[i] = true;
        std::unique_ptr<CDrawElement> copy = ElementAt(i)->Clone(t, 0.0);
        // Without a copy the element stays where it is: deleting it would lose it.
        if (!copy) {
            continue;
        }
        // The group is set before the comparison below, so the copy is compared as it would be
        // stored. EditCopy does not carry the group over in this way.
        copy->SetGroupId(ElementAt(i)->GetGroupId());
        // A move that leaves the element as it was (no offset, no turn, scale 1) is no edit:
        // the element keeps its number and place, and no undo step is spent on it.
        if (WritesSameRecord(*copy, *ElementAt(i))) {
            // The element is still reported, under its old number: slot 4 is recorded as 5.
            RecordUpdated(ElementNumber{static_cast<std::int32_t>(i) + 1});
            continue;
        }
        AddElement(std::move(copy));
        RecordUpdated(ElementNumber{GetCount()});
        moved.push_back(static_cast<std::int32_t>(i) + 1);
    }
    // One deletion for the whole batch keeps moving a large selection linear. (An empty list
    // would mean the selection.)
    if (!moved.empty()) {
        Delete(moved);
    }
    return 1;
}

// Returns the number the element has afterwards: the same one when it is changed directly or
// nothing differs, a new one when a changed copy replaces it, and 0 when there is no such element
// or no copy can be made.
ElementNumber CDrawDatabase::AttrChange(int direct, ElementNumber number, int color, int lineType,
                                        int width, int layer) {
    CDrawElement* element = GetElement(number);
    if (!element) {
        return ElementNumber{0};
    }
    // A value outside its range means "leave this attribute alone": colour -1 or 32 changes no
    // colour, while 0 and 31 are both set. The tests also make the narrowing casts below lossless.
    const bool setColor = color >= 0 && color <= 31;
    const bool setLineType = lineType >= 0 && lineType <= 31;
    const bool setWidth = width >= 0 && width <= 255;
    const bool setLayer = layer >= 0 && layer <= 255;
    auto applyOne = [&](CDrawElement& target) {
        if (setColor) {
            target.SetColor(static_cast<std::uint8_t>(color));
        }
        if (setLineType) {
            target.SetLineType(static_cast<std::uint8_t>(lineType));
        }
        if (setWidth) {
            target.SetLineWidth(static_cast<std::uint8_t>(width));
        }
        if (setLayer) {
            target.SetLayer(static_cast<std::uint8_t>(layer));
        }
    };
    // Compares only the attributes being set. With colour 5 and -1 for the rest, an element of
    // colour 5 does not differ, whatever its layer or width.
    auto differsOne = [&](const CDrawElement& target) {
        return (setColor && target.GetColor() != color) ||
               (setLineType && target.GetLineType() != lineType) ||
               (setWidth && target.GetLineWidth() != width) ||
               (setLayer && target.GetLayer() != layer);
    };
    // A hatch's strokes change with it; its invisible boundary keeps colour 0xFF.
    auto forEachStroke = [](const CDrawElement& target, auto&& visit) {
        const auto* hatch = target.GetType() == ElementType::Hatch
                                ? dynamic_cast<const CCompositeElement*>(&target)
                                : nullptr;
        for (int k = 0; hatch && k < hatch->GetChildCount(); ++k) {
            CDrawElement* child = nullptr;
            hatch->GetChild(k, &child);
            if (child && child->GetColor() != ElementNeverDrawn) {
                visit(*child);
            }
        }
    };
    auto apply = [&](CDrawElement& target) {
        applyOne(target);
        forEachStroke(target, applyOne);
    };
    // The direct path changes the stored element in place, without Delete or AddElement, so it
    // counts the content revision itself.
    if (direct) {
        ++m_contentRevision;
        apply(*element);
        return number;
    }
    bool changes = differsOne(*element);
    // The strokes are compared too, since a hatch may already have the wanted colour while one of
    // its strokes has not.
    forEachStroke(*element,
                  [&](const CDrawElement& stroke) { changes = changes || differsOne(stroke); });
    // A change that changes nothing keeps the element: a copy would spend a command of the
    // undo history and a new number on nothing.
    if (!changes) {
        return number;
    }
    std::unique_ptr<CDrawElement> copy = element->Clone(ElementTransform{}, 0.0);
    if (!copy) {
        return ElementNumber{0};
    }
    // The copy is complete before the original is deleted, so a failed clone above leaves the
    // drawing untouched.
    apply(*copy);
    const std::int32_t source[] = {number.value};
    Delete(source);
    AddElement(std::move(copy));
    return ElementNumber{GetCount()};
}

int CDrawDatabase::SetElmAttr(ElementNumber number) {
    const CDrawElement* element = GetElementAt(ToIndex(number));
    if (!element) {
        return 0;
    }
    return SetElmAttrFrom(*element);
}

// Line attributes and layer are taken from any element; text, string and dimension elements add
// their own styles. Without current settings nothing is taken and the result is still 1.
int CDrawDatabase::SetElmAttrFrom(const CDrawElement& element) {
    CDrawSettings* settings = CurrentDrawSettings;
    if (!settings) {
        return 1;
    }
    // The hidden bit is masked off, so a hidden element gives its plain colour and new elements do
    // not start out hidden.
    settings->m_LineColor = static_cast<std::int16_t>(element.GetColor() & ~ElementHiddenBit);
    settings->m_LineWidth = element.GetLineWidth();
    settings->m_LineType = element.GetLineType();
    settings->m_LineFactor = element.GetLineFactor();
    settings->m_CurrentLayer = element.GetLayer();
    if (const auto* text = dynamic_cast<const CTextElement*>(&element)) {
        TakeTextStyle(*settings, text->GetStyle());
    } else if (const auto* string = dynamic_cast<const CStringElement*>(&element)) {
        TakeTextStyle(*settings, string->GetTextStyle());
        TakeLeaderFrameStyle(*settings, string->GetLeaderFrameStyle());
    } else if (const auto* dimension = dynamic_cast<const CDimensionElement*>(&element)) {
        TakeDimensionStyle(*settings, dimension->GetStyle());
    }
    return 1;
}

// Returns the full count however few entries fit, so a caller can ask with size 0 first and then
// allocate. With 5 entries recorded and size 3, three are written and 5 is returned. A negative
// size writes nothing, and either array may be null.
std::int32_t CDrawDatabase::GetUpdatedElmNo(std::int32_t size, std::int32_t* groupNumbers,
                                            std::int32_t* elementNumbers) const {
    const auto count = static_cast<std::int32_t>(m_updateElements.size());
    const std::int32_t n = std::clamp(size, 0, count);
    for (std::int32_t k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (groupNumbers) {
            groupNumbers[k] = m_updateGroups[i];
        }
        if (elementNumbers) {
            elementNumbers[k] = m_updateElements[i];
        }
    }
    return count;
}
