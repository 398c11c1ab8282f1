// Reading an SXF file into the drawing: the job that walks our SXF library's tables, composite
// curves, symbols and sheets, turns their features into drawing elements with the attributes
// the job object maps, and reports progress to the control.
//
// The file is read twice: a first pass finds the scale at which each symbol is placed (so that
// marker, arrow and leader sizes inside a symbol keep their size once it is placed and scaled)
// and counts the sheet features for the progress; the second pass builds the elements.
#pragma once

#include "formats/SxfRecords.h"

#include "model/CDrawElement.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CDrawDatabase;
class CPartDefElement;
class CDrawSettings;
class CSxfLibrary;
class ISxfLibrary;

// Reads the file through `library` (null: nothing is read, false) and appends its drawing to
// the database, with drawing locked and `settings` current. True when the file was read and
// closed; a refused open or a cancel from the progress event is false and leaves the drawing
// and its tables as they were.
bool SxfLoad(CDrawDatabase& database, CDrawSettings& settings, const std::string& fileName,
             std::unique_ptr<ISxfLibrary> library);
// The same with the feature-comment library (".SFC" files) or the AP202 one.
bool SxfLoad(CDrawDatabase& database, CDrawSettings& settings, const std::string& fileName,
             bool featureComments);

// Multiplies each scale by the placement scales of the symbols that hold it, following the
// holder names (compared ignoring case) through the table; each holder gives its own placement's
// scale, so the order of the entries does not matter. A chain that comes back to an entry it
// already passed (a symbol that, through others, holds itself) stops there.
void SxfChainSymbolScales(const std::vector<std::string>& names, std::vector<double>& scales,
                          const std::vector<std::string>& holders);

class CSxfLoadJob {
public:
    // A loop of reads gives up after this many failed reads in a row, even without the end
    // flag, so that a library that never sets it cannot keep the read going forever.
    static constexpr int MaxFailedReads = 256;

    // The drawing state must be current (`CurrentDrawSettings`) while the job builds elements.
    CSxfLoadJob(CSxfLibrary& library, CDrawDatabase& database, CDrawSettings& settings);
    ~CSxfLoadJob();
    CSxfLoadJob(const CSxfLoadJob&) = delete;
    CSxfLoadJob& operator=(const CSxfLoadJob&) = delete;

    // The whole read; see SxfLoad.
    bool LoadSxfFile(const std::string& fileName);
    // The first pass: fills the symbol-scale table and counts the features of the sheets.
    void ScanSymbolScales(const std::string& fileName, std::int32_t& featureCount);
    // The scale of the first symbol-scale entry of that name (ignoring case) when its size is
    // above 2^-23, else 1.
    double SymbolScaleOf(const std::string& name) const;

    // ---- Builders: each sets the current attributes from the record and makes its element;
    // null (nothing) when the element's constructor rejects the geometry ----

    std::unique_ptr<CDrawElement> MakeLine(const SxfLineRecord& record);
    std::unique_ptr<CDrawElement> MakeCircle(const SxfCircleRecord& record);
    std::unique_ptr<CDrawElement> MakeArc(const SxfArcRecord& record);
    std::unique_ptr<CDrawElement> MakeEllipse(const SxfEllipseRecord& record);
    std::unique_ptr<CDrawElement> MakeEllipseArc(const SxfEllipseArcRecord& record);
    std::unique_ptr<CDrawElement> MakePolyline(const SxfPolylineRecord& record);
    ElementList MakePointMarker(const SxfPointMarkerRecord& record, double scale);
    std::unique_ptr<CDrawElement> MakeText(const SxfTextRecord& record);
    std::unique_ptr<CDrawElement> MakeLinearDim(const SxfLinearDimRecord& record, double scale);
    std::unique_ptr<CDrawElement> MakeAngularDim(const SxfAngularDimRecord& record, double scale);
    std::unique_ptr<CDrawElement> MakeRadiusDim(const SxfRadiusDimRecord& record, double scale);
    std::unique_ptr<CDrawElement> MakeDiameterDim(const SxfDiameterDimRecord& record, double scale);
    std::unique_ptr<CDrawElement> MakeLabel(const SxfLabelRecord& record, double scale);
    std::unique_ptr<CDrawElement> MakeBalloon(const SxfBalloonRecord& record, double scale);
    std::unique_ptr<CDrawElement> MakeHatching(const SxfHatchingRecord& record,
                                               std::span<const CDrawElement* const> boundary);
    std::unique_ptr<CDrawElement> MakeColourFill(const SxfFillColourRecord& record,
                                                 std::span<const CDrawElement* const> boundary);
    std::unique_ptr<CDrawElement> MakeTileFill(const SxfTilesRecord& record,
                                               std::span<const CDrawElement* const> boundary);
    // Null when the symbol is unknown or is `within`, the symbol being read: a symbol placed in
    // itself would be drawn without end.
    std::unique_ptr<CDrawElement> MakeSymbolInstance(const SxfSymbolLocateRecord& record,
                                                     const CPartDefElement* within);

    // The symbol-scale table (placed symbol names, their scales and, during the first pass,
    // the names of the symbols holding the placements) and the symbols read, with their kinds.
    std::vector<std::string> m_ScaleNames;
    std::vector<double> m_Scales;
    std::vector<std::string> m_ScaleHolders;
    std::vector<std::string> m_SymbolNames;
    std::vector<std::int16_t> m_SymbolKinds;

private:
    struct Boundary;
    struct Snapshot;
    class Target;

    bool ReadTables(bool keep);
    void SkipCompositeCurves();
    void ReadCompositeCurves();
    void ReadSymbols();
    bool ReadSheets();
    void Finish(std::int32_t numberLimit);
    bool Progress(std::int32_t k);
    void BuildFeature(const std::string& name, const SxfFeature& feature, double scale,
                      Target& target);
    std::unique_ptr<CDrawElement> MakeAnnotation(const SxfAttributeHead& head, int arrowCode,
                                                 double arrowScale, const SxfTextFields& text,
                                                 const std::vector<double>& xs,
                                                 const std::vector<double>& ys, bool balloon,
                                                 double radius, double scale);
    void SetCurveAttributes(const SxfAttributeHead& head);
    void SetLayer(int layer);
    double PixelsPerInch() const;

    CSxfLibrary& m_Job;
    ISxfLibrary* m_Library;
    CDrawDatabase& m_Database;
    CDrawSettings& m_Settings;
    std::vector<Boundary> m_Boundary;
    std::int32_t m_FeatureCount = 0;
    std::int16_t m_LastPercent = -1;
};
