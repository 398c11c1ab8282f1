// The composite element base: an element that owns an ordered list of child elements through
// which it is drawn, measured, selected, clipped and stored (dimensions, annotation strings,
// part definitions, hatches and paints), and the nine-handle box frame that composites, part
// instances, bitmaps and metafiles offer for moving and stretching.
#pragma once

#include "model/CDrawElement.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

// ---- The box frame handles ----

// Position codes of the frame handles, kept in a grab set's handle-kind list.
namespace FramePosition {
inline constexpr std::uint8_t Centre = 1;
inline constexpr std::uint8_t TopLeft = 2;
inline constexpr std::uint8_t LeftMiddle = 3;
inline constexpr std::uint8_t BottomLeft = 4;
inline constexpr std::uint8_t BottomMiddle = 5;
inline constexpr std::uint8_t BottomRight = 6;
inline constexpr std::uint8_t RightMiddle = 7;
inline constexpr std::uint8_t TopRight = 8;
inline constexpr std::uint8_t TopMiddle = 9;
} // namespace FramePosition

// Rubber-band types of a frame drag: a corner drags a box, an edge drags a side.

// Starts the rubber band for dragging frame handle `handleIndex`: a corner fixes the opposite
// corner and the corner beside the dragged one on its vertical side; an edge fixes the two
// corners of the opposite edge; the centre starts nothing. Always 0 (the band draws itself).
int FrameDrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band);
// The transform a drop of frame handle `handleIndex` at (x, y) asks for: the translation from
// the handle for the centre; otherwise the scaling, without rotation or mirror, that takes the
// old box to the new one about the old corner that moved least. False when the set lacks a
// frame corner or the index names no frame handle.
bool FrameGrabTransform(const GrabSet& set, int handleIndex, double x, double y,
                        ElementTransform& out);
// Adds the element's number and its nine frame handles, each under its position code: the
// corners `c` (top-left, bottom-left, bottom-right, top-right), the middles of the edges and
// the centre (the middle of the top-right and bottom-left corners).
void AddFrameHandles(GrabSet& set, std::int32_t elementNumber, const std::array<GeomPoint, 4>& c);
// The same for the upright box from (xmin, ymin) to (xmax, ymax).
void AddFrameHandles(GrabSet& set, std::int32_t elementNumber, double xmin, double ymin,
                     double xmax, double ymax);
// The copy of `element` that a drop of frame handle `handleIndex` at (x, y) makes under
// FrameGrabTransform; null when that gives no transform.
std::unique_ptr<CDrawElement> CloneByFrameGrab(const CDrawElement& element, const GrabSet& set,
                                               int handleIndex, double x, double y);
// Builds a stretched copy from the frame's new corners (top-left, bottom-left, bottom-right,
// top-right), or null when the element's own size rule refuses them.
using FrameStretch =
    std::function<std::unique_ptr<CDrawElement>(const std::array<GeomPoint, 4>& corners)>;
// The drop of frame handle `handleIndex` at (x, y) on an element that keeps its own frame
// corners (bitmaps, metafiles): the centre moves a copy by the handle's offset; any other
// handle hands the new corners of MoveFrameGrabPoint to `stretch`. Null for an index outside
// the set.
std::unique_ptr<CDrawElement> DropFrameHandle(const CDrawElement& element, const GrabSet& set,
                                              int handleIndex, double x, double y,
                                              const FrameStretch& stretch);

// ---- The composite base ----

class CCompositeElement : public CDrawElement {
public:
    // Composites nest (a part definition holding a hatch, say); deeper nesting than this in
    // outside data is refused rather than followed down the stack.
    static constexpr int MaxReadNesting = 32;

    // Destroys every child first.
    ~CCompositeElement() override;

    // Appends the child (ownership passes) and numbers it by its position. 1; 0 for null.
    int AddChild(std::unique_ptr<CDrawElement> child);
    // The index with the child, or -1 and null when the index is out of range.
    int GetChild(int index, CDrawElement** child) const;
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // Deletes the child at `index` and renumbers the children after it.
    void RemoveChild(int index);

    // Every child's record (with its user data) in list order, then the composite's own
    // user-data record. 0 at the first failure, nothing of the children left in `out`; else 1.
    int WriteChildren(ByteWriter& out) const;
    // Reads `count` child records at the cursor under CurrentFileVersion. A child that cannot
    // be read is dropped (it still counts); a user-data record attaches to the child read just
    // before it; a record of another type ends the children with the cursor left on it. 1; 0
    // only when the data nest composites deeper than MaxReadNesting.
    int ReadChildren(ByteReader& in, std::int32_t count);
    // Whether the last ReadChildren took every child it was asked for, each as its class reads
    // it, and no user-data record without its child: a reader that takes a file whole or
    // refuses it checks this, since ReadChildren itself passes such damage over.
    bool ReadAllChildren() const { return m_allChildrenRead; }
    // Clears `out` and fills it with copies of the children under `transform` (when
    // `useGiven` is set and a transform is given, else the identity) for decompositions. An
    // invisible child (colour 0xFF) is left out unless `keepInvisible`; copies get tag 0 and,
    // unless `keepLayers`, the composite's layer. 1.
    int CopyChildren(int useGiven, const ElementTransform* transform, ElementList& out,
                     int keepInvisible, int keepLayers) const;
    // Number of direct child part instances without a resolved definition.
    int CountUnlinkedParts() const;

    // Base behaviour in terms of the children.
    int Draw(int mode, int useTransform, const ElementTransform* transform,
             std::int32_t colorOverride, int lineTypeOverride, int widthOverride) override;
    int GetExtent(int useTransform, const ElementTransform* transform, double& xmin, double& ymin,
                  double& xmax, double& ymax) const override;
    int IsInsideRect(int useTransform, const ElementTransform* transform, double x1, double y1,
                     double x2, double y2) const override;
    int IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                        const double* xs, const double* ys) const override;
    int ClipCopy(int useTransform, const ElementTransform* transform, int side,
                 const GeomPoint* area, ElementList& out) const override;
    // The part written after a class's own record: the children, then the own user data.
    int Write(ByteWriter& out) const override;
    int GetGrabPoints(GrabSet& set) const override;
    int DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const override;
    std::unique_ptr<CDrawElement> MoveGrabPoint(const GrabSet& set, int handleIndex, double x,
                                                double y) const override;

protected:
    explicit CCompositeElement(std::uint8_t type);

    // A composite class's Write: its own record with `fields`, then the children and its
    // user-data record. 0, nothing left in `out`, when any of it fails.
    int WriteComposite(ByteWriter& out, std::span<const std::uint8_t> fields) const;
    // Reads the class fields, telling the number of child records that follow.
    using CompositeFieldReader = std::function<bool(ByteReader& fields, std::int32_t& children)>;
    // A composite class's Read: its own record, the children, then its user-data record when
    // the header says one follows. 0, cursor unmoved, when the own record or the user-data
    // record is broken or the nesting is too deep.
    int ReadComposite(ByteReader& in, const CompositeFieldReader& readFields);
    ElementList m_children;

private:
    bool m_allChildrenRead = true;
};
