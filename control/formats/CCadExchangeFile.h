// The CAD exchange file: a binary drawing format for passing drawings to and from other CAD
// programs (fixed header, window, grid and layer blocks, then element records with 20-byte
// headers; colours and line types travel as codes 0 to 15 through the control's exchange
// tables).
//
// How the members use it (BOOL results as the host sees them):
//   SaveCADFile(name) -> CCadExchangeFile(db, settings).Save(name)
//   LoadCADFile(name) -> CCadExchangeFile(db, settings).Load(name)
// File names are UTF-8 paths. A save replaces the file only once all of it was made. A load
// adds to the drawing with drawing locked: the caller redraws once afterwards.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class ByteReader;
class ByteWriter;
class CDrawDatabase;
class CDrawSettings;

namespace cadfile {

inline constexpr std::size_t HeaderSize = 458;
inline constexpr std::size_t WindowOffset = 458;
inline constexpr std::size_t GridOffset = 506;
inline constexpr std::size_t LayerHeaderOffset = 596;
inline constexpr std::size_t LayerRecordsOffset = 614;
inline constexpr std::size_t LayerRecordSize = 49;
inline constexpr std::size_t RecordHeaderSize = 20;
// The most points a polyline record holds: longer polylines go in pieces sharing end points.
inline constexpr int MaxPiecePoints = 99;
// The most given points a curve record holds; longer curves are not written.
inline constexpr int MaxCurvePoints = 99;
// The longest annotation text taken from a file, in bytes.
inline constexpr std::size_t MaxTextBytes = 1023;

// Record kinds.
inline constexpr std::uint32_t KindPoint = 1;
inline constexpr std::uint32_t KindLine = 2;
inline constexpr std::uint32_t KindCircle = 4;
inline constexpr std::uint32_t KindArc = 8;
inline constexpr std::uint32_t KindSpline = 16;
inline constexpr std::uint32_t KindPolyline = 32;
inline constexpr std::uint32_t KindEllipse = 64;
inline constexpr std::uint32_t KindEllipseArc = 128;
inline constexpr std::uint32_t KindBezier = 256;
inline constexpr std::uint32_t KindTextBody = 512;
inline constexpr std::uint32_t KindPartRef = 1024;
inline constexpr std::uint32_t KindTextStart = 2048;
inline constexpr std::uint32_t KindTextEnd = 4096;
inline constexpr std::uint32_t KindPartStart = 32768;
inline constexpr std::uint32_t KindPartEnd = 65536;
inline constexpr std::uint32_t KindBitmap = 16777216;
inline constexpr std::uint32_t KindEndOfData = 134217728;

// A paper size: its code (portrait adds 100) and landscape width and height in millimetres.
struct PaperSize {
    std::int16_t m_Code;
    int m_Width;
    int m_Height;
};
// A0 to A4 (codes 10-14) and B0 to B5 (codes 20-25).
std::span<const PaperSize> PaperSizes();

// The scale text of the header: "n/1" above 1, else "1/n".
std::string FormatScaleText(double scale);
// The paper-size code of a sheet drawn `drawX2` by `drawY2` at `scale`; 0 when no size fits.
std::int16_t PaperCode(double scale, double drawX2, double drawY2);
// The font name written for a face name (CP932): the mincho and gothic faces under their
// Japanese names, an empty name as mincho, any other name unchanged.
std::string MapFontName(std::string_view fontName);

// Appends the exchange file of the drawing to `out`: `title` (CP932) is the header's file
// title and `date` the "%y/%m/%d" date of writing. False when writing failed.
bool WriteCadExchange(const CDrawDatabase& database, const CDrawSettings& settings,
                      std::string_view title, std::string_view date, ByteWriter& out);

// Reads an exchange file held in memory into the drawing. False, with nothing changed, for
// data shorter than its fixed blocks and layer records; otherwise true, also when the element
// records end early (what was read stays).
bool ReadCadExchange(std::span<const std::uint8_t> data, CDrawDatabase& database,
                     CDrawSettings& settings);

} // namespace cadfile

class CCadExchangeFile {
public:
    static constexpr std::size_t MaxFileSize = 0x7FFFFFFF;

    CCadExchangeFile(CDrawDatabase& database, CDrawSettings& settings);
    virtual ~CCadExchangeFile();
    CCadExchangeFile(const CCadExchangeFile&) = delete;
    CCadExchangeFile& operator=(const CCadExchangeFile&) = delete;

    bool Save(const std::string& fileName);
    bool Load(const std::string& fileName);

    // The header's scale text and paper-size code for the drawing state.
    std::string FormatScaleText() const;
    std::int16_t GetPaperCode() const;
    static std::string MapFontName(std::string_view fontName) {
        return cadfile::MapFontName(fontName);
    }

private:
    CDrawDatabase& m_database;
    CDrawSettings& m_settings;
};
