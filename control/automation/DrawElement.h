// The element object (IDrawElement): the automation handle through which a host reads and
// changes one element of a control's drawing: its identity, attributes, tag and group, its
// geometry by element type, and its user area, where the takeoff program keeps its records.
//
// Contract for holders:
// - The object names an element slot of the drawing (or a child position inside a composite
//   element there), never an element pointer: every call looks the element up again. It is
//   handed out with shared ownership and may outlive the drawing's contents and the control
//   itself; once its slot is gone (the drawing cleared or compressed, the control destroyed)
//   it answers as for a vanished element: FALSE, 0, 0.0, an empty string, Nothing.
// - A deleted element still reads its last data; writes need a live element.
// - Writes follow the edit protocol: an element of the current command changes in place, one
//   of an earlier command is replaced by a changed copy that keeps its number, so that undo
//   brings the old version back; a changed part definition relinks its instances. A child of
//   a composite changes in place.
// - Every call makes the control's drawing state the current one for its duration; none takes
//   a device context, tests the printing state or draws (changes show at the next redraw).
#pragma once

#include "platform/automation/DispatchTable.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CVelmoraCtrl;
class CDrawElement;
class CUserAreaRecord;
class DrawElements;

class DrawElement : public automation::DispatchObject {
public:
    // The object for the element at slot `index` (element number - 1) of the control's
    // drawing; `groupName` (CP932) is the element's group name when the caller knows it.
    static std::shared_ptr<DrawElement> ForSlot(CVelmoraCtrl& control, std::int32_t index,
                                                std::string groupName = {});
    // The object for a child of the composite at slot `index`: `path` holds the child
    // positions from that composite down (one entry for its own child).
    static std::shared_ptr<DrawElement> ForChild(CVelmoraCtrl& control, std::int32_t index,
                                                 std::vector<std::int32_t> path);

    const automation::DispatchTable& GetDispatchTable() const override;
    static const automation::DispatchTable& DispatchTableOfClass();

    // ---- Identity and attributes ----
    automation::Bool GetSelected();
    std::int32_t GetType();
    // The element number; for a child, its position in the composite counted from 1.
    std::int32_t GetElmNo();
    automation::Bool GetVisible();
    void SetVisible(automation::Bool value);
    automation::Bool GetAttr(std::int16_t& nColor, std::int16_t& nLType, std::int16_t& nLWidth,
                             double& dLFactor, std::int16_t& nLayerNo);
    automation::Bool SetAttr(std::int16_t nColor, std::int16_t nLType, std::int16_t nLWidth,
                             std::int16_t nLayerNo);
    automation::Bool SetAttr2(std::int16_t nColor, std::int16_t nLType, std::int16_t nLWidth,
                              double dLFactor, std::int16_t nLayerNo);
    automation::Bool SetElmAttr();
    std::int32_t GetTag();
    automation::Bool SetTag(std::int32_t nValue);
    automation::Bool GetGroup(QString& cGroupName);
    automation::Bool GetGroupData(QString& cGroupName);
    automation::Bool ZOrder(std::int16_t nOrder);
    std::int32_t GetZOrder();

    // ---- User area: values little-endian and unaligned at byte positions ----
    // Writes fail (FALSE, nothing changed) for a negative position or one that would grow the
    // area past CUserAreaRecord::MaxGrowSize; reads outside the area give 0, 0.0 or "".
    automation::Bool SetUserAreaInt(std::int32_t nPos, std::int16_t intData);
    std::int16_t GetUserAreaInt(std::int32_t nPos);
    automation::Bool SetUserAreaLong(std::int32_t nPos, std::int32_t longData);
    std::int32_t GetUserAreaLong(std::int32_t nPos);
    automation::Bool SetUserAreaSingle(std::int32_t nPos, float sglData);
    float GetUserAreaSingle(std::int32_t nPos);
    automation::Bool SetUserAreaDouble(std::int32_t nPos, double dblData);
    double GetUserAreaDouble(std::int32_t nPos);
    // The text in CP932 with one NUL byte; the text ends at its first NUL character.
    automation::Bool SetUserAreaStr(std::int32_t nPos, QString strData);
    QString GetUserAreaStr(std::int32_t nPos);
    // FALSE when the element has no user area.
    automation::Bool ClearUserArea();
    std::int32_t GetUserAreaSize();
    // The area's bytes in one call (C++ only, not a dispatch member): `nCount` bytes from
    // `nPos`, cut at the area's end (a negative count: to the end); empty outside the area.
    // A host that reads whole records takes them here instead of value by value.
    std::vector<std::uint8_t> GetUserAreaBytes(std::int32_t nPos, std::int32_t nCount = -1);
    // The same into the caller's `out` (room for nCount bytes); the number of bytes copied.
    std::int32_t GetUserAreaBytes(std::int32_t nPos, std::int32_t nCount, std::uint8_t* out);
    // Writes the bytes at `nPos` in one change, under the rules of the value setters.
    automation::Bool SetUserAreaBytes(std::int32_t nPos, const std::uint8_t* bytes,
                                      std::int32_t nCount);

    // ---- Geometry by element type (FALSE, outputs untouched, for another type) ----
    // Angles are in degrees. The getters that fill arrays write at most the given size and
    // report the full count; the caller's arrays must hold that size.
    automation::Bool GetPointData(double& dX, double& dY);
    automation::Bool GetLineData(double& dX1, double& dY1, double& dX2, double& dY2);
    automation::Bool GetCircleData(double& dX, double& dY, double& dR);
    automation::Bool GetArcData(double& dX, double& dY, double& dR, double& dSa, double& dEa);
    automation::Bool GetPolyData(std::int16_t& nPnum, std::int16_t nSize, double* dX, double* dY);
    automation::Bool GetEllipsData(double& dX, double& dY, double& dR1, double& dR2, double& dAng);
    automation::Bool GetEllipsArcData(double& dX, double& dY, double& dR1, double& dR2,
                                      double& dAng, double& dSAng, double& dEAng);
    automation::Bool GetBezierData(std::int16_t& nPnum, std::int16_t nSize, double* dX, double* dY);
    automation::Bool GetSplineData(std::int16_t& nPnum, std::int16_t nSize, double* dX, double* dY);
    automation::Bool GetSplineData2(std::int16_t& nDim, std::int16_t& nKCnt, std::int16_t nKSize,
                                    double* dKnot, std::int16_t& nCCnt, std::int16_t nCSize,
                                    double* dCtrX, double* dCtrY, double* dWeight,
                                    std::int16_t& nFCnt, std::int16_t nFSize, double* dFitX,
                                    double* dFitY);
    std::int16_t GetSegCount();
    // nDiv + 1 points.
    automation::Bool GetApproxLines(std::int16_t nSegNo, std::int16_t nDiv, double* dX, double* dY);
    automation::Bool GetTextData(double& dX, double& dY, QString& cStr);
    automation::Bool GetTextStringData(std::int16_t& nPnum, std::int16_t nSize, double* dX,
                                       double* dY, QString& cStr);
    automation::Bool GetBitmapData(double& dX1, double& dY1, double& dX2, double& dY2);
    // Writes the picture as a BMP file (replacing the file as a whole).
    automation::Bool MakeBitmapFile(QString cFileName);
    automation::Bool GetPaintColor(std::int32_t& PaintColor);
    // Stores the colour in place (not undoable); FALSE for the colour 0, stored all the same.
    automation::Bool SetPaintColor(std::int32_t PaintColor);
    // dX, dY need room for the definition's base points (at most 10).
    automation::Bool GetPartData(QString& cPartName, std::int16_t& nBasePos,
                                 std::int16_t& nBaseCount, double* dX, double* dY, double& dScale,
                                 double& dAngle, automation::Bool& bRevs);
    automation::Bool GetPartDefData(QString& cPartName, std::int16_t& nBaseCount, double* dX,
                                    double* dY);
    automation::Bool GetArea(double& dX1, double& dY1, double& dX2, double& dY2);
    automation::Bool GetMtArea(double dBaseX, double dBaseY, double dAngle, double dXScale,
                               double dYScale, automation::Bool bRev, double dPosX, double dPosY,
                               double& dX1, double& dY1, double& dX2, double& dY2);
    // The children of a composite (dimension, string, part definition, hatch, paint); Nothing
    // for other types.
    std::shared_ptr<DrawElements> GetCompElements();

    // ---- Dimensions (type 9): the values the dimension was made with ----
    automation::Bool GetDimData(std::int16_t& nType);
    automation::Bool GetLenDimData(std::int16_t& nDimType, std::int16_t& nDefCount,
                                   std::int16_t nDefSize, double* dDefX, double* dDefY,
                                   std::int16_t& nDspCount, std::int16_t nDspSize, double* dDspX,
                                   double* dDspY, QString& cStr);
    automation::Bool GetLenDimData2(std::int16_t& nDimType, std::int16_t& nDefCount,
                                    std::int16_t nDefSize, double* dDefX, double* dDefY,
                                    std::int16_t& nDspCount, std::int16_t nDspSize, double* dDspX,
                                    double* dDspY, QString& cStr);
    automation::Bool GetRadDimData(std::int16_t& nDimType, double& dCx, double& dCy, double& dR,
                                   std::int16_t& nDefCount, std::int16_t nDefSize, double* dDefX,
                                   double* dDefY, std::int16_t& nDspCount, std::int16_t nDspSize,
                                   double* dDspX, double* dDspY, QString& cStr);
    automation::Bool GetAngDimData(double& dCx, double& dCy, double& dSx, double& dSy, double& dEx,
                                   double& dEy, std::int16_t& nDefCount, std::int16_t nDefSize,
                                   double* dDefX, double* dDefY, std::int16_t& nDspCount,
                                   std::int16_t nDspSize, double* dDspX, double* dDspY,
                                   QString& cStr);
    automation::Bool GetFilDimData(double& dSx, double& dSy, double& dEx, double& dEy,
                                   std::int16_t& nDefCount, std::int16_t nDefSize, double* dDefX,
                                   double* dDefY, QString& cStr);

    // The slot the object names, and whether it stands for a child of a composite.
    std::int32_t SlotIndex() const { return m_Index; }
    bool IsChild() const { return !m_Path.empty(); }

private:
    DrawElement(CVelmoraCtrl& control, std::int32_t index, std::vector<std::int32_t> path,
                std::string groupName);

    // The element the object stands for (deleted ones included); null once it has vanished.
    CDrawElement* Element() const;
    // The element a change may be made to, by the edit protocol; null when the element is not
    // live or no copy could be made.
    CDrawElement* PrepareWrite();
    // The shared steps of the user-area setters: refuses what the area cannot take before the
    // edit protocol runs, then stores through `store`.
    template <class Store>
    automation::Bool WriteUserArea(std::int32_t position, std::int64_t width, Store&& store);
    const CUserAreaRecord* ReadUserArea() const;
    // The shared steps of SetAttr and SetAttr2.
    automation::Bool ChangeAttributes(std::int16_t color, std::int16_t lineType, std::int16_t width,
                                      const double* factor, std::int16_t layer);

    QPointer<CVelmoraCtrl> m_Control;
    std::uint64_t m_Generation = 0;
    std::int32_t m_Index = -1;
    std::vector<std::int32_t> m_Path;
    std::string m_GroupName;
};
