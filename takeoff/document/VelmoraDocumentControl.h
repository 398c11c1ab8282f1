// The document's view of a drawing control: element user data through the control's element
// object (GetDrawElement, whole areas in one call), masks and groups through the control's own
// members, the lookup index kept in step through the drawing's content revision, the drawing's
// own user data, the element lists and the layer members through the shell's VelmoraAccess.
// The view form installs one over its control as the current document.
#pragma once

#include "document/DocumentControl.h"

#include <functional>

// Declares the implementation of the DocumentControl interface that works on a real drawing
// control. It keeps just two things of its own, a reference to the access object and a focus
// handler; the drawing itself stays in the control, and elements are named by number in each call.
// Routines written against the interface need not know the control, while those that need more
// reach it through Access. MakeViewDocument builds the object, sets the focus handler and makes it
// current, in that order.
class VelmoraAccess;
class frmCADView;
// The name alone is enough to declare a function that returns it by value; code that calls
// MakeViewDocument needs the full type.
struct ViewDocument;

// Holds no copy of drawing data, so two reads in a row may differ if the drawing changed between
// them. The lookup index comes from the base class, and element writes made around this class do
// not report to it.
class VelmoraDocumentControl final : public DocumentControl {
public:
    // The access object is kept by reference and not copied, so it must live longer than this
    // object.
    explicit VelmoraDocumentControl(VelmoraAccess& access) : m_access(access) {}

    // The control's members this view is made over (file and edit members for the routines
    // that need more than the document's view).
    VelmoraAccess& Access() { return m_access; }

    bool ElementExists(std::int32_t number) override;
    std::int16_t ElementType(std::int32_t number) override;
    std::int16_t ElementLayer(std::int32_t number) override;
    std::vector<std::int32_t> DrawElements() override;
    std::vector<std::int32_t> LayerElements(std::int16_t layer) override;
    void LiveElementLayers(std::vector<std::int32_t>& numbers,
                           std::vector<std::int16_t>& layers) override;
    // Handed on without a look at the element's existence or type, unlike GetPolyData, which
    // checks both first.
    bool GetLineData(std::int32_t number, double& x1, double& y1, double& x2, double& y2) override;
    // The line factor is left out here; GetElementAttr2 has a place for it.
    bool GetElementAttr(std::int32_t number, std::int16_t& color, std::int16_t& lineType,
                        std::int16_t& lineWidth, std::int16_t& layer) override;
    // False when the element is gone or the control refuses the change.
    bool SetElementAttr(std::int32_t number, std::int16_t color, std::int16_t lineType,
                        std::int16_t lineWidth, std::int16_t layer) override;
    // An empty layers span means that this call adds no limit by layer, not that no layer matches.
    std::vector<std::int32_t> MaskedElements(std::span<const std::int16_t> types,
                                             std::span<const std::int16_t> layers) override;
    // Found through the lookup index, not by a walk over the elements here, so its answers depend
    // on element writes being reported to that index.
    std::int32_t GroupElementNo(const std::u16string& name) override;
    std::u16string GroupNameOf(std::int32_t number) override;
    std::u16string ReadElementStr(std::int32_t number, std::int32_t position) override;
    // The caller unpacks out by adding up the counts of the pieces in order, as no positions are
    // stored with the bytes.
    bool ReadElementPieces(std::int32_t number, std::span<const AreaPiece> pieces,
                           std::vector<std::uint8_t>& out) override;
    // Empty for a missing element or a count of zero or less, and so every typed read from the
    // result then gives 0 or the empty text.
    UserAreaBytes ReadElementRange(std::int32_t number, std::int32_t position,
                                   std::int32_t count) override;
    std::uint64_t ContentRevision() override;
    // Meant for a few Ints of one element: a single lookup serves the type and all positions,
    // where single reads by number would each name the element again.
    bool ReadElementInts(std::int32_t number, std::span<const std::int32_t> positions,
                         std::span<std::int16_t> values, std::int16_t& type) override;
    void SetCurrentGroup(const std::u16string& name) override;
    bool PushAttr() override;
    bool PopAttr() override;
    // The result is a copy. Changes made to it reach the drawing only when they are written back,
    // for example with WriteElementBytes.
    UserAreaBytes ReadElementArea(std::int32_t number) override;
    // A negative position is refused before the control is asked.
    bool WriteElementBytes(std::int32_t number, std::int32_t position,
                           std::span<const std::uint8_t> bytes) override;
    UserAreaBytes ReadDrawingArea() override;
    bool WriteDrawingBytes(std::int32_t position, std::span<const std::uint8_t> bytes) override;
    // This pair names the layer by its number; the NameInfo pair below names it by its name, and
    // its getter gives the number back.
    bool SetLayerNoInfo(std::int16_t layer, const std::u16string& name, bool active, bool visible,
                        bool selectable) override;
    bool GetLayerNoInfo(std::int16_t layer, std::u16string& name, bool& active, bool& visible,
                        bool& selectable) override;
    bool SetLayerNameInfo(const std::u16string& name, bool active, bool visible,
                          bool selectable) override;
    bool GetLayerNameInfo(const std::u16string& name, std::int16_t& layer, bool& active,
                          bool& visible, bool& selectable) override;
    std::u16string TextFont() override;
    void SetLineAttributes(std::int16_t lineType, std::int16_t lineWidth,
                           std::int16_t lineColor) override;
    // Changes the colour alone and leaves line type and width as they are, where SetLineAttributes
    // sets all three.
    void SetLineColor(std::int16_t lineColor) override;
    void SetTextAttributes(std::int16_t color, std::int32_t height, std::int32_t width,
                           const std::u16string& font, std::int16_t frameColor,
                           std::int16_t frameType) override;
    void SetHatchInfo(const std::u16string& patternFile, const std::u16string& pattern,
                      double angle, double scale) override;
    void ApplyViewSettings(const DrawingSettingsPlan& plan) override;

    std::int16_t GetUserAreaInt(std::int32_t number, std::int32_t position) override;
    bool GetArcData(std::int32_t number, double& cx, double& cy, double& r, double& start,
                    double& end) override;
    // The raw pointers carry no length, so size and vsize are all the callee is told about the
    // room: xs and ys must each hold size values, vxs and vys vsize values.
    bool GetIntersectPoint(std::int32_t a, std::int32_t b, std::int16_t& count, std::int16_t size,
                           double* xs, double* ys, std::int16_t& vcount, std::int16_t vsize,
                           double* vxs, double* vys) override;
    double Get2PDist(double x1, double y1, double x2, double y2) override;
    double GetVectAngle(double x, double y) override;
    void GetAngPos(double x, double y, double angle, double length, double& px,
                   double& py) override;
    std::int16_t GetSelectMode() override;
    void SetSelectMode(std::int16_t mode) override;
    std::int32_t SelectInWindow(bool append, double x1, double y1, double x2, double y2,
                                bool masked) override;
    std::vector<std::int32_t> SelectElements() override;
    bool ClearSelect() override;
    bool RemoveSelect(std::int32_t number) override;
    bool GetElementVisible(std::int32_t number) override;
    bool SetElementVisible(std::int32_t number, bool visible) override;
    bool SetElementVisibleForPick(std::int32_t number, bool visible) override;
    void SetFocus() override;
    bool ZOrder(std::int32_t number, std::int16_t order) override;
    bool DispElement(std::int32_t number, std::int16_t color, std::int16_t lineType,
                     std::int16_t lineWidth) override;
    void ReDraw() override;
    bool GetHatchInfo(std::u16string& patternFile, std::u16string& pattern, double& angle,
                      double& scale) override;
    std::int16_t BackColor() override;
    std::uint32_t ColorPallet(std::int16_t n) override;

    void SetLineType(std::int16_t lineType) override;
    void SetLineWidth(std::int16_t lineWidth) override;
    bool GetFlickerFree() override;
    void SetFlickerFree(bool value) override;
    std::int32_t AddLine(double x1, double y1, double x2, double y2) override;
    // The span only refers to the caller's numbers, so they must stay in place until the call
    // returns.
    bool Delete(std::span<const std::int32_t> numbers) override;
    bool GetAreaSizeElm(std::span<const std::int32_t> numbers, double& area,
                        double& length) override;

    // Takeoff figures: adding, hatching and changing elements.
    std::int32_t AddArc(double x1, double y1, double x2, double y2, double x3, double y3) override;
    std::int32_t AddArc2(double cx, double cy, double r, double start, double end) override;
    std::int32_t AddPart(const std::u16string& partName, double x, double y, std::int16_t basePos,
                         double angle, double scale, bool mirrored) override;
    bool LoadPartFile(const std::u16string& fileName) override;
    std::int32_t AddHatchElm(double baseX, double baseY, std::int16_t count,
                             std::span<const std::int32_t> elementNos) override;
    // The count is a 16-bit number passed apart from the spans, so it cannot go above 32767, and
    // nothing in the signature ties it to their lengths; the caller has to keep them in agreement.
    std::int32_t AddHatchPoly(double baseX, double baseY, std::int16_t count,
                              std::span<const double> xs, std::span<const double> ys) override;
    std::int32_t EditHatchElm(std::int32_t hatchNo, std::int16_t count,
                              std::span<const std::int32_t> elementNos) override;
    bool GetArea(std::int32_t number, double& x1, double& y1, double& x2, double& y2) override;
    bool GetPartData(std::int32_t number, std::u16string& partName, std::int16_t& basePos,
                     std::int16_t& baseCount, std::vector<double>& xs, std::vector<double>& ys,
                     double& scale, double& angle, bool& mirrored) override;
    // Carries the line factor that GetElementAttr drops. Code that reads attributes in order to
    // write them back needs this pair if the factor is to go along.
    bool GetElementAttr2(std::int32_t number, std::int16_t& color, std::int16_t& lineType,
                         std::int16_t& lineWidth, double& lineFactor, std::int16_t& layer) override;
    bool SetElementAttr2(std::int32_t number, std::int16_t color, std::int16_t lineType,
                         std::int16_t lineWidth, double lineFactor, std::int16_t layer) override;
    bool SetElmAttr(std::int32_t number) override;
    std::int16_t LineWidth() override;

    // ---- Hatch figure edits and deduction bookkeeping ----
    std::vector<CompElement> CompElements(std::int32_t number) override;
    std::int32_t AddPoly(std::span<const double> xs, std::span<const double> ys) override;
    bool PointInPoly(double x, double y, std::span<const double> xs,
                     std::span<const double> ys) override;
    bool AddSelect(std::int32_t number) override;
    // The answer must be tested before the points are used: on false for a deleted element or
    // another type, the vectors still hold their earlier content.
    bool GetPolyData(std::int32_t number, std::vector<double>& xs,
                     std::vector<double>& ys) override;

    // What SetFocus does: the view form gives its control's window the focus.
    void SetFocusHandler(std::function<void()> handler) { m_focus = std::move(handler); }

private:
    // Not owned: destroying this object leaves the access object and its control alone. Being a
    // reference, it cannot be pointed at another control later, so each control needs its own
    // object.
    VelmoraAccess& m_access;
    // Empty until SetFocusHandler is called, and calling an empty std::function throws
    // std::bad_function_call. What the handler captures must still be alive when it runs.
    std::function<void()> m_focus;
};

// The document of a view form (given to its constructor): a VelmoraDocumentControl over the
// form's visible control, made the current document and giving the focus back to the form's
// control, released with the form; and the Ctrl+click snapping onto the takeoff lines.
ViewDocument MakeViewDocument(frmCADView& form);
