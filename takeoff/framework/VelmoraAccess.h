// The members of the drawing control that the program calls, under the control's own member
// names and in the program's forms (bool for BOOL, vectors for count-and-array pairs). Each
// call goes to the control's member of that name; the few members the control does not offer
// yet (attribute stack, layer information, the drawing's user data) are carried out here on
// its drawing state, so that commands are written once against these names and never reach
// into the control themselves.
#pragma once

#include <QObject>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CVelmoraCtrl;

class VelmoraAccess : public QObject {
    Q_OBJECT

public:
    explicit VelmoraAccess(CVelmoraCtrl& control);

    CVelmoraCtrl& Control() { return m_control; }

    // ---- Redraw, commands and view ----
    void ReDraw();
    std::int32_t BeginCmd();
    std::int32_t ZoomFit();
    void GetViewArea(double& x1, double& y1, double& x2, double& y2);
    // Shows the window (normalised and widened to the window's shape) and redraws.
    void SetViewArea(double x1, double y1, double x2, double y2);

    // ---- Undo and editing ----
    // Results are 1 when the control did it, 0 when it refused.
    std::int32_t Undo();
    std::int32_t Redo();
    // Deletes `count` elements by number; count 0 deletes the selection.
    std::int32_t Delete(std::int32_t count, const std::int32_t* numbers);
    bool IsDeleted(std::int32_t number);
    std::int32_t GetElementCount();

    // ---- Selection ----
    std::int32_t ClearSelect();
    // Selects the elements inside the window (hidden elements as the drawing state says).
    std::int32_t Select(bool append, double x1, double y1, double x2, double y2);
    std::vector<std::int32_t> SelectElements();

    // ---- Element queries (element numbers are 1-based) ----
    // The element's type code (2 line, 3 circle, 4 arc, 5 polyline, ...); 0 when deleted.
    std::int16_t GetElementType(std::int32_t number);
    bool GetLineData(std::int32_t number, double& x1, double& y1, double& x2, double& y2);
    bool GetCircleData(std::int32_t number, double& cx, double& cy, double& r);
    // Angles in degrees.
    bool GetArcData(std::int32_t number, double& cx, double& cy, double& r, double& start,
                    double& end);
    bool GetPolyData(std::int32_t number, std::vector<double>& xs, std::vector<double>& ys);
    // The real crossings of two elements, at most `capacity`.
    int GetIntersectPoint(std::int32_t a, std::int32_t b, int capacity, std::vector<double>& xs,
                          std::vector<double>& ys);
    // Selects (not appending) the elements of the given types at the zero-size window at
    // (x, y), within the control's pick tolerance; the element mask stays set to the types.
    std::int32_t MaskedSelectAt(double x, double y, const std::vector<std::int16_t>& types);

    std::int32_t AddSelect(std::int32_t number);
    bool RemoveSelect(std::int32_t number);
    // Clears the element mask and lets only the given types be picked (kind 1).
    void SetElementMaskTypes(const std::vector<std::int16_t>& types);
    // Makes the element's attributes the current ones.
    bool SetElmAttr(std::int32_t number);
    // The new line's element number; 0 when it was not added.
    std::int32_t AddLine(double x1, double y1, double x2, double y2);
    // The nearest point of the element to (x, y); the control's answer (0 on the element).
    std::int16_t GetOnPointElm(std::int32_t number, double x, double y, double& px, double& py);
    // The direction of the vector in degrees.
    double GetVectAngle(double dx, double dy);
    // The real and virtual crossings of two shapes given by type code and data (see the
    // control's member of that name), at most `capacity` of each.
    bool GetIntersectPoint2(std::int16_t type1, const std::vector<double>& data1,
                            std::int16_t type2, const std::vector<double>& data2, int capacity,
                            std::vector<double>& xs, std::vector<double>& ys,
                            std::vector<double>& virtualXs, std::vector<double>& virtualYs);
    // The foot of (x, y) on the line through the two points: 0 on the segment, 1 on its
    // extension, -1 for a segment of no length.
    std::int16_t GetOnPoint(double x1, double y1, double x2, double y2, double x, double y,
                            double& footX, double& footY);
    // The 16-bit integer at `position` of the element's user data; 0 outside it.
    std::int16_t GetUserAreaInt(std::int32_t number, std::int32_t position);
    // The name of the element's layer.
    std::u16string GetElementLayerName(std::int32_t number);
    std::int16_t GetElementLineType(std::int32_t number);
    std::int16_t GetSelectColor();
    // Overlay marks anchored in drawing coordinates (angles in degrees); the mark's number.
    std::int32_t AddMarkLine(std::int16_t color, std::int16_t penStyle, std::int16_t width,
                             double x1, double y1, double x2, double y2);
    std::int32_t AddMarkCircle(std::int16_t color, std::int16_t penStyle, std::int16_t width,
                               double x, double y, double r);
    std::int32_t AddMarkArc(std::int16_t color, std::int16_t penStyle, std::int16_t width, double x,
                            double y, double r, double start, double end);

    // ---- Attributes and layers ----
    bool PushAttr();
    bool PopAttr();
    // Makes the layer of that name (un)selectable, and inactive when unselectable; false when
    // no layer has the name.
    bool SetLayerSelectable(const std::u16string& name, bool selectable);
    // Makes the layer of that name visible and selectable.
    bool SetLayerPickable(const std::u16string& name);

    // ---- Rubber band, angle snapping, cursor, marks ----
    std::int32_t SetFixedPoint(std::int16_t n, double x, double y);
    std::int32_t SetRubber(std::int16_t type);
    std::int32_t ResetRubber();
    bool GetAngleMode();
    void SetAngleMode(bool on);
    void SetAngleInfo(double baseX, double baseY, double baseAngle, double step);
    bool GetAngleInfo(double& baseX, double& baseY, double& baseAngle, double& step);
    // The snapped world point of the last mouse move.
    void GetCurPos(double& x, double& y);
    double Get2PDist(double x1, double y1, double x2, double y2);
    std::int32_t MarkRemove(std::int32_t number);
    std::int32_t ResetDrag();
    void SetDrawLock(bool locked);
    // The control's snap point for (x, y), moving the cursor there when bMove; 0, the point
    // unchanged, when the control finds none.
    std::int32_t SnapPoint(bool bMove, double& x, double& y);
    std::int16_t GetSelectAreaSize();
    void SetSelectAreaSize(std::int16_t pixels);
    // Palette entry n (0 to 31) as a colour reference (red in the low byte).
    void SetColorPallet(std::int16_t n, std::uint32_t colorRef);
    std::uint32_t GetColorPallet(std::int16_t n);

    // ---- The drawing's user data, element lists and layer information ----
    // A copy of the drawing's own user-data bytes; writes bytes at `position`, creating or
    // growing the area; false for a negative position, no memory or while the control prints. (Element user data goes
    // through the control's element object, see VelmoraDocumentControl.)
    std::vector<std::uint8_t> GetDrawingUserAreaBytes();
    bool SetDrawingUserAreaBytes(std::int32_t position, std::span<const std::uint8_t> bytes);
    // The element's layer field; -1 when it does not exist.
    std::int16_t GetElementLayer(std::int32_t number);
    // Live elements in ascending number; those on one layer.
    std::vector<std::int32_t> LiveElementNumbers();
    std::vector<std::int32_t> LayerElementNumbers(std::int16_t layer);
    // The layer members: numbers 0 to 255, names compared byte for byte, active True making
    // the layer current (False leaves the current layer alone).
    bool SetLayerNoInfo(std::int16_t layer, const std::u16string& name, bool active, bool visible,
                        bool selectable);
    bool GetLayerNoInfo(std::int16_t layer, std::u16string& name, bool& active, bool& visible,
                        bool& selectable);
    bool SetLayerNameInfo(const std::u16string& name, bool active, bool visible, bool selectable);
    bool GetLayerNameInfo(const std::u16string& name, std::int16_t& layer, bool& active,
                          bool& visible, bool& selectable);
    std::u16string GetTextFont();

private:
    CVelmoraCtrl& m_control;
    bool m_cursorSeen = false;
    double m_cursorX = 0.0;
    double m_cursorY = 0.0;
};
