// The DXF job object: a DXF file read as group pairs, a code line and a value line, with the
// value conversions every DXF reader uses. The readers of the DXF layer-name scan and of the
// drawing import share it. The file is read as a stream of lines from a byte source, a file
// through one fixed buffer or bytes already in memory, never held whole: a large plan costs no
// more memory to read than a small one. A UTF-8 DXF is converted to CP932 piece by piece as its
// lines are read. Memory input goes through the same reader, so that a fuzzer reaches the code
// the control runs.
//
// The same job object writes a drawing as a release-12 DXF file (DxfWriter.cpp for the frame,
// DxfTableWriter.cpp for the TABLES section, DxfEntityExport.cpp for the entity records): the
// records are built as pair lists and the whole file is assembled in memory, then put in place
// of the target in one step, so that a failed save leaves an earlier file as it was.
#pragma once

#include "model/PartExpansion.h"

#include "platform/files/BufferedFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CDrawDatabase;
class CDrawElement;
class CDrawSettings;
class CPartDefElement;
struct ElementTransform;
struct GeomPoint;
struct LineDecompLists;
struct TextStyle;

// The writer's pair list: group-code strings and value strings alternating. A code is written
// by its integer value only (leading blanks do not matter); a value is written byte for byte.
using DxfPairList = std::vector<std::string>;

// What a DXF job asks of the control it runs for. The defaults do nothing, so a job without
// a host (tests, the fuzzer) simply never cancels.
inline constexpr std::int32_t DxfLoadRefusedParts = LoadRefusedParts;
// The load status of a drawing whose header gives its unit ($INSUNITS) as one other than the
// millimetre the drawing is kept in: the elements were scaled into millimetres, and the name
// is the header's unit number ("6" for metres).
inline constexpr std::int32_t DxfLoadUnitsScaled = 2;
// The load status of a paper-space entity left out (the name is its kind): a drawing whose
// model holds something is read from its model; one whose model is empty, from its paper.
inline constexpr std::int32_t DxfLoadPaperSpace = 3;

// Millimetres in one drawing unit of a DXF header's $INSUNITS number; 1 for millimetres, for
// a drawing without units (0) and for numbers that name no length.
double DxfMillimetresPerUnit(std::int32_t insUnits);

class DxfReadHost {
public:
    virtual ~DxfReadHost() = default;
    // The progress event: `cancel` arrives 0; a non-zero value stops the job.
    virtual void FireOnStatusUpdate(std::int16_t percent, std::int16_t& cancel);
    // An entity the reader does not take: code -1 and the entity's name (an unknown kind, a
    // polyface mesh, a block placement that would place its own block, a block array too large
    // to lay out, as "MINSERT"); DxfLoadPaperSpace and the kind for a paper-space entity;
    // DxfLoadRefusedParts and "INSERT" when the file is refused because its blocks would place
    // more than a redraw can take; DxfLoadUnitsScaled and the unit's number when the drawing
    // was scaled into millimetres.
    virtual void FireOnDXFLoadStatus(std::int32_t code, std::string_view entityName);
};

// Where a DXF's bytes come from. Offsets count from the start of the file.
class DxfByteSource {
public:
    virtual ~DxfByteSource() = default;
    virtual std::int64_t Size() const = 0;
    // The bytes from `offset` on, at least one unless `offset` is at the end or the read failed;
    // valid until the next call.
    virtual std::span<const std::uint8_t> ReadAt(std::int64_t offset) = 0;
    // True once a read failed (the file could not be read on); the reader then sees the end.
    virtual bool Failed() const { return false; }
};

// Bytes in memory (they must outlive the reading). `piece` 0 hands them out in one piece; a
// smaller piece makes the reader refill as often as it does from a file.
class DxfMemorySource final : public DxfByteSource {
public:
    explicit DxfMemorySource(std::span<const std::uint8_t> bytes, std::size_t piece = 0)
        : m_bytes(bytes), m_piece(piece) {}
    std::int64_t Size() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    std::span<const std::uint8_t> ReadAt(std::int64_t offset) override;

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_piece;
};

// A file read through one buffer of `bufferSize` bytes.
class DxfFileSource final : public DxfByteSource {
public:
    explicit DxfFileSource(std::size_t bufferSize = files::BufferedFile::DefaultBufferSize)
        : m_file(bufferSize) {}
    // Missing or Failed (not a regular file, above `limit` bytes, unreadable) opens nothing.
    files::ReadStatus Open(const std::filesystem::path& path, std::size_t limit) {
        return m_file.Open(path, limit);
    }
    std::int64_t Size() const override { return static_cast<std::int64_t>(m_file.Size()); }
    std::span<const std::uint8_t> ReadAt(std::int64_t offset) override {
        return offset < 0 ? std::span<const std::uint8_t>{}
                          : m_file.ReadAt(static_cast<std::uint64_t>(offset));
    }
    bool Failed() const override { return m_file.Failed(); }

private:
    files::BufferedFile m_file;
};

class CDxfFile {
public:
    // Length of the caller's line buffers: a line keeps at most LineBufferSize - 1 bytes.
    static constexpr int LineBufferSize = 512;

    explicit CDxfFile(DxfReadHost* host = nullptr);
    // A job that writes `database` with the view, layer table and export tables of `settings`.
    // The line-type decomposition uses (and leaves changed) the dash state of `settings`.
    CDxfFile(CDrawDatabase& database, CDrawSettings& settings, DxfReadHost* host = nullptr);
    CDxfFile(const CDxfFile&) = delete;
    CDxfFile& operator=(const CDxfFile&) = delete;

    // True when the bytes open like a binary DXF ("AutoCAD Binary DXF"), which is not read.
    static bool IsBinaryDxf(std::span<const std::uint8_t> bytes);
    // The same of a source's opening, gathered across pieces however small the source's are.
    static bool OpensAsBinary(DxfByteSource& source);

    // Starts reading `source` (which must outlive the reading). A file of version 1021 or later
    // (UTF-8) is read converted to CP932 and ends with one NUL byte that counts in the size.
    // An older file whose header declares a code page other than 932 ($DWGCODEPAGE, such as
    // ANSI_1252) is read converted from it; one that declares none, or 932, as it stands.
    // False for a binary DXF (nothing is read). The read position is 0 afterwards.
    bool Open(DxfByteSource& source);
    // Open over bytes in memory, which must outlive the reading.
    bool LoadBuffer(std::span<const std::uint8_t> bytes);
    // True when the source failed part-way: what was read ended early, not at the file's end.
    bool ReadFailed() const { return m_source != nullptr && m_source->Failed(); }

    // The number after "AC" of the "$ACADVER" value, searched in the first section from the
    // read position; 0 when the file does not state it. The same pass takes the value of
    // "$DWGCODEPAGE" (CodePageName).
    int GetAcadVersion();
    // The code page the header declares, as written ("ANSI_1252"); empty when it names none.
    const std::string& CodePageName() const { return m_codePageName; }
    // The iconv name of a DXF code page whose bytes are not CP932 ("ANSI_1252" gives "CP1252");
    // empty for 932, for a name not known, and for none.
    static std::string IconvCodePage(std::string_view dxfName);
    // Byte positions of the name groups of the four sections the readers use (-1: absent).
    // Scans from the read position to the end of data. Always true.
    bool FindSections(std::int32_t& header, std::int32_t& tables, std::int32_t& blocks,
                      std::int32_t& entities);

    // One line into `buffer` (zero-filled first), cut at a character boundary to length - 1
    // bytes; the rest of a longer line is dropped. False only at the end of data.
    bool ReadLine(char* buffer, int length);
    // One group. False at the end of data, or when the host cancelled at a progress report
    // (the group has then been read all the same).
    bool ReadGroup(char* code, int codeLength, char* value, int valueLength);
    // Goes back to the start of the group last read.
    void UngetGroup() { Seek(m_pairStart); }

    static std::int32_t ParseInt(const char* text);
    static double ParseDouble(const char* text);
    // 0 when equal ignoring the case of ASCII letters (trail bytes of CP932 characters are
    // compared exactly), else non-zero.
    static int CompareNoCase(std::string_view a, std::string_view b);
    // The text with its ASCII letters upper-cased, CP932 trail bytes left alone.
    static std::string UpperNoCase(std::string_view text);
    static bool IsTitleMarker(const char* text);

    // The size of the data: the file's, one more for a converted file's closing NUL.
    std::int64_t Size() const { return m_size; }
    // Positions are offsets in the file at the start of a line.
    std::int32_t ReadPosition() const { return static_cast<std::int32_t>(Position()); }
    void SetReadPosition(std::int32_t position) { Seek(position); }
    std::int32_t Version() const { return m_version; }

    void SetProgress(bool on) { m_progress = on; }
    void SetLastPercent(std::int16_t percent) { m_lastPercent = percent; }
    DxfReadHost* Host() const { return m_host; }

    // ---- Writing (needs the drawing constructor) ----

    // Writes the drawing to `fileName` (UTF-8 path). True when the file was written, and also
    // when the drawing holds no live element (then no file is created or changed). False when
    // the file could not be written (missing folder, refused file, full disk): an earlier file
    // of that name is then left as it was, and `error` (when given) says why. A cancel from the
    // progress event ends the element loop; the file is still finished and written.
    bool Save(const std::string& fileName, std::string* error = nullptr);

    // Appends the records of one element; inside a block the base point is subtracted from
    // every coordinate. `styleNames` and `styleFonts` are the per-save style lists.
    void WriteElement(bool inBlock, double baseX, double baseY, const CDrawElement& element,
                      const std::vector<std::string>& styleNames,
                      const std::vector<std::string>& styleFonts, DxfPairList& out);
    // The HEADER list (the handle counter's value as an eight-character placeholder whose
    // position is kept for the end of the save), then the four TABLES lists. False, nothing
    // written, when one of the lists other than `layer` has an odd length; false when a list
    // write fails.
    bool WriteSections(std::string& file, const DxfPairList& header, const DxfPairList& opening,
                       const DxfPairList& layer, const DxfPairList& style,
                       const DxfPairList& closing);
    // Every pair as "code\r\nvalue\r\n". False, nothing written, for an odd-length list.
    static bool WritePairs(std::string& file, const DxfPairList& pairs);

    void BuildHeader(DxfPairList& out) const;
    static void BuildBlocksHead(DxfPairList& out);
    static void BuildEntitiesHead(DxfPairList& out);
    // The section opening, VPORT (the current view with `writable` above 0, else a fixed one)
    // and LTYPE with its end.
    void BuildTablesHead(int writable, DxfPairList& out) const;
    static void BuildLayerTableHead(DxfPairList& out);
    void BuildLayerEntries(DxfPairList& out) const;
    // The STYLE table without its end; fills the two per-save style lists.
    void BuildStyleTable(DxfPairList& out, std::vector<std::string>& styleFonts,
                         std::vector<std::string>& styleNames) const;
    static void BuildClosingTables(DxfPairList& out);

    // The current handle (upper-case hexadecimal, at least two digits); advances the counter.
    std::string NextHandle();
    void SetHandleCounter(std::string counter) { m_handleCounter = std::move(counter); }
    static std::string PadLeft(std::string_view text, std::size_t width);
    // A real as a value line: six decimals ("%f") where they give back the same double, else
    // the shortest form that does ("1e+70", "0.30000000000000004"), so no value is cut.
    static std::string RealText(double v);
    static std::uint32_t ParseHex(std::string_view text);
    static int HexDigit(char c);

    // The entity records; each takes a handle of its own and returns 1.
    int WritePoint(DxfPairList& out, int color, std::string_view lineType, std::string_view layer,
                   double x, double y);
    int WriteLine(DxfPairList& out, int color, std::string_view lineType, std::string_view layer,
                  double x1, double y1, double x2, double y2);
    int WriteCircle(DxfPairList& out, int color, std::string_view lineType, std::string_view layer,
                    double cx, double cy, double r);
    // Angles in radians.
    int WriteArc(DxfPairList& out, int color, std::string_view lineType, std::string_view layer,
                 double cx, double cy, double r, double start, double end);
    int WritePolyline(DxfPairList& out, int color, std::string_view lineType,
                      std::string_view layer, int count, const double* xs, const double* ys);
    int WriteText(DxfPairList& out, std::string_view layer, const TextStyle& style, double x,
                  double y, std::string_view text, std::string_view styleName);
    int WriteInsert(DxfPairList& out, std::string_view layer, std::string_view partName, double x,
                    double y, const ElementTransform& placement);
    int WriteBlockHeader(DxfPairList& out, std::string_view layer, std::string_view blockName,
                         int mode);
    int WriteEndBlock(DxfPairList& out, int layer);
    int WriteDashPieces(DxfPairList& out, int lineType, int color, std::string_view lineTypeName,
                        std::string_view layer, const LineDecompLists& pieces);

    // The DXF names an element gets through the export tables. Every layer gets a name of its
    // own that DXF allows: the characters it refuses become "_", and a name that another layer
    // already has (without regard to case) gets "_" appended.
    std::string ExportLayerName(int layer) const;
    // Block names by the same rules, for the definitions about to be written as blocks.
    void MakeBlockNames(const std::vector<const CPartDefElement*>& definitions);
    // The block name of a written definition; for another one, the part name by those rules.
    std::string ExportBlockName(const CPartDefElement* definition, std::string_view partName) const;
    std::string ExportLineTypeName(int lineType) const;
    int ExportColor(int colorIndex) const;

private:
    CDrawSettings& WriteSettings() const;
    void WriteCommonHead(DxfPairList& out, std::string_view name, int color,
                         std::string_view lineType, std::string_view layer);
    void WriteCurveSamples(DxfPairList& out, int color, std::string_view lineType,
                           std::string_view layer, bool inBlock, double baseX, double baseY,
                           const GeomPoint* points, int count);
    void FireProgress(std::int32_t done, std::int32_t total, bool& cancelled);

    // The read position: in the current piece, or (with no piece) where the next one starts.
    std::int64_t Position() const {
        if (m_cur == m_begin) {
            return m_pieceStart;
        }
        return m_cur == m_end ? m_pieceEnd : m_pieceStart + (m_cur - m_begin);
    }
    void Seek(std::int64_t position);
    // Drops the current piece; the next one starts at `position`.
    void ClearPiece(std::int64_t position);
    // Makes the next piece current; false at the end of the data.
    bool Refill();
    bool RefillConverted();
    // The source's bytes from `position` on, through the raw window kept for the conversion.
    std::span<const std::uint8_t> RawAt(std::int64_t position);

    DxfReadHost* m_host;
    DxfByteSource* m_source = nullptr;
    std::unique_ptr<DxfMemorySource> m_memorySource; // the source LoadBuffer reads
    std::int64_t m_size = 0;
    enum class Encoding { Cp932, Utf8, CodePage };
    // How the bytes are read: as they stand, or converted to CP932 from UTF-8 or from the code
    // page the header declares (m_codePage, its iconv name; m_doubleByte for 936, 949, 950).
    Encoding m_encoding = Encoding::Cp932;
    bool m_convert = false; // m_encoding is not Cp932
    std::string m_codePageName;
    std::string m_codePage;
    bool m_doubleByte = false;
    // The piece the lines are read from: a stretch of the source's bytes or, when converting,
    // the converted bytes of a stretch of the file that ends at a line end (or at the piece
    // limit inside a long line). m_pieceStart and m_pieceEnd are the file offsets of its ends.
    const std::uint8_t* m_begin = nullptr;
    const std::uint8_t* m_cur = nullptr;
    const std::uint8_t* m_end = nullptr;
    std::int64_t m_pieceStart = 0;
    std::int64_t m_pieceEnd = 0;
    std::string m_converted;
    std::string m_pending;
    std::span<const std::uint8_t> m_raw; // the source's last window, at m_rawStart
    std::int64_t m_rawStart = 0;
    std::int64_t m_pairStart = 0;
    std::int32_t m_version = 0;
    bool m_progress = false;
    std::int16_t m_lastPercent = -1;

    CDrawDatabase* m_database = nullptr;
    CDrawSettings* m_settings = nullptr;
    // Each layer's DXF name, worked out at the first use in a save (ExportLayerName).
    mutable std::vector<std::string> m_exportLayerNames;
    // The part definitions written as blocks and the block name of each (MakeBlockNames).
    std::vector<const CPartDefElement*> m_exportBlocks;
    std::vector<std::string> m_exportBlockNames;
    std::string m_handleCounter = "45";
    // Where the value line of the handle counter starts in the file being built; -1 before it is
    // written.
    std::int64_t m_handlePatchPosition = -1;
};
