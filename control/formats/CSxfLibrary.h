// The SXF job object's attribute maps: how the control's colours, line types and widths become
// SXF codes when a drawing is written, how an SXF file's colour, line-type and width tables
// take palette slots and line-type records when it is read, and the two hatch symbols the
// reader draws itself. One job object serves one load or save through our SXF library.
#pragma once

#include "formats/SxfLibrary.h"

#include "model/CDrawElement.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCompositeElement;
class CDrawDatabase;
class CDrawSettings;
class CPaintElement;

// Radians to degrees from 0 to 360; 360 itself stays 360.
double SxfAngleDegrees(double radians);

class CSxfLibrary {
public:
    // Highest colour code the reader keeps the RGB of.
    static constexpr int MaxColourCode = 272;
    static constexpr int WidthCodes = 256;

    // `library` null: the job is not ready and every operation refuses.
    CSxfLibrary(CDrawDatabase& database, CDrawSettings& settings,
                std::unique_ptr<ISxfLibrary> library);
    virtual ~CSxfLibrary();
    CSxfLibrary(const CSxfLibrary&) = delete;
    CSxfLibrary& operator=(const CSxfLibrary&) = delete;

    bool IsReady() const { return m_Library != nullptr; }
    ISxfLibrary* Library() const { return m_Library.get(); }

    // ---- Writing ----

    // Colour code of an element's colour byte: 1 for 255 (never drawn), else palette index
    // (bit 7 cleared) + 17.
    static int ColourCodeOf(std::uint8_t colour);
    // Width code of a line-width byte.
    static int WidthCodeOf(std::uint8_t width) { return width + 1; }
    // The code of a fill colour: 17 + the palette entry nearest by the sum of absolute channel
    // differences when that sum is below 765 (the earlier entry on a tie), else 1.
    int FillColourCode(std::uint32_t rgb) const;
    // The code of the first pair of the line-type map with that number; 1 when none.
    int MapLineTypeToSxf(int lineType) const;
    // True when a live element, or a child of a live dimension, annotation string or part
    // definition, uses the first line-type record of that name (ignoring case).
    bool IsLineTypeUsed(const std::string& name);
    // Tables 4 and 5 and the line-type map: "continuous" and each used predefined name to
    // table 4, then a pair for every named line-type record (user records with pitches to
    // table 5, whose code the library gives).
    void WriteLineTypeTables();

    // ---- Writing the drawing ----

    // Per control layer, its 0-based position in table 1, or -1 when it is not written; a
    // feature's layer code is the entry + 1.
    using LayerMap = std::array<std::int16_t, 256>;

    // Writes the whole drawing: the seven tables, the paint boundaries as composite curves,
    // the part definitions as symbols, then one sheet with a feature for every element on a
    // visible layer. True only when the file was written; false, with any earlier file left as
    // it was, when the job is not ready, the library refuses the file, the host cancels
    // through the progress event or the file cannot be written.
    bool SaveSxfFile(const std::string& fileName);

    // The layer map: every layer that a live element (or a child of a live part definition)
    // is on, and every named layer, numbered in layer order.
    LayerMap MakeLayerMap();
    // One element as its feature (curves with the four-code attribute head). Each returns 1;
    // the polyline 0 when the library refused it.
    int WriteLine(const LayerMap& layers, const CDrawElement& line);
    int WriteCircle(const LayerMap& layers, const CDrawElement& circle);
    int WriteArc(const LayerMap& layers, const CDrawElement& arc);
    int WriteEllipse(const LayerMap& layers, const CDrawElement& ellipse);
    int WriteEllipseArc(const LayerMap& layers, const CDrawElement& ellipseArc);
    int WritePolyline(const LayerMap& layers, const CDrawElement& polyline);
    // A text: the string cut to 256 bytes at a character boundary, its width or height from
    // all its characters.
    int WriteText(const LayerMap& layers, const CDrawElement& text);
    // A part instance: insertion point, angle and scales of its placement; a mirrored placement
    // is written with a negative y scale, so that it reads back mirrored.
    int WritePartPlacement(const LayerMap& layers, const CDrawElement& part);
    int WriteFillColour(const LayerMap& layers, const CPaintElement& paint, int curve);
    // The children of a dimension, annotation string or hatch, each by its type (paints left
    // out).
    int WriteCompositeChildren(const LayerMap& layers, const CCompositeElement& composite);
    // A composite-curve assembly of the paint's boundary pieces, consecutive lines joined into
    // one polyline.
    int WritePaintBoundary(const LayerMap& layers, const CPaintElement& paint);
    // The dash and figure pieces of a line or polyline whose line type has figures.
    int WriteDecomposedLine(const LayerMap& layers, const CDrawElement& element);
    // Adds the fonts of the composite's texts (and of those of its dimensions, annotation
    // strings and part definitions, at any depth) to the font list.
    void CollectFonts(const CCompositeElement& composite);

    // The font list of a write (table 7; a text's font code is its 1-based position).
    std::vector<std::string> m_WriteFonts;

    // ---- Reading ----

    bool DefinePredefinedColour(const std::string& name);
    bool DefineUserColour(int code, const SxfUserColourRecord& record);
    // Codes 1 to 16 of the RGB table get the predefined colours.
    void SetPredefinedRgb();
    // The palette index of a colour code (see the colour map, then the nearest palette entry).
    int MapSxfColour(int code) const;
    bool DefinePredefinedLineType(const std::string& name);
    // Refuses (false, nothing changed) a line type of more segments than a record holds.
    bool DefineUserLineType(int code, const SxfUserLineTypeRecord& record);
    // The line-type number of the first pair with that code; 0 when none.
    int MapSxfLineType(int code) const;
    // Clears the width table and sets codes 1 to 9 from the standard widths at the given screen
    // resolution (pixels per inch).
    void ResetWidthTable(double pixelsPerInch);
    // One width record read with result `code`: codes 11 to 15 take the width; false when the
    // code ends the table (16 or more).
    bool ReadWidth(int code, double millimetres, double pixelsPerInch);
    // The control's line width of a width code (low 16 bits of its entry); 0 outside 1-256.
    int MapSxfWidth(int code) const;

    // The lines of the hatch symbols the reader draws itself ("sxf_hatch_style_7_symbol" and
    // "sxf_hatch_style_8_symbol"), appended to `out`; other names append nothing. Always 1.
    int MakeHatchSymbolLines(const std::string& name, ElementList& out) const;

    // State, for the reader and writer and their tests.
    std::vector<std::int16_t> m_LineTypeNumbers, m_LineTypeCodes;
    std::vector<std::int16_t> m_ColourSlots, m_ColourCodes;
    std::array<std::array<int, 3>, MaxColourCode + 1> m_ColourRgb{};
    std::array<std::int32_t, WidthCodes> m_WidthTable{};
    std::vector<std::string> m_Fonts;

private:
    // The element dispatch of a write; `inComposite` leaves paints out.
    void WriteElement(const LayerMap& layers, const CDrawElement& element, bool inComposite);
    void AddFont(const std::string& name);
    // The percentage of element i of n to the host; false when the host cancels.
    bool ReportProgress(std::int32_t i, std::int32_t n);

    int ChooseColourSlot() const;
    int ChooseLineTypeRecord(const std::string& name) const;

    CDrawDatabase& m_Database;
    CDrawSettings& m_Settings;
    std::unique_ptr<ISxfLibrary> m_Library;
    // The paint numbering of a write: each paint written as a composite curve and its number.
    std::vector<const CDrawElement*> m_PaintElements;
    std::vector<int> m_PaintCurves;
    std::int16_t m_LastPercent = -1;
};
