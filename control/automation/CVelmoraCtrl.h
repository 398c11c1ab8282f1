// The drawing control Velmora: one object per control instance a host places or keeps hidden.
//
// It owns, in this order, the drawing database, the overlay marks, the drawing state, the rubber
// band, the cursor, the element drag and the grab points (destroyed in the reverse order). It is
// windowless: it draws into its screen image, which a host window (VelmoraWidget) shows, and it
// takes the window's messages through the handlers below (paint, size, mouse, wheel, timer,
// pointer shape, keys). Without a window (a hidden instance) it draws nowhere but works alike.
//
// Its automation members are ordinary C++ members, named as the interface names them, with
// BOOL results as -1/0 (automation::Bool) and BSTR as QString; every one of them is also
// entered in the class's dispatch table (ControlMembers.h), so a host can call it by name or
// dispatch identifier with automation values. Its events are the Qt signals below, with the
// interface's arguments; a cancel argument is a reference the handler may set. Connect them
// directly (a queued connection cannot pass a reference back).
//
// Every member runs in a CallBracket; every event is fired with the current drawing state saved
// and restored around it, because the host's handler may call another control instance.
#pragma once

#include "automation/CallBracket.h"

#include "platform/automation/DispatchTable.h"
#include "platform/gdi/GdiTypes.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The layers below the automation layer are only named here: the control's own files see them
// through ControlInternals.h, a host never does.
class CCadCursor;
class CDrawDatabase;
class CDrawSettings;
class CElementDrag;
class CGrabPoints;
class CRubberBand;
class CViewMarks;
class CursorTable;
enum class CursorShape : std::uint8_t;

class ClipboardStore;
class DrawElement;
class DrawElements;
class PropExchange;
class ControlSite;
class QImage;
namespace gdi {
class QtImageDeviceContext;
}

// Mouse-message flags, as the window system passes them to the handlers.
namespace MouseFlags {
inline constexpr std::uint32_t LeftButton = 0x0001;
inline constexpr std::uint32_t RightButton = 0x0002;
inline constexpr std::uint32_t Shift = 0x0004;
inline constexpr std::uint32_t Control = 0x0008;
inline constexpr std::uint32_t MiddleButton = 0x0010;
} // namespace MouseFlags

class CVelmoraCtrl : public QObject, public automation::DispatchObject {
    Q_OBJECT

public:
    // ==== CVelmoraCtrl.cpp ====
    // Lifecycle, window, dispatch table and event firers.

    // The programmatic identifier the control is created by.
    static constexpr const char* ProgId = "Velmora.VelmoraCtrl.1";
    // The control's file and product version (what GetVersion reports).
    static constexpr const char* Version = "2.5.9.181";

    explicit CVelmoraCtrl(QObject* parent = nullptr);
    ~CVelmoraCtrl() override;
    CVelmoraCtrl(const CVelmoraCtrl&) = delete;
    CVelmoraCtrl& operator=(const CVelmoraCtrl&) = delete;

    // The class's dispatch table (built once, from the registration list).
    const automation::DispatchTable& GetDispatchTable() const override;
    static const automation::DispatchTable& DispatchTableOfClass();

    // ---- Window ----

    // Gives the control a window (its screen image, sized by OnSize) or takes it away (null:
    // the control is hidden again; the state pointer is made this control's and a held
    // context is dropped first).
    void AttachWindow(ControlSite* site);
    void DestroyWindow();
    bool HasWindow() const { return m_Site != nullptr; }
    // The screen image the window shows; null without a window.
    const QImage* ScreenImage() const;
    // The clipboard the members use: the system clipboard unless replaced (tests, hidden use).
    void SetClipboardStore(std::unique_ptr<ClipboardStore> store);

    // ---- Event firers: each keeps the current drawing state across the event ----

    void FireOnStatusUpdate(std::int16_t nStatus, std::int16_t& nCancel);
    void FireOnGrabBeforeUpdate(std::int16_t nHandle, std::int16_t& nCancel);
    void FireOnGrabUpdated(std::int16_t nHandle, std::int16_t nArcRev);
    void FireOnGrabSelected(std::int16_t nHandle, double dX, double dY);
    void FireOnDXFLoadStatus(std::int16_t nCode, const QString& cEntityName);
    void FireOnErrorMemory();

    // ==== CVelmoraCtrlAdd.cpp ====

    // -- Element-adding methods: each builds one element from the arguments and the current
    // attributes, adds it (drawn at once) and returns its element number; 0 when the arguments
    // are refused, the element is not valid, or the control prints. Angles in degrees. --

    std::int32_t AddPoint(double dX, double dY);
    std::int32_t AddLine(double dX1, double dY1, double dX2, double dY2);
    std::int32_t AddPoly(std::int32_t nCount, const double* dX, const double* dY);
    std::int32_t AddCircle(double dCx, double dCy, double dR);
    std::int32_t AddCircle2(double dX1, double dY1, double dX2, double dY2, double dX3, double dY3);
    std::int32_t AddArc(double dX1, double dY1, double dX2, double dY2, double dX3, double dY3);
    std::int32_t AddArc2(double dX, double dY, double dR, double dSa, double dEa);
    std::int32_t AddArc3(double dCx, double dCy, double dSx, double dSy, double dEx, double dEy);
    std::int32_t AddEllips(double dCx, double dCy, double dX1, double dY1, double dX2, double dY2);
    std::int32_t AddEllipsArc(double dCx, double dCy, double dX1, double dY1, double dX2,
                              double dY2, double dSa, double dEa);
    std::int32_t AddBezier(std::int32_t nCount, const double* dX, const double* dY);
    std::int32_t AddSpline(std::int32_t nCount, const double* dX, const double* dY);
    std::int32_t AddBitmap(double dX1, double dY1, double dX2, double dY2, QString cFileName);
    std::int32_t AddMetaFile(automation::Bool bExpand, double dX1, double dY1, double dX2,
                             double dY2, QString cFileName);
    std::int32_t AddString(std::int32_t nCount, const double* dX, const double* dY, QString cStr);
    // The characters of cStr spread along P1 to P2: narrowed when they do not fit, else spaced
    // evenly. The current text style is left as it was.
    std::int32_t AddDistributeString(double dX1, double dY1, double dX2, double dY2, QString cStr);
    std::int32_t AddLenDim(std::int16_t nDimType, std::int16_t nDefCount, const double* dDefX,
                           const double* dDefY, std::int16_t nDspCount, const double* dDspX,
                           const double* dDspY, QString cStr);
    std::int32_t AddRadDim(std::int16_t nDimType, double dCx, double dCy, double dR,
                           std::int16_t nDefCount, const double* dDefX, const double* dDefY,
                           std::int16_t nDspCount, const double* dDspX, const double* dDspY,
                           QString cStr);
    std::int32_t AddAngDim(double dSx, double dSy, double dCx, double dCy, double dEx, double dEy,
                           std::int16_t nDefCount, const double* dDefX, const double* dDefY,
                           std::int16_t nDspCount, const double* dDspX, const double* dDspY,
                           QString cStr);
    std::int32_t AddFilDim(double dSx, double dSy, double dEx, double dEy, std::int16_t nDefCount,
                           const double* dDefX, const double* dDefY, QString cStr);

    // ==== CVelmoraCtrlCollections.cpp ====
    // The element object and the element collections of the drawing.
    // (Nothing while the control prints; the objects may outlive the drawing's contents and
    // the control, see DrawElement.h and DrawElements.h.)

    // The element object of a live element; Nothing for a number that names none.
    std::shared_ptr<DrawElement> GetDrawElement(std::int32_t nElmNo);
    std::shared_ptr<DrawElements> GetDrawElements();
    std::shared_ptr<DrawElements> GetSelectElements();
    std::shared_ptr<DrawElements> GetLayerElements(std::int16_t nLayerNo);
    // Wildcards "*" and "?" name every group whose name matches.
    std::shared_ptr<DrawElements> GetGroupElements(QString cGroupName);
    std::shared_ptr<DrawElements> GetTagsElements(std::int32_t nTag);
    // Empty while no mask list is set.
    std::shared_ptr<DrawElements> GetMaskedElements();
    // C++ only, for hosts that index the drawing: every live element's number (ascending) and
    // layer in one pass, and a number that changes whenever any element may have changed
    // (CDrawDatabase::GetContentRevision), so that what a host read stays valid while it
    // stays the same.
    void GetLiveElementLayers(std::vector<std::int32_t>& numbers,
                              std::vector<std::int16_t>& layers) const;
    std::uint64_t GetContentRevision() const;
    // C++ only: the command Undo would take back now, by its number; 0 when there is none.
    // Commands are numbered as they are begun, so a host that keeps state beside the history
    // (settings outside the drawing's elements) knows which step an Undo or Redo went through.
    std::int32_t GetUndoTarget() const;

    // ==== CVelmoraCtrlDimension.cpp ====

    // -- Dimension properties: the current dimension style, and the part-colour and
    // flicker-free switches. Getters also answer while the control prints. --

    std::int16_t GetDimTextColor();
    void SetDimTextColor(std::int16_t value);
    std::int32_t GetDimTextHeight();
    void SetDimTextHeight(std::int32_t value);
    automation::Bool GetDimTextItalic();
    void SetDimTextItalic(automation::Bool value);
    std::int32_t GetDimTextPitch();
    void SetDimTextPitch(std::int32_t value);
    QString GetDimTextFont();
    void SetDimTextFont(QString value);
    QString GetDimToleStr1();
    void SetDimToleStr1(QString value);
    QString GetDimToleStr2();
    void SetDimToleStr2(QString value);
    QString GetDimBeforeStr();
    void SetDimBeforeStr(QString value);
    QString GetDimAfterStr();
    void SetDimAfterStr(QString value);
    std::int16_t GetDimDecimal();
    void SetDimDecimal(std::int16_t value);
    std::int16_t GetDimRndType();
    void SetDimRndType(std::int16_t value);
    std::int32_t GetDimTextDist();
    void SetDimTextDist(std::int32_t value);
    std::int16_t GetDimTextSepType();
    void SetDimTextSepType(std::int16_t value);
    automation::Bool GetDimZeroSup();
    void SetDimZeroSup(automation::Bool value);
    automation::Bool GetDimRadiusMark();
    void SetDimRadiusMark(automation::Bool value);
    automation::Bool GetDimDiameterMark();
    void SetDimDiameterMark(automation::Bool value);
    automation::Bool GetDimFilletMark();
    void SetDimFilletMark(automation::Bool value);
    std::int16_t GetDimAngleMode();
    void SetDimAngleMode(std::int16_t value);
    std::int16_t GetDimArrowColor();
    void SetDimArrowColor(std::int16_t value);
    std::int16_t GetDimArrowLnType();
    void SetDimArrowLnType(std::int16_t value);
    std::int16_t GetDimArrowLnWidth();
    void SetDimArrowLnWidth(std::int16_t value);
    std::int16_t GetDimArrowType();
    void SetDimArrowType(std::int16_t value);
    std::int32_t GetDimArrowSize();
    void SetDimArrowSize(std::int32_t value);
    std::int16_t GetDimSlineColor();
    void SetDimSlineColor(std::int16_t value);
    std::int16_t GetDimSlineLnType();
    void SetDimSlineLnType(std::int16_t value);
    std::int16_t GetDimSlineLnWidth();
    void SetDimSlineLnWidth(std::int16_t value);
    std::int32_t GetDimSlineDist();
    void SetDimSlineDist(std::int32_t value);
    std::int32_t GetDimSlineOver();
    void SetDimSlineOver(std::int32_t value);
    std::int32_t GetDimTextWidth();
    void SetDimTextWidth(std::int32_t value);
    double GetDimAngle();
    void SetDimAngle(double value);
    automation::Bool GetDimSlineS();
    void SetDimSlineS(automation::Bool value);
    automation::Bool GetDimSlineE();
    void SetDimSlineE(automation::Bool value);
    double GetDimTextHeight2();
    void SetDimTextHeight2(double value);
    double GetDimTextWidth2();
    void SetDimTextWidth2(double value);
    double GetDimTextPitch2();
    void SetDimTextPitch2(double value);
    double GetDimTextDist2();
    void SetDimTextDist2(double value);
    double GetDimArrowSize2();
    void SetDimArrowSize2(double value);
    double GetDimSlineDist2();
    void SetDimSlineDist2(double value);
    double GetDimSlineOver2();
    void SetDimSlineOver2(double value);
    automation::Bool GetPartColorMode();
    void SetPartColorMode(automation::Bool value);
    automation::Bool GetFlickerFree();
    void SetFlickerFree(automation::Bool value);

    // ==== CVelmoraCtrlDisplay.cpp ====

    // -- Display, attribute, snap and view members: the current attributes of new elements,
    // the colours of the view and its feedback, the palette and width tables, the cursor,
    // grid, point, pick and handle sizes, snapping, the redraw lock, the view rectangle and
    // the host's rubber band. --

    std::int16_t GetLineColor();
    void SetLineColor(std::int16_t value);
    std::int16_t GetLineType();
    void SetLineType(std::int16_t value);
    std::int16_t GetLineWidth();
    void SetLineWidth(std::int16_t value);
    double GetLineScale();
    void SetLineScale(double value);

    std::int16_t GetBackColor();
    void SetBackColor(std::int16_t value);
    std::int16_t GetRubberColor();
    void SetRubberColor(std::int16_t value);
    std::int16_t GetCursorColor();
    void SetCursorColor(std::int16_t value);
    std::int16_t GetSelectColor();
    void SetSelectColor(std::int16_t value);
    std::int16_t GetGridColor();
    void SetGridColor(std::int16_t value);
    std::int16_t GetDrawAreaColor();
    void SetDrawAreaColor(std::int16_t value);

    std::int32_t GetColorPallet(std::int16_t nColorNumber);
    void SetColorPallet(std::int16_t nColorNumber, std::int32_t value);
    QString GetColorPallets();
    void SetColorPallets(QString value);
    std::int16_t GetLineWidthSize(std::int16_t nWidthNumber);
    void SetLineWidthSize(std::int16_t nWidthNumber, std::int16_t value);
    QString GetLineWidthSizes();
    void SetLineWidthSizes(QString value);
    // The list texts of the palette and of the width sizes, and their parses.
    QString FormatColorList() const;
    void ParseColorList(const QString& text);
    QString FormatWidthSizeList() const;
    void ParseWidthSizeList(const QString& text);

    std::int16_t GetCursorType();
    void SetCursorType(std::int16_t value);
    std::int16_t GetCursorSize();
    void SetCursorSize(std::int16_t value);
    std::int16_t GetCursorFree();
    void SetCursorFree(std::int16_t value);
    std::int16_t GetPointSize();
    void SetPointSize(std::int16_t value);
    std::int16_t GetGridSize();
    void SetGridSize(std::int16_t value);
    std::int16_t GetSelectAreaSize();
    void SetSelectAreaSize(std::int16_t value);
    std::int16_t GetGrabPointSize();
    void SetGrabPointSize(std::int16_t value);
    std::int16_t GetSelectType();
    void SetSelectType(std::int16_t value);
    std::int16_t GetRubberWidth();
    void SetRubberWidth(std::int16_t value);

    automation::Bool GetAutoSnap();
    void SetAutoSnap(automation::Bool value);
    automation::Bool GetDrawLock();
    void SetDrawLock(automation::Bool value);
    automation::Bool GetExportLineDecomp();
    void SetExportLineDecomp(automation::Bool value);
    std::int16_t GetSelectMode();
    void SetSelectMode(std::int16_t value);

    automation::Bool SetCursorAngle(double dAngle1, double dAngle2);
    automation::Bool SetGridAngle(double dAngleX, double dAngleY);
    automation::Bool GetGridAngle(double& dAngleX, double& dAngleY);
    automation::Bool SnapPoint(automation::Bool bMove, double dX, double dY, double& dNewX,
                               double& dNewY);
    automation::Bool EdgePoint(automation::Bool bMove, double dX, double dY, double& dNewX,
                               double& dNewY);
    automation::Bool CrossPoint(automation::Bool bMove, double dX, double dY, double& dNewX,
                                double& dNewY);
    automation::Bool GetDrawArea(double& dX1, double& dY1, double& dX2, double& dY2,
                                 double& dScale);
    // FALSE (view unchanged) for a rectangle without width and height or with a coordinate
    // that is not a number.
    automation::Bool SetViewArea(double dX1, double dY1, double dX2, double dY2);
    automation::Bool GetViewArea(double& dX1, double& dY1, double& dX2, double& dY2);
    automation::Bool SetRubber(std::int16_t nType);
    automation::Bool SetFixedPoint(std::int16_t nNum, double dX, double dY);
    automation::Bool ResetRubber();
    automation::Bool GetRubberArcMPos(double& dX, double& dY);

    // ==== CVelmoraCtrlFiles.cpp ====

    // -- Files: whole drawings in the native, exchange and outside formats, read and written
    // as one job inside the call bracket (progress through OnStatusUpdate). A load appends to
    // the drawing with drawing locked and asks for one redraw at the end; a save replaces the
    // file only once all of it was made. File names are paths; BOOL results. --

    automation::Bool LoadFile(QString cFileName);
    automation::Bool SaveFile(QString cFileName);
    // Why the last SaveFile of this control failed, in the system's words (a full disk, a
    // folder that cannot be written); empty after a save that succeeded or failed for no
    // reason of the system. For the host's message; not a member of the dispatch interface.
    const QString& LastSaveError() const { return m_LastSaveError; }
    automation::Bool GetFileVersion(QString cFileName, std::int16_t& nVer, std::int16_t& nRev,
                                    std::int16_t& nMRev);
    automation::Bool GetPartFileVersion(QString cFileName, std::int16_t& nVer, std::int16_t& nRev,
                                        std::int16_t& nMRev);
    automation::Bool LoadCADFile(QString cFileName);
    automation::Bool SaveCADFile(QString cFileName);
    automation::Bool LoadDXFFile(QString cFileName);
    automation::Bool SaveDXFFile(QString cFileName);
    automation::Bool LoadHPGLFile(QString cFileName);
    automation::Bool SetHPGLImportFactor(double dFactor);
    // Reads 11 entries.
    automation::Bool SetHPGLImportColor(const std::int16_t* nColorNumbers);
    automation::Bool LoadSXFFile(QString cFileName);
    automation::Bool SaveSXFFile(QString cFileName);
    automation::Bool LoadJWCFile(QString cFileName);
    automation::Bool SaveJWCFile(QString cFileName);
    // Stores the names into the string array the variant holds; the number of names read.
    std::int32_t GetJWCLayerName(automation::Bool bAll, QString cFileName,
                                 automation::Variant& JWCLayerNames);
    automation::Bool GetJWCLayer(QString cFileName, std::int16_t nSize, std::int16_t* nStatus);
    automation::Bool GetJWCPenAttr(QString cFileName, std::int16_t nSize, std::int32_t* nPenColor,
                                   std::int16_t* nPenWidth);
    // Reads 10 colours and 10 widths.
    automation::Bool SetJWCPenAttr(const std::int32_t* nPenColor, const std::int16_t* nPenWidth);
    automation::Bool SetJWCImportColor(std::int16_t nSize, const std::int16_t* nColorNumbers);
    automation::Bool SetJWCImportLineType(std::int16_t nSize, const std::int16_t* nLTypeNumbers);
    // Read 32 entries each.
    automation::Bool SetJWCExportColor(const std::int16_t* nColorNumbers);
    automation::Bool SetJWCExportLineType(const std::int16_t* nLTypeNumbers);
    double GetDXFTextFactor();
    void SetDXFTextFactor(double value);
    automation::Bool GetDXFTextHalfPitch();
    void SetDXFTextHalfPitch(automation::Bool value);
    // Part files: no bracket, no redraw (definitions are not drawn).
    automation::Bool LoadPartFile(QString cPartFileName);
    automation::Bool SavePartFile(QString cPartName, QString cFileName);
    automation::Bool ReloadPartFile(QString cPartFileName);

    // ==== CVelmoraCtrlGeometry.cpp ====

    // -- Geometry: plane-geometry answers for the host (degrees at this boundary) and the
    // mapping tables of the exchange readers and writers. Most queries also answer while the
    // control prints. --

    double Get2PDist(double dX1, double dY1, double dX2, double dY2);
    double GetVectAngle(double dX, double dY);
    // The answers of Get2PDist and GetVectAngle, which read nothing of the control, for a host
    // that computes with them where it has no control at hand (C++ only).
    static double Distance2P(double dX1, double dY1, double dX2, double dY2);
    static double VectorAngle(double dX, double dY);
    double Get2VectAngle(double dX1, double dY1, double dX2, double dY2);
    automation::Bool GetAngPos(double dX, double dY, double dAngle, double dLength, double& dPosX,
                               double& dPosY);
    automation::Bool GetCurPos(double& dX, double& dY);
    // -1 for a line of no length (the outputs then the point itself), 1 on the extension,
    // 0 on the segment.
    std::int16_t GetOnPoint(double dX1, double dY1, double dX2, double dY2, double dX, double dY,
                            double& dXP, double& dYP);
    std::int16_t GetOnPointElm(std::int32_t nElmNo, double dX, double dY, double& dXP, double& dYP);
    automation::Bool PointInPoly(double dX, double dY, std::int32_t nCount, const double* dPX,
                                 const double* dPY);
    // The output arrays must hold nMaxSize entries.
    automation::Bool GetTangentArc(automation::Bool bVirtual, std::int32_t nElmNo1,
                                   std::int32_t nElmNo2, double dR, std::int16_t nMaxSize,
                                   std::int16_t& nCount, double* dX, double* dY, double* dSa,
                                   double* dEa);
    automation::Bool GetTangentPoint(automation::Bool bVirtual, std::int32_t nElmNo, double dPosX,
                                     double dPosY, std::int16_t nMaxSize, std::int16_t& nCount,
                                     double* dX, double* dY);
    automation::Bool GetTangentLine(automation::Bool bVirtual, std::int32_t nElmNo1,
                                    std::int32_t nElmNo2, std::int16_t nMaxSize,
                                    std::int16_t& nCount, double* dX1, double* dY1, double* dX2,
                                    double* dY2);
    // The table setters read their table's full size from the array.
    automation::Bool SetCADImportColor(const std::int16_t* nColorNumbers);
    automation::Bool SetCADImportLineType(const std::int16_t* nLTypeNumbers);
    automation::Bool SetCADExportColor(const std::int16_t* nColorNumbers);
    automation::Bool SetCADExportLineType(const std::int16_t* nLTypeNumbers);
    automation::Bool SetDXFImportColor(const std::int16_t* nColorNumbers);
    automation::Bool SetDXFExportColor(const std::int16_t* nColorNumbers);
    // The name lists are variants holding one-dimensional string arrays; nLTypeNumbers holds
    // one number for every name.
    automation::Bool SetDXFImportLineType(automation::Variant& DXFLineNames,
                                          const std::int16_t* nLTypeNumbers);
    automation::Bool SetDXFImportFont(automation::Variant& DXFFontNames,
                                      automation::Variant& ZvFontNames);
    automation::Bool SetDXFImportLayer(automation::Variant& DXFLayerNames,
                                       automation::Variant& ZvLayerNames);
    automation::Bool SetDXFExportLineType(automation::Variant& LineNames);
    automation::Bool SetDXFExportFont(automation::Variant& ZvFontNames,
                                      automation::Variant& DXFFontNames);
    automation::Bool SetDXFExportLayer(automation::Variant& ZvLayerNames,
                                       automation::Variant& DXFLayerNames);
    automation::Bool SetJWCImportLayer(std::int16_t nCount, const std::int16_t* nLayerNo);
    automation::Bool SetJWCExportLayer(const std::int16_t* nLayerNo);
    // Stores the names into the string array the variant holds; the number of names read.
    std::int32_t GetDXFLayer(automation::Bool bAll, QString cFileName,
                             automation::Variant& DXFLayerNames);

    // ==== CVelmoraCtrlGrid.cpp ====

    // -- Grid, angle-snap and drag methods --

    automation::Bool SetGridArea(double dX1, double dY1, double dX2, double dY2, double dPitchX,
                                 double dPitchY, std::int16_t nStepX, std::int16_t nStepY);
    automation::Bool GetGridArea(double& dX1, double& dY1, double& dX2, double& dY2,
                                 double& dPitchX, double& dPitchY, std::int16_t& nStepX,
                                 std::int16_t& nStepY);
    automation::Bool SetGridDivCnt(std::int16_t nDivX, std::int16_t nDivY);
    automation::Bool GetGridDivCnt(std::int16_t& nDivX, std::int16_t& nDivY);
    automation::Bool SetGridMode(automation::Bool bDisp, automation::Bool bSnap);
    automation::Bool GetGridMode(automation::Bool& bDisp, automation::Bool& bSnap);
    automation::Bool SetAngleMode(automation::Bool bSnap);
    automation::Bool GetAngleMode(automation::Bool& bSnap);
    automation::Bool SetAngleInfo(double dBaseX, double dBaseY, double dBaseAngle,
                                  double dStepAngle);
    automation::Bool GetAngleInfo(double& dBaseX, double& dBaseY, double& dBaseAngle,
                                  double& dStepAngle);
    // nElmNo holds nCount element numbers; nCount <= 0 drags the selection.
    automation::Bool SetDrag(std::int32_t nCount, std::int32_t* nElmNo, double dBaseX,
                             double dBaseY, double dAngle, double dScale, automation::Bool bRevs);
    automation::Bool SetDragEx(std::int32_t nCount, std::int32_t* nElmNo, double dBaseX,
                               double dBaseY, double dAngle, double dXScale, double dYScale,
                               automation::Bool bRevs);
    automation::Bool SetAreaDrag(double dX1, double dY1, double dX2, double dY2, double dBaseX,
                                 double dBaseY, double dAngle);
    automation::Bool SetPartDrag(QString cPartName, std::int16_t nBaseNo, double dAngle,
                                 double dScale, automation::Bool bRevs);
    automation::Bool SetPartDragEx(QString cPartName, std::int16_t nBaseNo, double dAngle,
                                   double dXScale, double dYScale, automation::Bool bRevs);
    automation::Bool SetDragRotateMode(automation::Bool bRotate, double dBaseX, double dBaseY);
    automation::Bool ResetDrag();

    // ==== CVelmoraCtrlLayers.cpp ====

    // -- Parts: an instance of the live part definition named cPartName (any case), its base
    // point nPos (0 to the definition's base-point count - 1) placed at (dX, dY). --

    std::int32_t AddPart(QString cPartName, double dX, double dY, std::int16_t nPos, double dAngle,
                         double dScale, automation::Bool bRevs);
    std::int32_t AddPartEx(QString cPartName, double dX, double dY, std::int16_t nPos,
                           double dAngle, double dXScale, double dYScale, automation::Bool bRevs);

    // -- Layers: 256 entries; names matched exactly. None of these redraws. --

    std::int16_t GetLayerCount();
    automation::Bool GetLayerNoInfo(std::int16_t nLayerNo, QString& cLayerName,
                                    automation::Bool& bActive, automation::Bool& bVisible,
                                    automation::Bool& bSelect);
    automation::Bool SetLayerNoInfo(std::int16_t nLayerNo, QString cLayerName,
                                    automation::Bool bActive, automation::Bool bVisible,
                                    automation::Bool bSelect);
    automation::Bool GetLayerNameInfo(QString cLayerName, std::int16_t& nLayerNo,
                                      automation::Bool& bActive, automation::Bool& bVisible,
                                      automation::Bool& bSelect);
    automation::Bool SetLayerNameInfo(QString cLayerName, automation::Bool bActive,
                                      automation::Bool bVisible, automation::Bool bSelect);

    // -- Line types 0 to 31, their pitches (segments 0 to 19) and figures. nPitch of
    // GetLineTypeDef must have room for 20 values. --

    automation::Bool GetLineTypeDef(std::int16_t nLineType, std::int16_t& nCount,
                                    std::int16_t* nPitch, QString& cLineName);
    automation::Bool SetLineTypeDef(std::int16_t nLineType, std::int16_t nCount,
                                    const std::int16_t* nPitch, QString cLineName);
    automation::Bool ClearLineTypeFig(std::int16_t nLineType, std::int16_t nSegNo);
    automation::Bool AddLineTypeFigLine(std::int16_t nLineType, std::int16_t nSegNo,
                                        std::int16_t nX1, std::int16_t nY1, std::int16_t nX2,
                                        std::int16_t nY2);
    automation::Bool AddLineTypeFigCircle(std::int16_t nLineType, std::int16_t nSegNo,
                                          std::int16_t nX, std::int16_t nY, std::int16_t nR);
    automation::Bool AddLineTypeFigArc(std::int16_t nLineType, std::int16_t nSegNo, std::int16_t nX,
                                       std::int16_t nY, std::int16_t nR, std::int16_t nSa,
                                       std::int16_t nEa);

    // -- Groups: group-name records, names matched exactly. --

    std::int32_t GetGroupCount();
    automation::Bool GetGroup(std::int32_t nIndex, QString& cName);
    automation::Bool SetCurrentGroup(QString cName);
    automation::Bool GetCurrentGroup(QString& cName);
    // Puts the element into the group by an undoable copy; the copy's new number, 0 when the
    // element does not live. The current group stays as it was.
    std::int32_t SetGroup(std::int32_t nElmNo, QString cGroupName);
    // The element object of the live group-name record of that exact name; null (Nothing) when
    // there is none or the control prints.
    std::shared_ptr<DrawElement> GetGroupElement(QString cGroupName);

    // -- Current attributes and the attribute stack --

    automation::Bool SetElmAttr(std::int32_t nElmNo);
    automation::Bool PushAttr();
    automation::Bool PopAttr();

    // -- The drawing's user area: values at byte positions, little-endian; reads outside the
    // area give 0, 0.0 or an empty string. --

    automation::Bool SetUserAreaInt(std::int32_t nPos, std::int16_t intData);
    std::int16_t GetUserAreaInt(std::int32_t nPos);
    automation::Bool SetUserAreaLong(std::int32_t Pos, std::int32_t longData);
    std::int32_t GetUserAreaLong(std::int32_t nPos);
    automation::Bool SetUserAreaSingle(std::int32_t nPos, float sglData);
    float GetUserAreaSingle(std::int32_t nPos);
    automation::Bool SetUserAreaDouble(std::int32_t nPos, double dblData);
    double GetUserAreaDouble(std::int32_t nPos);
    automation::Bool SetUserAreaStr(std::int32_t nPos, QString strData);
    QString GetUserAreaStr(std::int32_t nPos);
    automation::Bool ClearUserArea();
    std::int32_t GetUserAreaSize();
    // The area's bytes in one call (C++ only, not dispatch members), for a host that keeps
    // whole records there: `nCount` bytes from `nPos`, cut at the area's end (a negative
    // count: to the end), empty outside the area; and `nCount` bytes written at `nPos` in one
    // change, under the rules of the value setters.
    std::vector<std::uint8_t> GetUserAreaBytes(std::int32_t nPos = 0, std::int32_t nCount = -1);
    automation::Bool SetUserAreaBytes(std::int32_t nPos, const std::uint8_t* bytes,
                                      std::int32_t nCount);

    // ==== CVelmoraCtrlMasks.cpp ====
    // Element mask, grab points, overlay marks and other settings.
    // Element lists are a count and element numbers; a count of 0 (or less) stands for the
    // current selection. Angles are degrees.

    // -- Element mask, offset copies, update list --
    automation::Bool ClearElementMask();
    automation::Bool SetElementMask(std::int16_t nMaskType, std::int16_t nCount,
                                    const std::int16_t* nMaskData);
    automation::Bool OffsetCopy(std::int16_t nCount, const std::int32_t* nElmNo, double dOffset);
    automation::Bool PointInElm(double dX, double dY, std::int16_t nCount,
                                const std::int32_t* nElmNo);
    std::int32_t GetUpdatedElmNo(std::int32_t nSize, std::int32_t* nGroup, std::int32_t* nElmNo);
    automation::Bool IsDeleted(std::int32_t nElmNo);

    // -- Grab points --
    std::int16_t SetGrabPoint(std::int16_t nFlag, std::int32_t nCount, const std::int32_t* nElmNo);
    // Three points each in dX and dY.
    std::int16_t SetGrabPointArea(std::int16_t nFlag, const double* dX, const double* dY);
    automation::Bool GetGrabPoint(std::int16_t nHandle, std::int16_t& nFlag, std::int16_t& nPcnt,
                                  std::int16_t nSize, double* dX, double* dY);
    automation::Bool SetGrabRotateMode(std::int16_t nHandle, automation::Bool bRotate);
    automation::Bool ResetGrabPoint(std::int16_t nHandle);
    automation::Bool IsGrabSelect();
    automation::Bool FixGrabPointPos(double dX, double dY);

    // -- Overlay marks: the new mark's number, 0 when refused. --
    std::int32_t AddMarkLine(std::int16_t nFlag, std::int16_t nColor, std::int16_t nType,
                             std::int16_t nWidth, double dX1, double dY1, double dX2, double dY2);
    std::int32_t AddMarkArc(std::int16_t nFlag, std::int16_t nColor, std::int16_t nType,
                            std::int16_t nWidth, double dX, double dY, double dR, double dSa,
                            double dEa);
    std::int32_t AddMarkCircle(std::int16_t nFlag, std::int16_t nColor, std::int16_t nType,
                               std::int16_t nWidth, double dX, double dY, double dR);
    std::int32_t AddMarkEllips(std::int16_t nFlag, std::int16_t nColor, std::int16_t nType,
                               std::int16_t nWidth, double dX, double dY, double dR1, double dR2,
                               double dAng);
    std::int32_t AddMarkEllipsArc(std::int16_t nFlag, std::int16_t nColor, std::int16_t nType,
                                  std::int16_t nWidth, double dX, double dY, double dR1, double dR2,
                                  double dAng, double dSa, double dEa);
    std::int32_t AddMarkText(std::int16_t nFlag, std::int16_t nColor, double dX, double dY,
                             double dHeight, double dWidth, double dAngle, std::int16_t nPos,
                             QString cFontName, QString cText);
    std::int32_t AddMarkPaint(std::int16_t nFlag, std::int32_t PaintColor, std::int16_t nCount,
                              const double* dX, const double* dY);
    void MarkClear();
    automation::Bool MarkRemove(std::int32_t nNo);

    // -- Other settings and queries --
    std::int16_t GetMarkZOrder();
    void SetMarkZOrder(std::int16_t value);
    std::int32_t GetUndoCount();
    void SetUndoCount(std::int32_t value);
    automation::Bool GetVersion(std::int16_t& nMajorVer, std::int16_t& nMajorRev,
                                std::int16_t& nMinorRev, std::int16_t& nBiud);
    automation::Bool GetBoolPolyLine(std::int16_t nFlag, std::int16_t nPnum1,
                                     const std::int16_t* nPType1, const double* dPolyX1,
                                     const double* dPolyY1, std::int16_t nPnum2,
                                     const std::int16_t* nPType2, const double* dPolyX2,
                                     const double* dPolyY2, std::int16_t& nNPnum,
                                     std::int16_t nSize, std::int16_t* nPoly, std::int16_t* nPType,
                                     double* dNPolyX, double* dNPolyY);
    std::int16_t GetLineTypeFigColor(std::int16_t nLineType);
    void SetLineTypeFigColor(std::int16_t nLineType, std::int16_t value);
    automation::Bool SetCurrentTag(std::int32_t nTag);
    std::int32_t GetCurrentTag();
    std::int32_t GetBitmapStretchMode();
    void SetBitmapStretchMode(std::int32_t value);
    std::int16_t GetSelectMode2();
    void SetSelectMode2(std::int16_t value);

    // ==== CVelmoraCtrlMessages.cpp ====
    // Window messages.

    void OnSize(std::int32_t cx, std::int32_t cy);
    void OnLButtonDown(std::uint32_t flags, std::int32_t x, std::int32_t y);
    void OnLButtonUp(std::uint32_t flags, std::int32_t x, std::int32_t y);
    void OnRButtonDown(std::uint32_t flags, std::int32_t x, std::int32_t y);
    void OnRButtonUp(std::uint32_t flags, std::int32_t x, std::int32_t y);
    void OnMButtonDown(std::uint32_t flags, std::int32_t x, std::int32_t y);
    void OnMButtonUp(std::uint32_t flags, std::int32_t x, std::int32_t y);
    void OnMouseMoveMessage(std::uint32_t flags, std::int32_t x, std::int32_t y);
    void OnMouseWheelMessage(std::uint32_t flags, std::int16_t delta, std::int32_t x,
                             std::int32_t y);
    void OnTimer(std::int32_t id);
    // The pointer left the window: the feedback is hidden as the hover timer would hide it.
    void OnMouseLeave();
    // Sets the pointer shape over the control; always true.
    bool OnSetCursor();
    // Key messages: fire the stock key events (`keyCode` a virtual-key code, `shift` bit 0
    // Shift, bit 1 Ctrl, bit 2 Alt); the arrow keys always reach the control.
    void OnKeyDown(std::int16_t keyCode, std::int16_t shift);
    void OnKeyUp(std::int16_t keyCode, std::int16_t shift);
    void OnChar(std::int16_t keyAscii);
    void OnDblClick();

    // ==== CVelmoraCtrlOrder.cpp ====
    // Decomposition, draw order, display overrides and picture output.
    // Element lists are a count and element numbers; a count of 0 (or less) stands for the
    // current selection. Angles are degrees.

    // -- Decomposition: a live element of the member's kinds only (never a deleted one). --
    automation::Bool PartDecomp(std::int32_t nElmNo);
    automation::Bool PartDecompEx(std::int32_t nElmNo, std::int32_t bLayer);
    automation::Bool TextDecomp(std::int32_t nElmNo);
    automation::Bool CompDecomp(std::int32_t nElmNo);

    // -- Draw order (nothing is redrawn) and display overrides --
    automation::Bool ZOrder(std::int32_t nElmNo, std::int16_t nOrder);
    std::int32_t GetZOrder(std::int32_t nElmNo);
    automation::Bool SetZOrder(std::int32_t nElmNo1, std::int32_t nElmNo2, std::int32_t nFlag);
    automation::Bool DispElement(std::int32_t nElmNo, std::int16_t nColor, std::int16_t nType,
                                 std::int16_t nWidth);
    automation::Bool DispElementEx(std::int32_t nElmNo, automation::Bool bColorNumber,
                                   std::int16_t nColor, std::int32_t RGBColor, std::int16_t nType,
                                   std::int16_t nWidth);

    // -- Picture output --
    automation::Bool CopyMeta(std::int32_t nCount, const std::int32_t* nElmNo);
    automation::Bool CreateMetaFile(std::int32_t nCount, const std::int32_t* nElmNo,
                                    QString cFileName);
    automation::Bool CreateEnhMetaFile(std::int32_t nCount, const std::int32_t* nElmNo,
                                       QString cFileName);
    automation::Bool CopyBitmap(double dX1, double dY1, double dX2, double dY2, std::int16_t nWidth,
                                std::int16_t nHeight);

    // ==== CVelmoraCtrlPaint.cpp ====
    // Painting.

    // Paints: copies the invalid rectangle from the back buffer to the screen, rebuilding the
    // back buffer first when a full redraw is pending or the size changed.
    void OnDraw(const gdi::Rect& bounds, const gdi::Rect& invalid);
    // Renders the control for a container's metafile: no back buffer, frame, grid or handles.
    void OnDrawMetafile(gdi::DeviceContext& dc, const gdi::Rect& bounds);

    // ==== CVelmoraCtrlPrint.cpp ====
    // Printing and print preview.

    // True while the control prints or shows a print preview: the members then refuse their
    // work (C++ only).
    bool IsPrinting() const;

    // hDC is a device-context handle the host registered (platform/gdi/DcHandles.h).

    // One page of the drawing on a printer context: (dBaseX, dBaseY) at the lower left of the
    // printable area, dScale paper millimetres per world unit (0 or less: the current view).
    // FALSE while printing, and when the printer refused or failed the job; TRUE when the
    // page was printed or the host cancelled it through OnStatusUpdate.
    automation::Bool PrintOut(std::int32_t hDC, double dBaseX, double dBaseY, double dScale);
    automation::Bool PrintOutEx(std::int32_t hDC, double dBaseX, double dBaseY, double dScale,
                                QString cDocName);
    // The printed look of the world rectangle (dBaseX, dBaseY, dWidth, dHeight) drawn into the
    // device rectangle (nBaseX, nBaseY, nWidth, nHeight) of hDC on a background of colour
    // nBColor; bPrint prepares the palette as the printed page shows. FALSE while printing.
    automation::Bool PrintPreview(std::int32_t hDC, automation::Bool bFirst,
                                  automation::Bool bPrint, std::int16_t nBColor, double dBaseX,
                                  double dBaseY, double dWidth, double dHeight, std::int32_t nBaseX,
                                  std::int32_t nBaseY, std::int32_t nWidth, std::int32_t nHeight);
    // The print core of PrintOut and PrintOutEx.
    automation::Bool PrintDrawing(std::int32_t hDC, double dBaseX, double dBaseY, double dScale,
                                  const QString& docName);

    // ==== CVelmoraCtrlProps.cpp ====

    // -- Persisted properties: the fixed list the host keeps with its form --

    // Runs the persisted properties through `px` in their fixed order: loading them, saving
    // them, or resetting them to their defaults (what a control the host creates without
    // stored data gets). Draws nothing.
    void DoPropExchange(PropExchange& px);
    // The persisted properties as one block for the host to keep (the property bag's byte
    // stream, PropertyBag.h), and back. A block that does not read changes nothing and gives
    // false, with the reason in `error`.
    std::vector<std::uint8_t> SaveProperties();
    bool LoadProperties(std::span<const std::uint8_t> block, QString* error = nullptr);
    void ResetProperties();
    // Set by every accepted property change, so the host knows to save the properties again;
    // cleared by a save, a load and a reset.
    void SetModifiedFlag(bool modified = true) { m_PropertiesModified = modified; }
    bool IsModified() const { return m_PropertiesModified; }
    // Moves the mouse pointer to the device point of a world point; nothing without a window.
    void MovePointerTo(double x, double y);

    // ==== CVelmoraCtrlRegions.cpp ====

    // -- Regions: hatch and paint elements over a polygon (nCount points in two arrays) or
    // over boundary elements (nCount element numbers), the current hatch settings, and the
    // area, perimeter and centroid of a closed boundary. Creating and editing members give
    // the new element's number or 0. --

    std::int32_t AddHatchPoly(double dBaseX, double dBaseY, std::int16_t nCount,
                              const double* dPosX, const double* dPosY);
    std::int32_t AddHatchElm(double dBaseX, double dBaseY, std::int16_t nCount,
                             const std::int32_t* nElmNo);
    std::int32_t AddHatchPartPoly(double dBaseX, double dBaseY, std::int16_t nCount,
                                  const double* dPosX, const double* dPosY, QString cPartName,
                                  double dScale, double dPitchX, double dPitchY);
    std::int32_t AddHatchPartElm(double dBaseX, double dBaseY, std::int16_t nCount,
                                 const std::int32_t* nElmNo, QString cPartName, double dScale,
                                 double dPitchX, double dPitchY);
    // PaintColor: an RGB value, red in the low byte.
    std::int32_t AddPaintPoly(std::int16_t nCount, const double* dPosX, const double* dPosY,
                              std::int32_t PaintColor);
    std::int32_t AddPaintElm(std::int16_t nCount, const std::int32_t* nElmNo,
                             std::int32_t PaintColor);
    std::int32_t EditHatchPoly(std::int32_t nElmNo, std::int16_t nCount, const double* dPosX,
                               const double* dPosY);
    std::int32_t EditHatchElm(std::int32_t nEdtElmNo, std::int16_t nCount,
                              const std::int32_t* nElmNo);
    std::int32_t EditPaintPoly(std::int32_t nElmNo, std::int16_t nCount, const double* dPosX,
                               const double* dPosY);
    std::int32_t EditPaintElm(std::int32_t nEdtElmNo, std::int16_t nCount,
                              const std::int32_t* nElmNo);
    // The pattern file is a path; the pattern name a section of it. Angles in degrees.
    automation::Bool GetHatchInfo(QString& cPatternFileName, QString& cPatternName, double& dAngle,
                                  double& dScale);
    automation::Bool SetHatchInfo(QString cPatternFileName, QString cPatternName, double dAngle,
                                  double dScale);
    automation::Bool HatchDecomp(std::int32_t nElmNo, automation::Bool bOutLine,
                                 automation::Bool bStroke, double dLimit, std::int16_t nDirect);
    // Outputs are written only on success.
    automation::Bool GetAreaSizePoly(std::int16_t nCount, const double* dPosX, const double* dPosY,
                                     double& dAreaSize, double& dAreaLength);
    automation::Bool GetAreaSizeElm(std::int16_t nCount, const std::int32_t* nElmNo,
                                    double& dAreaSize, double& dAreaLength);
    automation::Bool GetGravPointPoly(std::int16_t nCount, const double* dPosX, const double* dPosY,
                                      double& dGPosX, double& dGPosY);
    automation::Bool GetGravPointElm(std::int16_t nCount, const std::int32_t* nElmNo,
                                     double& dGPosX, double& dGPosY);

    // ==== CVelmoraCtrlSelect.cpp ====
    // Selection, crossings, delete, undo, copy and move, clipboard and attributes.
    // Element lists are a count and element numbers; a count of 0 (or less) stands for the
    // current selection. Angles are degrees.

    // -- Selection: the result is the number of selected elements afterwards. --
    std::int32_t Select(automation::Bool Append, double dX1, double dY1, double dX2, double dY2);
    std::int32_t AreaSelect(automation::Bool Append, double dX1, double dY1, double dX2,
                            double dY2);
    std::int32_t PolySelect(automation::Bool Append, std::int32_t nCount, const double* dX,
                            const double* dY);
    std::int32_t MaskedSelect(automation::Bool bAppend, double dX1, double dY1, double dX2,
                              double dY2);
    std::int32_t CrossedSelect(automation::Bool bAppend, std::int32_t nElmNo);
    automation::Bool ClearSelect();
    automation::Bool RemoveSelect(std::int32_t nElmNo);
    automation::Bool AddSelect(std::int32_t nElmNo);
    // C++ only, for a host's pick in which hidden elements take part: shows (TRUE) or hides
    // again (FALSE) one element by its hidden mark, changed in place, neither drawn nor kept in
    // the undo history. Showing and hiding again leaves the drawing and its history exactly as
    // they were, so a pick records no undo step; the host puts every mark back before the pick
    // returns. FALSE for a number that names no live element (or while printing).
    automation::Bool SetVisibleForPick(std::int32_t nElmNo, automation::Bool bVisible);

    // -- Crossings: real points into dX/dY (at most nSize), virtual ones into dVX/dVY. --
    automation::Bool GetIntersectPoint(std::int32_t nElmNo1, std::int32_t nElmNo2,
                                       std::int16_t& nCnt, std::int16_t nSize, double* dX,
                                       double* dY, std::int16_t& nVCnt, std::int16_t nVSize,
                                       double* dVX, double* dVY);
    // Shapes by type code: 2 line (x1, y1, x2, y2), 3 circle (cx, cy, r), 4 arc (cx, cy, r,
    // start, end in degrees), 5 polyline (count, then x, y pairs), 6 ellipse (cx, cy, r1, r2,
    // rotation in radians).
    automation::Bool GetIntersectPoint2(std::int16_t nType1, const double* dData1,
                                        std::int16_t nType2, const double* dData2,
                                        std::int16_t& nCnt, std::int16_t nSize, double* dX,
                                        double* dY, std::int16_t& nVCnt, std::int16_t nVSize,
                                        double* dVX, double* dVY);

    // -- Delete, part definition, undo --
    automation::Bool Delete(std::int32_t Count, const std::int32_t* nElmNo);
    automation::Bool DefPart(std::int32_t nElmCount, const std::int32_t* nElmNo,
                             std::int32_t nBaseCount, const double* dBaseX, const double* dBaseY,
                             QString cPartName);
    automation::Bool Undo();
    automation::Bool Redo();
    automation::Bool IsCanUndo();
    automation::Bool IsCanRedo();
    automation::Bool ClearRedo();
    // Takes back what the command begun by the last BeginCmd has changed, leaving nothing of
    // it to redo; False when it changed nothing (C++ only, for a host's failed command).
    automation::Bool CancelCmd();
    automation::Bool Clear();

    // -- Copy and move: the base point lands on the paste point. --
    automation::Bool EditCopy(std::int32_t nCount, const std::int32_t* nElmNo, double dBaseX,
                              double dBaseY, double dAngle, double dScale, automation::Bool bRev,
                              double dPastX, double dPastY);
    automation::Bool EditCopyEx(std::int32_t nCount, const std::int32_t* nElmNo, double dBaseX,
                                double dBaseY, double dAngle, double dXScale, double dYScale,
                                automation::Bool bRev, double dPastX, double dPastY);
    automation::Bool EditAreaCopy(std::int32_t nCount, const std::int32_t* nElmNo, double dX1,
                                  double dY1, double dX2, double dY2, double dBaseX, double dBaseY,
                                  double dAngle, double dScale, automation::Bool bRev,
                                  double dPastX, double dPastY);
    automation::Bool EditAreaCopyEx(std::int32_t nCount, const std::int32_t* nElmNo, double dX1,
                                    double dY1, double dX2, double dY2, double dBaseX,
                                    double dBaseY, double dAngle, double dXScale, double dYScale,
                                    automation::Bool bRev, double dPastX, double dPastY);
    automation::Bool EditMove(std::int32_t nCount, const std::int32_t* nElmNo, double dBaseX,
                              double dBaseY, double dAngle, double dScale, automation::Bool bRev,
                              double dPastX, double dPastY);
    automation::Bool EditMoveEx(std::int32_t nCount, const std::int32_t* nElmNo, double dBaseX,
                                double dBaseY, double dAngle, double dXScale, double dYScale,
                                automation::Bool bRev, double dPastX, double dPastY);

    // -- Clipboard and attributes --
    automation::Bool ClipboardCopy(std::int32_t Count, const std::int32_t* nElmNo, double dBaseX,
                                   double dBaseY);
    automation::Bool ClipboardPast(double dBaseX, double dBaseY, double dAngle, double dScale,
                                   automation::Bool bRev, automation::Bool bCurLayer,
                                   automation::Bool bGroup);
    automation::Bool ClipboardPastEx(double dBaseX, double dBaseY, double dAngle, double dScale,
                                     automation::Bool bRev, automation::Bool bCurLayer,
                                     automation::Bool bGroup, automation::Bool bAddGroup,
                                     automation::Bool bAddPart);
    // The number of the changed element (a new number for the undoable form); 0 when refused.
    std::int32_t AttrChange(std::int32_t nElmNo, std::int16_t nColor, std::int16_t nType,
                            std::int16_t nWidth, std::int16_t nLayerNo);
    std::int32_t AttrDirectChange(std::int32_t nElmNo, std::int16_t nColor, std::int16_t nType,
                                  std::int16_t nWidth, std::int16_t nLayerNo);

    // ==== CVelmoraCtrlText.cpp ====

    // -- Text and print properties: the current text style, the leader and frame style of
    // annotation strings, and the print switches and widths. Getters also answer while the
    // control prints; setters then do nothing. --

    QString GetTextFont();
    void SetTextFont(QString value);
    std::int16_t GetTextColor();
    void SetTextColor(std::int16_t value);
    std::int16_t GetTextPosition();
    void SetTextPosition(std::int16_t value);
    std::int32_t GetTextHeight();
    void SetTextHeight(std::int32_t value);
    std::int32_t GetTextWidth();
    void SetTextWidth(std::int32_t value);
    double GetTextAngle();
    void SetTextAngle(double value);
    std::int32_t GetTextPitch();
    void SetTextPitch(std::int32_t value);
    automation::Bool GetTextItalic();
    void SetTextItalic(automation::Bool value);
    std::int16_t GetTextDir();
    void SetTextDir(std::int16_t value);
    std::int32_t GetTextLinePitch();
    void SetTextLinePitch(std::int32_t value);
    double GetTextPitch2();
    void SetTextPitch2(double value);
    double GetTextLinePitch2();
    void SetTextLinePitch2(double value);
    double GetTextHeight2();
    void SetTextHeight2(double value);
    double GetTextWidth2();
    void SetTextWidth2(double value);

    std::int16_t GetTextArrowType();
    void SetTextArrowType(std::int16_t value);
    std::int16_t GetTextArrowColor();
    void SetTextArrowColor(std::int16_t value);
    std::int32_t GetTextArrowSize();
    void SetTextArrowSize(std::int32_t value);
    std::int16_t GetTextArrowLnType();
    void SetTextArrowLnType(std::int16_t value);
    std::int16_t GetTextArrowLnWidth();
    void SetTextArrowLnWidth(std::int16_t value);
    std::int16_t GetTextFrameType();
    void SetTextFrameType(std::int16_t value);
    std::int16_t GetTextFrameColor();
    void SetTextFrameColor(std::int16_t value);
    std::int32_t GetTextFrameSize();
    void SetTextFrameSize(std::int32_t value);
    std::int16_t GetTextFrameLnWidth();
    void SetTextFrameLnWidth(std::int16_t value);
    std::int16_t GetTextFrameLnType();
    void SetTextFrameLnType(std::int16_t value);
    automation::Bool GetTextUnderLine();
    void SetTextUnderLine(automation::Bool value);
    automation::Bool GetTextFrameFixed();
    void SetTextFrameFixed(automation::Bool value);
    double GetTextArrowSize2();
    void SetTextArrowSize2(double value);
    double GetTextFrameSize2();
    void SetTextFrameSize2(double value);

    automation::Bool GetPrintLineWidthMode();
    void SetPrintLineWidthMode(automation::Bool value);
    automation::Bool GetPrintWidthAutoScale();
    void SetPrintWidthAutoScale(automation::Bool value);
    automation::Bool GetPrintLineWidthModeColor();
    void SetPrintLineWidthModeColor(automation::Bool value);
    QString GetPrintLineWidths();
    void SetPrintLineWidths(QString value);
    std::int16_t GetPrintLineWidth(std::int16_t nColorNumber);
    void SetPrintLineWidth(std::int16_t nColorNumber, std::int16_t value);
    // The list text of the 32 print widths, and its parse (text after the 32nd value ignored).
    QString FormatPrintWidthList() const;
    void ParsePrintWidthList(const QString& text);

    // ==== RedrawMembers.cpp ====
    // The control frame, redraw and edit bookkeeping, clipboard queries.

    void AboutBox();

    // ---- Redraw and edit bookkeeping ----

    void ReDraw();
    void Compress();
    automation::Bool BeginCmd();
    automation::Bool EditStart();
    automation::Bool IsEdited();
    automation::Bool SetDrawArea(double dX1, double dY1, double dX2, double dY2, double dScale);
    std::int32_t ZoomFit();

    // ---- Clipboard queries ----

    automation::Bool IsClipboardAvailable();
    automation::Bool ClipboardEmpty();

signals:
    void OnButtonDown(std::int16_t nButton, double dX, double dY, std::int16_t nKeyState);
    void OnMouseMove(double dX, double dY, std::int16_t nKeyState);
    void OnButtonUp(std::int16_t nButton, double dX, double dY, std::int16_t nKeyState);
    void OnStatusUpdate(std::int16_t nStatus, std::int16_t& nCancel);
    void OnMouseWheel(std::int16_t nDelta, std::int16_t nButton, std::int16_t nKeyState);
    void OnGrabBeforeUpdate(std::int16_t nHandle, std::int16_t& nCancel);
    void OnGrabUpdated(std::int16_t nHandle, std::int16_t nArcRev);
    void OnGrabSelected(std::int16_t nHandle, double dX, double dY);
    void OnDXFLoadStatus(std::int16_t nCode, const QString& cEntityName);
    void OnErrorMemory();
    // Stock events.
    void KeyPress(std::int16_t& KeyAscii);
    void KeyDown(std::int16_t& KeyCode, std::int16_t Shift);
    void KeyUp(std::int16_t& KeyCode, std::int16_t Shift);
    void DblClick();

private:
    friend class CallBracket;
    friend class ControlInternals;

    // ---- Internals for the control's own member files; the control's other files, its tests
    // and benchmarks reach them through ControlInternals (ControlInternals.h) ----

    CDrawDatabase& Database() { return m_Db; }
    CViewMarks& Marks() { return m_Marks; }
    CDrawSettings& Settings() { return m_Settings; }
    const CDrawSettings& Settings() const { return m_Settings; }
    CRubberBand& Rubber() { return m_Rubber; }
    CCadCursor& Cursor() { return m_Cursor; }
    CElementDrag& Drag() { return m_Drag; }
    CGrabPoints& Grab() { return m_Grab; }
    // The snapped world point of the last mouse move (what GetCurPos reports).
    void GetLastCursorPoint(double& x, double& y) const;
    // The view fitting of SetViewArea: normalised, widened about its centre to the window's
    // shape. A zero-size window leaves the rectangle only normalised. False, the view as it was,
    // when the fitted view would not be usable (not finite, or no pixel size).
    bool FitViewArea(double x1, double y1, double x2, double y2);
    // The bracket open on this control now; null when none.
    CallBracket* ActiveBracket() const { return m_ActiveBracket; }

    // The nKeyState of the events: bit 0 Shift, bit 1 Ctrl, from mouse-message flags.
    static std::int16_t GetKeyStateFlags(std::uint32_t flags);

    // ---- Call bracket ----
    void BeginDraw(CallBracket& bracket, int withDC, gdi::DeviceContext* given);
    void EndDraw(CallBracket& bracket);
    void RefreshWorldSizes();
    // Runs `fire` with the bracket (when one is open) closed and the drawing state kept
    // (defined in ControlInternals.h).
    template <class Fire> void FireEvent(Fire&& fire);

    // ---- Database and grab services (the owned block passes them on) ----
    void RemoveElementGrabPoints(std::int32_t elementNumber);
    void SnapPixel(std::int32_t& x, std::int32_t& y, double& worldX, double& worldY);

    // ---- Message helpers ----
    // The snapped position of a pixel: world point and device pixel.
    void CalcCursorPos(std::int32_t x, std::int32_t y, double& wx, double& wy, std::int32_t& sx,
                       std::int32_t& sy) const;
    // Hides the rubber band, the cross-hair, the drag image and the grab marker.
    void HideFeedback(gdi::DeviceContext* dc);
    void LoadCursors();
    void Invalidate();
    // Paints the full picture into the back buffer (marks, grid, elements, grab handles).
    void RebuildBackBuffer();

    // ---- Owned members, in construction order ----
    // They live in one block (OwnedParts, CVelmoraCtrl.cpp) that also serves the database and
    // the grab handling as the control's services, so that this header only names their
    // classes; the references are the names the member files use.
    struct OwnedParts;
    std::unique_ptr<OwnedParts> m_Parts;
    CDrawDatabase& m_Db;
    CViewMarks& m_Marks;
    CDrawSettings& m_Settings;
    CRubberBand& m_Rubber;
    CCadCursor& m_Cursor;
    CElementDrag& m_Drag;
    CGrabPoints& m_Grab;

    // ---- Fields of the control ----
    std::int32_t m_HoverTimerId = 0;
    std::int32_t m_MouseSeen = 0;
    CursorShape m_CurrentCursor{}; // CursorShape::None
    CursorTable& m_CursorTable;    // in the owned block
    std::int32_t m_MetafilePaint = 0;
    bool m_HasLastMousePos = false;
    gdi::Point m_LastMousePos;
    double m_LastCursorX = 0.0;
    double m_LastCursorY = 0.0;

    // ---- Window ----
    ControlSite* m_Site = nullptr;
    std::unique_ptr<gdi::QtImageDeviceContext> m_Screen;
    std::int32_t m_Width = 0; // the control's size in pixels, from OnSize
    std::int32_t m_Height = 0;
    // The last non-zero client size, so a view shrunk to nothing grows back at its scale.
    std::int32_t m_KeptWidth = 0;
    std::int32_t m_KeptHeight = 0;
    std::unique_ptr<ClipboardStore> m_Clipboard;
    QString m_LastSaveError;
    CallBracket* m_ActiveBracket = nullptr;

    // ---- Persisted properties ----
    bool m_PropertiesModified = false;
};
