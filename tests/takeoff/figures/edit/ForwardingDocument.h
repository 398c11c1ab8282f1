// A document that passes every member on to another one, so that a test can make a single
// member of a real control fail (a refused cut) and watch what the routines leave behind.
#pragma once

#include "document/DocumentControl.h"

namespace figureedittest {

// Each override calls the member of the same name on m_inner with the arguments it was given and
// hands back the result, so the class keeps no drawing state and edits land in the inner document.
// A subclass overrides just the member whose behaviour a test wants to change. Only calls made
// through this object meet that change: when the inner document calls one of its own members, its
// own version runs. As the members are marked override, a signature changed in DocumentControl
// stops the build here instead of quietly ending the forwarding.
class ForwardingDocument : public DocumentControl {
public:
    // Nothing is copied: the wrapper refers to the document it is given, which therefore has to
    // outlive it. Being explicit, the constructor keeps a plain document from being wrapped by an
    // implicit conversion.
    explicit ForwardingDocument(DocumentControl& inner) : m_inner(inner) {}

    bool ElementExists(std::int32_t number) override { return m_inner.ElementExists(number); }
    std::int16_t ElementType(std::int32_t number) override { return m_inner.ElementType(number); }
    std::int16_t ElementLayer(std::int32_t number) override { return m_inner.ElementLayer(number); }
    // The list is returned by value, so a caller may delete elements while it walks through the
    // list without disturbing the loop.
    std::vector<std::int32_t> DrawElements() override { return m_inner.DrawElements(); }
    std::vector<std::int32_t> LayerElements(std::int16_t layer) override {
        return m_inner.LayerElements(layer);
    }
    // Both vectors are filled by the inner document. Nothing is cleared or resized here, so what
    // happens to earlier contents is decided there.
    void LiveElementLayers(std::vector<std::int32_t>& numbers,
                           std::vector<std::int16_t>& layers) override {
        m_inner.LiveElementLayers(numbers, layers);
    }
    // The caller's own variables are passed on by reference. On a false result they hold whatever
    // the inner document left in them, since no defaults are set here.
    bool GetLineData(std::int32_t number, double& x1, double& y1, double& x2, double& y2) override {
        return m_inner.GetLineData(number, x1, y1, x2, y2);
    }
    bool GetElementAttr(std::int32_t number, std::int16_t& color, std::int16_t& lineType,
                        std::int16_t& lineWidth, std::int16_t& layer) override {
        return m_inner.GetElementAttr(number, color, lineType, lineWidth, layer);
    }
    bool SetElementAttr(std::int32_t number, std::int16_t color, std::int16_t lineType,
                        std::int16_t lineWidth, std::int16_t layer) override {
        return m_inner.SetElementAttr(number, color, lineType, lineWidth, layer);
    }
    // The spans are views of the caller's arrays and are passed on as they are, empty ones
    // included.
    std::vector<std::int32_t> MaskedElements(std::span<const std::int16_t> types,
                                             std::span<const std::int16_t> layers) override {
        return m_inner.MaskedElements(types, layers);
    }
    std::int32_t GroupElementNo(const std::u16string& name) override {
        return m_inner.GroupElementNo(name);
    }
    void SetCurrentGroup(const std::u16string& name) override { m_inner.SetCurrentGroup(name); }
    // Push and pop act on the attributes of the inner document, so a push made through the wrapper
    // can be undone by a pop made directly on the inner document, and the other way round.
    bool PushAttr() override { return m_inner.PushAttr(); }
    bool PopAttr() override { return m_inner.PopAttr(); }
    UserAreaBytes ReadElementArea(std::int32_t number) override {
        return m_inner.ReadElementArea(number);
    }
    // The lengths of positions and values are not compared here; a caller has to give spans that
    // fit together.
    bool ReadElementInts(std::int32_t number, std::span<const std::int32_t> positions,
                         std::span<std::int16_t> values, std::int16_t& type) override {
        return m_inner.ReadElementInts(number, positions, values, type);
    }
    UserAreaBytes ReadElementRange(std::int32_t number, std::int32_t position,
                                   std::int32_t count) override {
        return m_inner.ReadElementRange(number, position, count);
    }
    bool ReadElementPieces(std::int32_t number, std::span<const AreaPiece> pieces,
                           std::vector<std::uint8_t>& out) override {
        return m_inner.ReadElementPieces(number, pieces, out);
    }
    std::u16string ReadElementStr(std::int32_t number, std::int32_t position) override {
        return m_inner.ReadElementStr(number, position);
    }
    std::u16string GroupNameOf(std::int32_t number) override { return m_inner.GroupNameOf(number); }
    // The number has to come from the inner document, because the drawing can also be changed
    // without going through the wrapper. A counter kept here would miss those edits.
    std::uint64_t ContentRevision() override { return m_inner.ContentRevision(); }
    // This is the override for writes at a position. WriteElementArea, which the fixture uses to
    // store a whole area, has no override in this class, so on a wrapper the base class version of
    // it runs.
    bool WriteElementBytes(std::int32_t number, std::int32_t position,
                           std::span<const std::uint8_t> bytes) override {
        return m_inner.WriteElementBytes(number, position, bytes);
    }
    // The caller gets a copy of the bytes; changing them does nothing to the drawing until they
    // are written back.
    UserAreaBytes ReadDrawingArea() override { return m_inner.ReadDrawingArea(); }
    bool WriteDrawingBytes(std::int32_t position, std::span<const std::uint8_t> bytes) override {
        return m_inner.WriteDrawingBytes(position, bytes);
    }
    bool SetLayerNoInfo(std::int16_t layer, const std::u16string& name, bool active, bool visible,
                        bool selectable) override {
        return m_inner.SetLayerNoInfo(layer, name, active, visible, selectable);
    }
    bool GetLayerNoInfo(std::int16_t layer, std::u16string& name, bool& active, bool& visible,
                        bool& selectable) override {
        return m_inner.GetLayerNoInfo(layer, name, active, visible, selectable);
    }
    bool SetLayerNameInfo(const std::u16string& name, bool active, bool visible,
                          bool selectable) override {
        return m_inner.SetLayerNameInfo(name, active, visible, selectable);
    }
    bool GetLayerNameInfo(const std::u16string& name, std::int16_t& layer, bool& active,
                          bool& visible, bool& selectable) override {
        return m_inner.GetLayerNameInfo(name, layer, active, visible, selectable);
    }
    std::u16string TextFont() override { return m_inner.TextFont(); }
    // The colour comes last here, while SetElementAttr and DispElement take it first. The three
    // arguments share one type, so the compiler does not notice a swapped order.
    void SetLineAttributes(std::int16_t lineType, std::int16_t lineWidth,
                           std::int16_t lineColor) override {
        m_inner.SetLineAttributes(lineType, lineWidth, lineColor);
    }
    void SetLineColor(std::int16_t lineColor) override { m_inner.SetLineColor(lineColor); }
    void SetTextAttributes(std::int16_t color, std::int32_t height, std::int32_t width,
                           const std::u16string& font, std::int16_t frameColor,
                           std::int16_t frameType) override {
        m_inner.SetTextAttributes(color, height, width, font, frameColor, frameType);
    }
    // The setting is stored in the inner document and outlasts the wrapper. It can be read back
    // through GetHatchInfo on either object. The angle comes before the scale, both as doubles:
    // the fixture passes 0.0 and 500.0.
    void SetHatchInfo(const std::u16string& patternFile, const std::u16string& pattern,
                      double angle, double scale) override {
        m_inner.SetHatchInfo(patternFile, pattern, angle, scale);
    }
    void ApplyViewSettings(const DrawingSettingsPlan& plan) override {
        m_inner.ApplyViewSettings(plan);
    }
    std::int16_t GetUserAreaInt(std::int32_t number, std::int32_t position) override {
        return m_inner.GetUserAreaInt(number, position);
    }
    bool GetArcData(std::int32_t number, double& cx, double& cy, double& r, double& start,
                    double& end) override {
        return m_inner.GetArcData(number, cx, cy, r, start, end);
    }
    // Two groups of results are passed as raw pointers, each with a count to fill and a size given
    // by the caller. Counts and sizes are all 16-bit and the pointers are all double*, so their
    // order must be kept by hand when this call is touched.
    bool GetIntersectPoint(std::int32_t a, std::int32_t b, std::int16_t& count, std::int16_t size,
                           double* xs, double* ys, std::int16_t& vcount, std::int16_t vsize,
                           double* vxs, double* vys) override {
        return m_inner.GetIntersectPoint(a, b, count, size, xs, ys, vcount, vsize, vxs, vys);
    }
    // The geometry helpers are forwarded too instead of being worked out here, so a routine under
    // test gets the same rounding and angle convention as on the inner document.
    double Get2PDist(double x1, double y1, double x2, double y2) override {
        return m_inner.Get2PDist(x1, y1, x2, y2);
    }
    double GetVectAngle(double x, double y) override { return m_inner.GetVectAngle(x, y); }
    void GetAngPos(double x, double y, double angle, double length, double& px,
                   double& py) override {
        m_inner.GetAngPos(x, y, angle, length, px, py);
    }
    std::int16_t GetSelectMode() override { return m_inner.GetSelectMode(); }
    // The mode belongs to the inner document, so one set through the wrapper stays in force after
    // the wrapper is gone, until something sets it back.
    void SetSelectMode(std::int16_t mode) override { m_inner.SetSelectMode(mode); }
    std::int32_t SelectInWindow(bool append, double x1, double y1, double x2, double y2,
                                bool masked) override {
        return m_inner.SelectInWindow(append, x1, y1, x2, y2, masked);
    }
    std::vector<std::int32_t> SelectElements() override { return m_inner.SelectElements(); }
    bool ClearSelect() override { return m_inner.ClearSelect(); }
    bool RemoveSelect(std::int32_t number) override { return m_inner.RemoveSelect(number); }
    bool GetElementVisible(std::int32_t number) override {
        return m_inner.GetElementVisible(number);
    }
    bool SetElementVisible(std::int32_t number, bool visible) override {
        return m_inner.SetElementVisible(number, visible);
    }
    void SetFocus() override { m_inner.SetFocus(); }
    bool ZOrder(std::int32_t number, std::int16_t order) override {
        return m_inner.ZOrder(number, order);
    }
    bool DispElement(std::int32_t number, std::int16_t color, std::int16_t lineType,
                     std::int16_t lineWidth) override {
        return m_inner.DispElement(number, color, lineType, lineWidth);
    }
    void ReDraw() override { m_inner.ReDraw(); }
    bool GetHatchInfo(std::u16string& patternFile, std::u16string& pattern, double& angle,
                      double& scale) override {
        return m_inner.GetHatchInfo(patternFile, pattern, angle, scale);
    }
    std::int16_t BackColor() override { return m_inner.BackColor(); }
    std::uint32_t ColorPallet(std::int16_t n) override { return m_inner.ColorPallet(n); }
    void SetLineType(std::int16_t lineType) override { m_inner.SetLineType(lineType); }
    void SetLineWidth(std::int16_t lineWidth) override { m_inner.SetLineWidth(lineWidth); }
    bool GetFlickerFree() override { return m_inner.GetFlickerFree(); }
    void SetFlickerFree(bool value) override { m_inner.SetFlickerFree(value); }
    // The returned number is the inner document's own, so an element added through the wrapper can
    // be read or deleted directly on the inner document. The tests rely on this when they delete
    // copied boundaries through Doc().
    std::int32_t AddLine(double x1, double y1, double x2, double y2) override {
        return m_inner.AddLine(x1, y1, x2, y2);
    }
    // The whole span goes over in one call rather than number by number, so the inner document
    // alone decides what happens when one of the elements is missing.
    bool Delete(std::span<const std::int32_t> numbers) override { return m_inner.Delete(numbers); }
    bool GetAreaSizeElm(std::span<const std::int32_t> numbers, double& area,
                        double& length) override {
        return m_inner.GetAreaSizeElm(numbers, area, length);
    }
    std::int32_t AddArc(double x1, double y1, double x2, double y2, double x3, double y3) override {
        return m_inner.AddArc(x1, y1, x2, y2, x3, y3);
    }
    // The arc is given by centre, radius and two angles in degrees: AddArc2(2000, 3000, 2000, 0,
    // 180) is the upper half circle from (4000,3000) to (0,3000).
    std::int32_t AddArc2(double cx, double cy, double r, double start, double end) override {
        return m_inner.AddArc2(cx, cy, r, start, end);
    }
    std::int32_t AddPart(const std::u16string& partName, double x, double y, std::int16_t basePos,
                         double angle, double scale, bool mirrored) override {
        return m_inner.AddPart(partName, x, y, basePos, angle, scale, mirrored);
    }
    bool LoadPartFile(const std::u16string& fileName) override {
        return m_inner.LoadPartFile(fileName);
    }
    // The count is passed on separately and not taken from the length of the span, so a caller
    // whose two values differ is not corrected here.
    std::int32_t AddHatchElm(double baseX, double baseY, std::int16_t count,
                             std::span<const std::int32_t> elementNos) override {
        return m_inner.AddHatchElm(baseX, baseY, count, elementNos);
    }
    std::int32_t AddHatchPoly(double baseX, double baseY, std::int16_t count,
                              std::span<const double> xs, std::span<const double> ys) override {
        return m_inner.AddHatchPoly(baseX, baseY, count, xs, ys);
    }
    // A subclass overrides this member to refuse cuts. A number above 0 is the new hatch and 0
    // means that no cut was made, so a refusing override returns 0 without calling the inner
    // document.
    std::int32_t EditHatchElm(std::int32_t hatchNo, std::int16_t count,
                              std::span<const std::int32_t> elementNos) override {
        return m_inner.EditHatchElm(hatchNo, count, elementNos);
    }
    bool GetArea(std::int32_t number, double& x1, double& y1, double& x2, double& y2) override {
        return m_inner.GetArea(number, x1, y1, x2, y2);
    }
    // The scale comes before the angle here, while AddPart takes the angle before the scale. Both
    // are doubles, so values read with this call must be put in the other order when the part is
    // added again.
    bool GetPartData(std::int32_t number, std::u16string& partName, std::int16_t& basePos,
                     std::int16_t& baseCount, std::vector<double>& xs, std::vector<double>& ys,
                     double& scale, double& angle, bool& mirrored) override {
        return m_inner.GetPartData(number, partName, basePos, baseCount, xs, ys, scale, angle,
                                   mirrored);
    }
    // The line factor stands between the width and the layer, so the layer is the last argument
    // here as it is in GetElementAttr.
    bool GetElementAttr2(std::int32_t number, std::int16_t& color, std::int16_t& lineType,
                         std::int16_t& lineWidth, double& lineFactor,
                         std::int16_t& layer) override {
        return m_inner.GetElementAttr2(number, color, lineType, lineWidth, lineFactor, layer);
    }
    bool SetElementAttr2(std::int32_t number, std::int16_t color, std::int16_t lineType,
                         std::int16_t lineWidth, double lineFactor, std::int16_t layer) override {
        return m_inner.SetElementAttr2(number, color, lineType, lineWidth, lineFactor, layer);
    }
    bool SetElmAttr(std::int32_t number) override { return m_inner.SetElmAttr(number); }
    std::int16_t LineWidth() override { return m_inner.LineWidth(); }
    // A subclass overrides this member to give a hatch a boundary of the test's choosing. The list
    // is returned by value, so the caller may change what it gets.
    std::vector<CompElement> CompElements(std::int32_t number) override {
        return m_inner.CompElements(number);
    }
    std::int32_t AddPoly(std::span<const double> xs, std::span<const double> ys) override {
        return m_inner.AddPoly(xs, ys);
    }
    bool PointInPoly(double x, double y, std::span<const double> xs,
                     std::span<const double> ys) override {
        return m_inner.PointInPoly(x, y, xs, ys);
    }
    // The selection is held by the inner document, so elements added here are found by
    // SelectElements and dropped by ClearSelect on either object.
    bool AddSelect(std::int32_t number) override { return m_inner.AddSelect(number); }

protected:
    // Protected so that an override in a subclass can still pass a call on. As a reference it
    // cannot be pointed at another document later, and it does not own the one it names.
    DocumentControl& m_inner;
};

} // namespace figureedittest
