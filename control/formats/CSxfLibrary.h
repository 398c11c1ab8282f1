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

class CDrawDatabase;
class CDrawSettings;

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
    int ChooseColourSlot() const;
    int ChooseLineTypeRecord(const std::string& name) const;

    CDrawDatabase& m_Database;
    CDrawSettings& m_Settings;
    std::unique_ptr<ISxfLibrary> m_Library;
};
