// The DXF job object: a whole DXF file held in memory (converted to CP932 when the file is a
// UTF-8 DXF) and read as group pairs, a code line and a value line. The readers of the DXF
// layer-name scan and of the drawing import share it, together with the value conversions
// every DXF reader uses. It parses bytes, never a path, so that a fuzzer reaches the same
// entry point as the control.
//
// The same job object writes a drawing as a release-12 DXF file (DxfWriter.cpp for the frame,
// DxfTableWriter.cpp for the TABLES section, DxfEntityExport.cpp for the entity records): the
// records are built as pair lists and the whole file is assembled in memory, then put in place
// of the target in one step, so that a failed save leaves an earlier file as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CDrawDatabase;
class CDrawElement;
class CDrawSettings;
struct ElementTransform;
struct GeomPoint;
struct LineDecompLists;
struct TextStyle;

// The writer's pair list: group-code strings and value strings alternating. A code is written
// by its integer value only (leading blanks do not matter); a value is written byte for byte.
using DxfPairList = std::vector<std::string>;

// What a DXF job asks of the control it runs for. The defaults do nothing, so a job without
// a host (tests, the fuzzer) simply never cancels.
inline constexpr std::int32_t DxfLoadRefusedParts = -2;

class DxfReadHost {
public:
    virtual ~DxfReadHost() = default;
    // The progress event: `cancel` arrives 0; a non-zero value stops the job.
    virtual void FireOnStatusUpdate(std::int16_t percent, std::int16_t& cancel);
    // An entity the reader does not take: code -1 and the entity's name (an unknown kind, a
    // polyface mesh, a paper-space entity, a block placement that would place its own block);
    // DxfLoadRefusedParts and "INSERT" when the file is refused because its blocks would place
    // more than a redraw can take.
    virtual void FireOnDXFLoadStatus(std::int32_t code, std::string_view entityName);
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

    // Takes a copy of the file's bytes. A file of version 1021 or later (UTF-8) is converted
    // to CP932 and ends with one NUL byte that counts in the size. False for a binary DXF
    // (nothing is kept). The read position is 0 afterwards.
    bool LoadBuffer(std::span<const std::uint8_t> bytes);

    // The number after "AC" of the "$ACADVER" value, searched in the first section from the
    // read position; 0 when the file does not state it.
    int GetAcadVersion();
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
    void UngetGroup() { m_readPosition = m_pairStart; }

    static std::int32_t ParseInt(const char* text);
    static double ParseDouble(const char* text);
    // 0 when equal ignoring the case of ASCII letters (trail bytes of CP932 characters are
    // compared exactly), else non-zero.
    static int CompareNoCase(std::string_view a, std::string_view b);
    // The text with its ASCII letters upper-cased, CP932 trail bytes left alone.
    static std::string UpperNoCase(std::string_view text);
    static bool IsTitleMarker(const char* text);

    const std::vector<std::uint8_t>& Data() const { return m_data; }
    std::int32_t Size() const { return static_cast<std::int32_t>(m_data.size()); }
    std::int32_t ReadPosition() const { return m_readPosition; }
    void SetReadPosition(std::int32_t position) { m_readPosition = position; }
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

    // The DXF names an element gets through the export tables.
    std::string ExportLayerName(int layer) const;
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

    DxfReadHost* m_host;
    std::vector<std::uint8_t> m_data;
    std::int32_t m_readPosition = 0;
    std::int32_t m_pairStart = 0;
    std::int32_t m_version = 0;
    bool m_progress = false;
    std::int16_t m_lastPercent = -1;

    CDrawDatabase* m_database = nullptr;
    CDrawSettings* m_settings = nullptr;
    std::string m_handleCounter = "45";
    // Where the value line of the handle counter starts in the file being built; -1 before it is
    // written.
    std::int64_t m_handlePatchPosition = -1;
};
