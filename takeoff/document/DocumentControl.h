// What the document code needs of a drawing control: the user-data areas of elements and of
// the drawing, the element lists it scans, and the layer information members. One small
// interface, so the records, numbering and layer routines work on any control (the view's,
// a hidden one, a test's) and the way they reach it can change in one place.
//
// Element numbers are 1-based; a number that names no live element reads as an empty area and
// takes no write. Layer members behave as the control's: numbers 0 to 255, names compared
// byte for byte, "active" meaning the control's current layer.
#pragma once

#include "document/UserAreaBytes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct DrawingSettingsPlan;
class FigureIndex;

class DocumentControl {
public:
    DocumentControl();
    virtual ~DocumentControl();
    DocumentControl(const DocumentControl&) = delete;
    DocumentControl& operator=(const DocumentControl&) = delete;

    // ---- Elements ----
    // False for 0, a number never added, or a deleted element.
    virtual bool ElementExists(std::int32_t number) = 0;
    // The element's type code; 0 when it does not exist.
    virtual std::int16_t ElementType(std::int32_t number) = 0;
    // The element's layer field; -1 when it does not exist.
    virtual std::int16_t ElementLayer(std::int32_t number) = 0;
    // The live elements in ascending number; those on one layer.
    virtual std::vector<std::int32_t> DrawElements() = 0;
    virtual std::vector<std::int32_t> LayerElements(std::int16_t layer) = 0;
    // Every live element with its layer, in ascending number: one pass where a caller needs
    // the elements of many layers.
    virtual void LiveElementLayers(std::vector<std::int32_t>& numbers,
                                   std::vector<std::int16_t>& layers);

    // The end points of a line (type 2); false, outputs untouched, for any other element.
    virtual bool GetLineData(std::int32_t number, double& x1, double& y1, double& x2,
                             double& y2) = 0;
    // The element's colour, line type, line width and layer (`IDrawElement.GetAttr`); false
    // when it does not exist.
    virtual bool GetElementAttr(std::int32_t number, std::int16_t& color, std::int16_t& lineType,
                                std::int16_t& lineWidth, std::int16_t& layer) = 0;
    // `IDrawElement.SetAttr`: false for a value out of range or an element that does not exist.
    virtual bool SetElementAttr(std::int32_t number, std::int16_t color, std::int16_t lineType,
                                std::int16_t lineWidth, std::int16_t layer) = 0;
    // Clears the element mask, sets its type list (and its layer list when `layers` is not
    // empty) and answers the masked elements in collection order. The mask is cleared again.
    virtual std::vector<std::int32_t> MaskedElements(std::span<const std::int16_t> types,
                                                     std::span<const std::int16_t> layers) = 0;

    // ---- Groups and the attribute stack ----
    // The number of the live group name element of that name (exact); 0 when there is none.
    virtual std::int32_t GroupElementNo(const std::u16string& name) = 0;
    // Makes the group current, adding its group name element on the current layer when the
    // drawing has none; the empty name makes no group current.
    virtual void SetCurrentGroup(const std::u16string& name) = 0;
    // The current attributes with the current layer and all layer names and flags.
    virtual bool PushAttr() = 0;
    virtual bool PopAttr() = 0;

    // ---- User-data areas ----
    // A copy of the element's area (empty when it has none).
    virtual UserAreaBytes ReadElementArea(std::int32_t number) = 0;
    // The element's type and the 16-bit values of its area at `positions` (0 outside it) in
    // one visit, without copying the area; false, type and values 0, when it does not exist.
    virtual bool ReadElementInts(std::int32_t number, std::span<const std::int32_t> positions,
                                 std::span<std::int16_t> values, std::int16_t& type);
    // `count` bytes of the element's area from `position` (fewer at its end) as an area of
    // their own: a field at p in the element reads at p - position there.
    virtual UserAreaBytes ReadElementRange(std::int32_t number, std::int32_t position,
                                           std::int32_t count);
    // Pieces of the element's area in one visit, one after another in `out` (zero where the
    // area ends first); false, `out` all zero, when the element does not exist.
    struct AreaPiece {
        std::int32_t position;
        std::int32_t count;
    };
    virtual bool ReadElementPieces(std::int32_t number, std::span<const AreaPiece> pieces,
                                   std::vector<std::uint8_t>& out);
    // The text at `position` of the element's area (empty outside it), without copying the
    // area.
    virtual std::u16string ReadElementStr(std::int32_t number, std::int32_t position) {
        return ReadElementArea(number).GetStr(position);
    }
    // The name of a group name element (type 16); empty for any other element.
    virtual std::u16string GroupNameOf(std::int32_t number) = 0;
    // A number that changes whenever the drawing's elements may have changed by any path, so
    // that facts read from them (FigureIndex) can be trusted while it stays the same.
    virtual std::uint64_t ContentRevision() = 0;
    // Writes the bytes at `position`, creating or growing the area (new bytes zero); the
    // bytes behind stay. False when nothing could be written.
    virtual bool WriteElementBytes(std::int32_t number, std::int32_t position,
                                   std::span<const std::uint8_t> bytes) = 0;
    virtual UserAreaBytes ReadDrawingArea() = 0;
    virtual bool WriteDrawingBytes(std::int32_t position, std::span<const std::uint8_t> bytes) = 0;

    // ---- Layers ----
    virtual bool SetLayerNoInfo(std::int16_t layer, const std::u16string& name, bool active,
                                bool visible, bool selectable) = 0;
    virtual bool GetLayerNoInfo(std::int16_t layer, std::u16string& name, bool& active,
                                bool& visible, bool& selectable) = 0;
    virtual bool SetLayerNameInfo(const std::u16string& name, bool active, bool visible,
                                  bool selectable) = 0;
    virtual bool GetLayerNameInfo(const std::u16string& name, std::int16_t& layer, bool& active,
                                  bool& visible, bool& selectable) = 0;

    // ---- Current attributes, hatch and view settings ----
    // The control's current text font name (`TextFont`).
    virtual std::u16string TextFont() = 0;
    // `LineType`, `LineWidth`, `LineColor` in this order; a value the control refuses is
    // ignored by it.
    virtual void SetLineAttributes(std::int16_t lineType, std::int16_t lineWidth,
                                   std::int16_t lineColor) = 0;
    virtual void SetLineColor(std::int16_t lineColor) = 0;
    // `TextColor`, `TextHeight`, `TextWidth`, `TextFont`, `TextFrameColor`, `TextFrameType`.
    virtual void SetTextAttributes(std::int16_t color, std::int32_t height, std::int32_t width,
                                   const std::u16string& font, std::int16_t frameColor,
                                   std::int16_t frameType) = 0;
    // The hatch settings of hatches added afterwards (angle in degrees; a scale of 0.00002 or
    // less is taken as 1.0).
    virtual void SetHatchInfo(const std::u16string& patternFile, const std::u16string& pattern,
                              double angle, double scale) = 0;
    // The draw area, hatch, colours and selection aperture of a drawing settings area.
    virtual void ApplyViewSettings(const DrawingSettingsPlan& plan) = 0;

    // ---- Element geometry, selection, visibility and drawing order ----
    // These answer as for a missing element (false, 0, nothing done) on a control that does
    // not offer them, so a stand-in control needs only the members its routines use.

    // The 16-bit integer at `position` of the element's user data, 0 outside it (a scan reads
    // a few numbers of many elements without copying their areas).
    virtual std::int16_t GetUserAreaInt(std::int32_t number, std::int32_t position);
    // An arc's centre, radius and start and end angle in degrees.
    virtual bool GetArcData(std::int32_t number, double& cx, double& cy, double& r, double& start,
                            double& end);
    // The crossings of two elements: at most `size` real points (on both elements) into
    // xs/ys and at most `vsize` virtual ones (on their extensions) into vxs/vys, with their
    // counts. False when the control found no point or cannot read an element.
    virtual bool GetIntersectPoint(std::int32_t a, std::int32_t b, std::int16_t& count,
                                   std::int16_t size, double* xs, double* ys, std::int16_t& vcount,
                                   std::int16_t vsize, double* vxs, double* vys);
    // The control's plane-geometry answers (degrees, 0 <= angle < 360).
    virtual double Get2PDist(double x1, double y1, double x2, double y2);
    virtual double GetVectAngle(double x, double y);
    virtual void GetAngPos(double x, double y, double angle, double length, double& px, double& py);

    virtual std::int16_t GetSelectMode();
    virtual void SetSelectMode(std::int16_t mode);
    // The number of selected elements afterwards; `masked` picks through the element mask.
    virtual std::int32_t SelectInWindow(bool append, double x1, double y1, double x2, double y2,
                                        bool masked);
    virtual std::vector<std::int32_t> SelectElements();
    virtual bool ClearSelect();
    virtual bool RemoveSelect(std::int32_t number);
    // The element's own visible flag (`IDrawElement.Visible`); false for a missing element.
    virtual bool GetElementVisible(std::int32_t number);
    virtual bool SetElementVisible(std::int32_t number, bool visible);
    // The same for the length of one pick only (every element shown is hidden again before the
    // pick returns): a control that can changes the flag outside its undo history, so that a
    // pick records nothing. By default the plain `Visible` write.
    virtual bool SetElementVisibleForPick(std::int32_t number, bool visible);
    // Gives the control's window the input focus.
    virtual void SetFocus();

    // `IDrawElement.ZOrder`: 1 to the front (the end of the drawing order), 2 to the back.
    virtual bool ZOrder(std::int32_t number, std::int16_t order);
    // A display override of the element; -1 everywhere removes it.
    virtual bool DispElement(std::int32_t number, std::int16_t color, std::int16_t lineType,
                             std::int16_t lineWidth);
    virtual void ReDraw();
    virtual bool GetHatchInfo(std::u16string& patternFile, std::u16string& pattern, double& angle,
                              double& scale);
    // `BackColor` (a palette index) and palette entry n as a colour reference (red low).
    virtual std::int16_t BackColor();
    virtual std::uint32_t ColorPallet(std::int16_t n);

    // The lookup index over this control's elements, kept in step through ContentRevision.
    FigureIndex& Index() { return *m_index; }

    // Helpers over the members above.
    bool WriteElementArea(std::int32_t number, const UserAreaBytes& area) {
        return WriteElementBytes(number, 0, area.Bytes());
    }
    bool WriteDrawingArea(const UserAreaBytes& area) { return WriteDrawingBytes(0, area.Bytes()); }

    // ---- Takeoff figure attributes and formula texts ----
    // Each is the control's member of that name; a control that does not offer it answers as
    // for a missing element (false, 0, nothing done).

    // `LineType` and `LineWidth` on their own; a value the control refuses is ignored by it.
    virtual void SetLineType(std::int16_t lineType);
    virtual void SetLineWidth(std::int16_t lineWidth);
    // `FlickerFree`.
    virtual bool GetFlickerFree();
    virtual void SetFlickerFree(bool value);
    // `AddLine` with the current attributes: the new line's number, 0 when none was added.
    virtual std::int32_t AddLine(double x1, double y1, double x2, double y2);
    // `Delete` of the listed elements; an empty list deletes nothing (never the selection).
    virtual bool Delete(std::span<const std::int32_t> numbers);
    // `GetAreaSizeElm`: the area and perimeter of the region the elements bound; false, outputs
    // untouched, when an element is missing or no region results.
    virtual bool GetAreaSizeElm(std::span<const std::int32_t> numbers, double& area,
                                double& length);

    // ---- Takeoff figures: adding, hatching and changing elements ----
    // New elements take the current attributes and layer; each adding member answers the new
    // element's number, 0 when nothing was added.
    // The arc from the first point through the second to the third.
    virtual std::int32_t AddArc(double x1, double y1, double x2, double y2, double x3, double y3);
    // An arc by centre, radius and start and end angle in degrees.
    virtual std::int32_t AddArc2(double cx, double cy, double r, double start, double end);
    virtual std::int32_t AddPart(const std::u16string& partName, double x, double y,
                                 std::int16_t basePos, double angle, double scale, bool mirrored);
    virtual bool LoadPartFile(const std::u16string& fileName);
    // A hatch over the region the elements (or the polygon) form around the base point.
    virtual std::int32_t AddHatchElm(double baseX, double baseY, std::int16_t count,
                                     std::span<const std::int32_t> elementNos);
    virtual std::int32_t AddHatchPoly(double baseX, double baseY, std::int16_t count,
                                      std::span<const double> xs, std::span<const double> ys);
    // The loop of the elements cut out of the hatch: the new hatch's number, 0 when not cut.
    virtual std::int32_t EditHatchElm(std::int32_t hatchNo, std::int16_t count,
                                      std::span<const std::int32_t> elementNos);
    // `IDrawElement.GetArea`: the element's extent, minimum x and y, maximum x and y.
    virtual bool GetArea(std::int32_t number, double& x1, double& y1, double& x2, double& y2);
    // `IDrawElement.GetPartData`: the base points of the instance in xs/ys (basePos is the one
    // it was placed by).
    virtual bool GetPartData(std::int32_t number, std::u16string& partName, std::int16_t& basePos,
                             std::int16_t& baseCount, std::vector<double>& xs,
                             std::vector<double>& ys, double& scale, double& angle, bool& mirrored);
    // `IDrawElement.GetAttr` / `SetAttr2` with the line-type factor.
    virtual bool GetElementAttr2(std::int32_t number, std::int16_t& color, std::int16_t& lineType,
                                 std::int16_t& lineWidth, double& lineFactor, std::int16_t& layer);
    virtual bool SetElementAttr2(std::int32_t number, std::int16_t color, std::int16_t lineType,
                                 std::int16_t lineWidth, double lineFactor, std::int16_t layer);
    // The element's attributes and layer become the current ones.
    virtual bool SetElmAttr(std::int32_t number);
    // The current `LineWidth`.
    virtual std::int16_t LineWidth();

    // ---- Hatch figure edits and deduction bookkeeping ----
    // Each answers as for a missing element (0, false, empty) on a control without it.

    // One component of a composite element as `IDrawElements.Item` gives it: its `Type`, the
    // values of `GetAttr` and `Visible`, and its geometry by type (`GetLineData` of a line,
    // `GetArcData` of an arc, `GetPolyData` of a polyline; zero or empty otherwise).
    struct CompElement {
        std::int16_t type = 0;
        std::int16_t color = 0;
        std::int16_t lineType = 0;
        std::int16_t lineWidth = 0;
        std::int16_t layer = 0;
        bool visible = false;
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        double cx = 0.0, cy = 0.0, r = 0.0, start = 0.0, end = 0.0;
        std::vector<double> xs, ys;
    };
    // `IDrawElement.CompElements` in stored order; empty for a missing or simple element.
    virtual std::vector<CompElement> CompElements(std::int32_t number);
    // `AddPoly`: the new element's number, 0 when none.
    virtual std::int32_t AddPoly(std::span<const double> xs, std::span<const double> ys);
    // `PointInPoly` over the polygon (xs(i), ys(i)).
    virtual bool PointInPoly(double x, double y, std::span<const double> xs,
                             std::span<const double> ys);
    virtual bool AddSelect(std::int32_t number);
    // `GetPolyData` of a polyline: its points; false, nothing set, for any other element.
    virtual bool GetPolyData(std::int32_t number, std::vector<double>& xs, std::vector<double>& ys);

private:
    std::unique_ptr<FigureIndex> m_index;
};

// The control the document routines address when none is passed (the view form's in normal
// work). Null until the shell sets it; routines given no control then do nothing.
DocumentControl* CurrentDocument();
void SetCurrentDocument(DocumentControl* control);
